// TFVerificari: the administrator's manual checks ("Verificari / Modificari
// manuale"): Datorii.dbf or SoldCalc.dbf opened in an editable grid and
// filtered by the roll typed (an edit posted through the money store's
// rule: refused when the row changed since the edit began, the row's undo
// snapshots moved with it), and the rolls with duplicated debt lines or
// balances in a second grid. The rows behind the duplicate lists are read
// by DuplicateChecks; the rules are in taxes/DuplicateRows.
#pragma once
#include "core/ui/DialogBase.h"
#include "core/money/HandEditedMoneyTable.h"
#include "taxes/DuplicateRows.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
namespace widgets {
class TExtDBGrid;
}

namespace app {

class TFVerificari : public core::DialogBase {
    Q_OBJECT
public:
    explicit TFVerificari(QWidget *parent = nullptr);
    static TFVerificari &instance(QWidget *parent = nullptr);

    void Execute();
    void BazaDatoriiClick();
    void BazaSolduriClick();
    void RolXChange();
    void DubluriDatoriiClick();
    void DubluriSolduriClick();
    // The closing steps of Execute (tests).
    void Finish();

    const QVector<taxes::RollCount> &duplicates() const { return m_duplicates; }

    core::HandEditedMoneyTable Table;
    QLineEdit *RolX = nullptr;
    QPushButton *BazaDatorii = nullptr, *BazaSolduri = nullptr, *DubluriDatorii = nullptr, *DubluriSolduri = nullptr;
    widgets::TExtDBGrid *ExtDBGrid2 = nullptr, *ExtDBGrid1 = nullptr;
    QLabel *ExplicP = nullptr;

private:
    void openTable(const QString &file, const QString &explanation);
    void showDuplicates(QVector<taxes::RollCount> rows);
    QVector<taxes::RollCount> m_duplicates;
    QStandardItemModel *m_model = nullptr;
};

// The rows the two duplicate lists are counted over: only the rows the
// rules can match are read.
class DuplicateChecks {
public:
    static QVector<taxes::RollCount> Debts();
    static QVector<taxes::RollCount> Balances();
};

} // namespace app
