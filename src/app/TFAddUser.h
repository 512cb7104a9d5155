// TFAddUser "Utilizatori": the user dialog of the administration window
// (name, rank, identity card, receipt series and first receipt number, and
// on a change the "Sterge parola" box). Enter in the number presses
// "Memoreaza".
#pragma once
#include "core/ui/DialogBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace widgets {
class TNumericF;
}

namespace app {

class TFAddUser : public core::DialogBase {
    Q_OBJECT
public:
    explicit TFAddUser(QWidget *parent = nullptr);

    // Shows the dialog under the title; true when "Memoreaza" confirmed it.
    bool Execute(const QString &title);
    // Prepares the dialog for a title without showing it.
    void Prepare(const QString &title);
    // "Memoreaza": normalises the blanks and checks the name.
    bool MemoButClick();

    QLabel *TitlulL = nullptr;
    QLineEdit *Nume = nullptr;
    QComboBox *Gradul = nullptr;
    QLineEdit *Legit = nullptr;
    QLineEdit *Seria = nullptr;
    widgets::TNumericF *Nr = nullptr;
    QCheckBox *StergeParolaC = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;
};

} // namespace app
