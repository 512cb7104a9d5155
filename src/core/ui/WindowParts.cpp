// Named buttons and value labels.
#include "core/ui/WindowParts.h"
#include <QLabel>
#include <QPushButton>

namespace core {

// Builds controls with an object name for windows to place in their layouts; the parent passed in
// owns them.
QPushButton *NamedButton(QWidget *parent, const QString &name, const QString &caption, int minimumHeight)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Inside a QDialog push buttons are auto-default, and Enter in a field could press this one.
    b->setAutoDefault(false);
    if (minimumHeight > 0) b->setMinimumHeight(minimumHeight);
    return b;
}

QLabel *ValueLabel(QWidget *parent, const QString &name, int minimumWidth)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(minimumWidth);
    return l;
}

} // namespace core
