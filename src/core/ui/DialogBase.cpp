// The program's dialog base: title line and button row.
#include "core/ui/DialogBase.h"
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace core {

DialogBase::DialogBase(QWidget *parent) : widgets::TFormBase(parent)
{
    setEnterAsTab(true);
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
