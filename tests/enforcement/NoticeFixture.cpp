// The two hand-worked taxpayers of the notes, notice and summons tests.
#include "NoticeFixture.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/EditableTemplates.h"
#include "data/records/Debit.h"
#include "data/records/RowIO.h"
#include "enforcement/TFInstiintari.h"
#include "platform/db/dataset/TQuery.h"
#include "support/TestSupport.h"

namespace enftest {

using db::Value;

// For a fee line REST is added to SUMA, whereas on a balance row it is the unpaid part of SUMA.
// The sanitation call with SUMA 100, REST 30 and REDUC 10 therefore owes 90 + 30 = 120. The group
// name doubles as DENUM.
void NoticeFixture::fee(qint64 idgos, const QString &group, double suma, double rest, double reduc, const QDate &date,
                        const QString &docjus)
{
    debtLine(idgos, "Vale", "",
             {{"GRUPA", group},
              {"DENUM", group},
              {"DOCJUS", docjus},
              {"SUMA", suma},
              {"REST", rest},
              {"REDUC", reduc},
              {"DINDATA", date},
              {"TIP", "M"}});
}

void NoticeFixture::account(const QString &group, const QString &persons, const QString &companies)
{
    db::TQuery q;
    q.SQL.Add("INSERT INTO " + path("CODCL.dbf") + " (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (?, ?, ?, ?, ?)");
    // The placeholders are positional, so this list must keep the order of the column list above.
    // The id comes from the fixture's running counter, which advances once per call.
    for (const Value &v : {Value::fromNumber(double(m_nextId++)), Value::fromText(group), Value::fromText(persons),
                           Value::fromText(companies), Value::fromText("T")})
        q.Params.Add(v);
    q.ExecSQL();
}

void NoticeFixture::SetUp()
{
    core::EditableTemplates::ExtractMissingTemplates(core::folders().data);
    core::setUserName("Ioana");
    settings().setText("PrimariaLab", "Primaria Vale");
    settings().setText("CUILab", "4321");
    settings().setText("LocalitateaLab", "Vale");
    settings().setText("JudetulLab", "DOLJ");
    // The ids stay in members for the tests and for the updates below, which find their row by
    // IDGOS and so must follow the insert. Roll 3 and the village Vale are also what the payment
    // note test selects Ana by.
    ana = addTaxpayer("Ana Pop", "3", "Vale");
    exec("UPDATE " + path("Gospodar.dbf")
         + " SET CNP=\"2900101123456\", STRADA=\"Morii\", ADRESA=\"nr. 4\" WHERE IDGOS=" + QString::number(ana));
    dan = addTaxpayer("Dan Ion", "4", "Vale");
    bogdan = addTaxpayer("Bogdan SRL", "5", "Vale", "JURIDICA");
    exec("UPDATE " + path("Gospodar.dbf") + " SET CNP=\"RO998\" WHERE IDGOS=" + QString::number(bogdan));

    // Ana at 15.05 (bonus dropped for the notes):
    //  building: arrears 200 x 5 % = 10, first instalment 500 x 2 % = 10: 200 + 1000 + 20
    //  land: credit 100 against 60 due (first instalment 30 covered): -40
    //  sanitation: 90 current after its 10 bonus, 30 arrears: 120
    //  fine carried from 2021: 50
    //  purchase 300 from 15.02: 3 x 1 % = 9; sale: -200
    addBalance(ana, "Impozit pe cladiri", {{"SUMA", 1000}, {"REST", 1000}, {"REDUC", 100}, {"DATOR", 200}});
    addBalance(ana, "Impozit pe teren intravilan", {{"SUMA", 60}, {"REST", 60}, {"DEPOZ", 100}});
    fee(ana, "Salubrizare", 100, 30, 10, QDate(2022, 1, 1), "HCL 5");
    fee(ana, "Amenzi", 0, 50, 0, QDate(2021, 6, 1), "PV 17");
    addDebit(ana, "Impozit pe cladiri",
             {{"CATEG", "Cumparare"},
              {"DOCJUS", "Contract 12"},
              {"DINDATA", QDate(2022, 2, 15)},
              {"PENDATA", QDate(2022, 2, 15)},
              {"SUMAC", 300}});
    // The negative SUMAC lowers the sum owed and closes Ana's total: 1220 - 40 + 120 + 50 + 309 -
    // 200 = 1459, the figure OwedAcrossSubsystems expects at 15.05. Changing any of her rows
    // changes that total.
    addDebit(ana, "Impozit pe mijloace de transport",
             {{"CATEG", "Vanzare"},
              {"DOCJUS", "Vanzare auto"},
              {"DINDATA", QDate(2022, 3, 1)},
              {"PENDATA", QDate(2022, 3, 1)},
              {"SUMAC", -200}});
    // Dan: a paid tax.
    addBalance(dan, "Impozit pe cladiri", {{"SUMA", 100}, {"REST", 0}});
    // Bogdan SRL: 2000 with no bonus, first instalment 1000 x 2 % = 20.
    addBalance(bogdan, "Impozit pe cladiri", {{"SUMA", 2000}, {"REST", 2000}, {"REDUC", 200}});

    account("Impozit pe cladiri", "07.02.01.01", "07.02.01.02");
    account("Impozit pe teren intravilan", "07.02.02.01", "07.02.02.02");
    account("Salubrizare", "36.02.06", "36.02.06");
    account("Impozit pe mijloace de transport", "16.02.02.01", "16.02.02.02");
}

// Rows come in table order without the deleted ones, so a caller may index them by order of
// insertion. Text is trimmed, a whole float prints as an integer (1459.0 gives 1459) and a date as
// dd.mm.yyyy.
QStringList NoticeFixture::dbfRows(const QString &file, const QStringList &columns)
{
    // The script body starts at the left margin because Python reads indentation as syntax.
    // Columns travel as one comma-joined argument.
    const auto r = testsupport::runPython(QStringLiteral(R"(
import sys, dbf
t = dbf.Table(sys.argv[1])
t.open()
cols = sys.argv[2].split(',')
for rec in t:
    if dbf.is_deleted(rec):
        continue
    out = []
    for c in cols:
        v = rec[c.lower()] if c.lower() in t.field_names else rec[c]
        if isinstance(v, str):
            v = v.strip()
        elif isinstance(v, float) and v == int(v):
            v = int(v)
        elif hasattr(v, 'strftime'):
            v = v.strftime('%d.%m.%Y')
        out.append(str(v))
    print('|'.join(out))
)"),
                                          {core::dataFile(file), columns.join(',')});
    // An ASSERT macro returns without a value and would not compile in a function returning a
    // list, so a failed script is recorded and the rows printed so far still go back.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Skipping empty parts drops the piece after the last newline, but also a record whose only
    // requested column is blank, which would shift later indexes. With two or more columns the
    // separator keeps the row.
    QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    return lines;
}

} // namespace enftest
