// A table of message boxes, each reached by running its step: the step must
// show a box with the heading and text of its case, of the kind and with the
// buttons of its case.
#pragma once
#include "core/ui/Errori.h"
#include <QString>
#include <functional>
#include <initializer_list>
#include <gtest/gtest.h>

namespace testsupport {

struct BoxCase {
    QString heading, text;
    MsgKind kind;
    MsgButtons buttons;
    std::function<void()> run;
};

enum class BoxShown {
    LastOfOne,  // the step shows exactly one box: the case's
    LastOfSome, // the step shows one box or more, the case's last
    AmongThem,  // the case's box is among those the step shows
};

// Runs the cases in order on the recorder; `after` runs after each case.
inline void expectBoxes(const MessageBoxRecorder &boxes, std::initializer_list<BoxCase> cases, BoxShown shown,
                        const std::function<void()> &after = {})
{
    for (const BoxCase &c : cases) {
        SCOPED_TRACE((c.heading + " / " + c.text).toStdString());
        const qsizetype before = boxes.calls().size();
        c.run();
        const MessageBoxCall *got = nullptr;
        if (shown == BoxShown::AmongThem) {
            for (qsizetype i = before; i < boxes.calls().size(); ++i)
                if (boxes.calls()[i].heading == c.heading && boxes.calls()[i].text == c.text) got = &boxes.calls()[i];
            ASSERT_NE(got, nullptr) << boxes.calls().size() - before << " boxes"
                                    << (boxes.calls().size() > before
                                            ? ", last "
                                                  + (boxes.last().heading + " / " + boxes.last().text).toStdString()
                                            : std::string());
        } else {
            if (shown == BoxShown::LastOfOne) {
                ASSERT_EQ(boxes.calls().size(), before + 1);
            } else {
                ASSERT_GT(boxes.calls().size(), before);
            }
            got = &boxes.last();
            EXPECT_EQ(got->heading.toStdString(), c.heading.toStdString());
            EXPECT_EQ(got->text.toStdString(), c.text.toStdString());
        }
        EXPECT_EQ(int(got->kind), int(c.kind));
        EXPECT_EQ(got->buttons, c.buttons);
        if (after) after();
    }
}

} // namespace testsupport
