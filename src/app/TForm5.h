// TForm5 "Utilizator": the logged-in user's own new password (typed twice)
// and identity card ("Contul meu").
#pragma once
#include "core/ui/DialogBase.h"

class QLineEdit;
class QPushButton;

namespace app {

class TForm5 : public core::DialogBase {
    Q_OBJECT
public:
    explicit TForm5(QWidget *parent = nullptr);
    static TForm5 &instance();

    // True when closed by "Memoreaza" after its check.
    bool Execute();
    // "Memoreaza": refuses an empty password or two different ones.
    bool MemoP();

    QLineEdit *Edit1 = nullptr; // Parola noua
    QLineEdit *Edit2 = nullptr; // Verifica parola
    QLineEdit *Edit3 = nullptr; // Legitimatia
    QPushButton *MemoButton = nullptr, *CloseButton = nullptr;
};

} // namespace app
