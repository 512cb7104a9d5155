// Controls the windows build the same way: a named push button that is
// never the default, and a framed label that shows one value.
#pragma once
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace core {

// A button with its object name and caption, not auto-default; a
// minimumHeight above 0 is set as its minimum height.
QPushButton *NamedButton(QWidget *parent, const QString &name, const QString &caption, int minimumHeight = 0);
// An empty label with its object name, a styled panel frame and the
// given minimum width.
QLabel *ValueLabel(QWidget *parent, const QString &name, int minimumWidth);

} // namespace core
