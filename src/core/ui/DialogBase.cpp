// The program's dialog base: title line, button row, memos that Tab leaves.
#include "core/ui/DialogBase.h"
#include "core/ui/Balloon.h"
#include "platform/WindowPlace.h"
#include "widgets/DateEdit.h"
#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace core {

DialogBase::DialogBase(QWidget *parent) : widgets::TFormBase(parent) { setEnterAsTab(true); }

void DialogBase::setVisible(bool visible)
{
    const bool opening = visible && !isVisible() && isWindow();
    const bool place = opening && !testAttribute(Qt::WA_Moved);
    // Above the window that opens it, whatever its parent.
    if (opening) platform::StandAboveOpener(this);
    widgets::TFormBase::setVisible(visible);
    if (!opening || isMaximized() || isFullScreen()) return;
    // Wholly on the available area, shrunk to it where needed; a window
    // the program placed keeps its place as far as the area allows.
    const QRect area = platform::AvailableArea(this);
    platform::PlaceInside(this, area, place ? area.center() : frameGeometry().center());
    // Placed by the base, not by the program: the next opening centres again.
    if (place) setAttribute(Qt::WA_Moved, false);
}

void DialogBase::showEvent(QShowEvent *e)
{
    // Tab moves on from a memo instead of typing a tab into it.
    for (QPlainTextEdit *m : findChildren<QPlainTextEdit *>()) m->setTabChangesFocus(true);
    for (QTextEdit *m : findChildren<QTextEdit *>()) m->setTabChangesFocus(true);
    // A date field refuses what is no date with a balloon at the field.
    for (widgets::TDateEdit *d : findChildren<widgets::TDateEdit *>()) {
        if (d->property("refusalShown").toBool()) continue;
        d->setProperty("refusalShown", true);
        connect(d, &widgets::TDateEdit::refused, d, [d] { ShowProblem(QStringLiteral("Data incorecta!"), d); });
    }
    widgets::TFormBase::showEvent(e);
}

bool DialogBase::datesHold()
{
    for (widgets::TDateEdit *d : findChildren<widgets::TDateEdit *>())
        if (d->isVisibleTo(this) && d->isEnabled() && !d->hasDate()) {
            d->refuse();
            return false;
        }
    return true;
}

QLabel *DialogBase::addTitle(QBoxLayout *layout, const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("Label2"));
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    label->setFont(bold);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return label;
}

void DialogBase::addButtonRow(QBoxLayout *layout, const QString &memoText, QPushButton *&memo, QPushButton *&close)
{
    auto *row = new QHBoxLayout;
    memo = new QPushButton(memoText, this);
    memo->setObjectName(QStringLiteral("MemoBut"));
    close = new QPushButton(QStringLiteral("&Renunt"), this);
    close->setObjectName(QStringLiteral("CloseBut"));
    for (QPushButton *b : {memo, close}) b->setAutoDefault(false);
    row->addStretch();
    row->addWidget(memo);
    row->addWidget(close);
    layout->addLayout(row);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace core
