// TBordSelect: the slip chooser ("Borderouri"): the debit and credit slips
// entered during the year with their totals, and the period to show.
#pragma once
#include "core/ui/DialogBase.h"
#include "platform/db/dataset/TQuery.h"
#include <QDate>

class QPushButton;
namespace widgets {
class TDateEdit;
class TExtDBGrid;
}

namespace enforcement {

class ReportGuard;

// A chosen slip and the period of its lines.
struct SlipChoice {
    QString type; // "BD" or "BS"
    QString number = QStringLiteral("0");
    QDate from, to;
};

class TBordSelect : public core::DialogBase {
    Q_OBJECT
public:
    explicit TBordSelect(QWidget *parent = nullptr);
    static TBordSelect &instance();

    // Gathers the slips; with none (or only lines without a number) says so
    // and returns False; otherwise shows the chooser. True when a slip was
    // chosen; choice() holds it.
    bool Execute();
    SlipChoice choice() const;
    // "Am ales" or a double click: the current row, or the balloon
    // "Nu aveti ce alege!" when there is none.
    bool choose();

    // Fills the slip scratch table and opens Bx over it; false (after the
    // message) when there is no numbered slip. The table is deleted by
    // closeSlips().
    bool openSlips(ReportGuard &guard);
    void closeSlips();

    db::TQuery Bx;
    widgets::TExtDBGrid *ExtDBGrid1 = nullptr;
    widgets::TDateEdit *DeLa = nullptr, *PanaLa = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;

private:
    bool m_ok = false;
    QString m_type, m_number = QStringLiteral("0");
    QString m_table;
};

} // namespace enforcement
