// The roll account sheet's raw lines and display rows.
#include "taxes/RollSheet.h"
#include "core/AppState.h"
#include "core/Computation.h"
#include <algorithm>

namespace taxes {

namespace {

// Turns one taxpayer's balances, debts, debits and documents into the rows of an account sheet, in
// two passes. RollRawLines writes unsorted lines whose LINIA ranks them inside a tax group.
// RollDisplayRows sorts them, keeps a running balance per group, adds the opening rows a group
// lacks and puts blank rows between groups. Both passes must agree on the ranks: 1 and 2 fill the
// opening rows, higher ones follow.
QString day(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
QString nr(const std::optional<qint64> &n) { return n ? QString::number(*n) : QString(); }

} // namespace

QVector<RollRawLine> RollRawLines(const RollInputs &in)
{
    QVector<RollRawLine> out;
    const QDate yearStart(in.fiscalYear, 1, 1);
    const QString yearDebit = QStringLiteral("Debit ") + QString::number(in.fiscalYear);
    auto line = [&](const QDate &d, const QString &grupa, int linia, const QString &text, qint64 debit, qint64 credit,
                    qint64 sold, qint64 major) {
        out.append({d, core::TaxKindIndex(grupa), linia, grupa.toUpper(), text, debit, credit, sold, major});
    };
    for (const RollInputs::Balance &b : in.balances)
        line(yearStart, b.grupa, 1, QStringLiteral("L.R. / L.P."), b.sold, 0, b.sold, in.noIncrease ? 0 : b.penal);

    // A working copy: an exemption shown beside a debt is zeroed here, and what is still above 0
    // after the loop gets lines of its own.
    std::array<qint64, 4> exemption = in.exemption;
    bool anyFines = false;
    for (const RollInputs::Debt &d : in.debts) {
        const int k = core::TaxKindIndex(d.grupa);
        anyFines = anyFines || d.grupa.toUpper() == QLatin1String("AMENZI");
        const QString dated = nr(d.nr) + QStringLiteral("/") + day(d.dindata);
        if (k == 5) {
            if (d.ts2 != 0)
                line(d.dindata, d.grupa, 2, (d.ts2 < 0 ? QStringLiteral("BS ") : QStringLiteral("BD ")) + dated,
                     d.ts2 >= 0 ? d.ts2 : 0, d.ts2 < 0 ? -d.ts2 : 0, d.ts2, 0);
            if (d.treduc > 0) line(d.dindata, d.grupa, 2, QStringLiteral("BS ") + dated, -d.treduc, 0, -d.treduc, 0);
            if (d.tres != 0) line(d.dindata, d.grupa, 1, QStringLiteral("L.R./L.P."), d.tres, 0, d.tres, 0);
        } else {
            const QString text = d.docjus.trimmed().isEmpty() ? yearDebit : d.docjus;
            qint64 &ex = exemption[k - 1];
            line(d.dindata, d.grupa, 2, text, d.ts2 + ex, 0, d.ts2 + ex, 0);
            if (ex > 0) {
                line(d.dindata, d.grupa, 3, QStringLiteral("B.S. vet."), -ex, 0, 0, 0);
                ex = 0; // shown once
            }
        }
    }
    // Without a debt for fines, a zero line still makes that group appear on the sheet.
    if (!anyFines) out.append({in.today, 5, 1, QStringLiteral("AMENZI"), QStringLiteral("L.R. / L.P."), 0, 0, 0, 0});
    for (int k = 0; k < 4; ++k)
        if (exemption[k] > 0) {
            line(yearStart, core::TaxKindNames[k], 2, yearDebit, exemption[k], 0, exemption[k], 0);
            line(yearStart, core::TaxKindNames[k], 3, QStringLiteral("B.S. vet."), -exemption[k], 0, 0, 0);
        }
    for (const RollInputs::Debit &d : in.debits)
        line(d.dindata, d.grupa, 3,
             (d.sumaini < 0 ? QStringLiteral("BS ") : QStringLiteral("BD ")) + nr(d.nr) + QStringLiteral("/")
                 + day(d.dindata),
             d.sumaini, 0, 0, 0);
    // One counter over all groups: numbers may have gaps inside a group, but the sort keeps its
    // documents in input order, after the schedules and debits.
    int linia = 4;
    for (const RollInputs::Document &c : in.documents) {
        const QString kind = c.tip == QLatin1String("C") || c.tip.isEmpty() ? QStringLiteral("Chit.")
                             : c.tip == QLatin1String("N")                  ? QStringLiteral("N.C.")
                             : c.tip == QLatin1String("O")                  ? QStringLiteral("O.P.")
                             : c.tip == QLatin1String("V")                  ? QStringLiteral("Viram.")
                                                                            : c.tip;
        qint64 credit = c.total - c.reducere, major = c.penalita;
        if (in.noIncrease) {
            credit += major;
            major = 0;
        }
        // The reduction comes as a negative debit, so the balance falls by the whole TOTAL: 100
        // with 10 reduced gives debit -10 and credit 90. The prefix is tested before line()
        // upper-cases the group.
        const qint64 debit = c.reducere > 0 && c.grupa.startsWith(QLatin1String("Impozit")) ? -c.reducere : 0;
        line(c.datai, c.grupa, linia++, kind + nr(c.nr) + QStringLiteral("/") + day(c.datai), debit, credit, 0, major);
    }
    return out;
}

QVector<RollDisplayRow> RollDisplayRows(QVector<RollRawLine> raw, int fiscalYear)
{
    // LINIA ranks before the date, so the loop below meets a group's opening lines first; ties
    // keep their input order.
    std::stable_sort(raw.begin(), raw.end(), [](const RollRawLine &a, const RollRawLine &b) {
        if (a.nrcrt != b.nrcrt) return a.nrcrt < b.nrcrt;
        if (a.grupa != b.grupa) return a.grupa < b.grupa;
        if (a.linia != b.linia) return a.linia < b.linia;
        return a.dindata < b.dindata;
    });
    QVector<RollDisplayRow> out;
    qint64 d = 0, c = 0, b = 0, m = 0;
    int e = 0;
    const RollRawLine *group = nullptr;
    QDate at;
    auto add = [&](int linia, const QString &text) {
        RollDisplayRow r{at, group->nrcrt, linia, group->grupa, text, {}, {}, {}, {}};
        if (!text.trimmed().isEmpty()) {
            r.debit = QString::number(d);
            r.credit = QString::number(c);
            r.sold = QString::number(b);
            r.major = QString::number(m);
        }
        out.append(r);
    };
    auto assessedOrFines = [](const RollRawLine &g) { return g.nrcrt <= 4 || g.grupa == QLatin1String("AMENZI"); };
    for (const RollRawLine &l : raw) {
        at = l.dindata;
        // Kind 5 holds many groups, so the name is compared too. The closing rows must come before
        // group moves on, because add() reads through it; the last group gets none.
        if (!group || l.nrcrt != group->nrcrt || l.grupa != group->grupa) {
            if (group) {
                add(e, QStringLiteral(" "));
                if (assessedOrFines(*group)) {
                    add(e + 1, QStringLiteral(" "));
                    add(e + 2, QStringLiteral(" "));
                }
            }
            group = &l;
            e = 1;
            d = c = b = m = 0;
        }
        if (l.grupa == QLatin1String("AMENZI") && e == 2) e = 3;
        // A group that starts with a later line first gets the rows it lacks: a single document of
        // 50 gives a zero row 1, a zero "Debit" row 2, then row 3 with balance -50.
        if (e == 1 && l.linia > 1) {
            add(1, QStringLiteral("L.R./L.P."));
            e = 2;
        }
        if (e == 2 && l.linia > 2) {
            // b is not reset: the balance brought forward must carry on through the added row.
            d = c = m = 0;
            add(2, QStringLiteral("Debit ") + QString::number(fiscalYear));
            e = 3;
        }
        if (e == 1) {
            d = l.debit;
            c = 0;
            b = l.sold;
            m = l.major;
            add(1, l.docjus);
            e = 2;
        } else if (e == 2) {
            // A fee's negative debit comes as a credit: it lowers the balance.
            d = l.debit;
            c = l.credit;
            b += l.debit - l.credit;
            m = 0;
            add(2, l.docjus);
            e = 3;
        } else {
            d = l.debit;
            c = l.credit;
            m = l.major;
            b += l.debit - l.credit;
            add(e, l.docjus);
            ++e;
        }
    }
    return out;
}

} // namespace taxes
