// Every step of a taxpayer's money checked against a model of its own, at
// every place that reads what is owed: random taxpayers assessed from a
// declaration (cars, units of the sanitation fee, opening arrears, credits
// and recorded increases of the four main taxes, the increases worked out
// by the model from late payments of the year before) and random
// operations on them (receipts on taxes, arrears, fees and in-year debits,
// payment orders giving a credit back, increases, purchases and fees of
// the year on the building and car taxes, fees added from the window, the
// declaration grown or shrunk and the taxpayer assessed again alone or with
// the whole town, the days moving past the due dates, cancellations of any
// live document: only the latest is cancelled, and it gives back exactly
// what it took). The model's rules are in ModelTaxpayer.h (the window, the
// payments) and ModelReadings.h (every other place); ProgramReadings.h
// reads the program's places.
//
// After every step, for every taxpayer of the case: the payment window
// must owe, per tax, what the model works out and offer the same bonus (a
// failure shows the model's row beside the window's), owe the same on each
// fee and debit, and the same in total; the notices and the payment notes,
// the summary and the detailed list to collect (per group), the summons
// export and the taxpayer search's list must read what the model reads by
// their own rules.
//
// A case of the model as first written (BIRLOVA_MONEY_PLAIN) has one
// taxpayer without increases and the window up to 16.05; a case of the
// model taken further has one to three taxpayers of a town, most of them
// with increases, and the window up to 31.12, each step on one of them (a
// payment or cancellation on one moves nothing of another's).
//
// The suite runs the first cases of both and those listed in kFoundCases
// (each the smallest case a fault was found by). BIRLOVA_MONEY_CASES runs
// that many cases instead, from BIRLOVA_MONEY_FIRST (0 when not set), so
// that long runs go in pieces; BIRLOVA_MONEY_CASE runs one case alone (the
// number a failure prints, a long run every hundredth case it reached);
// BIRLOVA_MONEY_ALL goes on past the fifth case
// that differs; BIRLOVA_MONEY_TRACE shows the acting taxpayer's main taxes
// in the window and in the model after every step.
#include "ModelReadings.h"
#include "ModelTaxpayer.h"
#include "ProgramReadings.h"
#include "collections/CollectionsFixture.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "collections/receipts/ReceiptHistory.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/Settings.h"
#include "data/records/RowIO.h"
#include "register/assessment/BulkAssessment.h"
#include "register/assessment/TaxpayerAssessment.h"
#include "register/fees/DebitStore.h"
#include <QVariantMap>
#include <array>
#include <cstdio>
#include <random>

using namespace collections;
using namespace moneymodel;

namespace {

constexpr int kCases = 16;
// A case: its number and whether it is of the model taken further.
struct Found {
    int number;
    bool further;
};
// A set-off's bonus offered again once a new assessment moved the row (21,
// 132); a credit used beyond one later lowered paid after the year's tax
// (836); money paid beyond a lowered year's tax moved off the year by a
// document, so that a higher declaration was owed afresh with its bonus
// (3573), also when the document set it off against arrears (5874). Taken
// further: money paid beyond arrears declared lower moved into the credit
// by a document, so that raised again the arrears bore less than they owe
// (44); the model's own faults: an instalment paid in part took its
// increase at the share (649), a payment order gave back the year's money
// before the credit (1407). With the increases recorded: money paid beyond
// the year's tax kept on it after a receipt into the credit took back what
// the credit paid of the arrears before what it paid of the increases, so
// that the arrears owed again what the credit had paid first (386), and
// took back what the row's own credit had paid of the recorded increases,
// so that they were owed again and raised arrears bore more (7878); the
// model's own faults: it used money paid beyond the arrears before money
// paid beyond the recorded increases (7946), and a credit given back before
// it paid the recorded increases (206).
constexpr Found kFoundCases[] = {{21, false},  {132, false}, {836, false}, {3573, false}, {5874, false},
                                 {44, true},   {649, true},  {1407, true}, {386, true},   {7878, true},
                                 {7946, true}, {206, true},  {3897, true}, {16, true}};
constexpr int kSteps = 28;
constexpr unsigned kSeed = 71000u, kFurtherSeed = 93000u, kMoreSeed = 57000u;

const QString Sanitation = QStringLiteral("Salubritate");
const QString AddedFee = QStringLiteral("Taxa salubrizare");

// The page of opening balances holds the main taxes as LIN1..LIN4 /
// SOLD1..SOLD4 / PEN1..PEN4 in its own order.
constexpr int OpeningColumn[4] = {2, 3, 1, 4};

// A taxpayer of the case and his model.
struct Payer {
    qint64 id = 0;
    Taxpayer m;
};

class MoneyModelTest : public coltest::CollectionsFixture {
protected:
    MoneyModelTest()
    {
        core::ClassificationCodes::Add(core::TaxKindNames[1], QStringLiteral("21.07.02.03"),
                                       QStringLiteral("21.07.02.04"));
        core::ClassificationCodes::Add(core::TaxKindNames[2], QStringLiteral("21.07.02.05"),
                                       QStringLiteral("21.07.02.06"));
        core::ClassificationCodes::Add(Sanitation, QStringLiteral("21.36.50"), QStringLiteral("21.36.50"));
        core::AdminSettings::instance().setText(QStringLiteral("AUTO2"), QString::number(CarTariff));
        core::AdminSettings::instance().setText(QStringLiteral("Alte3"), QString::number(UnitTariff));
        core::AdminSettings::instance().setText(QStringLiteral("NumericEdit3"), QString::number(CarBonus));
        core::Settings::SetCounterValue(QStringLiteral("SERVER"), QStringLiteral("IDDAT"), QStringLiteral("1000000"));
        core::Settings::SetCounterValue(QStringLiteral("SERVER"), QStringLiteral("IDRES"), QStringLiteral("1000000"));
    }

    std::mt19937 random;
    qint64 pick(qint64 from, qint64 to) { return from + qint64(random() % quint64(to - from + 1)); }
    bool chance(int percent) { return int(random() % 100) < percent; }
    // The draws of what the model first lacked (recorded increases, fees of
    // the year) come from a stream of their own, so that a case keeps the
    // operations it had.
    std::mt19937 more;
    qint64 pickMore(qint64 from, qint64 to) { return from + qint64(more() % quint64(to - from + 1)); }
    bool chanceMore(int percent) { return int(more() % 100) < percent; }

    // The increases a late payment of the year before recorded: an amount
    // due at the end of 2020 or at a due date of 2021, paid some months
    // late in 2021.
    qint64 recordedByLatePayment()
    {
        static const QDate dues[] = {QDate(2020, 12, 31), QDate(2021, 3, 31), QDate(2021, 9, 30)};
        const QDate due = dues[more() % 3];
        const QDate paid = due.addMonths(int(pickMore(1, 12 - (due.month() % 12)))).addDays(-int(pickMore(0, 20)));
        return lateIncrease(pickMore(20, 400), due, std::min(paid, QDate(2021, 12, 31)));
    }

    bool further = false;       // the model taken further
    QVector<Payer> payers;      // the taxpayers of the case
    int acting = 0;             // the one the step works on
    bool movedEveryone = false; // the step moved every taxpayer (the town assessed, the days passed)
    QStringList trail;

    qint64 id() const { return payers[acting].id; }
    Taxpayer &m() { return payers[acting].m; }

    // The declaration written to the pages and assessed (alone or with the town).
    bool assess(qint64 cars, qint64 units, const std::array<qint64, 4> &arrears, const std::array<qint64, 4> &credit,
                const std::array<qint64, 4> &increases, bool town)
    {
        setPage(id(), "Pag5.dbf", {QStringLiteral("AUTO2=%1").arg(cars)});
        setPage(id(), "Pag7.dbf", {QStringLiteral("LIN3=%1").arg(units)});
        QStringList opening;
        for (int g = 0; g < 4; ++g)
            opening << QStringLiteral("LIN%1=%2").arg(OpeningColumn[g]).arg(arrears[g])
                    << QStringLiteral("SOLD%1=%2").arg(OpeningColumn[g]).arg(credit[g])
                    << QStringLiteral("PEN%1=%2").arg(OpeningColumn[g]).arg(increases[g]);
        setPage(id(), "Pag8.dbf", opening);
        if (town) {
            const reg::BulkReport r = reg::BulkAssessment().run({QStringLiteral("BELCUTA")});
            if (!r.error.isEmpty() || r.assessed < 1) return false;
        } else if (!reg::TaxpayerAssessment().AssessTaxpayer(id(), false).assessed()) {
            return false;
        }
        m().declare(cars, units, arrears, credit, increases);
        if (!m().sanitationLine && units > 0) {
            const QVector<records::DebtRow> lines = records::select<records::DebtRow>(
                core::dataFile<records::DebtRow>(), QStringLiteral("IDGOS=?"), {db::Value::fromNumber(double(id()))});
            for (const records::DebtRow &d : lines)
                if (d.grupa == Sanitation && d.tip == QLatin1String("A")) m().sanitationLine = d.iddat;
            if (m().sanitationLine) m().fees[m().sanitationLine] = {Sanitation, {}, UnitTariff * units, 0, 0};
        }
        return true;
    }

    static int groupOf(const QString &grupa) { return int(core::TaxKindNames.indexOf(grupa)); }

    // A main tax of the window beside the model's.
    static QString rows(const taxes::MainTaxDue &r, const Taxpayer &m)
    {
        return QStringLiteral(
                   "%1:\n      window RAM1 %2 CUR1 %3 RED1 %4 MAJOR1 %5 DEPLATA %6 (SUMA %7 REST %8 REDUC %9 "
                   "DATOR %10 DEPOZ %11 MAJOR %12)\n      model  %13")
            .arg(r.rec.grupa)
            .arg(r.ram1)
            .arg(r.cur1)
            .arg(r.red1)
            .arg(r.major1)
            .arg(r.deplata)
            .arg(r.rec.suma)
            .arg(r.rec.rest)
            .arg(r.rec.reduc)
            .arg(r.rec.dator)
            .arg(r.rec.depoz)
            .arg(r.rec.major)
            .arg(m.row(groupOf(r.rec.grupa)));
    }

    // What the window shows and the model does not.
    static QStringList differences(const PaymentSession &s, const Taxpayer &m)
    {
        QStringList out;
        QSet<int> seen;
        for (const taxes::MainTaxDue &r : s.mainTaxes()) {
            const int g = groupOf(r.rec.grupa);
            if (g < 0 || g > 3) {
                out << QStringLiteral("a main tax of group %1").arg(r.rec.grupa);
                continue;
            }
            seen.insert(g);
            const qint64 red1 = m.who.season() ? m.bonusNow(g) : 0;
            // What the row owes and its bonus are the money. Which column
            // shows a credit beside the arrears or the year's tax is not: the
            // credit is set off by the next collection, and until then the
            // window may show it against either.
            if (r.red1 != red1 || r.deplata != m.deplata(g)) out << rows(r, m);
        }
        if (seen.size() != 4) out << QStringLiteral("%1 main taxes in the window, not 4").arg(seen.size());
        QMap<qint64, qint64> fees, debits, wantFees, wantDebits;
        for (const taxes::FeeDue &f : s.fees()) fees[f.rec.iddat] = f.deplata;
        for (const taxes::DebitDue &d : s.debits()) debits[d.rec.iddeb] = d.deplata;
        for (auto it = m.fees.begin(); it != m.fees.end(); ++it)
            if (it->owed() != 0) wantFees[it.key()] = it->owed();
        for (auto it = m.debits.begin(); it != m.debits.end(); ++it)
            if (it.value().owed != 0) wantDebits[it.key()] = m.debitDue(it.value());
        auto list = [](const QMap<qint64, qint64> &rows) {
            QStringList l;
            for (auto it = rows.begin(); it != rows.end(); ++it) l << QStringLiteral("%1:%2").arg(it.key()).arg(*it);
            return l.join(' ');
        };
        if (fees != wantFees) out << QStringLiteral("fees: window %1, model %2").arg(list(fees), list(wantFees));
        if (debits != wantDebits)
            out << QStringLiteral("debits: window %1, model %2").arg(list(debits), list(wantDebits));
        if (s.TotalDue() != m.total())
            out << QStringLiteral("total: window %1, model %2").arg(s.TotalDue()).arg(m.total());
        return out;
    }

    // What the other places read and the model does not.
    static QStringList placeDifferences(PaymentSession &window, const Payer &p, qint64 listed)
    {
        QStringList out;
        const Taxpayer &m = p.m;
        const ProgramReading r = readProgram(window, p.id, m.who.date, !m.who.company, !m.who.increases);
        auto differ = [&out](const char *place, qint64 program, qint64 model) {
            if (program != model) out << QStringLiteral("%1: program %2, model %3").arg(place).arg(program).arg(model);
        };
        differ("the notices", r.notices, documentTotal(m));
        differ("the payment notes", r.notes, documentTotal(m, false));
        differ("the detailed list's total", r.detailedTotal, documentTotal(m));
        differ("the summons export", r.summons, summonsTotal(m));
        differ("the search list", listed, searchListArrears(m));
        auto groups = [](QMap<QString, qint64> rows) {
            QStringList l;
            for (auto it = rows.begin(); it != rows.end(); ++it)
                if (*it != 0) l << QStringLiteral("%1 %2").arg(it.key()).arg(*it);
            return l.join(QStringLiteral(", "));
        };
        const QString want = groups(documentGroups(m));
        if (groups(r.summary) != want)
            out << QStringLiteral("the summary to collect: program %1\n      model %2").arg(groups(r.summary), want);
        if (groups(r.detailed) != want)
            out << QStringLiteral("the detailed list: program %1\n      model %2").arg(groups(r.detailed), want);
        if (!out.isEmpty())
            for (const taxes::MainTaxDue &row : window.mainTaxes()) out << rows(row, m);
        return out;
    }

    // Every taxpayer's window against his model, and every other place of
    // the taxpayers the step may have moved: the acting one, or all after
    // the town's assessment and when the days pass.
    QStringList check(bool everyone = true)
    {
        QStringList out;
        const QHash<qint64, qint64> listed = moneymodel::searchListArrears();
        for (int i = 0; i < int(payers.size()); ++i) {
            const Payer &p = payers[i];
            PaymentSession s;
            if (!s.Open(p.id, p.m.who.date)) {
                out << QStringLiteral("the window of %1 does not open").arg(p.id);
                continue;
            }
            QStringList d = differences(s, p.m);
            if (d.isEmpty() && (everyone || i == acting)) d = placeDifferences(s, p, listed.value(p.id));
            if (d.isEmpty()) continue;
            if (payers.size() == 1) out << d;
            else out << QStringLiteral("taxpayer %1:\n    %2").arg(p.id).arg(d.join("\n    "));
        }
        return out;
    }

    // The acting taxpayer's main taxes in the window and in the model
    // (BIRLOVA_MONEY_TRACE: after every step).
    QString trace()
    {
        PaymentSession s;
        if (!s.Open(id(), m().who.date)) return {};
        QStringList out;
        for (const taxes::MainTaxDue &r : s.mainTaxes())
            if (r.deplata || r.rec.dator || r.rec.depoz || r.rec.major || r.rec.rest) out << rows(r, m());
        return QStringLiteral("    ") + out.join(QStringLiteral("\n    "));
    }

    // A receipt (amounts above 0 on rows that owe, on a credit too) or a
    // payment order (credits given back, whole or in part).
    QString collection(bool order)
    {
        PaymentSession s;
        if (!s.Open(id(), m().who.date)) return QStringLiteral("!the window does not open");
        QMap<int, qint64> onTax;
        QMap<qint64, qint64> onFee, onDebit;
        QStringList typed;
        // A payment order gives back a credit: on a main tax no more than
        // its credit, not a bonus greater than what is left of the year.
        auto amount = [&](qint64 due, qint64 credit) -> qint64 {
            if (order) {
                const qint64 most = std::max(due, -credit);
                return most < 0 && chance(60) ? (chance(60) ? most : pick(most, -1)) : 0;
            }
            if (due <= 0) return chance(8) ? pick(1, 40) : 0;
            if (!chance(55)) return 0;
            switch (random() % 3) {
            case 0: return due;
            case 1: return pick(1, due);
            default: return due + pick(1, 40);
            }
        };
        for (int r = 0; r < s.rowCount(Grid::MainTaxes); ++r) {
            const int g = groupOf(s.mainTaxes()[r].rec.grupa);
            const qint64 a = amount(s.total(Grid::MainTaxes, r), g >= 0 ? std::max<qint64>(0, -m().ram1(g)) : 0);
            if (a == 0) continue;
            if (!s.SetPaid(Grid::MainTaxes, r, a)) return QStringLiteral("!the window refuses %1").arg(a);
            onTax[g] = a;
            typed << QStringLiteral("%1 on %2").arg(a).arg(s.mainTaxes()[r].rec.grupa);
        }
        for (int r = 0; r < s.rowCount(Grid::Fees); ++r) {
            const qint64 a = amount(s.total(Grid::Fees, r), -s.total(Grid::Fees, r));
            if (a == 0) continue;
            if (!s.SetPaid(Grid::Fees, r, a)) return QStringLiteral("!the window refuses %1").arg(a);
            onFee[s.fees()[r].rec.iddat] = a;
            typed << QStringLiteral("%1 on fee %2").arg(a).arg(s.fees()[r].rec.iddat);
        }
        for (int r = 0; r < s.rowCount(Grid::Debits); ++r) {
            const qint64 a = amount(s.total(Grid::Debits, r), -s.total(Grid::Debits, r));
            if (a == 0) continue;
            if (!s.SetPaid(Grid::Debits, r, a)) return QStringLiteral("!the window refuses %1").arg(a);
            onDebit[s.debits()[r].rec.iddeb] = a;
            typed << QStringLiteral("%1 on debit %2").arg(a).arg(s.debits()[r].rec.iddeb);
        }
        if (typed.isEmpty()) return {};
        const qint64 sum = s.SumPaidAmounts();
        CollectionOperation op(s);
        const QString refusal = op.Prepare();
        if (!refusal.isEmpty()) return QStringLiteral("!refused: %1").arg(refusal);
        const QString type = op.document().Types().value(0);
        WrittenDocument w;
        if (op.Write({type, CollectionDocument::NumberTyped(type) ? 7 : 0, m().who.date, QStringLiteral("POPESCU ION")},
                     w)
            != CollectionOperation::Outcome::Written)
            return QStringLiteral("!not written");
        Effect e;
        for (int g = 0; g < 4; ++g) m().pay(g, onTax.value(g), w.idchit, e);
        for (auto it = onFee.begin(); it != onFee.end(); ++it) m().payFee(it.key(), it.value(), e);
        for (auto it = onDebit.begin(); it != onDebit.end(); ++it) m().payDebit(it.key(), it.value(), e);
        e.took = sum;
        m().live[w.idchit] = e;
        return QStringLiteral("%1 %2: %3").arg(order ? "payment order" : "receipt").arg(w.idchit).arg(typed.join(", "));
    }

    // Any live document of the taxpayer: only the latest is cancelled, and
    // it gives back what it took.
    QString cancellation()
    {
        ReceiptHistory h(id());
        h.Load();
        QVector<HistoryDocument> live;
        for (const HistoryDocument &d : h.Documents())
            if (!d.cancelled()) live << d;
        QList<qint64> listed;
        for (const HistoryDocument &d : live) listed << d.idchit;
        std::sort(listed.begin(), listed.end());
        if (listed != m().live.keys()) {
            auto ids = [](const QList<qint64> &l) {
                QStringList t;
                for (qint64 v : l) t << QString::number(v);
                return t.join(' ');
            };
            return QStringLiteral("!live documents: history %1, model %2").arg(ids(listed), ids(m().live.keys()));
        }
        if (live.isEmpty()) return {};
        const HistoryDocument doc = live[int(random() % live.size())];
        const bool latest = doc.idchit == m().live.lastKey();
        const qint64 before = m().total(), took = m().live.value(doc.idchit).took;
        const HistoryRefusal r = h.Cancel(doc, QStringLiteral("10"));
        if (r.none() != latest)
            return QStringLiteral("!cancel %1 (%2): %3")
                .arg(doc.idchit)
                .arg(latest ? "the latest" : "not the latest", r.none() ? "done" : r.text);
        if (!latest) return QStringLiteral("cancel %1: refused, not the latest").arg(doc.idchit);
        m().cancel(doc.idchit);
        // What the window owes may move by less or more than the document
        // took: a bonus it granted is offered again on the tax as declared
        // now, an increase is owed again on what it paid.
        return QStringLiteral("cancel %1: the document took %2, the window owes %3 more")
            .arg(doc.idchit)
            .arg(took)
            .arg(m().total() - before);
    }

    // The declaration grown or shrunk (cars, units of the fee, opening
    // arrears, credits and recorded increases declared anew) and the
    // taxpayer assessed again.
    QString reassessment(bool town)
    {
        const qint64 cars = std::max<qint64>(0, m().cars + pick(-2, 2));
        const qint64 units = std::max<qint64>(1, m().units + pick(-1, 2));
        std::array<qint64, 4> arrears = m().declaredArrears, credit = m().declaredCredit,
                              increases = m().declaredIncreases;
        QStringList changes;
        for (int g = 0; g < 4; ++g) {
            if (chance(30)) arrears[g] = chance(50) ? pick(0, m().declaredArrears[g]) : pick(0, 250);
            if (chance(20)) credit[g] = chance(50) ? pick(0, m().declaredCredit[g]) : pick(0, 250);
            if (m().who.increases && chanceMore(15))
                increases[g] = chanceMore(50) ? pickMore(0, increases[g]) : recordedByLatePayment();
            if (arrears[g] != m().declaredArrears[g] || credit[g] != m().declaredCredit[g]
                || increases[g] != m().declaredIncreases[g])
                changes << opening(g, arrears[g], credit[g], increases[g]);
        }
        if (!assess(cars, units, arrears, credit, increases, town)) return QStringLiteral("!not assessed");
        movedEveryone = town;
        return QStringLiteral("%1: %2 cars, %3 units%4%5")
            .arg(town ? "the town assessed" : "assessed")
            .arg(cars)
            .arg(units)
            .arg(changes.isEmpty() ? QString() : QStringLiteral(", "), changes.join(", "));
    }

    // An increase or reduction of the building tax, a car bought or sold, a
    // fee of the year on either.
    QString debit()
    {
        const bool building = chance(50), more = chance(70), fee = more && further && chanceMore(15);
        records::DebitRow d;
        d.grupa = core::TaxKindNames[building ? Buildings : Cars];
        d.docjus = chance(40) ? QString() : QStringLiteral("Contract %1").arg(pick(1, 9));
        d.nr = pick(1, 99);
        d.categ = building ? (more ? QStringLiteral("Majorare") : QStringLiteral("Reducere"))
                           : (more ? QStringLiteral("Cumparare") : QStringLiteral("Vanzare"));
        if (fee) d.categ = QStringLiteral("Taxa");
        d.dindata = QDate(2022, int(pick(1, m().who.date.month())), 1);
        d.pendata = d.dindata;
        d.denum = building ? QStringLiteral("Cladiri") : QStringLiteral("Autoturisme cap.cil. 1401 - 1600 cmc");
        d.fisier = building ? QStringLiteral("PAG2") : QStringLiteral("PAG5");
        if (!building && !fee) {
            d.camp[0] = QStringLiteral("AUTO2");
            d.val[0] = QStringLiteral("1");
        }
        d.sumaini = more ? pick(1, 150) : -pick(1, 60);
        d.sumac = d.sumaini;
        const qint64 iddeb = reg::DebitStore::add(id(), d);
        m().debits[iddeb] = {building ? Buildings : Cars, d.categ, d.pendata, d.sumaini};
        return QStringLiteral("debit %1: %2 %3 of %4 \"%5\" from %6")
            .arg(iddeb)
            .arg(d.categ)
            .arg(d.sumaini)
            .arg(d.grupa, d.docjus, d.pendata.toString(QStringLiteral("dd.MM.yyyy")));
    }

    QString fee()
    {
        const qint64 suma = pick(0, 120), rest = pick(0, 50), reduc = suma > 0 && chance(20) ? pick(0, suma / 5) : 0;
        PaymentSession s;
        if (!s.Open(id(), m().who.date)) return QStringLiteral("!the window does not open");
        const qint64 iddat = s.AddFee({{"GRUPA", AddedFee},
                                       {"DINDATA", m().who.date},
                                       {"NR", "12"},
                                       {"DOCJUS", "Decizia 12"},
                                       {"SUMA", suma},
                                       {"REST", rest},
                                       {"REDUC", reduc}});
        m().fees[iddat] = {AddedFee, m().who.date, suma, rest, reduc};
        return QStringLiteral("fee %1 added: %2 + %3 - %4").arg(iddat).arg(suma).arg(rest).arg(reduc);
    }

    // The window's dates: the first model's up to 16.05; past both due
    // dates to the year's end when taken further.
    static const QVector<QDate> &dates(bool further)
    {
        static const QVector<QDate> first{QDate(2022, 3, 31), QDate(2022, 4, 1), QDate(2022, 5, 16)};
        static const QVector<QDate> all{QDate(2022, 1, 15), QDate(2022, 3, 10),  QDate(2022, 3, 31),
                                        QDate(2022, 4, 1),  QDate(2022, 5, 16),  QDate(2022, 9, 30),
                                        QDate(2022, 10, 1), QDate(2022, 11, 15), QDate(2022, 12, 31)};
        return further ? all : first;
    }

    QString daysPass()
    {
        const QDate now = m().who.date;
        for (const QDate &later : dates(further)) {
            if (later <= now) continue;
            for (Payer &p : payers) p.m.who.date = later;
            movedEveryone = true;
            return QStringLiteral("the window at %1").arg(later.toString(QStringLiteral("dd.MM.yyyy")));
        }
        return {};
    }

    QString step()
    {
        movedEveryone = false;
        if (further && payers.size() > 1) acting = int(random() % payers.size());
        const int r = int(random() % 100);
        if (r < 30) return collection(false);
        if (r < 38) return collection(true);
        if (r < 52) return cancellation();
        if (r < 64) return reassessment(false);
        if (r < 69) return reassessment(true);
        if (r < 81) return debit();
        if (r < 87) return fee();
        if (r < 90) return daysPass();
        return collection(false);
    }

    static QString opening(int g, qint64 arrears, qint64 credit, qint64 increases)
    {
        return QStringLiteral("%1 arrears %2 credit %3%4")
            .arg(core::TaxKindNames[g])
            .arg(arrears)
            .arg(credit)
            .arg(increases ? QStringLiteral(" increases %1").arg(increases) : QString());
    }

    // The acting taxpayer's first declaration, at random, and assessed:
    // with increases, some taxes with increases recorded by late payments
    // of the year before, the more often beside a credit.
    QString declareFirst()
    {
        Payer &p = payers[acting];
        std::array<qint64, 4> arrears{}, credit{}, increases{};
        for (int g = 0; g < 4; ++g) {
            arrears[g] = chance(40) ? pick(1, 200) : 0;
            credit[g] = chance(35) ? pick(1, 250) : 0;
            if (p.m.who.increases && chanceMore(credit[g] ? 60 : 30)) increases[g] = recordedByLatePayment();
        }
        const qint64 cars = pick(0, 3), units = pick(1, 4);
        trail << QStringLiteral("%1 %2%3, the window at %4")
                     .arg(p.m.who.company ? "a company" : "a person")
                     .arg(p.id)
                     .arg(p.m.who.increases ? QStringLiteral(" with increases") : QString())
                     .arg(p.m.who.date.toString(QStringLiteral("dd.MM.yyyy")));
        QStringList open;
        for (int g = 0; g < 4; ++g)
            if (arrears[g] || credit[g] || increases[g]) open << opening(g, arrears[g], credit[g], increases[g]);
        trail << QStringLiteral("declared %1 cars, %2 units%3%4")
                     .arg(cars)
                     .arg(units)
                     .arg(open.isEmpty() ? QString() : QStringLiteral(", "), open.join(", "));
        return assess(cars, units, arrears, credit, increases, false) ? QString() : QStringLiteral("not assessed");
    }

    // A taxpayer of the case, assessed from a random declaration.
    QString addPayer(bool increases, const QDate &date)
    {
        Payer p;
        p.m.who.company = chance(20);
        p.m.who.increases = increases;
        p.m.who.date = date;
        p.id = addTaxpayer(QStringLiteral("POPESCU ION"), p.m.who.company ? "JURIDICA" : "FIZICA",
                           increases ? "NU" : "DA");
        payers << p;
        acting = int(payers.size()) - 1;
        return declareFirst();
    }

    // One case: its taxpayers assessed from a random declaration, then
    // steps. Empty when every step kept to the model.
    QString play(const Found &c, int &steps)
    {
        further = c.further;
        random.seed((further ? kFurtherSeed : kSeed) + unsigned(c.number));
        more.seed(kMoreSeed + unsigned(c.number) * 2 + (further ? 1 : 0));
        payers.clear();
        trail.clear();
        QString failure;
        if (!further) {
            // The first model: one person or company without increases.
            static const QDate starts[] = {QDate(2022, 1, 15), QDate(2022, 3, 10), QDate(2022, 3, 31),
                                           QDate(2022, 4, 1), QDate(2022, 5, 16)};
            Payer p;
            p.m.who.company = chance(20);
            p.m.who.date = starts[chance(70) ? 1 + random() % 2 : random() % 5];
            p.id = addTaxpayer(QStringLiteral("POPESCU ION"), p.m.who.company ? "JURIDICA" : "FIZICA", "DA");
            payers << p;
            acting = 0;
            failure = declareFirst();
        } else {
            const QVector<QDate> &all = dates(true);
            const QDate date = all[int(random() % all.size())];
            const int count = 1 + int(random() % 3);
            for (int n = 0; n < count && failure.isEmpty(); ++n) failure = addPayer(chance(75), date);
        }
        QStringList diff = failure.isEmpty() ? check() : QStringList{failure};
        for (int n = 0; diff.isEmpty(); ++n) {
            if (n == kSteps) break;
            ++steps;
            const QString what = step();
            if (what.isEmpty()) continue;
            const QString who = payers.size() > 1 ? QStringLiteral("taxpayer %1: ").arg(id()) : QString();
            trail << QStringLiteral("%1. %2%3").arg(n + 1).arg(who, what.startsWith('!') ? what.mid(1) : what);
            if (what.startsWith('!')) {
                diff << what.mid(1);
                break;
            }
            diff = check(movedEveryone);
            if (qEnvironmentVariableIsSet("BIRLOVA_MONEY_TRACE")) trail << trace();
        }
        // The town's run assesses only the taxpayers of the case.
        for (const Payer &p : payers)
            exec(QStringLiteral("DELETE FROM %1 WHERE IDGOS=%2").arg(dataPath("Gospodar.dbf")).arg(p.id));
        if (diff.isEmpty()) return {};
        return QStringLiteral("%1case %2 (seed %3, %4BIRLOVA_MONEY_CASE=%2):\n  %5\n  differs:\n    %6")
            .arg(further ? QString() : QStringLiteral("first model's "))
            .arg(c.number)
            .arg((further ? kFurtherSeed : kSeed) + unsigned(c.number))
            .arg(further ? QString() : QStringLiteral("BIRLOVA_MONEY_PLAIN=1 "))
            .arg(trail.join("\n  "), diff.join("\n    "));
    }
};

} // namespace

TEST_F(MoneyModelTest, EveryStepKeepsToTheModel)
{
    QVector<Found> cases;
    const bool plain = qEnvironmentVariableIsSet("BIRLOVA_MONEY_PLAIN");
    if (qEnvironmentVariableIsSet("BIRLOVA_MONEY_CASE")) {
        cases.append({qEnvironmentVariableIntValue("BIRLOVA_MONEY_CASE"), !plain});
    } else if (qEnvironmentVariableIsSet("BIRLOVA_MONEY_CASES")) {
        const int first = qEnvironmentVariableIntValue("BIRLOVA_MONEY_FIRST");
        for (int c = 0; c < qEnvironmentVariableIntValue("BIRLOVA_MONEY_CASES"); ++c) cases.append({first + c, !plain});
    } else {
        for (const bool further : {false, true})
            for (int c = 0; c < kCases; ++c) cases.append({c, further});
        for (const Found &c : kFoundCases) cases << c;
    }
    int steps = 0, failed = 0;
    for (const Found &c : cases) {
        // A long run tells how far it got.
        if (cases.size() > 100 && c.number % 100 == 0) {
            std::printf("case %d, %d differ so far\n", c.number, failed);
            std::fflush(stdout);
        }
        const QString failure = play(c, steps);
        if (failure.isEmpty()) continue;
        ++failed;
        ADD_FAILURE() << failure.toStdString();
        if (failed >= 5 && !qEnvironmentVariableIsSet("BIRLOVA_MONEY_ALL")) break;
    }
    std::printf("%d cases, %d steps, %d cases differ from the model\n", int(cases.size()), steps, failed);
}
