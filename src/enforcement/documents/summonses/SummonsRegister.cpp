// The summons register's statement, its order by column, the checks of the
// two dialogs and the updates of Somatii.dbf (values passed as parameters).
#include "enforcement/documents/summonses/SummonsRegister.h"
#include "core/AppState.h"
#include "core/TextServices.h"
#include "platform/db/Quote.h"
#include "platform/db/Value.h"
#include "platform/db/dataset/TQuery.h"

namespace enforcement::documents {

namespace {

// Loads the summons register into memory in a chosen order and writes annulments and confirmations
// back to the table. SortBy changes the order text and calls Load, which replaces the rows; the
// order then holds for later loads. Annul and Confirm change the table and not the loaded rows, so
// a caller must Load again to see the result. Confirmation days are stored as numbers counted from
// this date, so Confirm and confirmedText must share it.
const QDate DayZero(1899, 12, 30);

QString table(const char *file) { return db::quote(core::dataFile(QLatin1String(file))); }

} // namespace

QString RegisterSummons::confirmedText() const
{
    // Day 45292 shows as 01.01.2024, while 0, the default, shows as the dash.
    return confirmedDay > 99 ? DayZero.addDays(confirmedDay).toString(QStringLiteral("dd.MM.yyyy"))
                             : QStringLiteral(" - ");
}

const QStringList &SummonsRegister::Fields()
{
    // Entry i here belongs to entry i of Captions(), so a column must be added or moved in both
    // lists.
    static const QStringList f = {"NUMEP", "ROL",       "CNP",     "SATUL",  "NR",     "DINDATA", "ANULAT", "OBS",
                                  "SUMA",  "DATACONFS", "TIPCONF", "STRADA", "ADRESA", "TIP",     "OPERAT"};
    return f;
}

const QStringList &SummonsRegister::Captions()
{
    static const QStringList c = {
        "Nume si prenume",  "ROL",  "CNP",  "Localitatea",       "Nr.",    "Din data", "Anulat",
        "Motivul anularii", "Suma", "Data", "Mod de confirmare", "Strada", "Adresa",   "Tip P/J",
        "Operator"};
    return c;
}

QString SummonsRegister::OrderFor(const QString &field)
{
    // DATACONFS is the grid's name for the formatted text; sorting uses the stored day number,
    // which gives date order and not the order of the text.
    if (field == QLatin1String("DATACONFS")) return QStringLiteral("A.DATACONF");
    if (field == QLatin1String("SATUL")) return QStringLiteral("B.SATUL");
    // The name goes into the statement as it is; SortBy lets through just the names in Fields().
    return QStringLiteral("A.") + field;
}

void SummonsRegister::Load()
{
    db::TQuery q;
    q.SQL.Add(
        QStringLiteral("SELECT A.IDSOM, A.IDGOS, A.NR, A.DINDATA, A.SUMA, A.DATACONF, A.ANULAT, A.OBS, A.TIPCONF,"));
    q.SQL.Add(QStringLiteral("A.NUMEP, A.CNP, B.SATUL, A.STRADA, A.ADRESA, A.TIP, A.ROL, A.OPERAT"));
    q.SQL.Add(QStringLiteral("FROM ") + table("Somatii.dbf") + QStringLiteral(" A, ") + table("Gospodar.dbf")
              + QStringLiteral(" B"));
    // The join drops a summons whose IDGOS has no match in Gospodar.dbf.
    q.SQL.Add(QStringLiteral("WHERE A.IDGOS=B.IDGOS"));
    q.SQL.Add(QStringLiteral("ORDER BY ") + m_order);
    q.Open();
    // Clearing comes after Open, so an exception from the query leaves the previous rows in place.
    m_rows.clear();
    m_rows.reserve(int(q.RecordCount()));
    auto text = [&q](const char *f) { return q.FieldByName(QLatin1String(f)).AsString().trimmed(); };
    for (q.First(); !q.Eof(); q.Next()) {
        RegisterSummons r;
        r.idsom = q.FieldByName(QStringLiteral("IDSOM")).AsInteger();
        r.idgos = q.FieldByName(QStringLiteral("IDGOS")).AsInteger();
        r.number = q.FieldByName(QStringLiteral("NR")).AsInteger();
        r.date = q.FieldByName(QStringLiteral("DINDATA")).AsDateTime();
        r.amount = q.FieldByName(QStringLiteral("SUMA")).AsInteger();
        r.confirmedDay = q.FieldByName(QStringLiteral("DATACONF")).AsInteger();
        r.annulled = text("ANULAT");
        r.remark = text("OBS");
        r.confirmKind = text("TIPCONF");
        r.name = text("NUMEP");
        r.personalCode = text("CNP");
        r.village = text("SATUL");
        r.street = text("STRADA");
        r.address = text("ADRESA");
        r.personType = text("TIP");
        r.roll = text("ROL");
        r.operatorName = text("OPERAT");
        m_rows.append(r);
    }
    q.Close();
}

bool SummonsRegister::SortBy(const QString &field)
{
    // With fewer than two rows the order is left unchanged too, not just the reading skipped.
    if (m_rows.size() < 2 || !Fields().contains(field)) return false;
    m_order = OrderFor(field);
    Load();
    return true;
}

int SummonsRegister::IndexOf(qint64 idsom) const
{
    // The index holds until the next Load, which may reorder the rows.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].idsom == idsom) return i;
    return -1;
}

QString SummonsRegister::ConfirmationRefusal(const QDate &summonsDate, const QDate &confirmed)
{
    // For a summons of 10.03, a confirmation on 11.03 is refused and one on 12.03 is accepted.
    if (!confirmed.isValid() || confirmed < summonsDate.addDays(2))
        return QStringLiteral("Data Confirmarii este incorecta!");
    return {};
}

QString SummonsRegister::Reason(const QString &typed)
{
    const QString r = core::NormalizeSpaces(typed);
    // "ab" gives an empty text and "abc" is kept.
    return r.size() > 2 ? r : QString();
}

void SummonsRegister::Annul(qint64 idsom, const QString &reason)
{
    db::TQuery q;
    q.SQL.Add(QStringLiteral("UPDATE ") + table("Somatii.dbf") + QStringLiteral(" SET ANULAT=\"DA\", OBS=?"));
    q.SQL.Add(QStringLiteral("WHERE IDSOM=?"));
    // Parameters are matched by position: the reason for OBS first, then the id.
    q.Params.Add(db::Value::fromText(reason));
    q.Params.Add(db::Value::fromNumber(double(idsom)));
    q.ExecSQL();
}

void SummonsRegister::Confirm(qint64 idsom, const QDate &confirmed, const QString &mode)
{
    db::TQuery q;
    q.SQL.Add(QStringLiteral("UPDATE ") + table("Somatii.dbf") + QStringLiteral(" SET DATACONF=?, TIPCONF=?"));
    q.SQL.Add(QStringLiteral("WHERE IDSOM=?"));
    // 01.01.2024 is stored as 45292, the same number confirmedText turns back into the date. The
    // order here follows the question marks: day, mode, id.
    q.Params.Add(db::Value::fromNumber(double(DayZero.daysTo(confirmed))));
    q.Params.Add(db::Value::fromText(mode));
    q.Params.Add(db::Value::fromNumber(double(idsom)));
    q.ExecSQL();
}

} // namespace enforcement::documents
