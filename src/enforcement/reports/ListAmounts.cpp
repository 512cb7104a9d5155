// Reading one taxpayer's amounts owed back from the worker's tables.
#include "enforcement/reports/ListAmounts.h"
#include "core/AppState.h"
#include "core/Computation.h"
#include "enforcement/TFInstiintari.h"
#include "taxes/OwedAtDate.h"
#include <QMap>

namespace enforcement::reports {

namespace {

// Turns the worker's three open tables into one TaxpayerAmounts value. The debit rows of Td are
// summed per group first, because the main tax rows from Ti, read next, pick up those sums. Fee
// rows from Tt are copied as they stand. The reading moves the cursors of all three tables, and
// they end on their first rows, not where the caller had them.
qint64 lei(db::TTable &t, const char *column) { return t.FieldByName(QString::fromLatin1(column)).AsInteger(); }
QString text(db::TTable &t, const char *column) { return t.FieldByName(QString::fromLatin1(column)).AsString(); }

} // namespace

TaxpayerAmounts ReadTaxpayerAmounts(TFInstiintari &w, DebitIncrease increase, const QDate &today)
{
    struct Debits { qint64 sum = 0, increase = 0; };
    QMap<QString, Debits> debits;
    const int year = core::FiscalYear.toInt();
    for (w.Td.First(); !w.Td.Eof(); w.Td.Next()) {
        Debits &d = debits[text(w.Td, "GRUPA")];
        const qint64 sumac = lei(w.Td, "SUMAC");
        d.sum += sumac;
        // Computed mode takes the stored MAJOR of each debit. The other mode works the increase
        // out up to today, and only for rows whose CATEG is "Taxa"; other rows add to the sum but
        // carry no increase.
        if (increase == DebitIncrease::Computed) {
            d.increase += lei(w.Td, "MAJOR");
        } else if (text(w.Td, "CATEG").trimmed() == QStringLiteral("Taxa")) {
            const QDate from = w.Td.FieldByName(QStringLiteral("DINDATA")).AsDateTime();
            d.increase += taxes::IncreaseDue(sumac, from, today, year);
        }
    }

    TaxpayerAmounts out;
    QStringList taken;
    for (w.Ti.First(); !w.Ti.Eof(); w.Ti.Next()) {
        ListMainTaxRow r;
        r.group = text(w.Ti, "GRUPA");
        r.values.deplata = lei(w.Ti, "DEPLATA");
        r.values.major1 = lei(w.Ti, "MAJOR1");
        r.values.ram1 = lei(w.Ti, "RAM1");
        r.values.cur1 = lei(w.Ti, "CUR1");
        r.values.scut1 = lei(w.Ti, "SCUT1");
        // Only the first row of a group takes its debits. With two rows of one group and debits of
        // 300, the second gets none, so the 300 is not counted twice.
        if (!taken.contains(r.group) && debits.contains(r.group)) {
            r.hasDebits = true;
            r.values.debits = debits[r.group].sum;
            r.values.debitIncrease = debits[r.group].increase;
            taken << r.group;
        }
        out.mainTaxes << r;
    }
    // A main tax with debits but no row in Ti still gets a row, with only the debit fields filled
    // in. Debits of groups outside these four kinds are not added here.
    for (int k = 0; k < 4; ++k) {
        const QString group = core::TaxKindNames[k];
        if (taken.contains(group) || !debits.contains(group)) continue;
        ListMainTaxRow r;
        r.group = group;
        r.hasDebits = true;
        r.values.debits = debits[group].sum;
        r.values.debitIncrease = debits[group].increase;
        out.mainTaxes << r;
    }
    for (w.Tt.First(); !w.Tt.Eof(); w.Tt.Next())
        out.fees << ListFeeRow{text(w.Tt, "GRUPA"), lei(w.Tt, "DEPLATA"), lei(w.Tt, "REST1"), lei(w.Tt, "CUR1")};
    w.Ti.First();
    w.Tt.First();
    w.Td.First();
    return out;
}

} // namespace enforcement::reports
