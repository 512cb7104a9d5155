// Helpers of the report engine tests: short value makers, a text measurer
// with fixed metrics, and the texts of recorded pages.
#pragma once
#include "platform/canvas/CanvasPage.h"
#include "platform/db/Value.h"
#include "reporting/controls/TRepFont.h"
#include "reporting/page/TRepPrinter.h"
#include <QStringList>
#include <vector>

namespace reptest {

inline db::Value T(const QString &s) { return db::Value::fromText(s); }
inline db::Value N(double d) { return db::Value::fromNumber(d); }

// Every character is 6 pixels wide and a line 15 pixels high at 96 dpi.
class FixedMeasurer : public rep::TRepTextMeasurer {
public:
    int TextWidth(const rep::TRepFont &, const QString &text, int dpi) const override
    {
        return int(text.size()) * 6 * dpi / 96;
    }
    int TextHeight(const rep::TRepFont &, int dpi) const override { return 15 * dpi / 96; }
};

struct PageText {
    int page;
    int x, y;
    QString text;
};

// The texts drawn on every recorded page, in drawing order.
inline std::vector<PageText> pageTexts(rep::TRepPrinter &printer)
{
    std::vector<PageText> out;
    for (int p = 1; p <= printer.PageCount(); ++p) {
        auto page = printer.GetPageMetafile(p);
        if (!page) continue;
        for (const canvas::Command &c : page->commands)
            if (c.op == canvas::Op::TextOut) out.push_back({p, c.at(0), c.at(1), c.text});
    }
    return out;
}

inline QStringList texts(const std::vector<PageText> &t)
{
    QStringList out;
    for (const PageText &p : t) out << p.text;
    return out;
}

} // namespace reptest
