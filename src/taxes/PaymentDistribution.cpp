// The rules of the distribution of a payment, row by row.
#include "taxes/PaymentDistribution.h"
#include <algorithm>

namespace taxes {

namespace {

qint64 increase(qint64 lei, const QDate &due, const DueContext &ctx)
{
    return IncreaseDue(lei, due, ctx.at, ctx.fiscalYear, ctx.noIncrease);
}

QString wordFor(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Note: return QStringLiteral("NC");
    case DocumentKind::PaymentOrder: return QStringLiteral("OP");
    case DocumentKind::Receipt: break;
    }
    return QStringLiteral("CHITANTA");
}

// Collects a row's lines; an all-zero line is left out.
struct Lines {
    QVector<DocumentLine> out;
    QString grupa;
    void add(DocumentLine l, const QString &word, const QString &tip)
    {
        if (l.empty()) return;
        l.grupa = grupa;
        l.docjus = word;
        l.tip = tip;
        out.append(l);
    }
};

} // namespace

QString DocumentTypeLetter(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Note: return QStringLiteral("N");
    case DocumentKind::PaymentOrder: return QStringLiteral("O");
    case DocumentKind::Receipt: break;
    }
    return QStringLiteral("C");
}

QString KindRefusal(qint64 positive, qint64 negative)
{
    if (positive + negative == 0) return QStringLiteral("Nu aveti nimic operat!");
    if (positive > 0 && negative > 0 && positive != negative)
        return QStringLiteral("Nota contabila nu se inchide cu 0!");
    return {};
}

std::optional<DocumentKind> KindOfDocument(qint64 positive, qint64 negative)
{
    if (!KindRefusal(positive, negative).isEmpty()) return std::nullopt;
    if (positive > 0 && negative > 0) return DocumentKind::Note;
    if (negative > 0) return DocumentKind::PaymentOrder;
    return DocumentKind::Receipt;
}

qint64 ShareOf(qint64 a, qint64 b)
{
    if (b == 0) return 10000;
    return money::divRoundEven(__int128(a) * 10000, b);
}

qint64 AtShare(qint64 x, qint64 share) { return money::divRoundHalfAway(__int128(x) * share, 10000); }

QVector<DocumentLine> DistributeMainTax(const MainTaxDue &row, const DistributionContext &ctx, NewBalance &out)
{
    const DueContext &due = ctx.due;
    const QString letter = DocumentTypeLetter(ctx.kind);
    Lines lines;
    lines.grupa = row.rec.grupa;

    qint64 a = row.achitat;
    qint64 b = row.red1;
    // Money paid beyond what a column owes is taken as credit, as the
    // window takes it (NettedBalance).
    const records::BalanceRow n = NettedBalance(row.rec, due.noIncrease);
    qint64 rest = n.rest, dator = n.dator, depoz = n.depoz;
    // An exempted row owes no current tax in the window, whatever its REST:
    // its REST takes neither the credit nor a payment.
    const bool exempted = row.rec.scutire != 0;
    // A taxpayer without increases: the recorded ones are ignored as the
    // grids ignore them, and stay on the balance.
    qint64 major = due.noIncrease ? 0 : n.major;

    out.setOffBonus = 0;
    out.setOffDator = 0;
    out.setOffMajor = 0;
    auto finish = [&] {
        out.idres = row.rec.idres;
        out.grupa = row.rec.grupa;
        out.suma = row.rec.suma;
        out.rest = rest;
        out.reduc = row.rec.reduc;
        out.dator = dator;
        out.depoz = depoz;
        out.major = due.noIncrease ? row.rec.major : major;
        return lines.out;
    };

    // 1. The bonus of a note.
    if (ctx.kind == DocumentKind::Note && a > 0)
        b = ctx.anyDebitPaid ? money::divRoundHalfAway(__int128(row.rec.suma - a) * ctx.bonusPercent.raw(),
                                                       __int128(100) * Currency::Scale)
                             : 0;

    // 2. The credit first.
    if (depoz > 0) {
        const qint64 r = dator + major;
        if (r > 0) {
            if (depoz >= r) {
                depoz -= r;
                out.setOffDator = dator;
                out.setOffMajor = major;
                dator = 0;
                major = 0;
            } else {
                // Too small for both: the arrears first, then the increases.
                const qint64 onDebt = std::min(depoz, std::max<qint64>(dator, 0));
                dator -= onDebt;
                depoz -= onDebt;
                const qint64 onIncrease = std::min(depoz, std::max<qint64>(major, 0));
                major -= onIncrease;
                depoz -= onIncrease;
                out.setOffDator = onDebt;
                out.setOffMajor = onIncrease;
            }
        }
        if (depoz > 0 && rest > 0 && !exempted) {
            const qint64 s = rest - b;
            if (s > depoz) {
                rest -= depoz;
                depoz = 0;
            } else {
                depoz -= s;
                rest = 0;
                out.setOffBonus = std::max<qint64>(b, 0);
            }
        }
    }

    // 3. An amount on a row still in credit goes into the credit.
    if (depoz > 0 && a != 0) {
        DocumentLine l;
        l.depozit = a;
        QString tip;
        if (a > 0) tip = ctx.kind == DocumentKind::Note ? QStringLiteral("N") : QStringLiteral("C");
        else tip = ctx.kind == DocumentKind::PaymentOrder ? QStringLiteral("O") : QStringLiteral("N");
        lines.add(l, a > 0 ? QStringLiteral("CHITANTA") : QStringLiteral("NC"), tip);
        depoz += a;
        return finish();
    }
    // 4.
    if (a == 0) return finish();
    // 5. Taken away in a note. The row has no credit here; a DEPOZ below
    // 0 (a credit given back beyond what it was) stays owed.
    if (a < 0 && ctx.kind == DocumentKind::Note) {
        DocumentLine l;
        l.depozit = a;
        lines.add(l, QStringLiteral("NC"), QStringLiteral("N"));
        rest += -a;
        return finish();
    }

    // 6. Arrears, then the current year, then the credit.
    const QString word = QStringLiteral("CHITANTA");
    auto add = [&](const DocumentLine &l) { lines.add(l, word, letter); };
    {
        qint64 r = dator + major;
        const qint64 i = dator > 0 ? increase(dator, due.arrearsDue(), due) : 0;
        r += i;
        if (r > 0) {
            DocumentLine l;
            if (a >= r) {
                l.restanta = dator;
                l.majorest = major;
                l.major = i;
                a -= r;
                dator = 0;
                major = 0;
            } else {
                const qint64 s = ShareOf(a, r);
                l.restanta = AtShare(dator, s);
                l.majorest = AtShare(major, s);
                l.major = a - l.majorest - l.restanta;
                a = 0;
                major -= l.majorest;
                dator -= l.restanta;
            }
            add(l);
        }
    }
    // A credit given back beyond what it was (a DEPOZ below 0) is owed
    // with the arrears, as the window shows it, and bears no increase; its
    // payment is on the line's arrears, as the window and the receipt say.
    if (a > 0 && depoz < 0) {
        DocumentLine l;
        l.restanta = std::min(a, -depoz);
        a -= l.restanta;
        depoz += l.restanta;
        add(l);
    }
    if (a > 0 && rest > 0 && !exempted) {
        const Instalments parts = UnpaidInstalments(row.rec.suma, rest);
        const qint64 f = parts.first, s2 = parts.second;
        if (due.at <= due.firstDue()) {
            DocumentLine l;
            if (a >= rest - b) {
                l.curent = rest;
                l.reducere = b;
                l.depozit = a - rest + b;
                rest = 0;
                depoz += l.depozit;
            } else {
                l.curent = a;
                rest -= a;
            }
            add(l);
            return finish();
        }
        if (due.at <= due.secondDue()) {
            const qint64 i = increase(f, due.firstDue(), due);
            const qint64 r = rest + i;
            DocumentLine l;
            if (a >= r) {
                l.curent = rest;
                l.major = i;
                l.depozit = a - r;
                rest = 0;
                depoz += l.depozit;
            } else {
                const qint64 s = a >= f + i ? 10000 : ShareOf(a, f + i);
                l.major = AtShare(i, s);
                l.curent = a - l.major;
                rest -= l.curent;
            }
            add(l);
            return finish();
        }
        // After the second due date: each instalment with its increase.
        bool ended = false;
        auto instalment = [&](qint64 part, const QDate &partDue) {
            const qint64 i = part > 0 ? increase(part, partDue, due) : 0;
            const qint64 r = part + i;
            DocumentLine l;
            if (a >= r) {
                l.curent = part;
                l.major = i;
                a -= r;
                rest -= part;
            } else {
                const qint64 s = ShareOf(a, r);
                l.major = AtShare(i, s);
                l.curent = a - l.major;
                rest -= l.curent;
                a = 0;
                ended = true;
            }
            add(l);
        };
        instalment(f, due.firstDue());
        if (ended) return finish();
        if (s2 > 0) {
            instalment(s2, due.secondDue());
            if (ended) return finish();
        }
    }
    if (a > 0) {
        DocumentLine l;
        l.depozit = a;
        add(l);
        depoz += a;
    }
    return finish();
}

FeeResult DistributeFee(const FeeDue &row, const DistributionContext &ctx)
{
    FeeResult res;
    DocumentLine &l = res.line;
    l.grupa = row.rec.grupa;
    l.docjus = wordFor(ctx.kind);
    l.denum = row.rec.docjus;
    l.tip = DocumentTypeLetter(ctx.kind);
    const qint64 a = row.achitat;
    qint64 suma = row.rec.suma, rest = row.rec.rest;
    const qint64 d = a - rest;
    if (d >= 0) {
        // Arrears covered. A note that pays exactly the arrears takes
        // nothing of the current amount, so that the note sums to 0.
        l.restanta = rest;
        rest = 0;
    } else {
        if (a >= 0) l.restanta = a;
        else if (row.rec.reduc > 0) l.reducere = -a;
        else l.curent = a;
        if (ctx.kind == DocumentKind::Note && row.rec.rest <= 0) suma -= a;
        else rest -= a;
    }
    if (d > 0) {
        const qint64 z = d - suma;
        if (z >= 0) {
            l.curent = suma;
            l.depozit = z;
        } else {
            l.curent = d;
        }
        suma = -z;
    }
    res.suma = suma;
    res.rest = rest;
    return res;
}

DebitResult DistributeDebit(const DebitDue &row, const DistributionContext &ctx)
{
    DebitResult res;
    DocumentLine &l = res.line;
    l.grupa = row.rec.grupa;
    l.docjus = wordFor(ctx.kind);
    l.denum = row.rec.docjus;
    l.tip = DocumentTypeLetter(ctx.kind);
    const qint64 a = row.achitat;
    qint64 sumac = row.rec.sumac;
    const qint64 d = a - row.rec.sumac - row.major;
    if (d >= 0) {
        l.major = row.major;
        l.curent = a - row.major;
        sumac = -d;
    } else if (a >= 0) {
        const qint64 s = ShareOf(a, row.rec.sumac + row.major);
        const qint64 p = AtShare(row.rec.sumac, s);
        l.curent = p;
        l.major = a - p;
        sumac -= p;
    } else {
        l.curent = a;
        sumac -= a;
    }
    res.sumac = sumac;
    return res;
}

QVector<DocumentLine> GroupLines(const QVector<DocumentLine> &lines)
{
    QVector<DocumentLine> out;
    for (const DocumentLine &l : lines) {
        auto same = [&](const DocumentLine &g) { return g.grupa == l.grupa && g.denum == l.denum && g.tip == l.tip; };
        auto it = std::find_if(out.begin(), out.end(), same);
        if (it == out.end()) {
            out.append(l);
            continue;
        }
        it->restanta += l.restanta;
        it->majorest += l.majorest;
        it->depozit += l.depozit;
        it->curent += l.curent;
        it->major += l.major;
        it->reducere += l.reducere;
    }
    std::sort(out.begin(), out.end(), [](const DocumentLine &a, const DocumentLine &b) {
        if (a.denum != b.denum) return a.denum < b.denum;
        if (a.grupa != b.grupa) return a.grupa < b.grupa;
        return a.tip < b.tip;
    });
    return out;
}

} // namespace taxes
