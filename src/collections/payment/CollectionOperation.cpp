// The collection operation: the document from the typed amounts, and its
// writing with the undo snapshot in one engine transaction.
#include "collections/payment/CollectionOperation.h"
#include "core/ActivityLog.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/Session.h"
#include "core/CounterReservation.h"
#include "core/Settings.h"
#include "data/records/RowIO.h"
#include "data/records/TableScan.h"
#include "platform/db/Engine.h"
#include "core/money/TaxpayerMoney.h"
#include "taxes/TariffsFromSettings.h"
#include <algorithm>
#include <exception>
#include <QHash>

namespace collections {

using taxes::DocumentKind;

namespace {

QString operatorSection() { return core::Session::CurrentUser().Name; }

} // namespace

QString CollectionOperation::ChangedMessage() { return core::ChangedRows::Text(); }

QString CollectionOperation::Prepare()
{
    const PaymentSession &s = m_session;
    qint64 positive = 0, negative = 0;
    bool anyDebit = false;
    auto count = [&](qint64 a) {
        if (a > 0) positive += a;
        else negative -= a;
    };
    for (const auto &r : s.mainTaxes()) count(r.achitat);
    for (const auto &r : s.fees()) count(r.achitat);
    for (const auto &r : s.debits()) {
        count(r.achitat);
        anyDebit = anyDebit || r.achitat != 0;
    }
    const QString refusal = taxes::KindRefusal(positive, negative);
    if (!refusal.isEmpty()) return refusal;

    m_doc = {};
    m_doc.kind = *taxes::KindOfDocument(positive, negative);
    m_doc.person = s.Person();
    m_doc.value = s.SumPaidAmounts();
    // The series and the next receipt number (shown, not taken), in one read.
    const QStringList operatorSettings = core::Settings::ReadSettings(
        {{operatorSection(), QStringLiteral("SERIA")}, {operatorSection(), QStringLiteral("CHIT")}});
    m_doc.series = operatorSettings[0];
    m_doc.peekedNumber = operatorSettings[1].isEmpty() ? 1 : operatorSettings[1].trimmed().toLongLong();

    taxes::DistributionContext ctx;
    ctx.due = s.Context();
    ctx.kind = m_doc.kind;
    ctx.anyDebitPaid = anyDebit;
    ctx.bonusPercent = taxes::BonusSettingsFromSettings().percent;

    QVector<taxes::DocumentLine> lines;
    for (const taxes::MainTaxDue &r : s.mainTaxes()) {
        // The row as the distribution starts from it: money paid beyond
        // what a column owes is credit.
        const records::BalanceRow was = taxes::NettedBalance(r.rec, ctx.due.noIncrease);
        BalanceWork b;
        b.read = r.rec;
        b.suma0 = was.suma;
        b.rest0 = was.rest;
        b.reduc0 = was.reduc;
        b.dator0 = was.dator;
        b.depoz0 = was.depoz;
        b.major0 = was.major;
        lines += taxes::DistributeMainTax(r, ctx, b.now);
        m_doc.balances.append(b);
    }
    for (const taxes::FeeDue &r : s.fees()) {
        if (r.achitat == 0) continue;
        const taxes::FeeResult f = taxes::DistributeFee(r, ctx);
        lines.append(f.line);
        m_doc.fees.append({r.rec.iddat, f.suma, f.rest});
    }
    for (const taxes::DebitDue &r : s.debits()) {
        if (r.achitat == 0) continue;
        const taxes::DebitResult d = taxes::DistributeDebit(r, ctx);
        lines.append(d.line);
        m_doc.debits.append({r.rec.iddeb, d.sumac});
    }

    QHash<QString, QString> accounts;
    for (const taxes::DocumentLine &g : taxes::GroupLines(lines)) {
        DocumentRow row;
        static_cast<taxes::DocumentLine &>(row) = g;
        if (g.tip == QLatin1String("C")) {
            row.docjus = QStringLiteral("CHITANTA");
            row.seria = m_doc.series;
            row.nr = m_doc.peekedNumber;
        } else {
            row.docjus = g.tip == QLatin1String("N") ? QStringLiteral("N.C.") : QStringLiteral("O.P.");
        }
        if (!accounts.contains(g.grupa))
            accounts.insert(g.grupa, core::ClassificationCodes::BudgetCode(g.grupa, m_doc.person));
        row.codclas = accounts.value(g.grupa);
        m_doc.rows.append(row);
    }

    // Every leu typed must be on a line: a step that finds no part for an
    // amount would leave the document short of what the cashier took.
    if (m_doc.total() != m_doc.value)
        return QStringLiteral(
                   "Documentul ar insuma %1 lei, dar Valoare chitanta este %2 lei!\r\n"
                   "Suma trecuta la un rand cu plusuri nu se poate repartiza. Corectati sumele si operati din nou.")
            .arg(m_doc.total())
            .arg(m_doc.value);
    for (const DocumentRow &r : m_doc.rows)
        if (!taxes::FitsColumn(r.total()))
            return QStringLiteral("Suma de %1 lei la %2 este prea mare pentru document!").arg(r.total()).arg(r.grupa);
    return {};
}

// What is held when: nothing while the ids are reserved; from the lock to
// the commit, every table the document writes or checks, in the one lock
// order (the register, only read, while the record is checked), the
// recheck, the writes and the log line under them. A refusal
// (the rows, the bonuses or the taxpayer's record moved) writes nothing,
// and the ids go back when nobody took later ones.
CollectionOperation::Outcome CollectionOperation::Write(const Confirmation &c, WrittenDocument &out)
{
    const QVector<DocumentRow> rows = rowsOfType(c);
    core::CounterReservation taken;
    try {
        const Ids ids = reserve(rows, taken);
        core::ActivityLog::EnsureDataLog();
        db::Engine::Transaction tx(db::Engine::global());
        const core::TaxpayerMoney money(m_session.AOm()->idgos);
        const core::MoneyRows now = lockAndRecheck(money);
        writeRows(money, ids.idanul, now);
        writeLines(c, rows, ids, out);
        log(m_session.AOm()->rol, out);
        tx.commit();
        taken.commit();
    } catch (const core::ChangedRows &) {
        m_session.CalcOm();
        return Outcome::Changed;
    }
    return Outcome::Written;
}

QVector<DocumentRow> CollectionOperation::rowsOfType(const Confirmation &c) const
{
    QVector<DocumentRow> rows = m_doc.rows;
    const bool transfer =
        c.type == QLatin1String("VIRAMENT") || c.type == QLatin1String("CARD BANCAR") || c.type == OnlinePaymentLabel;
    for (DocumentRow &r : rows) {
        if (transfer) {
            r.docjus = QStringLiteral("VIRAMENT");
            r.nr = c.number;
            r.seria = m_doc.SeriesFor(c.type);
            r.tip = QStringLiteral("V");
        } else if (m_doc.kind != DocumentKind::Receipt && r.nr == 0) {
            r.nr = c.number;
        }
    }
    return rows;
}

CollectionOperation::Ids CollectionOperation::reserve(const QVector<DocumentRow> &rows,
                                                      core::CounterReservation &taken) const
{
    // The document's ids and its receipt number, in one rewrite of the
    // counters, taken before the money tables are held: the rewrite waits
    // on its own syncs, which another cashier's reads of those tables need
    // not wait for. Two documents of one taxpayer whose ids come in one
    // order and commits in the other touch no common row (the later
    // commit's check finds the earlier one's change otherwise), so the
    // order of their ids, which a cancellation keeps, undoes them as well
    // as the order of their commits.
    const bool numbered =
        std::any_of(rows.begin(), rows.end(), [](const DocumentRow &r) { return r.tip == QLatin1String("C"); });
    QVector<std::pair<QString, QString>> counters = {{QStringLiteral("SERVER"), QStringLiteral("IDANUL")},
                                                     {QStringLiteral("SERVER"), QStringLiteral("IDCHIT")}};
    if (numbered) counters.append({operatorSection(), QStringLiteral("CHIT")});
    const QVector<qint64> ids = taken.nextOfEach(counters);
    // Taken only when a line is a receipt (numbered), and read only by those lines.
    return {ids[0], ids[1], numbered ? ids[2] : 0};
}

core::MoneyRows CollectionOperation::lockAndRecheck(const core::TaxpayerMoney &money) const
{
    const PaymentSession &s = m_session;
    // Held to the commit: nobody changes the rows between the check and
    // the write. The data folder's log too: the document's line is written
    // with it. The register only while the record is checked, under its
    // read lock taken at its place in the order: the register's change or
    // removal of a taxpayer locks the balances too, so it commits after
    // the collection, and a write of the register alone after the check
    // comes after the document.
    const std::unique_ptr<records::ReadMoment> checking =
        core::MoneyTables::collection(!s.sourceBalances().isEmpty() || !m_doc.balances.isEmpty(), !m_doc.fees.isEmpty(),
                                      !m_doc.debits.isEmpty())
            .with(core::ActivityLog::dataLogPath())
            .reading(core::dataFile<records::TaxpayerRecord>())
            .lockReading();

    // The rows must still hold what the lists were computed from.
    QVector<qint64> debtLines, debits;
    for (const FeeWork &f : m_doc.fees) debtLines.append(f.iddat);
    for (const DebitWork &d : m_doc.debits) debits.append(d.iddeb);
    const core::MoneyRows now =
        money.recheck({s.sourceBalances(), s.sourceDebts(), s.sourceDebits()}, debtLines, debits);
    // And the bonuses the lists offered or not: a document granted or
    // given back since (the receipts and the balances' snapshots are held
    // with the balances) changes what each main tax owes. And the
    // taxpayer's record: made a company or a person, spared the increases
    // or no longer, he owes other amounts, under other budget accounts.
    if (!s.BonusesAsRead() || !s.TaxpayerAsRead()) throw core::ChangedRows{};
    core::PauseAfterCheck();
    return now;
}

void CollectionOperation::writeRows(const core::TaxpayerMoney &money, qint64 idanul, const core::MoneyRows &now) const
{
    money.snapshot(idanul, now);
    for (const BalanceWork &b : m_doc.balances) {
        const taxes::NewBalance &n = b.now;
        if (n.setOffBonus > 0) money.markSetOffBonus(idanul, n.idres, n.setOffBonus);
        if (n.suma == b.suma0 && n.rest == b.rest0 && n.reduc == b.reduc0 && n.dator == b.dator0 && n.depoz == b.depoz0
            && n.major == b.major0)
            continue;
        // Worked out on the netted row; stored with what was paid beyond
        // the year's tax kept on the year (what the credit set off of it
        // owed again on the arrears).
        records::BalanceRow r = b.read;
        r.suma = n.suma;
        r.rest = n.rest;
        r.reduc = n.reduc;
        r.dator = n.dator;
        r.depoz = n.depoz;
        r.major = n.major;
        money.writeBalance(taxes::StoredBalance(b.read, r, n.setOffDator, n.setOffMajor),
                           core::TaxpayerMoney::CollectedBalance());
    }
    for (const FeeWork &f : m_doc.fees) {
        records::DebtRow r;
        r.iddat = f.iddat;
        r.suma = f.suma;
        r.rest = f.rest;
        money.writeDebtLine(r, core::TaxpayerMoney::CollectedDebtLine());
    }
    for (const DebitWork &d : m_doc.debits) {
        records::DebitRow r;
        r.iddeb = d.iddeb;
        r.sumac = d.sumac;
        money.writeDebit(r, core::TaxpayerMoney::CollectedDebit());
    }
}

void CollectionOperation::writeLines(const Confirmation &c, const QVector<DocumentRow> &rows, const Ids &ids,
                                     WrittenDocument &out) const
{
    const records::TaxpayerRecord tp = *m_session.AOm();
    const core::TUserRecord &user = core::Session::CurrentUser();
    out.idanul = ids.idanul;
    out.idchit = ids.idchit;
    out.lines.clear();
    for (const DocumentRow &r : rows) {
        records::ReceiptLine l;
        l.idchit = out.idchit;
        l.idanul = out.idanul;
        l.idgos = tp.idgos;
        if (r.tip == QLatin1String("C")) {
            l.seria = m_doc.series;
            l.nr = ids.receiptNumber;
        } else if (r.tip == QLatin1String("V")) {
            l.seria = r.seria;
            l.nr = c.number;
        } else {
            l.seria = QStringLiteral(" - ");
            l.nr = c.number;
        }
        l.datai = c.date;
        l.satul = tp.satul;
        l.rol = tp.rol;
        l.grupa = r.grupa;
        l.denum = r.denum;
        l.codclas = r.codclas;
        l.nume = tp.numep;
        l.cnp = tp.cnp;
        l.strada = tp.strada;
        l.adresa = tp.adresa;
        l.tipf = m_doc.person ? QStringLiteral("F") : QStringLiteral("J");
        l.platnume = c.payer;
        l.incanume = user.Name;
        l.legitima = user.IdCard;
        l.restanta = r.restanta;
        l.majorest = r.majorest;
        l.depozit = r.depozit;
        l.curent = r.curent;
        l.major = r.major;
        l.reducere = r.reducere;
        l.total = r.total();
        l.tip = r.tip;
        out.lines.append(l);
    }
    records::append(core::dataFile<records::ReceiptLine>(), out.lines);
    out.number = out.lines.isEmpty() ? 0 : out.lines.last().nr.value_or(0);
    out.tip = out.lines.isEmpty() ? QString() : out.lines.last().tip;
}

void CollectionOperation::log(const QString &rol, const WrittenDocument &out)
{
    core::ActivityLog::LogInDataFolder(rol, LogText(out));
}

void CollectionOperation::Complete(const WrittenDocument &w, const std::function<void(const WrittenDocument &)> &print)
{
    std::exception_ptr lineFailed;
    try {
        core::ActivityLog::LogOnThisComputer(m_session.AOm()->rol, LogText(w));
    } catch (...) {
        lineFailed = std::current_exception();
    }
    if (print) print(w);
    m_session.CalcOm();
    if (lineFailed) std::rethrow_exception(lineFailed);
}

QString CollectionOperation::LogText(const WrittenDocument &w)
{
    const QString kind = w.tip == QLatin1String("C") ? QStringLiteral("Chitanta") : w.tip;
    return QStringLiteral("Operat ") + kind + QStringLiteral(" nr.") + QString::number(w.number);
}

} // namespace collections
