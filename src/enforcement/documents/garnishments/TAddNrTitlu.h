// TAddNrTitlu ("Popriri" / "Titlu executoriu"): the title a garnishment
// rests on, the kind of third party, its name and seat.
#pragma once
#include "core/ui/DialogBase.h"
#include "enforcement/documents/garnishments/Garnishments.h"

class QComboBox;
class QLineEdit;
class QPushButton;
namespace widgets {
class TDateEdit;
class TNumericEdit;
}

namespace enforcement {

class TAddNrTitlu : public core::DialogBase {
    Q_OBJECT
public:
    explicit TAddNrTitlu(QWidget *parent = nullptr);
    static TAddNrTitlu &instance();

    // Empties the number, the third party and its seat, today as the date;
    // the kind stays as last chosen. True on "Adauga".
    bool Execute();
    void Prepare();
    // "Adauga": a title number below 1 is refused; the texts are tidied.
    bool confirm();
    bool result() const { return m_result; }
    GarnishmentTitle title() const;

    widgets::TNumericEdit *NrTitlu = nullptr;
    widgets::TDateEdit *DinData = nullptr;
    QComboBox *Tip = nullptr;
    QLineEdit *Tert = nullptr, *Sediu = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;

private:
    bool m_result = false;
};

} // namespace enforcement
