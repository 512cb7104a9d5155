// The document's types, series and the change of a row's split.
#include "collections/payment/CollectionDocument.h"
#include <algorithm>

namespace collections {

qint64 CollectionDocument::total() const
{
    qint64 t = 0;
    for (const DocumentRow &r : rows) t += r.total();
    return t;
}

QStringList CollectionDocument::Types() const
{
    switch (kind) {
    case taxes::DocumentKind::PaymentOrder: return {QStringLiteral("Ordin de plata")};
    case taxes::DocumentKind::Note: return {QStringLiteral("Nota contabila")};
    case taxes::DocumentKind::Receipt: break;
    }
    return {QStringLiteral("CHITANTA"), QStringLiteral("VIRAMENT"), QStringLiteral("CARD BANCAR"), OnlinePaymentLabel};
}

QString CollectionDocument::SeriesFor(const QString &type) const
{
    if (kind != taxes::DocumentKind::Receipt) return QStringLiteral("-");
    if (type == QLatin1String("VIRAMENT")) return QStringLiteral("O.P.");
    if (type == QLatin1String("CARD BANCAR")) return QStringLiteral("CARD BANCA");
    if (type == OnlinePaymentLabel) return OnlinePaymentLabel;
    return series;
}

qint64 CollectionDocument::owedCredit(const BalanceWork &b) { return std::max<qint64>(-b.depoz0, 0); }

BalanceWork *CollectionDocument::balanceOf(const QString &group)
{
    for (BalanceWork &b : balances)
        if (b.now.grupa == group) return &b;
    return nullptr;
}

const BalanceWork *CollectionDocument::balanceOf(const QString &group) const
{
    return const_cast<CollectionDocument *>(this)->balanceOf(group);
}

QString CollectionDocument::SplitRefusal(int row, const Split &s) const
{
    const DocumentRow &r = rows[row];
    if (s.total() != r.total())
        return QStringLiteral("Suma totala incasata trebuie sa fie %1!\r\nAcum aveti suma %2. Mai studiati problema...")
            .arg(r.total())
            .arg(s.total());
    const BalanceWork *b = balanceOf(r.grupa);
    if (!b) return {};
    // The balance row's columns become REST0 − Curent, DATOR0 − Restanta,
    // MAJOR0 − Majorest and DEPOZ0 + Depozit: none may go below 0, or the
    // receipt would show money that no balance received. A DEPOZ0 below 0
    // (a credit given back beyond what it was) is owed with the arrears:
    // Restanta beyond DATOR0 pays it, and it may only rise.
    if (s.curent > b->rest0)
        return QStringLiteral("Curent %1 este mai mare decat restul de plata %2!").arg(s.curent).arg(b->rest0);
    const qint64 arrears = b->dator0 + owedCredit(*b);
    if (s.restanta > arrears)
        return QStringLiteral("Ramasita %1 este mai mare decat ramasita datorata %2!").arg(s.restanta).arg(arrears);
    if (s.majorest > b->major0)
        return QStringLiteral("Majorarea %1 este mai mare decat majorarile inregistrate %2!")
            .arg(s.majorest)
            .arg(b->major0);
    if (s.depozit < 0 && b->depoz0 + s.depozit < 0)
        return QStringLiteral("Din plusuri nu se pot lua %1, sunt doar %2!").arg(-s.depozit).arg(b->depoz0);
    return {};
}

void CollectionDocument::ApplySplit(int row, const Split &s)
{
    DocumentRow &r = rows[row];
    r.restanta = s.restanta;
    r.majorest = s.majorest;
    r.depozit = s.depozit;
    r.curent = s.curent;
    r.reducere = s.reducere;
    r.major = s.major;
    if (BalanceWork *b = balanceOf(r.grupa)) {
        // The arrears first, then a credit given back beyond what it was.
        const qint64 onCredit = std::clamp<qint64>(s.restanta - std::max<qint64>(b->dator0, 0), 0, owedCredit(*b));
        const qint64 depoz = b->depoz0 + onCredit;
        b->now.rest = std::max<qint64>(b->rest0 - s.curent, 0);
        b->now.dator = std::max<qint64>(b->dator0 - (s.restanta - onCredit), 0);
        b->now.depoz = std::max<qint64>(depoz + s.depozit, std::min<qint64>(depoz, 0));
        b->now.major = std::max<qint64>(b->major0 - s.majorest, 0);
    }
}

} // namespace collections
