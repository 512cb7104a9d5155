// TFModificare ("Detalii / Modificari"): the split of one line of a
// collection document into arrears, increases, credit, current amount,
// bonus and current increases; "&Memoreaza" stores a split that adds up to
// the line's total and keeps the balance row at or above 0.
#pragma once
#include "collections/payment/CollectionDocument.h"
#include "core/ui/DialogBase.h"

class QLabel;
class QPushButton;
namespace widgets {
class TNumericEdit;
}

namespace collections {

class TFModificare : public core::DialogBase {
    Q_OBJECT
public:
    explicit TFModificare(QWidget *parent = nullptr);

    // Shows the split of line `row` of the document; true when a split was
    // stored (read it with split()).
    bool Execute(const CollectionDocument &doc, int row);
    Split split() const;
    // "&Memoreaza": checks the split; closes when it is accepted.
    void MemoButClick();

    QLabel *GrupaL = nullptr;
    widgets::TNumericEdit *Restanta = nullptr, *Majorest = nullptr, *Depozit = nullptr;
    widgets::TNumericEdit *Curent = nullptr, *Reducere = nullptr, *Major = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;

private:
    const CollectionDocument *m_doc = nullptr;
    int m_row = -1;
};

} // namespace collections
