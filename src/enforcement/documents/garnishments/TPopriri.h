// TPopriri ("Popriri"): the garnishments of the payment window's taxpayer,
// with adding one from the window's amounts and deleting one.
#pragma once
#include "core/ui/DialogBase.h"
#include "platform/db/dataset/TQuery.h"

class QPushButton;
namespace widgets {
class TExtDBGrid;
}

namespace enforcement {

class TPopriri : public core::DialogBase {
    Q_OBJECT
public:
    explicit TPopriri(QWidget *parent = nullptr);
    static TPopriri &instance();

    void ShowForTaxpayer(qint64 idgos);
    void Prepare(qint64 idgos);
    void AddBClick();
    void DelBClick();

    db::TQuery Ix;
    widgets::TExtDBGrid *Grid = nullptr;
    QPushButton *AddB = nullptr, *DelB = nullptr;

private:
    void openIx(qint64 atId = 0);
    qint64 m_idgos = 0;
};

} // namespace enforcement
