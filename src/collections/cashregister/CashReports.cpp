// The cash-register reports filled into templates, and the register's printout.
#include "collections/cashregister/CashReports.h"
#include "collections/cashregister/CashReportLayout.h"
#include "collections/cashregister/CashReportSupport.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/Computation.h"
#include "data/records/CODCL.h"
#include "data/records/RegCasa.h"
#include "documents/ExpXLSOLE.h"
#include "documents/ExportXLSModel.h"
#include "platform/FileResolve.h"
#include "platform/PlatformError.h"
#include "platform/Resources.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include <QFileInfo>
#include <QMap>
#include <algorithm>

namespace collections {

namespace {

// Turns a period's receipt or register rows into filled workbook templates and hands back the path
// of the saved report. A report usually builds a condition, sums or reshapes the lines through SQL
// or a scratch table, opens a template, replaces its # and [ ] markers, and lets FillDetailRows
// expand the detail rows from a query. Apart from ServiceNote, which drives TExpXLSOLE, the
// reports share the single TExportXLSModel instance, so one must finish before the next starts.
// Locals are declared in the order that cleanup needs: scratch table and template copy first,
// ModelCloser after them, so the workbook closes before its file is removed.
const QString Dmy = QStringLiteral("dd.MM.yyyy");

// The data folder's editable template; raises when it is missing.
QString dataTemplate(const QString &file)
{
    // A folder of that name counts as missing too, since only a regular file passes isFile.
    const QString path = core::dataFile(file);
    if (!QFileInfo(path).isFile())
        throw platform::PlatformError(QStringLiteral("Lipseste modelul ") + file
                                      + QStringLiteral(" din folderul de date!"));
    return path;
}

// Hands out the shared model, not a new one, so keys and cells set through the reference act on
// whichever template was opened last. Callers declare a ModelCloser beforehand, which also covers
// the raise below.
TExportXLSModel &openModel(const QString &path)
{
    TExportXLSModel &m = TExportXLSModel::instance();
    if (!m.OpenTemplate(path)) throw platform::PlatformError(QStringLiteral("Nu pot deschide modelul ") + path + "!");
    return m;
}

// Saves and opens the report; the workbook is closed also on a failure.
QString finish(TExportXLSModel &m)
{
    m.SaveAndOpen();
    // The name is copied into the return value before the caller's ModelCloser runs, so closing
    // the workbook cannot affect it.
    return m.ReportFileName;
}

// Closes the shared model's workbook on scope exit, on the normal path and when an exception
// passes. Where a TemplateCopy is in use, the closer has to be declared after it: locals go in
// reverse order, and the workbook must let go of the file before the copy deletes it.
struct ModelCloser {
    ~ModelCloser() { TExportXLSModel::instance().XCell.CloseFile(); }
};

QString budgetCodeOrDash(const QString &group, bool natural)
{
    // Trimmed first, so a code made of blanks also becomes a dash.
    const QString c = core::ClassificationCodes::BudgetCode(group, natural).trimmed();
    return c.isEmpty() ? QStringLiteral("-") : c;
}

// Short builders for scratch-table columns: N holds whole numbers with no decimals, C holds text
// of the given width, and D is a date with the fixed dBase width of 8.
db::FieldDef N(const char *name, int width = 12) { return {QLatin1String(name), 'N', width, 0}; }
db::FieldDef C(const char *name, int width) { return {QLatin1String(name), 'C', width, 0}; }
db::FieldDef D(const char *name) { return {QLatin1String(name), 'D', 8, 0}; }

} // namespace

QString reportCollector(int rank, const QString &userName, const QString &chosen)
{
    // For other ranks the choice is ignored altogether, so such a user cannot widen the report to
    // another collector. For ranks 0 and 1 the "all" entry becomes an empty string, which
    // CashPeriod reads as every collector.
    if (rank != 0 && rank != 1) return userName;
    return chosen == AllCollectors ? QString() : chosen;
}

void registerCashTemplates()
{
    // AccountsByCollector needs this registration done before it can write CCI out to the data
    // folder; the other four ids are the ones given to TemplateCopy in this file.
    platform::Resources::addWorkbookTemplates(QStringLiteral("XLS"),
                                              {"BORDRCINC", "CCI", "MODCONTOT", "CHITRAM", "NOTASERV"});
}

QString PrintRegisterDay(const RegisterDay &day, const QDate &date, const QString &collector)
{
    // Stands before the template is even looked up, so each way out of the function passes through
    // the close.
    ModelCloser closer;
    TExportXLSModel &m = openModel(dataTemplate(QStringLiteral("RegCasa.xls")));
    m.SetKeyText(QStringLiteral("#PRIMARIA"), QStringLiteral("U.A.T. ") + townHall());
    m.SetKeyText(QStringLiteral("#CONTABIL"), accountant());
    // Both an empty collector and the "all" entry print as a single space.
    m.SetKeyText(QStringLiteral("#CASIER"),
                 collector.isEmpty() || collector == AllCollectors ? QStringLiteral(" ") : collector);
    m.SetKeyAmount(QStringLiteral("#SOLDINI"), Currency::fromLei(day.previous));
    // Day, month and year go in as numeric amounts, not as text: 7 March 2024 fills 7, 3 and 2024
    // into three separate keys.
    m.SetKeyAmount(QStringLiteral("#ZZ"), Currency::fromLei(date.day()));
    m.SetKeyAmount(QStringLiteral("#LL"), Currency::fromLei(date.month()));
    m.SetKeyAmount(QStringLiteral("#AA"), Currency::fromLei(date.year()));
    const int n = int(day.rows.size());
    // The template has one detail row, row 6, so n lines need n - 1 copies: three lines occupy
    // rows 6 to 8. The copies are made before any cell is written. With no lines the template row
    // simply stays.
    if (n > 1) m.XCell.InsertAndCopyRows(6, 6, 6, n - 1);
    // The balance starts from the amount carried over and moves with each line: 100 carried over,
    // 50 received and 20 paid give 130 in column 8.
    qint64 balance = day.previous;
    for (int k = 1; k <= n; ++k) {
        const RegisterLine &l = day.rows[k - 1];
        const int row = 5 + k;
        // A missing number and a number of 0 are treated alike and show a dash. Columns 3 and 7 of
        // the row are not written here.
        const qint64 nr = l.nr.value_or(0);
        m.XCell.SetCellValue(row, 1, k);
        m.XCell.SetCellValue(row, 2, nr == 0 ? QVariant(QStringLiteral("-")) : QVariant(double(nr)));
        m.XCell.SetCellValue(row, 4, l.docjus);
        m.XCell.SetCellValue(row, 5, double(l.incasat));
        m.XCell.SetCellValue(row, 6, double(l.platit));
        balance += l.incasat - l.platit;
        m.XCell.SetCellValue(row, 8, double(balance));
    }
    return finish(m);
}

QString ListPayments(const CashPeriod &p)
{
    // No kinds are passed, because the rows come from the register table and not from the receipt
    // lines; the filter on PLATIT below picks the payments.
    Condition c = periodCondition(p, {}, true);
    auto q = openQuery("SELECT DATAI, DOCJUS, PLATIT FROM " + db::quote(core::dataFile<records::CashRow>())
                           + " WHERE PLATIT > 0 AND " + c.where + " ORDER BY DATAI",
                       c.params);
    ModelCloser closer;
    TExportXLSModel &m = openModel(dataTemplate(QStringLiteral("ListPlat.xls")));
    m.SetKeyText(QStringLiteral("#PERIOADA"), periodText(p));
    // The query feeds the template directly, without a scratch table, since its rows need no
    // reshaping. It was opened before the template, so an SQL failure leaves no workbook open.
    m.FillDetailRows(*q);
    return finish(m);
}

QString CollectionsByAccountName(const CashPeriod &p)
{
    // Works in three passes: find the groups that occur, fold the lines into one Doc per receipt,
    // then write the docs to a scratch table whose columns C1 to CN match the template's markers.
    ProgressGuard progress(QStringLiteral("Creez Centralizatorul..."));
    const QVector<records::ReceiptLine> lines = periodLines(p, documentKinds(p), true);

    // The four assessed taxes, then the other groups in ascending order.
    QStringList groups = core::TaxKindNames.mid(0, 4);
    QStringList others;
    for (const records::ReceiptLine &l : lines)
        if (!groups.contains(l.grupa) && !others.contains(l.grupa)) others << l.grupa;
    // The sorted position fixes the block of a group: others[0] becomes groups[4], others[1]
    // groups[5], and so on. The amounts and the headings both rely on this same order.
    std::sort(others.begin(), others.end());
    groups += others;
    const CollectionsByAccountLayout layout(int(others.size()));
    const int amounts = layout.amountColumns();

    // One row per document, its amounts summed into the columns C1..CN.
    struct Doc {
        // The first line met supplies the roll, name, series, number and date for the whole
        // document; later lines add only amounts.
        records::ReceiptLine head;
        qint64 total = 0;
        // Holds one element more than there are amounts, so that c[i] is column Ci and element 0
        // stays unused.
        QVector<qint64> c;
    };
    // Keyed by receipt id, so lines of one document need not be adjacent in the input.
    QMap<qint64, Doc> docs;
    progress.setMaximum(int(lines.size()));
    for (const records::ReceiptLine &l : lines) {
        Doc &d = docs[l.idchit];
        // An empty vector marks a document just created by docs[]; resize also sets its amounts to
        // zero.
        if (d.c.isEmpty()) {
            d.head = l;
            d.c.resize(amounts + 1);
        }
        d.total += l.total;
        // Cannot be -1, because the first pass put each line's group into the list. Positions 0 to
        // 3 are the assessed taxes, and higher ones are the other groups.
        const int pos = int(groups.indexOf(l.grupa));
        if (pos <= 3) {
            // An assessed tax has separate columns for legal persons, chosen by "J"; any other
            // person type counts as natural. The five amounts from b on are arrears, their
            // penalties, current with deposit, bonus and current penalties.
            const int b = CollectionsByAccountLayout::firstAmount(pos, l.tipf == QLatin1String("J"));
            d.c[b] += l.restanta;
            d.c[b + 1] += l.majorest;
            d.c[b + 2] += l.curent + l.depozit;
            d.c[b + 3] -= l.reducere; // the bonus shows negative
            d.c[b + 4] += l.major;
        } else {
            // Other groups have three columns and no split by person type, hence the fixed false.
            const int b = CollectionsByAccountLayout::firstAmount(pos, false);
            d.c[b] += l.restanta;
            d.c[b + 1] += l.curent + l.depozit;
            d.c[b + 2] += l.total;
        }
        progress.step();
    }

    // The order of these columns is the order in which the row values are listed further down; a
    // change in one place needs the same change in the other.
    QVector<db::FieldDef> fields{N("IDCHIT"),    C("ROL", 9), C("NUMEP", 40), C("TIP", 1),
                                 C("SERIA", 10), N("NR"),     D("DATAI"),     N("TOTAL")};
    for (int i = 1; i <= amounts; ++i) fields.append({QStringLiteral("C%1").arg(i), 'N', 12, 0});
    ScratchTable scratch(QStringLiteral("Centr"), fields);
    QVector<QVector<db::Value>> rows;
    for (const Doc &d : docs) {
        // A number of 0 still passes; only a missing or negative one is left out.
        if (!d.head.nr || *d.head.nr < 0) continue; // documents without a number stay out
        QVector<db::Value> r{num(d.head.idchit),
                             txt(d.head.rol),
                             txt(d.head.nume),
                             txt(d.head.tip),
                             txt(d.head.seria),
                             num(*d.head.nr),
                             db::Value::fromDate(d.head.datai),
                             num(d.total)};
        for (int i = 1; i <= amounts; ++i) r << num(d.c[i]);
        rows << r;
    }
    scratch.append(rows);

    TemplateCopy copy(QStringLiteral("BORDRCINC"), QStringLiteral("Rap"));
    ModelCloser closer;
    TExportXLSModel &m = openModel(copy.path());
    // The template already has one block of three columns for other groups, and the further ones
    // are copied from it. This comes before the headings and markers are written, since those go
    // to the shifted columns.
    if (layout.copies() > 0)
        m.XCell.InsertAndCopyCols(CollectionsByAccountLayout::FirstOtherColumn,
                                  CollectionsByAccountLayout::FirstOtherColumn + 2,
                                  CollectionsByAccountLayout::FirstOtherColumn, layout.copies());
    // Odd keys take the natural persons' code and even keys the legal persons': for i = 2 these
    // are [C5] and [C6].
    for (int i = 0; i < 4; ++i) {
        m.SetKeyText(QStringLiteral("[C%1]").arg(2 * i + 1), budgetCodeOrDash(groups[i], true));
        m.SetKeyText(QStringLiteral("[C%1]").arg(2 * i + 2), budgetCodeOrDash(groups[i], false));
    }
    // Each block gets its name in row 7, its code in row 9 and its three markers in row 12. The
    // markers continue after the 40 columns of the assessed taxes: k = 0 gives #C41 to #C43, k = 1
    // gives #C44 to #C46. They must be in place before FillDetailRows looks for them.
    for (int k = 0; k < others.size(); ++k) {
        const int col = layout.otherBlockColumn(k);
        m.XCell.SetCellValue(7, col, others[k]);
        m.XCell.SetCellValue(9, col, budgetCodeOrDash(others[k], true));
        for (int j = 0; j < 3; ++j) m.XCell.SetCellValue(12, col + j, QStringLiteral("#C%1").arg(41 + 3 * k + j));
    }
    if (others.isEmpty()) {
        // The empty block keeps its captions and loses its markers.
        m.SetKeyText(QStringLiteral("#TAXA"), QString());
        m.SetKeyText(QStringLiteral("#CONT"), QString());
    }
    m.SetKeyText(QStringLiteral("#PRIMARIA"), QStringLiteral("UAT ") + townHall());
    m.SetKeyText(QStringLiteral("#CASIER"), p.collector);
    m.SetKeyText(QStringLiteral("#PERIOADA"), QStringLiteral("in perioada ") + periodText(p));
    auto q = openQuery("SELECT * FROM " + scratch.quoted() + " ORDER BY IDCHIT");
    m.FillDetailRows(*q);
    // Released before the report is saved and before the scratch table is removed on return.
    q->Close();
    return finish(m);
}

QString AccountsByCollector(const CashPeriod &p)
{
    ProgressGuard progress(QStringLiteral("Pregatesc centralizatorul ..."));
    CashPeriod all = p;
    all.collector.clear(); // every collector
    // The kinds are fixed to "C" and "O" here, so the transfers option has no effect on this
    // report.
    const Condition c = periodCondition(all, {QStringLiteral("C"), QStringLiteral("O")}, false);
    // The order matches the grouping, so the rows of one group, account and person type come
    // together, one per collector. The block detection below depends on that.
    auto sums = openQuery("SELECT GRUPA, CODCLAS, TIPF, INCANUME, SUM(TOTAL) AS TOTAL FROM "
                              + db::quote(core::dataFile<records::ReceiptLine>()) + " WHERE " + c.where
                              + " GROUP BY GRUPA, CODCLAS, TIPF, INCANUME ORDER BY GRUPA, CODCLAS, TIPF, INCANUME",
                          c.params);
    ScratchTable scratch(QStringLiteral("BC"),
                         {C("GRUPA", 60), C("CODCLAS", 24), C("TIPF", 1), C("INCANUME", 32), N("TOTAL")});
    QVector<QVector<db::Value>> rows;
    struct Block {
        QString grupa, codclas, tipf;
    };
    QVector<Block> blocks;
    qint64 grand = 0;
    for (sums->First(); !sums->Eof(); sums->Next()) {
        const Block b{sums->FieldByName("GRUPA").AsString(), sums->FieldByName("CODCLAS").AsString(),
                      sums->FieldByName("TIPF").AsString()};
        const qint64 total = sums->FieldByName("TOTAL").AsInteger();
        grand += total;
        rows << QVector<db::Value>{txt(b.grupa), txt(b.codclas), txt(b.tipf),
                                   txt(sums->FieldByName("INCANUME").AsString()), num(total)};
        // Comparing with the last block is enough because the rows are sorted. Two collectors
        // under one group, account and person type give two scratch rows but a single block.
        if (blocks.isEmpty() || blocks.last().grupa != b.grupa || blocks.last().codclas != b.codclas
            || blocks.last().tipf != b.tipf)
            blocks << b;
    }
    scratch.append(rows);
    progress.setMaximum(int(blocks.size()));

    // The template lives in the data folder and is written from the resource only when absent, so
    // a copy already there, perhaps edited by the user, is kept. The lookup ignores letter case.
    const QString cci = core::dataFile(QStringLiteral("CCI.xls"));
    if (!platform::existsNoCase(cci)) {
        registerCashTemplates();
        platform::Resources::saveToFile(QStringLiteral("CCI"), QStringLiteral("XLS"), cci);
    }
    ModelCloser closer;
    TExportXLSModel &m = openModel(core::dataFile(QStringLiteral("CCI.xls")));
    m.SetKeyText(QStringLiteral("#PRIMARIA"), townHall());
    m.SetKeyText(QStringLiteral("#PERIOADA"), periodText(p));
    // Rows 6 to 9 form one block of the template, and three blocks need two copies from row 10 on.
    // The copies must exist before the loop, which fills one block per pass.
    if (blocks.size() > 1) m.XCell.InsertAndCopyRows(6, 9, 10, int(blocks.size()) - 1);
    // Each block's rows by its own group, account and person type, bound as
    // values (a name may hold quotes); an empty account matches a blank one.
    for (const Block &b : blocks) {
        // The parameters follow the order of the question marks: group, person type, account. With
        // an empty account the third mark is absent, and so is its value.
        auto q =
            openQuery("SELECT * FROM " + scratch.quoted() + " WHERE GRUPA = ? AND TIPF = ? AND "
                          + (b.codclas.isEmpty() ? QStringLiteral("CODCLAS IS NULL") : QStringLiteral("CODCLAS = ?"))
                          + " ORDER BY INCANUME",
                      b.codclas.isEmpty() ? QVector<db::Value>{txt(b.grupa), txt(b.tipf)}
                                          : QVector<db::Value>{txt(b.grupa), txt(b.tipf), txt(b.codclas)});
        m.FillDetailRows(*q);
        progress.step();
    }
    if (blocks.isEmpty()) {
        // No document: the one block of the template loses its markers.
        auto q = openQuery("SELECT * FROM " + scratch.quoted());
        m.FillDetailRows(*q);
    }
    // The grand total was added up while reading the sums, so it covers each block and is set
    // once, after the blocks are filled.
    m.SetKeyAmount(QStringLiteral("#TOTG"), Currency::fromLei(grand));
    return finish(m);
}

QString AccountTotals(const CashPeriod &p)
{
    ProgressGuard progress(QStringLiteral("Pregatesc centralizatorul ..."));
    CashPeriod all = p;
    // The collector is cleared in the copy only; the transfers option still counts through
    // documentKinds(p).
    all.collector.clear();
    const Condition c = periodCondition(all, documentKinds(p), false);
    // One row per account, grouped by the database itself, so no scratch table is needed. The
    // current amount includes the deposit, and the aliases are the field names offered to the
    // template's detail row.
    auto q = openQuery(
        "SELECT CODCLAS, SUM(CURENT) + SUM(DEPOZIT) AS CURENT, SUM(REDUCERE) AS BONIF, "
        "SUM(RESTANTA) AS RESTANT, SUM(MAJOREST) AS MAJORR, SUM(MAJOR) AS MAJORC, SUM(TOTAL) AS TOTAL FROM "
            + db::quote(core::dataFile<records::ReceiptLine>()) + " WHERE " + c.where
            + " GROUP BY CODCLAS ORDER BY CODCLAS",
        c.params);
    // There is no loop to count, so the bar jumps to its end once the query has run.
    progress.setPosition(100);
    TemplateCopy copy(QStringLiteral("MODCONTOT"), QStringLiteral("ModConTot"));
    ModelCloser closer;
    TExportXLSModel &m = openModel(copy.path());
    m.SetKeyText(QStringLiteral("#PRIMARIA"), townHall());
    m.SetKeyText(QStringLiteral("#PERIOADA"), QStringLiteral("perioada ") + periodText(p));
    m.SetKeyText(QStringLiteral("#CONTABIL"), accountant());
    m.FillDetailRows(*q);
    return finish(m);
}

QString ArrearsCollections(const CashPeriod &p)
{
    CashPeriod all = p;
    all.collector.clear();
    // Without a list of kinds, accounting notes come in as well; the two sheets separate them
    // later.
    const Condition c = periodCondition(all, {}, false);
    // The amounts are tested line by line, before the summing. The parentheses matter: AND binds
    // tighter than OR, and without them the period would restrict only the second test.
    auto sums = openQuery(
        "SELECT TIP, SERIA, NR, DATAI, SATUL, ROL, GRUPA, TIPF, SUM(RESTANTA) AS RESTANTA, "
        "SUM(MAJOREST) AS MAJOREST FROM "
            + db::quote(core::dataFile<records::ReceiptLine>()) + " WHERE (RESTANTA > 0 OR MAJOREST > 0) AND " + c.where
            + " GROUP BY TIP, SERIA, NR, DATAI, SATUL, ROL, GRUPA, TIPF",
        c.params);
    // The values below are listed in this column order, which differs from the query's: TIP comes
    // after the amounts here.
    ScratchTable scratch(QStringLiteral("IncRam"),
                         {N("NR"), D("DATAI"), C("SATUL", 32), C("ROL", 9), C("GRUPA", 60), C("TIPF", 1), N("RESTANTA"),
                          N("MAJOREST"), C("TIP", 1), C("DOCJUS", 12)});
    // A kind not listed gives an empty text. The longest entry, "Nota contab.", takes exactly the
    // 12 characters of DOCJUS.
    static const QMap<QString, QString> kinds{
        {"C", "Chitanta"}, {"N", "Nota contab."}, {"O", "O.P."}, {"V", "Virament"}};
    QVector<QVector<db::Value>> rows;
    for (sums->First(); !sums->Eof(); sums->Next()) {
        const QString tip = sums->FieldByName("TIP").AsString();
        rows << QVector<db::Value>{sums->FieldByName("NR").AsValue(),
                                   sums->FieldByName("DATAI").AsValue(),
                                   sums->FieldByName("SATUL").AsValue(),
                                   sums->FieldByName("ROL").AsValue(),
                                   sums->FieldByName("GRUPA").AsValue(),
                                   sums->FieldByName("TIPF").AsValue(),
                                   num(sums->FieldByName("RESTANTA").AsInteger()),
                                   num(sums->FieldByName("MAJOREST").AsInteger()),
                                   txt(tip),
                                   txt(kinds.value(tip))};
    }
    scratch.append(rows);

    TemplateCopy copy(QStringLiteral("CHITRAM"), QStringLiteral("Rap"));
    ModelCloser closer;
    TExportXLSModel &m = openModel(copy.path());
    // Sheet 1 takes the documents other than accounting notes and sheet 2 the notes. The keys are
    // set again on each pass because each sheet carries its own.
    for (int sheet = 1; sheet <= 2; ++sheet) {
        m.XCell.SetActiveSheet(sheet);
        m.SetKeyText(QStringLiteral("#PERIOADA"), periodText(p));
        m.SetKeyText(QStringLiteral("#UAT"), townHall());
        auto q =
            openQuery("SELECT * FROM " + scratch.quoted() + (sheet == 1 ? " WHERE TIP <> \"N\"" : " WHERE TIP = \"N\"")
                      + " ORDER BY GRUPA, TIPF, SATUL, ROL");
        m.FillDetailRows(*q);
    }
    // Makes the first sheet the active one again before saving.
    m.XCell.SetActiveSheet(1);
    return finish(m);
}

QString ServiceNote(const CashPeriod &p)
{
    // Checked before any query or template, so a missing collector leaves nothing to undo.
    if (p.collector.isEmpty()) throw platform::PlatformError(QStringLiteral("Alegeti un operator!"));
    const Condition c = periodCondition(p, {QStringLiteral("C")}, true);
    const QString table = db::quote(core::dataFile<records::ReceiptLine>());
    // Without GROUP BY the query returns one row even when nothing matches, with null sums in that
    // case. Current is net of the reduction: deposit 10, current 100 and reduction 5 give 105.
    auto sums = openQuery(
        "SELECT SUM(DEPOZIT + CURENT - REDUCERE) AS TCURENT, SUM(RESTANTA) AS RESTANTA, "
        "SUM(MAJOREST + MAJOR) AS PENAL FROM "
            + table + " WHERE " + c.where,
        c.params);
    // The sums go in as numbers, so that the total's formula adds them; a
    // collector without receipts leaves them empty.
    const auto amount = [&](const char *field) {
        // Read as a value first, because null has to be told apart from a real sum of 0.
        const db::Value v = sums->FieldByName(QLatin1String(field)).AsValue();
        return v.isNull() ? QVariant() : QVariant(double(sums->FieldByName(QLatin1String(field)).AsInteger()));
    };
    const QVariant current = amount("TCURENT"), arrears = amount("RESTANTA"), penalties = amount("PENAL");
    // A receipt may have several lines, and DISTINCT counts it once: three lines of one receipt
    // add 1 to the number.
    auto count = openQuery("SELECT DISTINCT IDCHIT FROM " + table + " WHERE " + c.where, c.params);
    const int receipts = count->RecordCount();

    TemplateCopy copy(QStringLiteral("NOTASERV"), QStringLiteral("NotaServ"));
    TExpXLSOLE &x = TExpXLSOLE::instance();
    if (!x.OpenTemplate(copy.path(), true))
        throw platform::PlatformError(QStringLiteral("Nu pot deschide modelul ") + copy.path() + "!");
    // ModelCloser serves the other exporter, so this one is closed by hand. The workbook is closed
    // before the exception goes on, and only then does the template copy remove its file.
    try {
        x.ReplaceAll(QStringLiteral("[OPERAT]"), p.collector);
        x.ReplaceAll(QStringLiteral("[UAT]"), townHall());
        x.ReplaceAll(QStringLiteral("[PERIOADA]"), periodText(p));
        x.ReplaceAll(QStringLiteral("#CURENT"), current);
        x.ReplaceAll(QStringLiteral("#RESTANTA"), arrears);
        x.ReplaceAll(QStringLiteral("#PENAL"), penalties);
        x.ReplaceAll(QStringLiteral("#NRCHIT"), receipts);
        x.Finish(true);
    } catch (...) {
        x.XCell.CloseFile();
        throw;
    }
    return x.WorkFileName;
}

} // namespace collections
