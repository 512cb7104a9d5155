// Widgets of a declaration page, laid out on a grid as the page table says.
#include "register/pages/DeclarationPageWidgets.h"
#include "data/TableLayouts.h"
#include "register/pages/DeclarationLayout.h"
#include "widgets/NumericEdit.h"
#include "widgets/NumericF.h"
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace reg {

// Integer digits are the column's size less its scale: size 8 and scale 2 give "999999.99", or
// "-999999.99" with negatives allowed. An unknown table or column falls back to six whole digits,
// "999999".
QString ValueMask(const QString &table, const QString &column, bool allowNegative)
{
    int digits = 6, decimals = 0;
    if (const data::TableLayout *l = data::layout(table)) {
        const int i = l->indexOf(column);
        if (i >= 0) {
            digits = l->columns[i].size - l->columns[i].scale;
            decimals = l->columns[i].scale;
        }
    }
    QString mask(digits, QLatin1Char('9'));
    if (decimals > 0) mask += QLatin1Char('.') + QString(decimals, QLatin1Char('9'));
    return allowNegative ? QLatin1Char('-') + mask : mask;
}

// The object names set here are what DeclarationPageControls::collect() later searches for, so
// they must stay equal to those in the page table. The page needs an entry in DeclarationPage().
// The returned sheet belongs to parent.
QWidget *BuildDeclarationPage(int page, QWidget *parent)
{
    const DeclarationPageInfo *info = DeclarationPage(page);
    auto *sheet = new QWidget(parent);
    sheet->setObjectName(info->sheet);
    auto *outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *scroll = new QScrollArea(sheet);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->addLayout(grid);
    // The stretch under the grid takes the spare height, so a short page keeps its rows together
    // at the top.
    bodyLayout->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    const QFontMetrics fm(sheet->font());
    for (const PageItem &i : DeclarationItems()) {
        // The table holds the items of every page in one list, so those of other pages are passed
        // over.
        if (i.page != page) continue;
        switch (i.kind) {
        case PageItemKind::Title:
        case PageItemKind::Heading:
        case PageItemKind::Caption: {
            auto *l = new QLabel(i.text, body);
            if (!i.name.isEmpty()) l->setObjectName(i.name);
            QFont f = l->font();
            if (i.kind == PageItemKind::Title) {
                f.setBold(true);
                f.setPointSize(f.pointSize() + 3);
                l->setStyleSheet(QStringLiteral("color: #000080;"));
            } else if (i.kind == PageItemKind::Heading || i.span > 1) {
                // A caption spanning several columns is set bold like a heading.
                f.setBold(true);
            }
            l->setFont(f);
            // Only headings over a single column are centred; those in column 0 or spanning
            // several columns keep the label's default alignment.
            if (i.kind == PageItemKind::Heading && i.col > 0 && i.span == 1) l->setAlignment(Qt::AlignCenter);
            // The numbers of cells ("1." .. "12") stand right beside their edit.
            static const QRegularExpression cellNumber(QStringLiteral("^\\d+\\.?$"));
            // The whole text must be a number with at most one closing dot: "7" and "12." match,
            // while "3.1" and "12 ha" do not.
            if (i.kind == PageItemKind::Caption && cellNumber.match(i.text).hasMatch())
                l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(l, i.row, i.col, 1, i.span);
            break;
        }
        case PageItemKind::Value: {
            QLineEdit *e = nullptr;
            if (info->floating) {
                auto *f = new widgets::TNumericF(body);
                const QString mask = ValueMask(info->table, i.column, false);
                // The mask is split at its dot into two digit counts: "999999.99" has 9 characters
                // with the dot at 6, giving 6 integer digits and 9 - 6 - 1 = 2 decimals. Without a
                // dot the whole length counts as integer digits.
                const int dot = mask.indexOf(QLatin1Char('.'));
                f->setMaskInt(dot < 0 ? int(mask.size()) : dot);
                f->setMaskZec(dot < 0 ? 0 : int(mask.size()) - dot - 1);
                e = f;
            } else {
                auto *n = new widgets::TNumericEdit(body);
                // This control takes the pattern as an amount rather than as text, for example
                // 999999.99. On page 10 alone the amount carries a minus sign.
                n->setMaska(Currency::fromText(ValueMask(info->table, i.column, page == 10)));
                e = n;
            }
            e->setObjectName(i.name);
            e->setProperty("column", i.column);
            e->setMaxLength(i.width);
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            e->setText(QStringLiteral("0"));
            // The width is reckoned in digits of the sheet's font, at least three, plus one spare
            // digit and 12 pixels. A width of 2 gives room for 4 digits, a width of 8 for 9.
            e->setFixedWidth(fm.horizontalAdvance(QLatin1Char('9')) * (qMax(i.width, 3) + 1) + 12);
            grid->addWidget(e, i.row, i.col, Qt::AlignLeft);
            break;
        }
        case PageItemKind::Button: {
            auto *b = new QPushButton(i.text, sheet);
            b->setObjectName(i.name);
            // Inside a dialog an auto-default button could be pressed by Enter typed in an edit;
            // this turns that off here and for the two panel buttons.
            b->setAutoDefault(false);
            buttons->addWidget(b);
            break;
        }
        }
    }
    // Captions take the room they need; the value columns stay narrow.
    for (int c = 0; c < grid->columnCount(); ++c) grid->setColumnStretch(c, 0);
    // columnCount() is one past the last used column, so the stretch goes to an empty column that
    // takes up the spare width.
    grid->setColumnStretch(grid->columnCount(), 1);

    auto *panel = new QWidget(sheet);
    panel->setObjectName(info->panel);
    auto *pl = new QHBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    auto *save = new QPushButton(QStringLiteral("Memoreaza modificarile"), panel);
    save->setObjectName(info->saveButton);
    save->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("Anuleaza modificarile"), panel);
    cancel->setObjectName(info->cancelButton);
    cancel->setAutoDefault(false);
    pl->addWidget(save);
    pl->addWidget(cancel);
    // The explicit hide makes panelShown() answer false from the start, until setPanel() shows the
    // panel.
    panel->hide();

    buttons->addStretch(1);
    buttons->addWidget(panel);
    // The button bar goes under the scroll area, not into it, so the buttons and the panel stay in
    // view while the page scrolls.
    outer->addLayout(buttons);
    return sheet;
}

} // namespace reg
