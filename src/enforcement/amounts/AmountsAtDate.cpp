// The scratch tables of the amounts owed at a date: created, filled by
// INSERT ... SELECT from the data folder, then computed row by row with the
// documents' money rules.
#include "enforcement/amounts/AmountsAtDate.h"
#include "core/AppState.h"
#include "core/Computation.h"
#include "core/TempFiles.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "platform/Currency.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TField.h"
#include "taxes/DocumentAmountsDue.h"
#include <QCoreApplication>

namespace enforcement {

namespace {

const char *const MainGroups[] = {"Impozit pe cladiri", "Impozit pe teren intravilan", "Impozit pe teren extravilan",
                                  "Impozit pe mijloace de transport"};

QString takeName(const QString &prefix)
{
    const QString name = core::TempFileName(prefix, QStringLiteral(".dbf"));
    if (name.isEmpty()) throw ReportStop(NoTempNameText(prefix, QStringLiteral(".dbf")));
    return name;
}

QStringList notMainGroups()
{
    QStringList lines;
    for (const char *g : MainGroups) lines << QStringLiteral("AND GRUPA<>") + db::quote(QString::fromLatin1(g));
    return lines;
}

void openOn(db::TTable &t, const QString &path)
{
    t.setTableName(path);
    t.Open();
    t.First();
}

qint64 lei(db::TTable &t, const char *column) { return t.FieldByName(QString::fromLatin1(column)).AsInteger(); }
void setLei(db::TTable &t, const char *column, qint64 v) { t.FieldByName(QString::fromLatin1(column)).SetAsInteger(v); }

void pump()
{
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

} // namespace

void ReleaseAmounts(TFInstiintari &w)
{
    for (db::TTable *t : {&w.Ti, &w.Tt, &w.Td}) {
        const QString path = t->TableName();
        t->Close();
        t->setTableName(QString());
        if (!path.isEmpty()) TFInstiintari::DeleteTable(path);
    }
}

qint64 ComputeAmountsDue(TFInstiintari &w, qint64 idGos, bool isPerson, const QDate &atDate, bool noIncreases,
                         bool withoutBonus)
{
    ReleaseAmounts(w);
    const QString imp = takeName(QStringLiteral("ImpTmp"));
    const QString taxe = takeName(QStringLiteral("TaxeTmp"));
    const QString deb = takeName(QStringLiteral("DebTmp"));
    const QString id = QString::number(idGos);

    w.CreateTable(taxe, QStringLiteral("IDDAT DECIMAL(10,0), GRUPA CHAR(60), DENUM CHAR(50), DOCJUS CHAR(50), TIP CHAR(1), "
                                       "SUMA DECIMAL(6,0), DINDATA DATE, SUMA2 DECIMAL(6,0), RESTINI DECIMAL(6,0), "
                                       "REST DECIMAL(6,0), REDUC DECIMAL(6,0), CUR1 DECIMAL(6,0), REST1 DECIMAL(6,0), "
                                       "DEPLATA DECIMAL(6,0)"));
    w.CreateTable(imp, QStringLiteral("IDRES DECIMAL(10,0), GRUPA CHAR(60), SUMA DECIMAL(6,0), REST DECIMAL(6,0), "
                                      "REDUC DECIMAL(6,0), SCUTIRE DECIMAL(6,0), DATOR DECIMAL(6,0), DEPOZ DECIMAL(6,0), "
                                      "MAJOR DECIMAL(6,0), TIP CHAR(1), CUR1 DECIMAL(6,0), RAM1 DECIMAL(6,0), "
                                      "MAJOR1 DECIMAL(6,0), RED1 DECIMAL(6,0), SCUT1 DECIMAL(6,0), DEPLATA DECIMAL(6,0)"));
    w.CreateTable(deb, QStringLiteral("IDDEB DECIMAL(10,0), GRUPA CHAR(60), DENUM CHAR(50), DOCJUS CHAR(50), CATEG CHAR(9), "
                                      "DINDATA DATE, PENDATA DATE, SUMAC DECIMAL(6,0), MAJOR DECIMAL(6,0), "
                                      "DEPLATA DECIMAL(6,0)"));

    QStringList fees = {
        QStringLiteral("INSERT INTO ") + TFInstiintari::Quoted(taxe)
            + QStringLiteral(" (IDDAT, GRUPA, DENUM, DOCJUS, TIP, SUMA, DINDATA, SUMA2, RESTINI, REST, REDUC, CUR1, REST1, DEPLATA)"),
        QStringLiteral("SELECT IDDAT, GRUPA, DENUM, DOCJUS, TIP, SUMA, DINDATA, SUMA2, RESTINI, REST, REDUC, 0, 0, 0"),
        QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Datorii.dbf")),
        QStringLiteral("WHERE IDGOS=") + id,
        QStringLiteral("AND (SUMA<>0 OR REST<>0 OR REDUC>0)")};
    w.Exec(fees << notMainGroups());
    w.Exec({QStringLiteral("INSERT INTO ") + TFInstiintari::Quoted(imp)
                + QStringLiteral(" (IDRES, GRUPA, SUMA, REST, REDUC, SCUTIRE, DATOR, DEPOZ, MAJOR, TIP, CUR1, RAM1, MAJOR1, RED1, SCUT1, DEPLATA)"),
            QStringLiteral("SELECT IDRES, GRUPA, SUMA, REST, ") + (withoutBonus ? QStringLiteral("0") : QStringLiteral("REDUC"))
                + QStringLiteral(", SCUTIRE, DATOR, DEPOZ, MAJOR, TIP, 0, 0, 0, 0, 0, 0"),
            QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("SoldCalc.dbf")),
            QStringLiteral("WHERE IDGOS=") + id});
    w.Exec({QStringLiteral("INSERT INTO ") + TFInstiintari::Quoted(deb)
                + QStringLiteral(" (IDDEB, GRUPA, DENUM, DOCJUS, CATEG, DINDATA, PENDATA, SUMAC, MAJOR, DEPLATA)"),
            QStringLiteral("SELECT IDDEB, GRUPA, DENUM, DOCJUS, CATEG, DINDATA, PENDATA, SUMAC, 0, 0"),
            QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Debit.dbf")),
            QStringLiteral("WHERE IDGOS=") + id});

    openOn(w.Ti, imp);
    openOn(w.Tt, taxe);
    openOn(w.Td, deb);

    taxes::DocumentDueContext ctx;
    ctx.at = atDate;
    ctx.fiscalYear = core::FiscalYear.toInt();
    ctx.person = isPerson;
    ctx.noIncreases = noIncreases;

    qint64 total = 0;
    for (w.Tt.First(); !w.Tt.Eof(); w.Tt.Next()) {
        taxes::DocumentFee f;
        f.suma = lei(w.Tt, "SUMA");
        f.rest = lei(w.Tt, "REST");
        f.reduc = lei(w.Tt, "REDUC");
        taxes::DocumentFeeRow(f);
        w.Tt.Edit();
        setLei(w.Tt, "CUR1", f.cur1);
        setLei(w.Tt, "REST1", f.rest1);
        setLei(w.Tt, "DEPLATA", f.deplata);
        w.Tt.Post();
        total += f.deplata;
        pump();
    }
    for (w.Td.First(); !w.Td.Eof(); w.Td.Next()) {
        taxes::DocumentDebit d;
        d.categ = w.Td.FieldByName(QStringLiteral("CATEG")).AsString().trimmed();
        d.pendata = w.Td.FieldByName(QStringLiteral("PENDATA")).AsDateTime();
        d.sumac = lei(w.Td, "SUMAC");
        taxes::DocumentDebitRow(d, ctx);
        w.Td.Edit();
        setLei(w.Td, "MAJOR", d.major);
        setLei(w.Td, "DEPLATA", d.deplata);
        w.Td.Post();
        total += d.deplata;
        pump();
    }
    for (w.Ti.First(); !w.Ti.Eof(); w.Ti.Next()) {
        taxes::DocumentMainTax r;
        r.suma = lei(w.Ti, "SUMA");
        r.rest = lei(w.Ti, "REST");
        r.reduc = lei(w.Ti, "REDUC");
        r.scutire = lei(w.Ti, "SCUTIRE");
        r.dator = lei(w.Ti, "DATOR");
        r.depoz = lei(w.Ti, "DEPOZ");
        r.major = lei(w.Ti, "MAJOR");
        taxes::DocumentMainTaxRow(r, ctx);
        w.Ti.Edit();
        setLei(w.Ti, "CUR1", r.cur1);
        setLei(w.Ti, "RAM1", r.ram1);
        setLei(w.Ti, "RED1", r.red1);
        setLei(w.Ti, "SCUT1", r.scut1);
        setLei(w.Ti, "MAJOR1", r.major1);
        setLei(w.Ti, "DEPLATA", r.deplata);
        w.Ti.Post();
        total += r.deplata;
        pump();
    }
    w.Ti.First();
    w.Tt.First();
    w.Td.First();
    return core::RoundHalfAway(Currency::fromLei(total));
}

void ComputeDueByGroup(TFInstiintari &w, qint64 idGos, bool &hasDebt, bool &hasCredit)
{
    ReleaseAmounts(w);
    const QString imp = takeName(QStringLiteral("ImpTmp"));
    const QString taxe = takeName(QStringLiteral("TaxeTmp"));
    hasDebt = false;
    hasCredit = false;
    const QString id = QString::number(idGos);

    w.CreateTable(taxe, QStringLiteral("GRUPA CHAR(60), DENUM CHAR(50), TIP CHAR(1), DEPLATA DECIMAL(6,0)"));
    w.CreateTable(imp, QStringLiteral("GRUPA CHAR(60), DATOR DECIMAL(6,0), DEPOZ DECIMAL(6,0), MAJORI DECIMAL(6,0), "
                                      "TIP CHAR(1), DEPLATA DECIMAL(9,0)"));
    QStringList fees = {QStringLiteral("INSERT INTO ") + TFInstiintari::Quoted(taxe) + QStringLiteral(" (GRUPA, DENUM, TIP, DEPLATA )"),
                        QStringLiteral("SELECT GRUPA,  DENUM, TIP, RESTINI"),
                        QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Datorii.dbf")),
                        QStringLiteral("WHERE IDGOS=") + id,
                        QStringLiteral("AND DINDATA<=") + db::quote(core::YearStartText())};
    w.Exec(fees << notMainGroups());
    w.Exec({QStringLiteral("INSERT INTO ") + TFInstiintari::Quoted(imp) + QStringLiteral(" (GRUPA, DATOR, DEPOZ, MAJORI, TIP, DEPLATA)"),
            QStringLiteral("SELECT GRUPA, DATORI, DEPOZI, MAJORI, TIP, 0"),
            QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("SoldCalc.dbf")),
            QStringLiteral("WHERE IDGOS=") + id});
    openOn(w.Ti, imp);
    openOn(w.Tt, taxe);
    for (w.Ti.First(); !w.Ti.Eof(); w.Ti.Next()) {
        const taxes::OpeningPosition p = taxes::OpeningMainTax(lei(w.Ti, "DATOR"), lei(w.Ti, "DEPOZ"), lei(w.Ti, "MAJORI"));
        w.Ti.Edit();
        setLei(w.Ti, "DEPLATA", p.deplata);
        w.Ti.Post();
        hasDebt = hasDebt || p.debt;
        hasCredit = hasCredit || p.credit;
    }
    for (w.Tt.First(); !w.Tt.Eof(); w.Tt.Next()) {
        const taxes::OpeningPosition p = taxes::OpeningFee(lei(w.Tt, "DEPLATA"));
        hasDebt = hasDebt || p.debt;
        hasCredit = hasCredit || p.credit;
    }
    w.Ti.First();
    w.Tt.First();
}

} // namespace enforcement
