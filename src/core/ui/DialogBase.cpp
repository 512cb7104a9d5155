// The program's dialog base: title line, button row, memos that Tab leaves.
#include "core/ui/DialogBase.h"
#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

namespace core {

DialogBase::DialogBase(QWidget *parent) : widgets::TFormBase(parent)
{
    setEnterAsTab(true);
}

void DialogBase::setVisible(bool visible)
{
    const bool place = visible && !isVisible() && !testAttribute(Qt::WA_Moved) && isWindow();
    widgets::TFormBase::setVisible(visible);
    if (!place) return;
    QScreen *s = parentWidget() ? parentWidget()->window()->screen() : screen();
    if (!s) return;
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
    // Placed by the base, not by the program: the next opening centres again.
    setAttribute(Qt::WA_Moved, false);
}

void DialogBase::showEvent(QShowEvent *e)
{
    // Tab moves on from a memo instead of typing a tab into it.
    for (QPlainTextEdit *m : findChildren<QPlainTextEdit *>()) m->setTabChangesFocus(true);
    for (QTextEdit *m : findChildren<QTextEdit *>()) m->setTabChangesFocus(true);
    widgets::TFormBase::showEvent(e);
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
