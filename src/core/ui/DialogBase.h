// DialogBase: the base of the program's windows and dialogs. On top of the
// form base (key preview, Enter as Tab, the enter target, Enter on a
// focused button pressing it) it owns the look every dialog shares: the
// bold centred title line and the button row of the confirming button and
// "&Renunt"; Tab leaves its memos. Per-window keys go through FormKeyDown /
// OnKeyDown.
#pragma once
#include "widgets/FormBase.h"

class QBoxLayout;
class QLabel;
class QPushButton;

namespace core {

class DialogBase : public widgets::TFormBase {
    Q_OBJECT
public:
    // Enter as Tab is on.
    explicit DialogBase(QWidget *parent = nullptr);

    // A dialog stands above the window that opens it (its transient
    // parent). It opens wholly on the screen's available area, shrunk to
    // it where needed; one the program has not placed opens centred there
    // (the main window is a bar along the top: centred over it, a dialog
    // would start above the screen).
    void setVisible(bool visible) override;

    // False (the first one refused at the field) while a shown date field
    // holds no date.
    bool datesHold();

protected:
    void showEvent(QShowEvent *e) override;
    // The title line, named Label2.
    QLabel *addTitle(QBoxLayout *layout, const QString &text);
    // The confirming button and "&Renunt" at the right of a row, named
    // MemoBut and CloseBut; neither is a default button. "&Renunt" rejects.
    void addButtonRow(QBoxLayout *layout, const QString &memoText, QPushButton *&memo, QPushButton *&close);
};

} // namespace core
