// TFDetaliiDebite ("Detalii debite"): the debt lines, in-year debits and
// arrears of one taxpayer with their initial amounts, quantities and units
// (taxes::DebtDetailRows), in a read-only grid.
#pragma once
#include "core/ui/DialogBase.h"
#include "taxes/DebtDetails.h"

class QLabel;
class QPushButton;
class QStandardItemModel;
namespace widgets {
class TExtDBGrid;
}

namespace collections {

class TFDetaliiDebite : public core::DialogBase {
    Q_OBJECT
public:
    explicit TFDetaliiDebite(QWidget *parent = nullptr);

    // Reads the taxpayer's rows and shows the window modally.
    void ShowDetails(const QString &title, qint64 idgos);
    // The steps before the modal run (tests call them alone).
    bool prepare(const QString &title, qint64 idgos);
    const QVector<taxes::DebtDetailRow> &rows() const { return m_rows; }

    QLabel *Heading = nullptr;
    widgets::TExtDBGrid *Grid = nullptr;
    QPushButton *CloseBut = nullptr;

private:
    QStandardItemModel *m_model = nullptr;
    QVector<taxes::DebtDetailRow> m_rows;
};

} // namespace collections
