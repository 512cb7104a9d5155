// Rows of Pag2.dbf.
#include "register/BuildingStore.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "data/records/RowIO.h"
#include "platform/Dates.h"

namespace reg {

using records::BuildingRow;

namespace {

db::Value num(qint64 v) { return db::Value::fromNumber(double(v)); }
QString pag2() { return core::dataFile<BuildingRow>(); }
int workingYear() { return core::FiscalYear.toInt(); }

} // namespace

QVector<BuildingRow> BuildingStore::rows(qint64 idgos)
{
    return records::select<BuildingRow>(pag2(), QStringLiteral("IDGOS=?"), {num(idgos)}, QStringLiteral("IDMANUAL"));
}

QVector<BuildingListRow> BuildingStore::list(qint64 idgos, const QString &personType, const taxes::BuildingTaxRates &rates)
{
    const bool natural = personType == QLatin1String("FIZICA");
    QVector<BuildingListRow> out;
    for (const BuildingRow &r : rows(idgos)) {
        BuildingListRow l;
        l.row = r;
        l.destinaties = taxes::DestinationText(r.destinatie);
        l.codmats = taxes::MaterialText(r.codmat, natural);
        l.anuls = natural ? QString::number(r.anul) : QStringLiteral("-");
        l.dataevals = !r.dataeval.isValid() || r.dataeval < QDate(workingYear() - 6, 12, 31)
            ? QStringLiteral("-") : dates::format(r.dataeval);
        l.dataouts = r.isOut() ? dates::format(r.dataout) : QStringLiteral("-");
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
    for (const BuildingRow &r :
         records::select<BuildingRow>(pag2(), QStringLiteral("IDGOS=? AND MIXTA=\"X\""), {num(idgos)},
                                      QStringLiteral("IDMANUAL")))
        if (out.isEmpty() || out.last() != r.idmanual) out.append(r.idmanual);
    return out;
}

qint64 BuildingStore::add(const BuildingForm &form, qint64 idgos, const QString &zone, int rank)
{
    const qint64 id = core::Settings::NextCounterValue("SERVER", "IDCLAD").toLongLong();
    records::insert(pag2(), form.toRow(idgos, id, zone, rank));
    return id;
}

void BuildingStore::update(qint64 idclad, qint64 idgos, const BuildingForm &form, const QString &zone, int rank)
{
    const BuildingRow r = form.toRow(idgos, idclad, zone, rank);
    const bool natural = form.page() == BuildingPage::PFR || form.page() == BuildingPage::PFN;
    QStringList kept = {QStringLiteral("IDGOS"), QStringLiteral("IDCLAD")};
    if (!natural) kept << QStringLiteral("APT8");
    records::update(pag2(), records::valuesExcept(r, kept), QStringLiteral("IDCLAD=?"), {num(idclad)});
}

void BuildingStore::remove(qint64 idclad)
{
    records::remove(pag2(), QStringLiteral("IDCLAD=?"), {num(idclad)});
}

} // namespace reg
