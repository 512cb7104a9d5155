// TFClasificare: the nomenclator of budget classification codes
// ("Nomenclator Coduri clasificare bugetara"): the list of CODCL.dbf with
// add, change and delete through TFAddCODCL and core::ClassificationCodes.
#pragma once
#include "core/ui/DialogBase.h"
#include "platform/db/dataset/TQuery.h"

class QPushButton;
namespace widgets {
class TExtDBGrid;
}

namespace reg {

class TFClasificare : public core::DialogBase {
    Q_OBJECT
public:
    explicit TFClasificare(QWidget *parent = nullptr);
    static TFClasificare &instance(QWidget *parent = nullptr);

    // Creates CODCL.dbf with its twelve default groups when it is missing.
    static bool EnsureTable();
    // Opens the list and shows the window modally; true when a row was
    // added, changed or deleted, so that callers reload their groups.
    bool Execute();
    // Opens the list ordered by the sort column, on the row idcod when given.
    void OpenList(qint64 idcod = 0);
    qint64 currentId() const;
    bool changed() const { return m_changed; }

    void AddP();
    void EditP();
    void DelP();
    // A click on a column title: sorted by it, on the same row.
    void SortBy(const QString &field);

    db::TQuery Cx;
    widgets::TExtDBGrid *ExtDBGrid2 = nullptr;
    QPushButton *Button3 = nullptr, *Button1 = nullptr, *Button2 = nullptr;

private:
    QString m_order = QStringLiteral("TIP, GRUPA");
    bool m_changed = false;
};

} // namespace reg
