// The program's places read for the money model.
#include "ProgramReadings.h"
#include "collections/payment/PaymentSession.h"
#include "collections/search/SearchList.h"
#include "data/records/TaxpayerRows.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include "enforcement/reports/tocollect/DetailedToCollect.h"
#include "enforcement/reports/tocollect/ListAmounts.h"
#include "platform/db/dataset/TQuery.h"
#include "taxes/CollectionListAmounts.h"
#include "taxes/SummonsDetail.h"

namespace moneymodel {

using namespace enforcement;
using namespace enforcement::reports;

namespace {

// The summary's split of each main tax (with the debits of its group) and
// fee line, netted back to what it owes: arrears, current and increases
// less the advance.
QMap<QString, qint64> summaryGroups(const AmountsAtDate &a, const QDate &at)
{
    QMap<QString, qint64> out;
    const TaxpayerAmounts t = ReadTaxpayerAmounts(a, DebitIncrease::Computed, at);
    auto add = [&out](const QString &group, const taxes::ListSplit &l) {
        out[group] += l.ram + l.cur + l.maj - l.avans;
    };
    for (const ListMainTaxRow &r : t.mainTaxes)
        if (r.values.deplata != 0 || r.hasDebits) add(r.group, taxes::SplitMainTax(r.values));
    for (const ListFeeRow &f : t.fees)
        if (f.deplata != 0) add(f.group, taxes::SplitFee(f.deplata, f.rest1, f.cur1));
    return out;
}

// The detailed list's row of the taxpayer: the sum of each group's block
// and the row's total.
QMap<QString, qint64> detailedGroups(const AmountsAtDate &a, qint64 &total)
{
    DetailedToCollectSheet sheet;
    sheet.beginRow(QStringLiteral("1"), {}, {}, {});
    for (const OwedMainTax &m : a.mainTaxes)
        sheet.setMainTax(m.row.grupa, m.due.ram1, m.due.recorded, m.due.major1, m.due.cur1, m.due.deplata);
    for (const OwedDebit &d : a.debits)
        sheet.addDebit(d.row.grupa, d.row.dindata, QDate(2022, 1, 1), d.due.sumac, d.due.major, d.due.deplata);
    QMap<QString, std::pair<qint64, qint64>> fees;
    for (const OwedFee &f : a.fees) {
        if (f.due.cur1 == -f.due.rest1) continue;
        fees[f.row.grupa].first += f.due.rest1;
        fees[f.row.grupa].second += f.due.cur1;
    }
    for (auto it = fees.begin(); it != fees.end(); ++it) sheet.addFee(it.key(), it->first, it->second);
    const DetailedToCollectSheet::Row &row = sheet.rows().first();
    const QMap<int, qint64> cells = sheet.sheetCells(row);
    total = row.total;
    QMap<QString, qint64> out;
    auto block = [&cells](int start, int width) {
        qint64 sum = 0;
        for (int c = start; c < start + width; ++c) sum += cells.value(c);
        return sum;
    };
    for (const OwedMainTax &m : a.mainTaxes)
        out[m.row.grupa] = block(DetailedToCollectSheet::mainBlock(m.row.grupa), 4);
    for (const QString &g : sheet.otherGroups()) out[g] = block(sheet.otherBlock(g), 3);
    return out;
}

} // namespace

ProgramReading readProgram(collections::PaymentSession &window, qint64 idgos, const QDate &at, bool person,
                           bool noIncreases)
{
    ProgramReading r;
    // The documents read the bonuses granted this year at the date; the
    // payment notes, which grant none, do not.
    const records::TaxpayerRows rows = records::readTaxpayerRows(DataFolderAmountTables(at), idgos);
    const AmountsAtDate documents = ComputeAmountsDue(rows, person, at, noIncreases, false);
    r.notices = documents.total;
    r.notes = ComputeAmountsDue(records::readTaxpayerRows(DataFolderAmountTables(QDate()), idgos), person, at,
                                noIncreases, true)
                  .total;
    r.summary = summaryGroups(documents, at);
    r.detailed = detailedGroups(documents, r.detailedTotal);
    // The rows the window writes into the detail table of the summonses and
    // the garnishments, at today's date.
    taxes::DueContext now = window.Context();
    now.at = at;
    for (const taxes::SummonsDetailRow &row : taxes::SummonsDetailRows(window.mainTaxes(), window.fees(), now))
        r.summons += row.total();
    return r;
}

QHash<qint64, qint64> searchListArrears()
{
    collections::SearchList list;
    list.Build();
    QHash<qint64, qint64> listed;
    db::TQuery q;
    q.SQL.SetText(list.Select({}));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        listed[q.FieldByName(QStringLiteral("IDGOS")).AsInteger()] =
            q.FieldByName(QStringLiteral("TDATOR")).AsInteger();
    return listed;
}

} // namespace moneymodel
