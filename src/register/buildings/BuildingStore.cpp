// Rows of Pag2.dbf.
#include "register/buildings/BuildingStore.h"
#include "core/AppState.h"
#include "core/Computation.h"
#include "core/CounterReservation.h"
#include "data/records/Gospodar.h"
#include "data/records/RowIO.h"
#include "platform/Clock.h"
#include "platform/Dates.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"

namespace reg {

using records::BuildingRow;

namespace {

// Reads and writes building rows through the record helpers, with one hand-written query joining
// sold buildings to their owners. The list reads the table anew at each call and computes the tax
// row by row, so its calculated columns do not come from the table. New rows take their key from a
// counter that is committed after the insert. A sale marks the seller's row as out but keeps it; a
// purchase later reads that marked row and inserts a copy for the buyer, so sell has to come
// before buy.
db::Value num(qint64 v) { return db::Value::fromNumber(double(v)); }
QString pag2() { return core::dataFile<BuildingRow>(); }
int workingYear() { return core::FiscalYear.toInt(); }

} // namespace

QVector<BuildingRow> BuildingStore::rows(qint64 idgos)
{
    return records::select<BuildingRow>(pag2(), QStringLiteral("IDGOS=?"), {num(idgos)}, QStringLiteral("IDMANUAL"));
}

QVector<BuildingListRow> BuildingStore::list(qint64 idgos, const QString &personType,
                                             const taxes::BuildingTaxRates &rates)
{
    const bool natural = personType == QLatin1String("FIZICA");
    QVector<BuildingListRow> out;
    for (const BuildingRow &r : rows(idgos)) {
        BuildingListRow l;
        l.row = r;
        l.destinaties = taxes::DestinationText(r.destinatie);
        l.codmats = taxes::MaterialText(r.codmat, natural);
        l.anuls = natural ? QString::number(r.anul) : QStringLiteral("-");
        // A valuation counts as current from 31 December six years before the working year. For
        // 2024 the limit is 31.12.2018: that day is still shown, 30.12.2018 and an invalid date
        // give a dash.
        l.dataevals = !r.dataeval.isValid() || r.dataeval < QDate(workingYear() - 6, 12, 31)
                          ? QStringLiteral("-")
                          : dates::format(r.dataeval);
        l.dataouts = r.isOut() ? dates::format(r.dataout) : QStringLiteral("-");
        // Called without a line list, unlike the calculation sheet, because the grid needs the
        // figures only.
        const taxes::BuildingTaxResult t = taxes::ComputeBuildingTax(personType, r, rates);
        l.valimpoz = t.taxableValue;
        l.impozit = t.roundedTax();
        out.append(l);
    }
    return out;
}

QVector<qint64> BuildingStore::mixedIds(qint64 idgos)
{
    QVector<qint64> out;
    // The rows come ordered by IDMANUAL, so equal ids are neighbours and comparing with the last
    // one kept is enough: 3, 3, 7 gives 3, 7. Without the ordering, repeated ids could slip
    // through.
    for (const BuildingRow &r : records::select<BuildingRow>(pag2(), QStringLiteral("IDGOS=? AND MIXTA=\"X\""),
                                                             {num(idgos)}, QStringLiteral("IDMANUAL")))
        if (out.isEmpty() || out.last() != r.idmanual) out.append(r.idmanual);
    return out;
}

qint64 BuildingStore::add(const BuildingForm &form, qint64 idgos, const QString &zone, int rank)
{
    core::CounterReservation taken;
    const qint64 id = taken.next("SERVER", "IDCLAD");
    records::insert(pag2(), form.toRow(idgos, id, zone, rank));
    // Commit only after the row is in. When the insert throws, this line is not reached and the
    // number stays uncommitted.
    taken.commit();
    return id;
}

void BuildingStore::update(qint64 idclad, qint64 idgos, const BuildingForm &form, const QString &zone, int rank)
{
    const BuildingRow r = form.toRow(idgos, idclad, zone, rank);
    const bool natural = form.page() == BuildingPage::PFR || form.page() == BuildingPage::PFN;
    // Columns left out of the update. The owner and the key never change here, and APT8 is also
    // kept for company pages, since only the two natural-person pages have a field for it.
    QStringList kept = {QStringLiteral("IDGOS"), QStringLiteral("IDCLAD")};
    if (!natural) kept << QStringLiteral("APT8");
    records::update(pag2(), records::valuesExcept(r, kept), QStringLiteral("IDCLAD=?"), {num(idclad)});
}

void BuildingStore::remove(qint64 idclad) { records::remove(pag2(), QStringLiteral("IDCLAD=?"), {num(idclad)}); }

void BuildingStore::sell(qint64 idclad, const QDate &saleDate, const QString &document)
{
    // An otherwise default row used as a carrier: the column set below limits the update to the
    // three sale columns, so the defaults of the other fields never reach the table. A field set
    // here without its column in the set would not be saved.
    BuildingRow r;
    r.datavanz = saleDate;
    r.dataout = platform::Clock::today();
    r.obsout = document;
    static const records::ColumnSet<BuildingRow> set{"DATAVANZ", "DATAOUT", "OBSOUT"};
    records::update(pag2(), records::values(r, set), QStringLiteral("IDCLAD=?"), {num(idclad)});
}

QVector<BuildingStore::SoldBuilding> BuildingStore::soldThisYear()
{
    db::TQuery q;
    q.SQL.Add(
        QStringLiteral("SELECT A.IDCLAD, A.TIPC, A.DATAVANZ, A.DATAOUT, A.OBSOUT, B.SATUL, B.ROL, B.NUMEP, "
                       "B.STRADA, B.ADRESA, B.TIP"));
    // An inner join, so a building whose IDGOS has no taxpayer row is not offered.
    q.SQL.Add("FROM " + db::quote(pag2()) + " A JOIN " + db::quote(core::dataFile<records::TaxpayerRecord>())
              + " B ON A.IDGOS=B.IDGOS");
    // The filter goes by the day the building left the register, not by the sale date. A sale
    // dated in December but recorded in January counts for the new year.
    q.SQL.Add("WHERE A.DATAOUT>=" + db::quote(core::YearStartText()));
    q.SQL.Add(QStringLiteral("ORDER BY B.NUMEP"));
    q.Open();
    QVector<SoldBuilding> out;
    for (q.First(); !q.Eof(); q.Next()) {
        SoldBuilding s;
        s.idclad = q.FieldByName(QStringLiteral("IDCLAD")).AsInteger();
        s.tipc = q.FieldByName(QStringLiteral("TIPC")).AsString();
        s.datavanz = q.FieldByName(QStringLiteral("DATAVANZ")).AsDateTime();
        s.dataout = q.FieldByName(QStringLiteral("DATAOUT")).AsDateTime();
        s.obsout = q.FieldByName(QStringLiteral("OBSOUT")).AsString();
        s.satul = q.FieldByName(QStringLiteral("SATUL")).AsString();
        s.rol = q.FieldByName(QStringLiteral("ROL")).AsString();
        s.numep = q.FieldByName(QStringLiteral("NUMEP")).AsString();
        s.strada = q.FieldByName(QStringLiteral("STRADA")).AsString();
        s.adresa = q.FieldByName(QStringLiteral("ADRESA")).AsString();
        s.tip = q.FieldByName(QStringLiteral("TIP")).AsString();
        out.append(s);
    }
    return out;
}

qint64 BuildingStore::buy(qint64 buyer, qint64 soldIdclad)
{
    const QVector<BuildingRow> sold =
        records::select<BuildingRow>(pag2(), QStringLiteral("IDCLAD=?"), {num(soldIdclad)});
    // The sold row may have been deleted since the buyer's list was read; 0 is returned before a
    // counter number is taken.
    if (sold.isEmpty()) return 0;
    BuildingRow r = sold.first();
    r.idgos = buyer;
    core::CounterReservation taken;
    r.idclad = taken.next("SERVER", "IDCLAD");
    // The seller's closing data become the buyer's opening data: sale date to acquisition date,
    // exit date to entry date, exit document to entry document. They are read from the untouched
    // original because the same fields of the copy are cleared below.
    r.datadob = sold.first().datavanz;
    r.datain = sold.first().dataout;
    r.obsin = sold.first().obsout;
    // The copy starts with no sale of its own. The 1900 exit date also lies before the year start,
    // which keeps the copy out of soldThisYear.
    r.datavanz = QDate(1900, 1, 1);
    r.dataout = QDate(1900, 1, 1);
    r.obsout.clear();
    r.apt8.clear();
    r.adresa.clear();
    records::insert(pag2(), r);
    taken.commit();
    return r.idclad;
}

} // namespace reg
