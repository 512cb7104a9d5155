// Scratch folders and rows for the cash-register tests.
#include "CashFixture.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/EditableTemplates.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "data/records/RowIO.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "support/TableRows.h"
#include "support/datafolder/MoneyRows.h"

namespace cashtest {

// home and today are members, so the scratch folder and the fixed date are in place before this
// body runs, and initFolders already works with them.
CashFolder::CashFolder()
{
    core::initFolders();
    // The global engine outlives each test; tables an earlier one left open are let go before new
    // ones are made.
    db::Engine::global().closeAll();
    // Comes before the loop, so that if the list names this table too, it is already there with
    // its groups.
    core::ClassificationCodes::EnsureTable(); // with its twelve groups
    for (const data::TableLayout &t : data::dataFolderTables()) data::createIfMissing(core::folders().data, t.fileName);
    // The settings object is shared by the whole process. The reset comes first, since after the
    // two texts it would undo them.
    core::AdminSettings::instance().resetToDefaults();
    core::AdminSettings::instance().setText(QStringLiteral("PrimariaLab"), QStringLiteral("COMUNA BIRLOVA"));
    core::AdminSettings::instance().setText(QStringLiteral("ContabilLab"), QStringLiteral("MARIA CONTABIL"));
    core::EditableTemplates::ExtractMissingTemplates(core::folders().data);
    core::Session::CurrentUser().Rank = 0;
}

// The body runs before the members are destroyed, so the tables are closed while the scratch
// folder still exists.
CashFolder::~CashFolder() { db::Engine::global().closeAll(); }

// Adds one row; several calls with the same doc make one document of several lines. IDCHIT and
// IDANUL both take doc, and NR takes it too when nr is negative. TOTAL is worked out here, with
// the reduction taken off: 100 rest, 10 increase, 200 current and 20 bonus give 100 + 10 + 200 -
// 20 = 290.
void CashFolder::receipt(const Line &l)
{
    testsupport::appendRow<records::ReceiptLine>(
        core::dataFile<records::ReceiptLine>(), 1, l.grupa,
        {{"IDCHIT", l.doc},
         {"IDANUL", l.doc},
         {"SERIA", l.seria},
         {"NR", l.nr < 0 ? l.doc : l.nr},
         {"DATAI", l.date},
         {"SATUL", l.satul},
         {"ROL", l.rol},
         {"DENUM", l.grupa},
         {"CODCLAS", l.codclas},
         {"NUMEP", l.nume},
         {"TIPF", l.tipf},
         {"PLATNUME", l.nume},
         {"INCANUME", l.collector},
         {"RESTANTA", l.restanta},
         {"MAJOREST", l.majorest},
         {"DEPOZIT", l.depozit},
         {"CURENT", l.curent},
         {"MAJOR", l.major},
         {"REDUCERE", l.reducere},
         {"TOTAL", l.restanta + l.majorest + l.depozit + l.curent + l.major - l.reducere},
         {"TIP", l.tip}});
}

// Writes the row under the id the caller chose, then brings the IDRC counter to idrc + 1, so that
// an id drawn from the counter later does not meet this one: after row 4 it stands at 5.
void CashFolder::manual(qint64 idrc, const QDate &d, const QString &collector, qint64 in, qint64 out,
                        const QString &docjus, qint64 nr)
{
    records::CashRow r;
    r.idrc = idrc;
    r.datai = d;
    r.nr = nr;
    r.docjus = docjus;
    r.incanume = collector;
    r.incasat = in;
    r.platit = out;
    records::insert(core::dataFile<records::CashRow>(), r);
    core::Settings::RaiseCounterValue(QStringLiteral("SERVER"), QStringLiteral("IDRC"), idrc + 1);
}

// Changes rows that are already there: a group without a row in CODCL.dbf matches nothing and none
// is added. The values go through db::quote because they are put into the SQL text.
void CashFolder::setAccount(const QString &group, const QString &natural, const QString &legal)
{
    testsupport::exec("UPDATE " + db::quote(core::dataFile("CODCL.dbf")) + " SET CODCLF = " + db::quote(natural)
                      + ", CODCLJ = " + db::quote(legal) + " WHERE GRUPA = " + db::quote(group));
}

// Sets the accounts, then writes the documents by collector, then the manual rows. Document ids,
// dates and amounts are fixed, and sums worked out by hand rest on them, so a changed figure here
// changes the expected reports as well. The account on a line is given separately from setAccount,
// and the two need not agree.
void CashFolder::workedDays()
{
    setAccount("Impozit pe cladiri", "07.01.01.01", "07.01.01.02");
    setAccount("Impozit pe teren intravilan", "07.01.02.01", "07.01.02.02");
    setAccount("Impozit pe teren extravilan", "07.01.02.03", "07.01.02.04");
    setAccount("Impozit pe mijloace de transport", "16.01.02.01", "16.01.02.02");
    setAccount("Salubritate", "36.01.50", "36.01.50");
    setAccount("Iluminat", "36.02.05", "36.02.06");
    // The fee's name holds both kinds of quote and the collector's name an apostrophe, so a query
    // that joins either in unquoted breaks on these rows.
    const QString cladiri = "Impozit pe cladiri", intravilan = "Impozit pe teren intravilan",
                  auto_ = "Impozit pe mijloace de transport", taxa = "Taxa \"POD\" D'AVAL", oneil = "ION O'NEIL";
    // ANA
    receipt(Line(11, day(1), "ANA")
                .number("BRL", 101)
                .payer("12", "POPESCU ION")
                .rest(100, 10)
                .cur(200)
                .bonus(20)
                .account("07.01.01.01"));
    // Second line of document 11: 50 + 5 = 55. The line before names no group, so it stands under
    // the default "Impozit pe cladiri".
    receipt(Line(11, day(1), "ANA")
                .number("BRL", 101)
                .payer("12", "POPESCU ION")
                .group(intravilan)
                .cur(50)
                .dep(5)
                .account("07.01.02.01"));
    // Third line, 30 + 40 = 70, which brings document 11 to 290 + 55 + 70 = 415.
    receipt(Line(11, day(1), "ANA")
                .number("BRL", 101)
                .payer("12", "POPESCU ION")
                .group("Salubritate")
                .rest(30)
                .cur(40)
                .account("36.01.50"));
    // The number 5 differs from the id 12, so a report that shows one for the other is found out.
    // Person type J goes with the legal person's account of the group; the total is 1000 + 15 =
    // 1015.
    receipt(Line(12, day(1), "ANA", "O")
                .number("-", 5)
                .payer("20", "SC ALFA SRL", "CENTRU")
                .group(cladiri, "J")
                .cur(1000)
                .maj(15)
                .account("07.01.01.02"));
    receipt(Line(13, day(2), "ANA")
                .number("BRL", 102)
                .payer("33", "IONESCU D'ANA")
                .group("Iluminat")
                .cur(25)
                .account("36.02.05"));
    // This group gets no account from setAccount, so 36.99 stands only on the line itself.
    // Document 13 comes to 25 + 12 = 37.
    receipt(
        Line(13, day(2), "ANA").number("BRL", 102).payer("33", "IONESCU D'ANA").group(taxa).cur(12).account("36.99"));
    receipt(Line(14, day(2), "ANA", "V")
                .number("BRL", 103)
                .payer("30", "DOBRE VASILE")
                .group(auto_)
                .cur(300)
                .account("16.01.02.01"));
    // ION O'NEIL
    receipt(Line(21, day(2), oneil)
                .number("BRL", 201)
                .payer("40", "VASILE ANA")
                .group(auto_)
                .rest(80, 8)
                .account("16.01.02.01"));
    // No group is named, so this line falls under buildings although the one before is for
    // transport; document 21 comes to 88 + 10 = 98.
    receipt(Line(21, day(2), oneil).number("BRL", 201).payer("40", "VASILE ANA").cur(10).account("07.01.01.01"));
    // Accounting notes: a natural person's building tax under two accounts,
    // a legal person's building and land tax.
    receipt(Line(23, day(3), oneil, "N").number("NC", 7).payer("12", "POPESCU ION").rest(40, 4).account("07.01.01.01"));
    receipt(Line(23, day(3), oneil, "N").number("NC", 7).payer("12", "POPESCU ION").rest(10).account("07.01.01.99"));
    receipt(Line(24, day(3), oneil, "N")
                .number("NC", 8)
                .payer("20", "SC ALFA SRL", "CENTRU")
                .group(cladiri, "J")
                .cur(100)
                .account("07.01.01.02"));
    // 20 + 2 = 22, which with the 100 before makes 122 for document 24.
    receipt(Line(24, day(3), oneil, "N")
                .number("NC", 8)
                .payer("20", "SC ALFA SRL", "CENTRU")
                .group(intravilan, "J")
                .rest(20, 2)
                .account("07.01.02.02"));
    // Outside 01.03 - 03.03.
    receipt(Line(31, day(28, 2), "ANA").number("BRL", 99).cur(999).account("07.01.01.01"));
    // Taken into the days 01.03 - 03.03 by mistake, this line would put a sum off by 888, and the
    // one before by 999.
    receipt(Line(32, day(5), "ANA").number("BRL", 104).cur(888).account("07.01.01.01"));
    // Each row fills one side only and leaves the other 0. Rows 1 to 3 fall within the three days,
    // with 40 in and 150 + 70 = 220 out; row 4, on 05.03, falls outside.
    manual(1, day(1), "ANA", 0, 150, "DEPUNERE BANCA", 3);
    manual(2, day(2), "ANA", 40, 0, "INCASARE DIVERSE");
    manual(3, day(3), oneil, 0, 70, "ACHIZITIE \"BIROU\"", 9);
    manual(4, day(5), "ANA", 0, 500, "DEPUNERE BANCA", 4);
}

} // namespace cashtest
