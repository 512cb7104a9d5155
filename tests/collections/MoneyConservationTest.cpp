// A payment stays paid: random taxpayers' rows (arrears, credits, bonuses,
// whole and partial exemptions, fees, debits) and random operations of two
// workstations on them at 10.03.2022 (collect, cancel, change or remove a
// manual line or a debit, add a fee from the payment window, pay without a
// debt, edit a line or a balance in the administrator's grid, assess the
// taxpayer again after a change of his declaration). Each workstation of this process reads what its operation works
// from (the payment window's lists, the dialog's row, the history) and
// writes it later, so the other's operations land in between; a cashier of
// another machine (a cashier driver, its own engine connection) collects
// and cancels between them too. After every step what the payment window owes is what it owed
// before, less what a new document took, plus what a cancelled one gave
// back and what the clerk or the administrator added or changed: a rule on the amounts the test
// typed and the rows its dialogs showed, never on the code's own output. An
// operation that cannot keep it is refused and changes nothing. What an
// assessment itself makes owed is worked by hand in the assessment's own
// tests; here it is taken as the window shows it, and the documents
// cancelled after it must still give back exactly what they took. It is
// tried on taxpayers whose main taxes an assessment made, from a
// declaration whose cars and fee units only grow.
#include "CashierDriverSupport.h"
#include "CollectionsFixture.h"
#include "collections/OperationLocks.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "collections/payment/PaymentWithoutDebt.h"
#include "collections/receipts/ReceiptHistory.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/Settings.h"
#include "core/money/HandEditedMoneyTable.h"
#include "core/money/TaxpayerMoney.h"
#include "register/fees/DebitStore.h"
#include "register/fees/ManualTaxStore.h"
#include "register/assessment/TaxpayerAssessment.h"
#include "taxes/Balances.h"
#include <QVariantMap>
#include <cstdio>
#include <functional>
#include <random>

using namespace collections;

namespace {

constexpr int kCases = 24;
constexpr int kSteps = 24;
const QDate Today(2022, 3, 10);

class MoneyConservationTest : public coltest::CollectionsFixture {
protected:
    MoneyConservationTest()
    {
        core::ClassificationCodes::Add(core::TaxKindNames[1], QStringLiteral("21.07.02.03"),
                                       QStringLiteral("21.07.02.04"));
        core::ClassificationCodes::Add(QStringLiteral("Paza"), QStringLiteral("21.50.F"), QStringLiteral("21.50.J"));
        // The assessment's cars and sanitation fee.
        core::ClassificationCodes::Add(QStringLiteral("Salubritate"), QStringLiteral("21.36.50"),
                                       QStringLiteral("21.36.50"));
        core::AdminSettings::instance().setText(QStringLiteral("AUTO2"), QStringLiteral("75"));
        core::AdminSettings::instance().setText(QStringLiteral("Alte3"), QStringLiteral("10"));
        coltest::CashierDriver::addCashier(QStringLiteral("GHISEU2"), QStringLiteral("G"));
        // The lines and balances added take their ids from the counters,
        // above the fixture's own: two rows of one id would be paid as one.
        core::Settings::SetCounterValue(QStringLiteral("SERVER"), QStringLiteral("IDDAT"), QStringLiteral("1000000"));
        core::Settings::SetCounterValue(QStringLiteral("SERVER"), QStringLiteral("IDRES"), QStringLiteral("1000000"));
    }

    std::mt19937 random;
    qint64 pick(qint64 from, qint64 to) { return from + qint64(random() % quint64(to - from + 1)); }
    bool chance(int percent) { return int(random() % 100) < percent; }

    // A taxpayer with random rows. With increases (NOTAX "NU") the rows
    // that bear them are only ever paid whole: a part of an increase is
    // rounded by itself and is no leu of a debt.
    qint64 randomTaxpayer(bool &increases)
    {
        increases = chance(50);
        const qint64 id =
            addTaxpayer(QStringLiteral("POPESCU ION"), chance(80) ? "FIZICA" : "JURIDICA", increases ? "NU" : "DA");
        if (chance(35)) {
            // The main taxes assessed from a declaration: cars, a
            // sanitation fee, and each main tax's opening arrears, credit
            // and increases.
            QStringList opening;
            for (int g = 1; g <= 4; ++g) {
                const qint64 arrears = chance(40) ? pick(1, 200) : 0;
                const qint64 credit = arrears == 0 && chance(40) ? pick(1, 100) : 0;
                const qint64 increase = increases && arrears > 0 && chance(30) ? pick(1, 20) : 0;
                opening << QStringLiteral("LIN%1=%2").arg(g).arg(arrears)
                        << QStringLiteral("SOLD%1=%2").arg(g).arg(credit)
                        << QStringLiteral("PEN%1=%2").arg(g).arg(increase);
            }
            setPage(id, "Pag8.dbf", opening);
            m_declared[id] = {};
            assess(id, pick(0, 2), pick(0, 5));
        } else {
            for (int g : {0, 1, 3}) {
                if (!chance(70)) continue;
                const qint64 suma = pick(0, 300);
                qint64 rest = chance(60) ? suma : pick(0, suma);
                const qint64 reduc = rest == suma && chance(50) ? suma / 10 : 0;
                const qint64 dator = chance(40) ? pick(1, 200) : 0;
                const qint64 depoz = dator == 0 && chance(40) ? pick(1, 100) : 0;
                const qint64 major = dator > 0 && chance(30) ? pick(1, 20) : 0;
                qint64 scutire = 0;
                if (chance(25)) scutire = chance(50) ? suma : suma / 3; // whole or partial
                if (scutire == suma && scutire > 0) rest = 0;
                addBalance(id, core::TaxKindNames[g], suma, rest, reduc, dator, depoz, major, scutire);
            }
        }
        for (int i = pick(0, 2); i > 0; --i)
            addFee(id, QStringLiteral("Taxa salubrizare"), QStringLiteral("Decizia %1").arg(i), pick(0, 100),
                   chance(40) ? pick(1, 80) : 0, chance(20) ? pick(1, 5) : 0);
        // An assessed taxpayer's debits are of his car tax or of a fee.
        const QString debits = !m_declared.contains(id) ? core::TaxKindNames[0]
                               : chance(50)             ? core::TaxKindNames[3]
                                                        : QStringLiteral("Taxa salubrizare");
        for (int i = pick(0, 2); i > 0; --i) {
            // From 1 March no increase is due yet on 10 March.
            const bool sale = chance(30);
            addDebit(id, debits, QStringLiteral("Contract %1").arg(i),
                     sale ? QStringLiteral("Vanzare") : QStringLiteral("Cumparare"), sale ? -pick(1, 50) : pick(1, 150),
                     QDate(2022, 3, 1));
        }
        return id;
    }

    // The taxpayer's cars and units of the sanitation fee, by IDGOS, when
    // an assessment made his main taxes.
    struct Declared {
        qint64 cars = 0, units = 0;
    };
    QMap<qint64, Declared> m_declared;

    // The declaration grown by that many cars and units, and the taxpayer
    // assessed again.
    void assess(qint64 id, qint64 moreCars, qint64 moreUnits)
    {
        Declared &d = m_declared[id];
        d.cars += moreCars;
        d.units += moreUnits;
        setPage(id, "Pag5.dbf", {QStringLiteral("AUTO2=%1").arg(d.cars)});
        setPage(id, "Pag7.dbf", {QStringLiteral("LIN3=%1").arg(d.units)});
        EXPECT_TRUE(reg::TaxpayerAssessment().AssessTaxpayer(id, false).assessed());
    }

    static qint64 owed(qint64 id)
    {
        PaymentSession s;
        EXPECT_TRUE(s.Open(id, Today));
        return s.TotalDue();
    }

    // One workstation's operation: `read` when it is chosen (the window's
    // lists, the dialog's row), `write` later. `write` says what the window
    // owes more if it was written, or nullopt when it was refused.
    struct Operation {
        QString what;
        std::function<std::optional<qint64>()> write;
    };

    // Every document written, with what it took, by IDCHIT.
    QMap<qint64, qint64> m_took;

    // The payment window: amounts typed on random rows, all of one sign.
    std::optional<Operation> collection(qint64 id, bool increases)
    {
        auto s = std::make_shared<PaymentSession>();
        if (!s->Open(id, Today)) return std::nullopt;
        const bool back = chance(15);
        for (Grid g : {Grid::MainTaxes, Grid::Fees, Grid::Debits})
            for (int r = 0; r < s->rowCount(g); ++r) {
                const qint64 due = s->total(g, r);
                if (back) {
                    // A payment order: a credit given back whole.
                    if (due < 0 && chance(60)) s->SetPaid(g, r, due);
                    continue;
                }
                if (due <= 0 || !chance(60)) continue;
                const bool bears = increases && g == Grid::MainTaxes
                                   && (s->mainTaxes()[r].rec.dator > 0 || s->mainTaxes()[r].rec.major > 0);
                const int way = int(random() % 3);
                if (bears || way == 0) s->SetPaid(g, r, due);
                else if (way == 1) s->SetPaid(g, r, pick(1, due));
                else s->SetPaid(g, r, due + pick(1, 30));
            }
        const qint64 typed = s->SumPaidAmounts();
        auto op = std::make_shared<CollectionOperation>(*s);
        if (!op->Prepare().isEmpty()) return std::nullopt;
        return Operation{QStringLiteral("collect %1").arg(typed), [this, s, op, typed]() -> std::optional<qint64> {
                             WrittenDocument w;
                             if (op->Write({QStringLiteral("CHITANTA"), 0, Today, QStringLiteral("PLATITOR")}, w)
                                 != CollectionOperation::Outcome::Written)
                                 return std::nullopt;
                             m_took[w.idchit] = typed;
                             return -typed;
                         }};
    }

    // The history: the taxpayer's latest live document, or one without a debt.
    std::optional<Operation> cancellation(qint64 id)
    {
        const bool withoutDebt = chance(20);
        auto h = std::make_shared<ReceiptHistory>(withoutDebt ? std::nullopt : std::optional<qint64>(id));
        h->Load();
        std::optional<HistoryDocument> last;
        for (const HistoryDocument &d : h->Documents())
            if (!d.cancelled() && (!last || d.idanul > last->idanul || withoutDebt)) last = d;
        if (!last) return std::nullopt;
        const HistoryDocument doc = *last;
        return Operation{QStringLiteral("cancel %1").arg(doc.idchit),
                         [this, h, doc, withoutDebt]() -> std::optional<qint64> {
                             if (!h->Cancel(doc, QStringLiteral("10")).none()) return std::nullopt;
                             return withoutDebt ? 0 : m_took.value(doc.idchit);
                         }};
    }

    // The register page's dialog of a manual line: changed or removed.
    std::optional<Operation> lineChange(qint64 id)
    {
        const QVector<records::DebtRow> lines = reg::ManualTaxStore::lines(id);
        if (lines.isEmpty()) return std::nullopt;
        const records::DebtRow read = lines[int(random() % lines.size())];
        const qint64 was = read.suma + read.rest - read.reduc;
        if (chance(35)) {
            if (read.collected()) return std::nullopt; // the page refuses it at once
            return Operation{QStringLiteral("remove line %1").arg(read.iddat), [read, was]() -> std::optional<qint64> {
                                 try {
                                     EXPECT_TRUE(reg::ManualTaxStore::remove(read));
                                 } catch (const core::ChangedRows &) {
                                     return std::nullopt;
                                 } catch (const core::HeldByDocument &) {
                                     return std::nullopt; // a receipt not cancelled paid on it
                                 }
                                 return -was;
                             }};
        }
        reg::ManualTaxInput in{read.dindata, read.grupa, read.nr.value_or(0), read.docjus, pick(-20, 150),
                               pick(0, 80),  0};
        in.reduc = in.suma > 0 && chance(20) ? pick(0, in.suma / 5) : 0;
        const qint64 now = in.suma + in.rest - in.reduc;
        return Operation{QStringLiteral("change line %1 %2 -> %3").arg(read.iddat).arg(was).arg(now),
                         [read, in, was, now]() -> std::optional<qint64> {
                             try {
                                 reg::ManualTaxStore::change(read, in);
                             } catch (const core::ChangedRows &) {
                                 return std::nullopt;
                             }
                             return now - was;
                         }};
    }

    // The dialog of an in-year debit: changed or removed.
    std::optional<Operation> debitChange(qint64 id)
    {
        const QVector<records::DebitRow> debits = reg::DebitStore::debits(id);
        if (debits.isEmpty()) return std::nullopt;
        const records::DebitRow read = debits[int(random() % debits.size())];
        if (chance(35)) {
            if (!reg::DebitStore::deletable(read)) return std::nullopt;
            return Operation{QStringLiteral("remove debit %1").arg(read.iddeb), [read]() -> std::optional<qint64> {
                                 try {
                                     reg::DebitStore::remove(read);
                                 } catch (const core::ChangedRows &) {
                                     return std::nullopt;
                                 } catch (const core::HeldByDocument &) {
                                     return std::nullopt; // a receipt not cancelled paid on it
                                 }
                                 return -read.sumac;
                             }};
        }
        records::DebitRow changed = read;
        changed.sumaini = read.sumaini < 0 ? -pick(1, 60) : pick(1, 200);
        return Operation{
            QStringLiteral("change debit %1 %2 -> %3").arg(read.iddeb).arg(read.sumaini).arg(changed.sumaini),
            [read, changed]() -> std::optional<qint64> {
                try {
                    reg::DebitStore::change(read, changed);
                } catch (const core::ChangedRows &) {
                    return std::nullopt;
                }
                // What is owed on it moves as its amount does.
                return changed.sumaini - read.sumaini;
            }};
    }

    // The administrator's grid ("Verificari / Modificari manuale"): a cell
    // of a fee line (SUMA, REST or REDUC) or of a balance (MAJOR) typed when
    // read, posted when written. What the window owes moves as the cell
    // does: a line owes SUMA + REST - REDUC, a balance its MAJOR when
    // increases are due. A line collected on stays so (SUMA2 and RESTINI
    // tell it): one that looked not collected could be removed at the
    // register while a receipt holds it, and its cancellation would have
    // no line to give back to.
    std::optional<Operation> gridEdit(qint64 id, bool increases)
    {
        const bool line = chance(60);
        const QVector<db::Value> mine{db::Value::fromNumber(double(id))};
        QString column;
        // The window owes `owes` times what the cell moves.
        qint64 row = 0, was = 0, typed = 0, owes = 1;
        if (line) {
            // The fee lines: an assessed main tax's lines are owed through its balance.
            QVector<records::DebtRow> lines;
            for (const records::DebtRow &d :
                 records::select<records::DebtRow>(core::dataFile<records::DebtRow>(), QStringLiteral("IDGOS=?"), mine))
                if (!taxes::MainTaxGroups().contains(d.grupa)) lines << d;
            if (lines.isEmpty()) return std::nullopt;
            records::DebtRow d = lines[int(random() % lines.size())];
            const bool collected = d.collected();
            row = d.iddat;
            switch (random() % 3) {
            case 0: column = "SUMA", was = d.suma, typed = d.suma = pick(-20, 150); break;
            case 1: column = "REST", was = d.rest, typed = d.rest = pick(0, 80); break;
            default: column = "REDUC", was = d.reduc, typed = d.reduc = pick(0, 20), owes = -1; break;
            }
            if (collected && !d.collected()) return std::nullopt;
        } else {
            const QVector<records::BalanceRow> balances = records::select<records::BalanceRow>(
                core::dataFile<records::BalanceRow>(), QStringLiteral("IDGOS=?"), mine);
            if (balances.isEmpty()) return std::nullopt;
            const records::BalanceRow b = balances[int(random() % balances.size())];
            row = b.idres;
            column = "MAJOR", was = b.major, typed = pick(0, 40), owes = increases ? 1 : 0;
        }
        auto grid = std::make_shared<core::HandEditedMoneyTable>();
        grid->setTableName(core::dataFile(line ? "Datorii.dbf" : "SoldCalc.dbf"));
        grid->Open();
        if (!grid->Locate(line ? "IDDAT" : "IDRES", db::Value::fromNumber(double(row)))) return std::nullopt;
        grid->Edit();
        grid->FieldByName(column).SetAsInteger(typed);
        const qint64 more = owes * (typed - was);
        return Operation{QStringLiteral("grid %1 of %2: %3 -> %4").arg(column).arg(row).arg(was).arg(typed),
                         [grid, more]() -> std::optional<qint64> {
                             try {
                                 grid->Post();
                             } catch (const core::ChangedRows &) {
                                 return std::nullopt;
                             }
                             return more;
                         }};
    }

    // "Adauga o taxa/amenda" of the payment window.
    std::optional<Operation> feeAdded(qint64 id)
    {
        const qint64 suma = pick(0, 120), rest = pick(0, 50), reduc = suma > 0 && chance(20) ? pick(0, suma / 5) : 0;
        QVariantMap f{{"GRUPA", "Taxa salubrizare"},
                      {"DINDATA", QDate(2022, 3, 10)},
                      {"NR", "12"},
                      {"DOCJUS", "Decizia 12"},
                      {"SUMA", suma},
                      {"REST", rest},
                      {"REDUC", reduc}};
        return Operation{QStringLiteral("add fee %1").arg(suma + rest - reduc),
                         [id, f, suma, rest, reduc]() -> std::optional<qint64> {
                             PaymentSession s;
                             EXPECT_TRUE(s.Open(id, Today));
                             s.AddFee(f);
                             return suma + rest - reduc;
                         }};
    }

    // "Operatiuni fara debit": settles no debt of anyone.
    std::optional<Operation> withoutDebt()
    {
        const qint64 suma = pick(1, 90);
        return Operation{QStringLiteral("pay without a debt %1").arg(suma), [suma]() -> std::optional<qint64> {
                             PaymentWithoutDebt p;
                             EXPECT_TRUE(p.AddLine(QStringLiteral("Paza"), {}, suma).ok());
                             WithoutDebtDocument d;
                             d.type = OperationType::Cash;
                             d.date = Today;
                             d.holder = QStringLiteral("POPESCU ION");
                             d.payer = QStringLiteral("POPESCU ION");
                             d.street = QStringLiteral("Morii");
                             d.address = QStringLiteral("nr. 5");
                             EXPECT_TRUE(p.Check(d).ok());
                             p.Record(d);
                             return 0;
                         }};
    }

    // The cashier of another machine, on its own engine connection: a
    // collection on the first row of a list, or the cancellation of the
    // taxpayer's latest document.
    std::optional<Operation> otherMachine(qint64 id, bool increases)
    {
        if (chance(25))
            return Operation{QStringLiteral("other machine: cancel"), [this, id]() -> std::optional<qint64> {
                                 coltest::CashierDriver d(home.path(), QStringLiteral("GHISEU2"),
                                                          {QStringLiteral("--cancel-last"), QString::number(id)});
                                 const QStringList out = d.finish().value(0).split(' ');
                                 if (out.value(0) != QLatin1String("cancelled")) return std::nullopt;
                                 return m_took.value(out.value(2).toLongLong());
                             }};
        PaymentSession s;
        if (!s.Open(id, Today)) return std::nullopt;
        QVector<Grid> grids;
        for (Grid g : {Grid::MainTaxes, Grid::Fees, Grid::Debits})
            if (s.rowCount(g) > 0) grids << g;
        if (grids.isEmpty()) return std::nullopt;
        const Grid g = grids[int(random() % grids.size())];
        const qint64 due = s.total(g, 0);
        const bool bears =
            increases && g == Grid::MainTaxes && (s.mainTaxes()[0].rec.dator > 0 || s.mainTaxes()[0].rec.major > 0);
        if (bears && due <= 0) return std::nullopt;
        const qint64 amount = bears ? due : pick(1, std::max<qint64>(due, 1) + 30);
        const QString grid = g == Grid::Fees     ? QStringLiteral("fees")
                             : g == Grid::Debits ? QStringLiteral("debits")
                                                 : QStringLiteral("main");
        return Operation{QStringLiteral("other machine: collect %1 on %2").arg(amount).arg(grid),
                         [this, id, amount, grid]() -> std::optional<qint64> {
                             coltest::CashierDriver d(home.path(), QStringLiteral("GHISEU2"),
                                                      {QStringLiteral("--collect"), QString::number(id),
                                                       QString::number(amount), QStringLiteral("--grid"), grid});
                             const QStringList out = d.finish().value(0).split(' ');
                             if (out.value(0) != QLatin1String("written")) return std::nullopt;
                             m_took[out.value(2).toLongLong()] = amount;
                             return -amount;
                         }};
    }

    // The register: the declaration grown (cars, units of the sanitation
    // fee) and the taxpayer assessed again. The window owes then what the
    // new assessment makes owed, taken as it shows it.
    std::optional<Operation> assessment(qint64 id)
    {
        if (!m_declared.contains(id)) return std::nullopt;
        const qint64 cars = pick(0, 1), units = pick(0, 2);
        return Operation{QStringLiteral("assess %1 more cars, %2 more fee units").arg(cars).arg(units),
                         [this, id, cars, units]() -> std::optional<qint64> {
                             const qint64 before = owed(id);
                             assess(id, cars, units);
                             return owed(id) - before;
                         }};
    }

    std::optional<Operation> randomOperation(qint64 id, bool increases)
    {
        switch (random() % 9) {
        case 0:
        case 1: return collection(id, increases);
        case 2: return cancellation(id);
        case 3: return lineChange(id);
        case 4: return debitChange(id);
        case 5: return feeAdded(id);
        case 6: return gridEdit(id, increases);
        case 7: return assessment(id);
        default: return withoutDebt();
        }
    }
};

} // namespace

// BIRLOVA_MONEY_CASES runs more cases than the suite does (a longer search).
TEST_F(MoneyConservationTest, WhatTheWindowOwesMovesOnlyByWhatTheOperationsDid)
{
    const int cases =
        qEnvironmentVariableIsSet("BIRLOVA_MONEY_CASES") ? qEnvironmentVariableIntValue("BIRLOVA_MONEY_CASES") : kCases;
    int steps = 0, written = 0, refused = 0, others = 0, grids = 0, assessments = 0;
    for (int c = 0; c < cases; ++c) {
        random.seed(20220310u + unsigned(c));
        bool increases = false;
        const qint64 id = randomTaxpayer(increases);
        qint64 expected = owed(id);
        // Two workstations, each with its operation read and not yet written.
        std::optional<Operation> pending[2];
        QStringList trail;
        for (int step = 0; step < kSteps && !HasFailure(); ++step) {
            ++steps;
            if (chance(12)) {
                // The other machine's operation, read and written at once.
                const std::optional<Operation> op = otherMachine(id, increases);
                if (!op) continue;
                const std::optional<qint64> more = op->write();
                (more ? written : refused) += 1;
                ++others;
                trail << QStringLiteral("%1 (%2)").arg(op->what,
                                                       more ? QString::number(*more) : QStringLiteral("refused"));
                if (more) expected += *more;
                ASSERT_EQ(owed(id), expected) << "case " << c << "\n  " << trail.join("\n  ").toStdString();
                continue;
            }
            const int w = int(random() % 2);
            if (!pending[w] || chance(30)) {
                pending[w] = randomOperation(id, increases);
                if (pending[w]) trail << QStringLiteral("%1 reads: %2").arg(w + 1).arg(pending[w]->what);
                continue;
            }
            const Operation op = *pending[w];
            pending[w].reset();
            std::optional<qint64> more;
            try {
                more = op.write();
            } catch (const RowsBusy &) {
                more.reset();
            }
            (more ? written : refused) += 1;
            if (more && op.what.startsWith(QLatin1String("grid"))) ++grids;
            if (more && op.what.startsWith(QLatin1String("assess"))) ++assessments;
            trail << QStringLiteral("%1 writes: %2 (%3)")
                         .arg(w + 1)
                         .arg(op.what, more ? QStringLiteral("%1").arg(*more) : QStringLiteral("refused"));
            if (more) expected += *more;
            ASSERT_EQ(owed(id), expected) << "case " << c << "\n  " << trail.join("\n  ").toStdString();
        }
    }
    // The rule was tried on writes and refusals both.
    EXPECT_GT(written, cases * kSteps / 5);
    EXPECT_GT(refused, 0);
    EXPECT_GT(others, 0);
    EXPECT_GT(grids, 0);
    EXPECT_GT(assessments, 0);
    std::printf(
        "%d cases, %d steps: %d operations written (%d in the administrator's grid, %d assessments), %d refused; %d "
        "operations by another machine\n",
        cases, steps, written, grids, assessments, refused, others);
}
