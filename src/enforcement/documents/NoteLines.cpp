// Lines of payment notes and notices from the amounts owed at a date.
#include "enforcement/documents/NoteLines.h"
#include "core/AppState.h"
#include "core/TempFiles.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include "platform/db/dataset/TField.h"
#include "platform/db/dataset/TQuery.h"
#include "platform/db/storage/FieldCodec.h"

namespace enforcement {

namespace {
// Turns the amounts owed by one taxpayer at a date into the lines of a note, and gives those lines
// either a table on disk or an in-memory dataset. The group accounts are loaded first, because
// building a line looks up its account; the finished lines then go to the temp table or to the
// dataset. Both outputs share one column layout and order, DENUM, CONT, REST, CURENT, PENAL, so a
// change to one must be made in the other. The start of the fiscal year decides whether fees and
// debits count as arrears or as current.
QString text(db::TDataSet &t, const char *column)
{
    return t.FieldByName(QString::fromLatin1(column)).AsString().trimmed();
}
// Dates are compared strictly against this day: with FiscalYear 2024, 31.12.2023 is arrears while
// 01.01.2024 is already current.
QDate yearStart() { return QDate(core::FiscalYear.toInt(), 1, 1); }
} // namespace

AccountBook AccountBook::load(TFInstiintari &w)
{
    AccountBook book;
    db::TQuery codes;
    w.Open(codes, {QStringLiteral("SELECT UPPER(GRUPA) AS GRUPA, CODCLF, CODCLJ"),
                   QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("CODCL.dbf")),
                   QStringLiteral("ORDER BY GRUPA")});
    for (codes.First(); !codes.Eof(); codes.Next()) {
        const QString group = text(codes, "GRUPA");
        // Only the first row of a group is kept; a later row with the same upper-cased name does
        // not replace its accounts.
        if (!book.m_accounts.contains(group))
            book.m_accounts.insert(group, {text(codes, "CODCLF"), text(codes, "CODCLJ")});
    }
    return book;
}

QString AccountBook::account(const QString &group, bool isPerson) const
{
    // The dash also stands for a group that is listed but whose code is blank, since the codes
    // were trimmed on loading.
    const QString a = accountOrEmpty(group, isPerson);
    return a.isEmpty() ? QStringLiteral("-") : a;
}

QString AccountBook::accountOrEmpty(const QString &group, bool isPerson) const
{
    // The key is trimmed and upper-cased the same way as in load; otherwise a group typed in lower
    // case would find no account.
    const auto it = m_accounts.constFind(group.trimmed().toUpper());
    if (it == m_accounts.constEnd()) return QString();
    return isPerson ? it->first : it->second;
}

QVector<NoteLine> NoteLinesFromAmounts(const AmountsAtDate &a, const AccountBook &accounts, bool isPerson,
                                       FeeColumns fees)
{
    QVector<NoteLine> lines;
    for (const OwedMainTax &m : a.mainTaxes) {
        NoteLine l;
        l.denum = m.row.grupa.trimmed();
        l.cont = accounts.account(l.denum, isPerson);
        const qint64 ram1 = m.due.ram1, cur1 = m.due.cur1;
        // A net credit is shown as one figure: RAM1 50 and CUR1 -80 give CURENT -30 and REST 0.
        // With RAM1 50 and CUR1 20 both columns keep their own value.
        if (ram1 + cur1 < 0) {
            l.curent = ram1 + cur1;
        } else {
            l.rest = ram1;
            l.curent = cur1;
        }
        l.penal = m.due.major1;
        lines << l;
    }
    for (const OwedFee &f : a.fees) {
        const qint64 deplata = f.due.deplata;
        // Fees that bear only a bonus are among the amounts too and are dropped here; a negative
        // DEPLATA passes, so credits stay on the note.
        if (deplata == 0) continue;
        NoteLine l;
        l.denum = f.row.denum.trimmed();
        l.cont = accounts.account(l.denum, isPerson);
        const QDate from = f.row.dindata;
        // An earlier year's fee is all arrears whatever the mode; a missing or invalid date falls
        // through to the branches for the current year.
        if (from.isValid() && from < yearStart()) {
            l.rest = deplata;
        } else if (fees == FeeColumns::Split) {
            l.rest = f.due.rest1;
            l.curent = f.due.cur1;
        } else {
            l.curent = deplata;
        }
        lines << l;
    }
    for (const OwedDebit &d : a.debits) {
        const qint64 sumac = d.due.sumac, major = d.due.major;
        if (sumac == 0 && major == 0) continue;
        NoteLine l;
        const QString group = d.row.grupa.trimmed();
        // The document is added to the name only, as in GROUP-12; the account is looked up by the
        // bare group, which is how the book is keyed.
        l.denum = group + QLatin1Char('-') + d.row.docjus.trimmed();
        l.cont = accounts.account(group, isPerson);
        const QDate from = d.row.dindata;
        if (from.isValid() && from < yearStart()) l.rest = sumac;
        else l.curent = sumac;
        l.penal = major;
        lines << l;
    }
    return lines;
}

namespace {
// The work table's columns, and their fields as its creation makes them (a
// decimal of 6 digits takes a seventh place for its sign).
const QString WorkColumns = QStringLiteral(
    "DENUM CHAR(60), CONT CHAR(24), REST DECIMAL(6,0), CURENT DECIMAL(6,0), "
    "PENAL DECIMAL(6,0)");
// The constructor below pairs these with its values by position, so their order must match the
// insert's columns.
const QVector<db::FieldDef> WorkFields = {{QStringLiteral("DENUM"), 'C', 60, 0},
                                          {QStringLiteral("CONT"), 'C', 24, 0},
                                          {QStringLiteral("REST"), 'N', 7, 0},
                                          {QStringLiteral("CURENT"), 'N', 7, 0},
                                          {QStringLiteral("PENAL"), 'N', 7, 0}};
} // namespace

NoteLinesData::NoteLinesData(const QVector<NoteLine> &lines)
{
    m_rows.reserve(lines.size());
    for (const NoteLine &l : lines) {
        const db::Value given[] = {db::Value::fromText(l.denum), db::Value::fromText(l.cont),
                                   db::Value::fromNumber(double(l.rest)), db::Value::fromNumber(double(l.curent)),
                                   db::Value::fromNumber(double(l.penal))};
        QVector<db::Value> row;
        for (int c = 0; c < WorkFields.size(); ++c) {
            // Encoding and decoding through the same field definitions gives each value the form
            // it would have if read back from the file.
            const QByteArray bytes = db::fieldcodec::encode(given[c], WorkFields[c], QStringLiteral("I.dbf"));
            row << db::fieldcodec::decode(bytes.constData(), WorkFields[c]);
        }
        m_rows << row;
    }
    setFieldDefs(WorkFields);
    setActive(true);
}

db::Value NoteLinesData::valueAt(int row, int column) const
{
    // A row outside the list gives null rather than an index failure; a column outside it gives a
    // default value.
    if (row < 0 || row >= m_rows.size()) return db::Value::null();
    return m_rows[row].value(column);
}

QString WriteNoteLines(TFInstiintari &w, const QVector<NoteLine> &lines)
{
    const QString path = core::TempFileName(QStringLiteral("I"), QStringLiteral(".dbf"));
    // An empty name is caught before the table is created, so no file is made on this path.
    if (path.isEmpty()) throw ReportStop(NoTempNameText(QStringLiteral("I"), QStringLiteral(".dbf")));
    w.CreateTable(path, WorkColumns);
    const QString insert = QStringLiteral("INSERT INTO ") + TFInstiintari::Quoted(path)
                           + QStringLiteral(" (DENUM, CONT, REST, CURENT, PENAL) VALUES (?, ?, ?, ?, ?)");
    // Values are bound as parameters, so quotes in a name need no escaping. With no lines the
    // table is still created, and its path returned.
    for (const NoteLine &l : lines)
        w.Exec({insert},
               {db::Value::fromText(l.denum), db::Value::fromText(l.cont), db::Value::fromNumber(double(l.rest)),
                db::Value::fromNumber(double(l.curent)), db::Value::fromNumber(double(l.penal))});
    return path;
}

} // namespace enforcement
