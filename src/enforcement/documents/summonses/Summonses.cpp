// Summonses: rows, lines and the summons and executory title document.
#include "enforcement/documents/summonses/Summonses.h"
#include "core/ActivityLog.h"
#include "core/AppState.h"
#include "core/CounterReservation.h"
#include "core/LoggedChange.h"
#include "core/Settings.h"
#include "core/TextServices.h"
#include "core/TownHallSettings.h"
#include "core/ui/Errori.h"
#include "data/records/RowIO.h"
#include "data/records/SomDet.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/NoteLines.h"
#include "platform/db/Engine.h"
#include "platform/db/dataset/TField.h"
#include "platform/db/dataset/TQuery.h"
#include <QDir>
#include <QFileInfo>

namespace enforcement {

namespace {
// Stores summonses with their lines and fills the printed document from what was stored.
// InsertSummons copies the lines of a detail table under a newly taken IDSOM, and that id is what
// DeleteSummons and MakeSummonsTitle later use to find both the row and the lines. The document is
// built in a fixed order: the source and destination are set before BeginDoc, the key and value
// pairs follow, then ReplaceFrom and EndDoc, and only then is the result shown.
const QString Heading = QStringLiteral("Somatie - Titlu");
QString num(qint64 v) { return QString::number(v); }
// The prefix brings the opening bracket and this adds the number and the closing one: key("[NA",
// 3) gives "[NA3]".
QString key(const char *prefix, int i) { return QLatin1String(prefix) + QString::number(i) + QLatin1Char(']'); }
QString programFolder() { return core::folders().program; }
} // namespace

std::optional<records::SummonsRow> BlockingSummons(qint64 idgos)
{
    // An annulled summons does not block, whatever its confirmation. When several rows match, the
    // caller gets the first one in the order select returns them.
    const QVector<records::SummonsRow> rows = records::select<records::SummonsRow>(
        core::dataFile<records::SummonsRow>(), QStringLiteral("IDGOS=? AND ANULAT<>\"DA\" AND DATACONF>1000"),
        {db::Value::fromNumber(double(idgos))});
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

int DetailLineCount(const QString &detailPath)
{
    // Reads all the rows just to count them, so the cost grows with the table.
    return int(records::select<records::SummonsLineRow>(detailPath).size());
}

qint64 InsertSummons(const records::TaxpayerRecord &t, qint64 number, const QDate &date, qint64 total,
                     const QString &detailPath, const QString &logAction)
{
    // The lines are read before the counter is taken, so the reservation does not have to wait for
    // this read.
    const QVector<records::SummonsLineRow> lines = records::select<records::SummonsLineRow>(detailPath);
    core::CounterReservation taken;
    // The reservation stays uncommitted until the rows themselves are committed further down.
    const qint64 id = taken.next(QStringLiteral("SERVER"), QStringLiteral("IDSOM"));
    // With number 57 the operator's NRSOM becomes 58.
    core::Settings::SetCounterValue(core::userName(), QStringLiteral("NRSOM"), num(number + 1));

    records::SummonsRow s;
    s.id = id;
    s.taxpayerId = t.idgos;
    s.number = number;
    s.date = date;
    s.amount = total;
    s.annulled = QStringLiteral("NU");
    s.roll = t.rol;
    s.name = t.numep;
    s.personalCode = t.cnp;
    s.street = t.strada;
    s.address = t.adresa;
    s.personType = t.tip;
    s.operatorName = core::userName();
    QVector<records::SummonsLineRow> stored = lines;
    // Whatever ids the detail lines carried are overwritten, which ties each stored line to the
    // new summons and its taxpayer. Without this, the later searches by IDSOM would not find them.
    for (records::SummonsLineRow &l : stored) {
        l.summonsId = id;
        l.taxpayerId = t.idgos;
    }
    const QString rol = t.rol.trimmed();
    {
        // The counters taken above, so that the log is held for the rows alone.
        core::LoggedChange change(SummonsTables(), rol, logAction);
        records::insert(core::dataFile<records::SummonsRow>(), s);
        // An empty detail table is accepted: the summons is then stored without lines.
        if (!stored.isEmpty()) records::append(core::dataFile<records::SummonsLineRow>(), stored);
        change.commit();
    }
    taken.commit();
    // This computer's log is written last, after both commits, so it gets no line for a summons
    // whose insertion failed. An empty action leaves it untouched.
    if (!logAction.isEmpty()) core::ActivityLog::LogOnThisComputer(rol, logAction);
    return id;
}

QStringList SummonsTables()
{
    // InsertSummons passes this list to core::LoggedChange, so a further table written there has
    // to be added here as well.
    return {core::dataFile<records::SummonsLineRow>(), core::dataFile<records::SummonsRow>()};
}

void DeleteSummons(qint64 idsom)
{
    const QVector<db::Value> id = {db::Value::fromNumber(double(idsom))};
    db::Engine::Transaction tx(db::Engine::global());
    records::remove(core::dataFile<records::SummonsLineRow>(), QStringLiteral("IDSOM=?"), id);
    records::remove(core::dataFile<records::SummonsRow>(), QStringLiteral("IDSOM=?"), id);
    tx.commit();
}

QString MissingTemplateText(const QString &path)
{
    return QStringLiteral("Lipseste modelul %1!").arg(QDir::toNativeSeparators(path));
}

QString NoFreeNameText(const QString &base)
{
    // The base path has no number yet: a base ending in "/SomTit" is shown as "SomTit<n>.rtf" with
    // its folder. Both values go through one arg call, so a percent sign in the file name is not
    // taken for a placeholder.
    return QStringLiteral(
               "Nu mai este liber nici un nume %1<n>.rtf (0-99) in %2.\rInchideti documentele deschise si "
               "reluati.")
        .arg(QFileInfo(base).fileName(), QDir::toNativeSeparators(QFileInfo(base).absolutePath()));
}

void AddTownHallPairs(TFInstiintari &w)
{
    const core::TownHallIdentity hall = core::townHallIdentity();
    w.RTF1.AddPair(QStringLiteral("[JUDET]"), hall.county);
    w.RTF1.AddPair(QStringLiteral("[COMUNA]"), hall.locality);
    w.RTF1.AddPair(QStringLiteral("[CUI]"), hall.cui);
    w.RTF1.AddPair(QStringLiteral("[PRIMAR]"), hall.mayor);
    // The current user is named here, not the operator stored with a summons, so a reprint carries
    // the name of whoever makes it.
    w.RTF1.AddPair(QStringLiteral("[INTOCMIT]"), core::userName());
    w.RTF1.AddPair(QStringLiteral("[CONTABIL]"), hall.accountant);
}

bool MakeSummonsTitle(TFInstiintari &w, qint64 idsom, QString *written)
{
    const QVector<records::SummonsRow> found = records::select<records::SummonsRow>(
        core::dataFile<records::SummonsRow>(), QStringLiteral("IDSOM=?"), {db::Value::fromNumber(double(idsom))});
    if (found.isEmpty()) return false;
    const records::SummonsRow &s = found.first();

    const QString templ = core::dataFile(QStringLiteral("Titlu.rtf"));
    const QString base = programFolder() + QStringLiteral("/SomTit");
    // A template of zero bytes is refused with the same message as a missing one, before any
    // destination name is chosen.
    if (!QFileInfo::exists(templ) || QFileInfo(templ).size() == 0) {
        TErori::ShowMessageBox(Heading, MissingTemplateText(templ), MsgKind::Error, MsgButton::OK);
        return false;
    }
    w.RTF1.RTFSursa = templ;
    if (!w.RTF1.ChooseDest(base)) {
        TErori::ShowMessageBox(Heading, NoFreeNameText(base), MsgKind::Error, MsgButton::OK);
        return false;
    }
    if (!w.RTF1.BeginDoc(false)) {
        TErori::ShowMessageBox(Heading, MissingTemplateText(templ), MsgKind::Error, MsgButton::OK);
        return false;
    }
    AddTownHallPairs(w);
    w.RTF1.AddPair(QStringLiteral("[NR]"), num(s.number));
    w.RTF1.AddPair(QStringLiteral("[DATA]"), s.date.toString(QStringLiteral("dd.MM.yyyy")));
    w.RTF1.AddPair(QStringLiteral("[NUMEP]"), s.name.trimmed());
    w.RTF1.AddPair(QStringLiteral("[CNP]"), s.personalCode.trimmed());
    w.RTF1.AddPair(QStringLiteral("[ROL]"), s.roll.trimmed());
    w.RTF1.AddPair(QStringLiteral("[ADRESA]"), core::FormatAddress(s.street, s.address));
    const QVector<records::TaxpayerRecord> owner =
        records::select<records::TaxpayerRecord>(core::dataFile<records::TaxpayerRecord>(), QStringLiteral("IDGOS=?"),
                                                 {db::Value::fromNumber(double(s.taxpayerId))});
    // When the taxpayer's row is gone the document is still made: the accounts of a natural person
    // are assumed and the village stays blank, while name, code, roll and address come from the
    // copies kept in the summons.
    const bool person = owner.isEmpty() || owner.first().tip.trimmed() == QLatin1String("FIZICA");
    w.RTF1.AddPair(QStringLiteral("[SAT]"), owner.isEmpty() ? QString() : owner.first().satul.trimmed());

    const QVector<records::SummonsLineRow> lines = records::select<records::SummonsLineRow>(
        core::dataFile<records::SummonsLineRow>(), QStringLiteral("IDSOM=?"), {db::Value::fromNumber(double(idsom))});
    // Loaded once before the loop, so that each line needs only a lookup by its group and the kind
    // of person.
    const AccountBook accounts = AccountBook::load(w);
    qint64 tr = 0, tc = 0, ta = 0;
    int i = 0;
    // Keys are numbered from 1. A line with arrears 100, current 50 and increases 5 gives [D1]
    // 150, [A1] 5 and [T1] 155, while the three sums are kept apart for the totals below.
    for (const records::SummonsLineRow &l : lines) {
        ++i;
        w.RTF1.AddPair(key("[NA", i), l.grupa.trimmed());
        w.RTF1.AddPair(key("[NAT", i), l.docjus.trimmed());
        w.RTF1.AddPair(key("[IB", i), accounts.account(l.grupa, person));
        w.RTF1.AddPair(key("[D", i), num(l.arrears + l.current));
        w.RTF1.AddPair(key("[A", i), num(l.increases));
        w.RTF1.AddPair(key("[T", i), num(l.arrears + l.current + l.increases));
        tr += l.arrears;
        tc += l.current;
        ta += l.increases;
    }
    w.RTF1.AddPair(QStringLiteral("[TR]"), num(tr));
    w.RTF1.AddPair(QStringLiteral("[TC]"), num(tc));
    w.RTF1.AddPair(QStringLiteral("[TA]"), num(ta));
    w.RTF1.AddPair(QStringLiteral("[TD]"), num(tr + tc));
    w.RTF1.AddPair(QStringLiteral("[TT]"), num(tr + tc + ta));
    const QString dash = QStringLiteral("  -");
    // After the loop i is the number of lines, so ++i is the first unused number: with 3 lines,
    // the keys 4 to 300 get the dash. Above 300 lines nothing is left to fill.
    for (++i; i <= SummonsKeyCount; ++i)
        for (const char *p : {"[NA", "[NAT", "[IB", "[D", "[A", "[T"}) w.RTF1.AddPair(key(p, i), dash);

    db::TQuery groups;
    // The second table of the document has one entry per GRUPA: two lines of the same group with
    // arrears 100 and 40 become a single [RM] of 140.
    w.Open(groups, {QStringLiteral("SELECT GRUPA, SUM(RAMASITA) AS X1, SUM(CURENT) AS X2, SUM(ACCESORII) AS X3"),
                    QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("SomDet.dbf")),
                    QStringLiteral("WHERE IDSOM=%1").arg(idsom), QStringLiteral("GROUP BY GRUPA")});
    int j = 0;
    for (groups.First(); !groups.Eof(); groups.Next()) {
        ++j;
        const qint64 x1 = groups.FieldByName(QStringLiteral("X1")).AsInteger();
        const qint64 x2 = groups.FieldByName(QStringLiteral("X2")).AsInteger();
        const qint64 x3 = groups.FieldByName(QStringLiteral("X3")).AsInteger();
        w.RTF1.AddPair(key("[NO", j), groups.FieldByName(QStringLiteral("GRUPA")).AsString().trimmed());
        w.RTF1.AddPair(key("[RM", j), num(x1));
        w.RTF1.AddPair(key("[DC", j), num(x2));
        w.RTF1.AddPair(key("[AC", j), num(x3));
        w.RTF1.AddPair(key("[TO", j), num(x1 + x2 + x3));
    }
    // Same filling for the groups, counted separately because there can be fewer groups than
    // lines.
    for (++j; j <= SummonsKeyCount; ++j)
        for (const char *p : {"[NO", "[RM", "[DC", "[AC", "[TO"}) w.RTF1.AddPair(key(p, j), dash);

    w.RTF1.ReplaceFrom(QStringLiteral("JUDE"));
    w.RTF1.EndDoc();
    // The path is handed out only once the document is finished; on each earlier return `written`
    // keeps the value it had.
    if (written) *written = w.RTF1.RTFDest;
    w.RTF1.Show(false);
    return true;
}

} // namespace enforcement
