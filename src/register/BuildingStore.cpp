// Rows of Pag2.dbf and the operations of the buildings page.
#include "register/BuildingStore.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/ui/Errori.h"
#include "core/Settings.h"
#include "platform/Clock.h"
#include "platform/Dates.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "register/BuildingSheet.h"
#include "register/TCladAddF.h"

namespace reg {

namespace {

QString pag2() { return db::quote(core::dataFile("Pag2.dbf")); }
db::Value num(double v) { return db::Value::fromNumber(v); }
db::Value txt(const QString &s) { return db::Value::fromText(s); }
db::Value day(const QDate &d) { return db::Value::fromDate(d); }

QString defaultZone() { return core::AdminSettings::instance().text("ComboBox2"); }
int defaultRank() { return RankIndex(core::AdminSettings::instance().text("ComboBox3")); }
int workingYear() { return core::FiscalYear.toInt(); }

} // namespace

QVector<taxes::BuildingRow> BuildingStore::rows(qint64 idgos)
{
    db::TQuery q;
    q.SQL.Add("SELECT * FROM " + pag2() + " WHERE IDGOS=? ORDER BY IDMANUAL");
    q.Params.Add(num(double(idgos)));
    q.Open();
    QVector<taxes::BuildingRow> out;
    for (q.First(); !q.Eof(); q.Next()) out.append(taxes::BuildingRow::fromDataSet(q));
    return out;
}

QVector<BuildingListRow> BuildingStore::list(qint64 idgos, const QString &personType, const taxes::BuildingTaxRates &rates)
{
    const bool natural = personType == QLatin1String("FIZICA");
    QVector<BuildingListRow> out;
    for (const taxes::BuildingRow &r : rows(idgos)) {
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
    db::TQuery q;
    q.SQL.Add("SELECT DISTINCT IDMANUAL FROM " + pag2() + " WHERE IDGOS=? AND MIXTA=\"X\" ORDER BY IDMANUAL");
    q.Params.Add(num(double(idgos)));
    q.Open();
    QVector<qint64> out;
    for (q.First(); !q.Eof(); q.Next()) out.append(q.Fields(0).AsInteger());
    return out;
}

qint64 BuildingStore::add(const BuildingForm &form, qint64 idgos, const QString &zone, int rank)
{
    const qint64 id = core::Settings::NextCounterValue("SERVER", "IDCLAD").toLongLong();
    const taxes::BuildingRow r = form.toRow(idgos, id, zone, rank);
    db::TQuery q;
    q.SQL.Add("INSERT INTO " + pag2() + " (IDGOS, IDCLAD, IDMANUAL, MIXTA, TIPC, ACTAGR, DATAEVAL, VALOAREN, "
              "DESTINATIE, APT8, ZONA, RANG, SUPRAFD, ANUL, CODMAT, CUUTIL, VALOAREJR, DATADOB, DATAIN, OBSIN, "
              "DATAVANZ, DATAOUT, OBSOUT, ADRESA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
              "?, ?, ?, ?)");
    for (const db::Value &v : {num(double(r.idgos)), num(double(r.idclad)), num(double(r.idmanual)), txt(r.mixta),
                               txt(r.tipc), txt(r.actagr), day(r.dataeval), num(double(r.valoaren)),
                               num(r.destinatie), txt(r.apt8), txt(r.zona), num(r.rang), num(double(r.suprafd)),
                               num(r.anul), num(r.codmat), txt(r.cuutil), num(double(r.valoarejr)), day(r.datadob),
                               day(r.datain), txt(r.obsin), day(r.datavanz), day(r.dataout), txt(r.obsout),
                               txt(r.adresa)})
        q.Params.Add(v);
    q.ExecSQL();
    return id;
}

void BuildingStore::update(qint64 idclad, qint64 idgos, const BuildingForm &form, const QString &zone, int rank)
{
    const taxes::BuildingRow r = form.toRow(idgos, idclad, zone, rank);
    const bool natural = form.page() == BuildingPage::PFR || form.page() == BuildingPage::PFN;
    db::TQuery q;
    QString sets = "IDMANUAL=?, MIXTA=?, TIPC=?, ACTAGR=?, DATAEVAL=?, VALOAREN=?, DESTINATIE=?, ";
    QVector<db::Value> values = {num(double(r.idmanual)), txt(r.mixta), txt(r.tipc), txt(r.actagr), day(r.dataeval),
                                 num(double(r.valoaren)), num(r.destinatie)};
    if (natural) {
        sets += "APT8=?, ";
        values << txt(r.apt8);
    }
    sets += "ZONA=?, RANG=?, SUPRAFD=?, ANUL=?, CODMAT=?, CUUTIL=?, VALOAREJR=?, DATADOB=?, DATAIN=?, OBSIN=?, "
            "DATAVANZ=?, DATAOUT=?, OBSOUT=?, ADRESA=?";
    values << txt(r.zona) << num(r.rang) << num(double(r.suprafd)) << num(r.anul) << num(r.codmat) << txt(r.cuutil)
           << num(double(r.valoarejr)) << day(r.datadob) << day(r.datain) << txt(r.obsin) << day(r.datavanz)
           << day(r.dataout) << txt(r.obsout) << txt(r.adresa) << num(double(idclad));
    q.SQL.Add("UPDATE " + pag2() + " SET " + sets + " WHERE IDCLAD=?");
    for (const db::Value &v : values) q.Params.Add(v);
    q.ExecSQL();
}

void BuildingStore::remove(qint64 idclad)
{
    db::TQuery q;
    q.SQL.Add("DELETE FROM " + pag2() + " WHERE IDCLAD=?");
    q.Params.Add(num(double(idclad)));
    q.ExecSQL();
}

qint64 BuildingsPage::AddBuilding(QWidget *parent, qint64 idgos, const QString &personType)
{
    TCladAddF &dlg = TCladAddF::instance(parent);
    if (!dlg.Execute(QStringLiteral("Adaugare Cladire"), idgos, personType, true)) return 0;
    const qint64 id = BuildingStore::add(dlg.form(), idgos, defaultZone(), defaultRank());
    if (dlg.form().dataIn.year() < workingYear())
        TErori::ShowMessageBox(QStringLiteral("Adaugare Cladire"), QStringLiteral("Trebuie sa Adaugati ROL-ul la plata!"),
                               MsgKind::Warning, MsgButton::OK);
    return id;
}

bool BuildingsPage::EditBuilding(QWidget *parent, const taxes::BuildingRow &row, const QString &personType)
{
    TCladAddF &dlg = TCladAddF::instance(parent);
    dlg.PrepareFor(row.idgos, personType);
    dlg.LoadRow(row);
    if (!dlg.Execute(QStringLiteral("Modificare cladire"), row.idgos, personType, false)) return false;
    BuildingStore::update(row.idclad, row.idgos, dlg.form(), defaultZone(), defaultRank());
    return true;
}

bool BuildingsPage::DeleteBuilding(const taxes::BuildingRow &row)
{
    if (TErori::ShowMessageBox(QStringLiteral("Stergere cladire"), QStringLiteral("Doriti sa stergeti cladirea selectata?"),
                               MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu) != mrDa)
        return false;
    BuildingStore::remove(row.idclad);
    TErori::ShowMessageBox(QStringLiteral("Stergere cladire"),
                           QStringLiteral("Cladirea a fost stearsa.\rVa trebui sa Adaugati ROL la plata."),
                           MsgKind::Information, MsgButton::OK);
    return true;
}

QString BuildingsPage::ShowSheet(const taxes::BuildingRow &row, const QString &personType, const QString &village,
                                 const QString &name, const QString &rol)
{
    return ShowBuildingSheet(personType, row, taxes::BuildingTaxRates::fromSettings(),
                             SheetTextsFor(row, personType == QLatin1String("FIZICA"), village, name, rol));
}

QString BuildingsPage::notYetAvailableText()
{
    return QStringLiteral("\rOperatia nu este inca disponibila.");
}

void BuildingsPage::Purchase()
{
    TErori::ShowMessageBox(QStringLiteral("Cumparare"), notYetAvailableText(), MsgKind::Information, MsgButton::OK);
}

void BuildingsPage::Sale()
{
    TErori::ShowMessageBox(QStringLiteral("Vanzare"), notYetAvailableText(), MsgKind::Information, MsgButton::OK);
}

} // namespace reg
