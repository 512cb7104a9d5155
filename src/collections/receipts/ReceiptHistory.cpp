// The receipt history: documents from their lines, the refusals, and the
// cancellation in one engine transaction.
#include "collections/receipts/ReceiptHistory.h"
#include "collections/ConfirmationChecks.h"
#include "core/ActivityLog.h"
#include "core/AppState.h"
#include "core/Session.h"
#include "data/records/ChitAnul.h"
#include "data/records/RowIO.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "core/money/TaxpayerMoney.h"
#include <QMap>
#include <algorithm>

namespace collections {

using db::Value;

namespace {

// Numbers reach the engine as doubles, which hold whole values exactly up to 2^53.
Value num(qint64 v) { return Value::fromNumber(double(v)); }

// Day number 1000 of the old date count: lines dated before it are not
// documents of this program.
const QDate FirstDocumentDate(1902, 9, 26);

// Runs a statement that returns no rows; the values bind to the question marks in the order given.
void exec(const QString &sql, const QVector<Value> &params)
{
    db::TQuery q;
    q.SQL.SetText(sql);
    for (const Value &v : params) q.Params.Add(v);
    q.ExecSQL();
}

} // namespace

QString HistoryDocument::typeText() const
{
    if (tip == QLatin1String("C")) return QStringLiteral("Chitanta");
    if (tip == QLatin1String("N")) return QStringLiteral("Nota contabila");
    if (tip == QLatin1String("O")) return QStringLiteral("Ordin de plata");
    if (tip == QLatin1String("V")) return QStringLiteral("Virament");
    return QStringLiteral("???");
}

bool HistoryDocument::printable() const
{
    // A transfer counts only when its trimmed series is exactly "CARD BANCA"; notes, payment
    // orders and other transfers are refused.
    return tip == QLatin1String("C") || (tip == QLatin1String("V") && seria.trimmed() == QLatin1String("CARD BANCA"));
}

ReceiptHistory::ReceiptHistory(std::optional<qint64> idgos) : m_idgos(idgos) {}

QString ReceiptHistory::Condition() const
{
    // The parentheses around the OR matter: callers join this text with AND, and without them
    // "IDCHIT=? AND IDGOS IS NULL OR IDGOS=-1" would match every row with IDGOS -1, whatever its
    // document.
    return m_idgos ? QStringLiteral("IDGOS=") + QString::number(*m_idgos)
                   : QStringLiteral("(IDGOS IS NULL OR IDGOS=-1)");
}

void ReceiptHistory::Load()
{
    m_lines = records::select<records::ReceiptLine>(core::dataFile<records::ReceiptLine>(), Condition());
}

QVector<HistoryDocument> ReceiptHistory::Documents(const QString &payer, const QString &cashier) const
{
    // Grouped by the document's identity columns, as the list shows them.
    QMap<std::tuple<qint64, qint64, QString, qint64, QString, QString, QString>, HistoryDocument> groups;
    for (const records::ReceiptLine &l : m_lines) {
        // Lines skipped here stay in m_lines, so LinesOf, Payers and Cashiers still see them.
        if (!l.datai.isValid() || l.datai < FirstDocumentDate) continue;
        const qint64 nr = l.nr.value_or(0);
        // The index operator creates an empty group on the first line of a document and finds the
        // same one for the rest. A missing number groups together with number 0.
        HistoryDocument &d = groups[{l.idchit, l.idanul, l.seria, nr, l.tip, l.platnume, l.incanume}];
        // True only for a group just created: even where IDCHIT is 0, the first line leaves a
        // valid date behind, so the identity is filled in once.
        if (d.idchit == 0 && !d.datai.isValid()) {
            d.idchit = l.idchit;
            d.idanul = l.idanul;
            d.seria = l.seria;
            d.nr = nr;
            d.tip = l.tip;
            d.platnume = l.platnume;
            d.incanume = l.incanume;
        }
        // The date is not part of the key, so lines of 3 and 5 February stay one document, dated
        // the 5th, with their totals added up.
        if (!d.datai.isValid() || l.datai > d.datai) d.datai = l.datai;
        d.suma += l.total;
    }
    QVector<HistoryDocument> out;
    for (const HistoryDocument &d : groups) {
        if (!payer.isEmpty() && d.platnume != payer) continue;
        if (!cashier.isEmpty() && d.incanume != cashier) continue;
        out.append(d);
    }
    std::stable_sort(out.begin(), out.end(), [](const HistoryDocument &a, const HistoryDocument &b) {
        return a.datai != b.datai ? a.datai < b.datai : a.idchit < b.idchit;
    });
    return out;
}

QVector<records::ReceiptLine> ReceiptHistory::LinesOf(qint64 idchit) const
{
    QVector<records::ReceiptLine> out;
    for (const records::ReceiptLine &l : m_lines)
        if (l.idchit == idchit) out.append(l);
    return out;
}

namespace {
// Collects the different values of one text field, chosen by the member pointer, in sorted order.
// Once a document is cancelled and the lines are read again, "ANULAT" shows up among the payers,
// since it is stored in PLATNUME.
QStringList distinct(const QVector<records::ReceiptLine> &lines, QString records::ReceiptLine::*member)
{
    QStringList out;
    for (const records::ReceiptLine &l : lines)
        if (!out.contains(l.*member)) out.append(l.*member);
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

QStringList ReceiptHistory::Payers() const { return distinct(m_lines, &records::ReceiptLine::platnume); }
QStringList ReceiptHistory::Cashiers() const { return distinct(m_lines, &records::ReceiptLine::incanume); }

HistoryRefusal ReceiptHistory::CancelRefusal(const HistoryDocument &doc) const
{
    // Answers from the lines last loaded, which may be older than the table; Cancel asks again
    // under its locks. For a document with IDANUL 7, another live document with IDANUL 9 blocks
    // it, while one with 5, or a 9 already marked "ANULAT", does not.
    return CancelRefusal(doc, [&] {
        for (const records::ReceiptLine &l : m_lines)
            if (l.idchit != doc.idchit && l.idanul != -1 && l.idanul > doc.idanul
                && l.platnume != QLatin1String("ANULAT"))
                return true;
        return false;
    });
}

HistoryRefusal ReceiptHistory::CancelRefusal(const HistoryDocument &doc, const std::function<bool()> &laterLive)
{
    // The cashier rule comes first so that it also covers documents without a snapshot, and it
    // compares names, not ids. Users who are not cashiers pass it for any document.
    if (core::Session::IsCashier() && doc.incanume != core::Session::CurrentUser().Name)
        return {QStringLiteral("Anulare Chitanta"), QStringLiteral("Nu puteti anula chitanta altuia!")};
    // IDANUL -1 means the document has no snapshot to put back, so the order of operations does
    // not matter and laterLive is not called.
    if (doc.idanul == -1) return {};
    // A later operation's snapshot holds the balances this document left:
    // undoing this one first would put back what that one paid.
    if (laterLive()) return {QStringLiteral("Anulare"), QStringLiteral("Nu puteti anula decat ultima chitanta!")};
    return {};
}

bool ReceiptHistory::LaterLiveInTable(const HistoryDocument &doc) const
{
    db::TQuery q;
    // The same test as the one over the loaded lines, put to the table. PLATNUME IS NULL is
    // spelled out because in SQL a null compared with <> is not true, and a live line without a
    // payer would be missed.
    q.SQL.SetText("SELECT IDCHIT FROM " + db::quote(core::dataFile<records::ReceiptLine>()) + " WHERE " + Condition()
                  + " AND IDCHIT<>? AND IDANUL<>-1 AND IDANUL>? AND (PLATNUME IS NULL OR PLATNUME<>'ANULAT')");
    q.Params.Add(num(doc.idchit));
    q.Params.Add(num(doc.idanul));
    q.Open();
    return !q.IsEmpty();
}

HistoryRefusal ReceiptHistory::CancelledRefusal()
{
    return {QStringLiteral("Anulare"), QStringLiteral("Documentul a fost deja anulat!")};
}

HistoryRefusal ReceiptHistory::GoneRefusal()
{
    return {QStringLiteral("Anulare"), QStringLiteral("Documentul nu mai exista!")};
}

// Works in a fixed order: lock, read the document again, refuse or go on, read the snapshot, copy
// the lines, zero them, restore the balances, log, commit. Every refusal returns before the first
// write. The order matters because each write destroys what an earlier step had to read.
HistoryRefusal ReceiptHistory::Cancel(const HistoryDocument &doc, const QString &roll,
                                      const std::function<void(const QString &, int, int)> &progress)
{
    auto step = [&](const QString &text, int at, int max) {
        if (progress) progress(text, at, max);
    };
    const QString receipts = core::dataFile<records::ReceiptLine>();
    // The rows of a document without a taxpayer are never a taxpayer's money.
    const core::TaxpayerMoney money(m_idgos.value_or(-1));
    // IDANUL decides the roll in the log, not the roll passed in: without a snapshot the line says
    // "FARA".
    const QString logRoll = doc.idanul == -1 ? QStringLiteral("FARA") : roll;
    core::ActivityLog::EnsureDataLog();
    {
        db::Engine::Transaction tx(db::Engine::global());
        // Every table it may write is held before anything is read, to the
        // commit: the document and its undo snapshot are judged as they
        // stand now, and a table held elsewhere refuses it at once. The
        // data folder's log too: the cancellation's line is written with it.
        core::MoneyTables::cancellation(doc.idanul != -1).with(core::ActivityLog::dataLogPath()).lock();
        // Under the locks only the document's lines and its later
        // operations are read; the history is read again after, or when
        // refused, for the window.
        const auto refused = [&](const HistoryRefusal &r) {
            Load();
            return r;
        };
        const QVector<records::ReceiptLine> lines =
            records::select<records::ReceiptLine>(receipts, "IDCHIT=? AND " + Condition(), {num(doc.idchit)});
        if (lines.isEmpty()) return refused(GoneRefusal());
        // The first line speaks for the whole document, because the update below marks all lines
        // of an IDCHIT together.
        if (lines.first().platnume == QLatin1String("ANULAT")) return refused(CancelledRefusal());
        const HistoryRefusal refusal = CancelRefusal(doc, [&] { return LaterLiveInTable(doc); });
        // Read before anything is written, so a failure here leaves the receipts untouched.
        // Without a snapshot an empty one stands in and is not used.
        if (!refusal.none()) return refused(refusal);
        // The snapshot, written once by the collection.
        const core::MoneyUndo undo = doc.idanul != -1 ? money.readSnapshot(doc.idanul) : core::MoneyUndo();
        core::PauseAfterCheck();

        // The copies come from the lines read under the locks, before the update; taken after it,
        // they would hold zeros and "ANULAT" in place of the amounts and the payer.
        QVector<records::CancelledLine> copies;
        for (const records::ReceiptLine &l : lines) copies.append(records::CancelledLine::of(l));
        step(QStringLiteral("Anulez chitanta..."), copies.size(), copies.size());
        records::append(core::dataFile<records::CancelledLine>(), copies);

        step(QStringLiteral("Refac situatia..."), 1, 10);
        exec("UPDATE " + db::quote(receipts)
                 + " SET PLATNUME='ANULAT', RESTANTA=0, MAJOREST=0, DEPOZIT=0, CURENT=0, MAJOR=0, REDUCERE=0, TOTAL=0"
                   " WHERE IDCHIT=?",
             {num(doc.idchit)});
        // Documents without a snapshot end with the zeroed lines; there are no balances to
        // restore.
        if (doc.idanul != -1)
            money.restore(doc.idanul, undo, [&](int at) { step(QStringLiteral("Refac situatia..."), at, 10); });
        // Written inside the transaction, so this line goes to the data folder only together with
        // the cancellation.
        core::ActivityLog::LogInDataFolder(logRoll, LogText(doc));
        tx.commit();
    }
    // Comes after the commit, so a cancellation that was rolled back leaves no line in this
    // computer's log.
    core::ActivityLog::LogOnThisComputer(logRoll, LogText(doc));
    Load();
    return {};
}

HistoryRefusal ReceiptHistory::Change(const HistoryDocument &doc, const QDate &date, const QString &series,
                                      qint64 number)
{
    const QString receipts = db::quote(core::dataFile<records::ReceiptLine>());
    if (doc.tip == QLatin1String("C")) {
        db::TQuery q;
        // Looks through the whole table, not just this taxpayer's rows, and at documents of every
        // type. Leaving out its own IDCHIT lets a receipt keep its series and number when only the
        // date changes. Other document types skip the check.
        q.SQL.SetText("SELECT ROL FROM " + receipts + " WHERE SERIA=? AND NR=? AND IDCHIT<>?");
        q.Params.Add(Value::fromText(series));
        q.Params.Add(num(number));
        q.Params.Add(num(doc.idchit));
        q.Open();
        if (!q.IsEmpty()) {
            q.First();
            // With several matches, the box names the roll of the first one.
            return {QStringLiteral("Verificare de dubluri"), DuplicateReceiptText(q.Fields(0).AsString())};
        }
    }
    exec("UPDATE " + receipts + " SET DATAI=?, SERIA=?, NR=? WHERE IDCHIT=?",
         {Value::fromDate(date), Value::fromText(series), num(number), num(doc.idchit)});
    Load();
    return {};
}

void ReceiptHistory::DeleteCancelled(const HistoryDocument &doc)
{
    // A live document is left alone without a message, so its amounts cannot vanish from the table
    // while the balances still count them.
    if (!doc.cancelled()) return;
    exec("DELETE FROM " + db::quote(core::dataFile<records::ReceiptLine>()) + " WHERE IDCHIT=? AND " + Condition(),
         {num(doc.idchit)});
    Load();
}

QString ReceiptHistory::LogText(const HistoryDocument &doc)
{
    // Built from the caller's copy of the document, so after a cancellation it still names the
    // payer held there, although the table now says "ANULAT". The words "Anulat Chitanta" are used
    // for every document type.
    return QStringLiteral("Anulat Chitanta ") + doc.seria + QStringLiteral(" nr.") + QString::number(doc.nr)
           + QStringLiteral(" / ") + doc.datai.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
           + doc.platnume;
}

} // namespace collections
