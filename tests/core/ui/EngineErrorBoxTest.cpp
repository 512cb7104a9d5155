// The engine error box: the caller's heading, an optional lead, a line break
// and the engine's message; the guard runs the operation and says whether
// it went through.
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "platform/db/Value.h"
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(EngineErrorBox, ShowsTheFailureUnderTheCallersHeading)
{
    MessageBoxRecorder boxes;
    EXPECT_TRUE(core::guardEngine("Eroare", [] {}));
    EXPECT_TRUE(boxes.calls().isEmpty());

    struct Case {
        const char *heading;
        std::function<void()> op;
        const char *text;
    };
    const Case cases[] = {
        {"Adaugare gospodarie", [] { throw db::DbError(QString::fromUtf8("Coloana ROL e prea îngustă")); },
         "\rColoana ROL e prea îngustă"},
        {"Eroare", [] { throw std::runtime_error("disc plin"); }, "\rdisc plin"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_FALSE(core::guardEngine(c.heading, c.op));
        ASSERT_FALSE(boxes.calls().isEmpty());
        EXPECT_EQ(boxes.last().heading, c.heading);
        EXPECT_EQ(boxes.last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.last().kind, MsgKind::Error);
        EXPECT_EQ(boxes.last().buttons, MsgButtons(MsgButton::OK));
    }

    core::ShowEngineError("Adaugare la plata", db::DbError("Tabela blocata"), "12 nu a fost adaugat la plata:");
    EXPECT_EQ(boxes.last().text, "12 nu a fost adaugat la plata:\rTabela blocata");
    EXPECT_EQ(boxes.calls().size(), 3);
}

} // namespace
