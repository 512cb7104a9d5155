// The new-password dialog of the remote copy ("Schimbare parola"): one upper
// case field of at most 40 characters and "&Memoreaza".
#pragma once
#include "core/ui/DialogBase.h"

class QLineEdit;
class QPushButton;

namespace admin {

class TEditPassF : public core::DialogBase {
    Q_OBJECT
public:
    explicit TEditPassF(QWidget *parent = nullptr);

    // Clears the field and shows the dialog; true when a password was given.
    bool Execute();
    bool Confirmed = false;

    QLineEdit *PassN = nullptr;
    QPushButton *MemoBut = nullptr;
    QPushButton *CloseBut = nullptr;

public slots:
    void MemoButClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace admin
