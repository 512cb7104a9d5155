// The tax decisions: the taxpayers selected, their balances, other tax lines
// of the year and accounts read once, one body of the template per decision.
#include "enforcement/documents/declarations/TaxDeclarations.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/TempFiles.h"
#include "core/TextServices.h"
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/declarations/DeclarationLines.h"
#include "platform/Clock.h"
#include "platform/Cp1250.h"
#include "platform/PlatformError.h"
#include "platform/db/dataset/TQuery.h"
#include "widgets/StepProgressBar.h"
#include "core/TownHallSettings.h"
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <algorithm>
#include <exception>

namespace enforcement {

namespace {

// Builds the year's tax decisions by filling one RTF template for each selected taxpayer. The
// selection and the template are checked first, so a run with nobody to print or no form to print
// on ends early. Balances, fees and accounts are then loaded into hashes, the first two keyed by
// IDGOS, and the loop passes each taxpayer's share to MakeDeclarationLines. The resulting lines
// become key and value pairs, which reach the document only when the total is large enough. The
// act number and the page breaks follow the decisions written, not the taxpayers visited.
const QString Heading = QStringLiteral("Declaratii de impunere");
// Each taxpayer gets pairs for row keys 1 to 50, however many rows the template really has.
const int PairLines = 50;

QString dateText(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// Whole lei: the fraction is dropped, not rounded, so 12.99 becomes 12 and 0.60 becomes 0.
qint64 lei(const db::TField &f) { return f.AsCurrency().raw() / Currency::Scale; }

} // namespace

int TemplateLineCount(const QString &templatePath)
{
    QFile f(templatePath);
    // A template that cannot be opened counts as having no rows.
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // Only the digits are captured, and the pattern is built once because it is static.
    static const QRegularExpression cat(QStringLiteral("\\[cat(\\d+)\\]"), QRegularExpression::CaseInsensitiveOption);
    int most = 0;
    // The highest number counts, not how many keys there are: [Cat1], [Cat2] and a second [Cat2]
    // give 2.
    auto it = cat.globalMatch(cp1250::decode(f.readAll()));
    while (it.hasNext()) most = std::max(most, it.next().captured(1).toInt());
    return most;
}

// Returns a run with no document when nobody matches the choice or the template cannot be started.
// Otherwise the document is filled in one pass over the taxpayers, and an exception on the way
// still tries to close and show what was made.
DeclarationRun MakeTaxDeclarations(TFInstiintari &w, const DeclarationChoice &c)
{
    DeclarationRun run;
    const QString tip = c.legalPersons ? QStringLiteral("JURIDICA") : QStringLiteral("FIZICA");
    // ROLN is the roll number cast to a number, so that ordering is numeric: roll 9 comes before
    // roll 10, where text order would put 10 first.
    QStringList select = {QStringLiteral("SELECT A.*, CAST(A.ROL AS FLOAT) AS ROLN FROM ")
                              + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf")) + QStringLiteral(" A"),
                          QStringLiteral("WHERE A.TIP=?")};
    // The values must stand in the order of the question marks: the person type first, then the
    // village if there is one.
    QVector<db::Value> params = {db::Value::fromText(tip)};
    // Index 0 or below means no village filter.
    if (c.villageIndex > 0) {
        select << QStringLiteral("AND A.SATUL=?");
        params << db::Value::fromText(c.village);
    }
    // A bound of 0 leaves that end of the interval open: 100 and 0 select roll 100 and upwards.
    // Both ends are included.
    if (c.rol0 > 0) select << QStringLiteral("AND CAST(A.ROL AS FLOAT)>=") + QString::number(c.rol0);
    if (c.rol1 > 0) select << QStringLiteral("AND CAST(A.ROL AS FLOAT)<=") + QString::number(c.rol1);
    select << (c.byAddress ? QStringLiteral("ORDER BY SATUL, STRADA, ADRESA") : QStringLiteral("ORDER BY ROLN"));
    db::TQuery taxpayers;
    w.Open(taxpayers, select, params);
    if (taxpayers.IsEmpty()) {
        taxpayers.Close();
        TErori::ShowMessageBox(Heading, QStringLiteral("\rNu exista niciun ROL in conditiile alese!"), MsgKind::Error,
                               MsgButton::OK);
        return run;
    }

    const QString templateFile = c.legalPersons ? QStringLiteral("DeclImpPJ.rtf") : QStringLiteral("DeclImpPF.rtf");
    TRTFReplace &rtf = w.RTF1;
    rtf.RTFSursa = core::dataFile(templateFile);
    rtf.RTFDest = core::TempFileName(QStringLiteral("DeclImp"), QStringLiteral(".rtf"));
    // The name is tested first, so BeginDoc is not tried without a destination. The same test
    // below picks which of the two messages is shown.
    if (rtf.RTFDest.isEmpty() || !rtf.BeginDoc(false)) {
        taxpayers.Close();
        TErori::ShowMessageBox(Heading,
                               rtf.RTFDest.isEmpty() ? QStringLiteral("\rNu mai exista nume libere in folderul Temp!")
                                                     : QStringLiteral("\rModelul %1 lipseste din folderul de date!\r"
                                                                      "Refaceti-l cu \"Refa modelul initial\".")
                                                           .arg(templateFile),
                               MsgKind::Error, MsgButton::OK);
        return run;
    }
    // Used after each decision to tell whether its lines fit the form.
    const int formLines = TemplateLineCount(rtf.RTFSursa);

    // The three lookups of the run, read once.
    QHash<qint64, QVector<DeclarationBalance>> balances;
    db::TQuery balanceRows;
    // Sorted by group within each taxpayer, so the balances of one IDGOS are appended in group
    // order.
    w.Open(balanceRows, {QStringLiteral("SELECT IDGOS, GRUPA, SUMA FROM ")
                             + TFInstiintari::DataTable(QStringLiteral("SoldCalc.dbf")),
                         QStringLiteral("WHERE SUMA>0 ORDER BY IDGOS, GRUPA")});
    for (balanceRows.First(); !balanceRows.Eof(); balanceRows.Next())
        balances[balanceRows.FieldByName(QStringLiteral("IDGOS")).AsInteger()]
            << DeclarationBalance{balanceRows.FieldByName(QStringLiteral("GRUPA")).AsString().trimmed(),
                                  lei(balanceRows.FieldByName(QStringLiteral("SUMA")))};
    balanceRows.Close();
    // The text of the fiscal year as a number, for the date limit below and for the line builder.
    const int year = core::FiscalYear.toInt();
    QHash<qint64, QVector<DeclarationFee>> fees;
    db::TQuery feeRows;
    // Fees are the amounts dated from 1 January of the fiscal year on, leaving out groups that
    // begin with "Impozit" or, in any mix of capitals, with "AMEN".
    w.Open(feeRows,
           {QStringLiteral("SELECT IDGOS, DINDATA, GRUPA, SUMA2 FROM ")
                + TFInstiintari::DataTable(QStringLiteral("Datorii.dbf")),
            QStringLiteral(
                "WHERE DINDATA>=? AND SUMA2>0 AND NOT ((GRUPA LIKE \"Impozit%\") OR (UPPER(GRUPA) LIKE \"AMEN%\"))"),
            QStringLiteral("ORDER BY IDGOS")},
           {db::Value::fromDate(QDate(year, 1, 1))});
    for (feeRows.First(); !feeRows.Eof(); feeRows.Next())
        fees[feeRows.FieldByName(QStringLiteral("IDGOS")).AsInteger()]
            << DeclarationFee{feeRows.FieldByName(QStringLiteral("GRUPA")).AsString().trimmed(),
                              feeRows.FieldByName(QStringLiteral("DINDATA")).AsDateTime(),
                              lei(feeRows.FieldByName(QStringLiteral("SUMA2")))};
    feeRows.Close();
    QHash<QString, QString> accounts;
    db::TQuery accountRows;
    // The account column depends on the person type. The alias CODCL lets the loop below read it
    // under one name in both cases.
    w.Open(accountRows,
           {QStringLiteral("SELECT GRUPA, ") + (c.legalPersons ? QStringLiteral("CODCLJ") : QStringLiteral("CODCLF"))
                + QStringLiteral(" AS CODCL FROM ") + TFInstiintari::DataTable(QStringLiteral("CodCL.dbf")),
            QStringLiteral("ORDER BY GRUPA")});
    for (accountRows.First(); !accountRows.Eof(); accountRows.Next()) {
        const QString group = accountRows.FieldByName(QStringLiteral("GRUPA")).AsString().trimmed();
        // The first row of a group wins; later rows with the same trimmed name are ignored.
        if (!accounts.contains(group))
            accounts.insert(group, accountRows.FieldByName(QStringLiteral("CODCL")).AsString().trimmed());
    }
    accountRows.Close();

    core::AdminSettings &s = core::AdminSettings::instance();
    const QString town = core::townHallIdentity(s).name, cui = core::townHallIdentity(s).cui,
                  locality = core::townHallIdentity(s).locality, county = core::townHallIdentity(s).county,
                  accountant = core::townHallIdentity(s).accountant;
    const QString today = dateText(platform::Clock::today());

    TContor &progress = TContor::instance();
    progress.Descr->setText(QStringLiteral("Creez declaratiile..."));
    // The bar moves once in 20 taxpayers, so its maximum is divided by the same 20: 45 taxpayers
    // give 2 steps, after the 20th and the 40th. Change both numbers together.
    progress.Bar->setMaximum(taxpayers.RecordCount() / 20);
    progress.ShowProgress();
    qint64 act = c.firstAct;
    // Tells the next turn of the loop whether the taxpayer before it produced a decision.
    bool previousWritten = false;
    int index = 0;
    try {
        for (taxpayers.First(); !taxpayers.Eof(); taxpayers.Next(), ++index) {
            if (index > 0) {
                // A page break and a new number are due only after a written decision. If the
                // taxpayer before was skipped, the pairs prepared for it are dropped and its
                // number is used again. With a first act of 100 and totals of 50, 0 and 30, the
                // first decision gets 100, the second taxpayer is prepared as 101 but not written,
                // and the third is written as 101.
                if (previousWritten) {
                    rtf.PageBreak();
                    ++act;
                } else {
                    rtf.ClearPairs();
                }
            }
            const qint64 id = taxpayers.FieldByName(QStringLiteral("IDGOS")).AsInteger();
            const QString rol = taxpayers.FieldByName(QStringLiteral("ROL")).AsString().trimmed();
            // The largest of the five columns is printed, not their sum. Starting from 0 keeps a
            // negative value from showing.
            qint64 scut = 0;
            for (const char *col : {"SCCLAD", "SCCC", "SCTI", "SCTE", "SCAUTO"})
                scut = std::max(scut, taxpayers.FieldByName(QLatin1String(col)).AsInteger());
            rtf.AddPair(QStringLiteral("[ANUL]"), core::FiscalYear);
            rtf.AddPair(QStringLiteral("[COMUNA]"), town);
            rtf.AddPair(QStringLiteral("[CUI]"), cui);
            rtf.AddPair(QStringLiteral("[ADRESAP]"), locality);
            rtf.AddPair(QStringLiteral("[DATA]"), today);
            // This number is used up only if the decision is written below.
            rtf.AddPair(QStringLiteral("[NRACT]"), QString::number(act));
            rtf.AddPair(QStringLiteral("[NUMEP]"), taxpayers.FieldByName(QStringLiteral("NUMEP")).AsString().trimmed());
            rtf.AddPair(QStringLiteral("[CNP]"), taxpayers.FieldByName(QStringLiteral("CNP")).AsString().trimmed());
            rtf.AddPair(QStringLiteral("[JUDET]"), county);
            rtf.AddPair(QStringLiteral("[SATUL]"), taxpayers.FieldByName(QStringLiteral("SATUL")).AsString().trimmed());
            rtf.AddPair(QStringLiteral("[ROL]"), rol);
            rtf.AddPair(QStringLiteral("[ADRESA]"),
                        core::FormatAddress(taxpayers.FieldByName(QStringLiteral("STRADA")).AsString(),
                                            taxpayers.FieldByName(QStringLiteral("ADRESA")).AsString()));
            rtf.AddPair(QStringLiteral("[CONTABIL]"), accountant);
            rtf.AddPair(QStringLiteral("[SCUT]"), QString::number(scut));
            // A taxpayer with no balances or no fees gets an empty list here, because value()
            // returns a default and adds no entry to the hash.
            const DeclarationLines lines = MakeDeclarationLines(balances.value(id), fees.value(id), accounts, year);
            // Every row key up to PairLines gets a value, so that unused rows of the form print a
            // dash instead of their key. With 3 lines, rows 1 to 3 are filled and 4 to 50 show
            // "-".
            for (int k = 1; k <= PairLines; ++k) {
                const QString n = QString::number(k);
                if (k <= lines.lines.size()) {
                    // Keys count from 1, the list from 0.
                    const DeclarationLine &l = lines.lines[k - 1];
                    rtf.AddPair(QStringLiteral("[CAT") + n + ']', l.category);
                    rtf.AddPair(QStringLiteral("[S") + n + ']', QString::number(l.amount));
                    rtf.AddPair(QStringLiteral("[T") + n + ']', dateText(l.due));
                    rtf.AddPair(QStringLiteral("[C") + n + ']', l.account);
                } else {
                    for (const char *key : {"[CAT", "[S", "[T", "[C"})
                        rtf.AddPair(QLatin1String(key) + n + ']', QStringLiteral("-"));
                }
            }
            rtf.AddPair(QStringLiteral("[TOT]"), QString::number(lines.total));
            // Below 1 leu no decision is made, and the pairs just added are cleared on the next
            // turn.
            previousWritten = lines.total >= 1;
            if (previousWritten) {
                rtf.AppendBody(1);
                ++run.written;
                // With 12 rows in the form and 14 lines, the decision is still written and its
                // roll number is kept for the warning at the end.
                if (lines.lines.size() > formLines) run.tooLong << rol;
            }
            // The index starts at 0, so the first step comes after the 20th taxpayer, whether or
            // not decisions were written.
            if ((index + 1) % 20 == 0) progress.StepIt();
        }
    } catch (const std::exception &e) {
        // The progress window goes away before the message box appears.
        progress.HideProgress();
        taxpayers.Close();
        // The decisions made so far are shown, when their document can be
        // written; one that cannot says its file and the reason.
        QString text = QString::fromUtf8(e.what());
        try {
            rtf.EndDoc();
            rtf.Show(false);
            // Reached only if closing and showing both succeed; otherwise the run reports no
            // document, although written keeps its count.
            run.document = rtf.RTFDest;
        } catch (const platform::PlatformError &written) {
            // A failure that repeats the first message is not shown twice.
            if (written.message() != text) text += QStringLiteral("\r") + written.message();
        }
        TErori::ShowMessageBox(Heading, text, MsgKind::Error, MsgButton::OK);
        return run;
    }
    progress.HideProgress();
    taxpayers.Close();
    rtf.EndDoc();
    rtf.Show(false);
    run.document = rtf.RTFDest;
    if (!run.tooLong.isEmpty())
        TErori::ShowMessageBox(Heading,
                               QStringLiteral("\rModelul are %1 randuri de obligatii; deciziile urmatoarelor ROL-uri "
                                              "au mai multe si nu le arata pe toate (totalul le cuprinde):\r")
                                       .arg(formLines)
                                   + run.tooLong.join(QStringLiteral(", ")),
                               MsgKind::Warning, MsgButton::OK);
    return run;
}

} // namespace enforcement
