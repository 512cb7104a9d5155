// The list of cancelled documents.
#include "collections/receipts/CancelledDocuments.h"
#include "core/AppState.h"
#include "data/records/RowIO.h"
#include <QMap>
#include <algorithm>

namespace collections {

QString CancelledDocumentText(const records::CancelledLine &l)
{
    const QString kind = l.tip == QLatin1String("C")   ? QStringLiteral("Chit.")
                         : l.tip == QLatin1String("N") ? QStringLiteral("N.C.")
                         : l.tip == QLatin1String("O") ? QStringLiteral("O.P.")
                                                       : l.tip;
    // The parts join without a space after the kind, so TIP "N", series "AB" and number 7 start as
    // "N.C.AB nr.7". A line without a number keeps the bare " nr.", and an invalid date leaves
    // nothing after the slash.
    return kind + l.seria.trimmed() + QStringLiteral(" nr.") + (l.nr ? QString::number(*l.nr) : QString())
           + QStringLiteral(" / ") + l.datai.toString(QStringLiteral("dd.MM.yyyy"));
}

void CancelledDocuments::Load()
{
    m_lines = records::select<records::CancelledLine>(core::dataFile<records::CancelledLine>());
    // Grouped by IDCHIT, TIP, SERIA, NR, DATAI, SATUL, ROL, NUMEP, INCANUME.
    QMap<QStringList, CancelledDocument> groups;
    for (const records::CancelledLine &l : m_lines) {
        // One row stands for lines equal in all nine values, so lines of one IDCHIT that differ
        // in, say, the holder make two rows. A missing number keys as empty text and stays apart
        // from number 0.
        const QStringList key{QString::number(l.idchit),
                              l.tip,
                              l.seria,
                              l.nr ? QString::number(*l.nr) : QString(),
                              l.datai.toString(Qt::ISODate),
                              l.satul,
                              l.rol,
                              l.nume,
                              l.incanume};
        auto it = groups.find(key);
        if (it == groups.end())
            it = groups.insert(key,
                               {l.idchit, l.rol, l.satul, CancelledDocumentText(l), l.nume, l.incanume, l.datai, 0});
        it->suma += l.total;
    }
    // The map hands the groups back in text order of the key, where IDCHIT "10" comes before "9";
    // the sort puts them by date, then by IDCHIT as a number.
    m_docs = groups.values().toVector();
    std::stable_sort(m_docs.begin(), m_docs.end(), [](const CancelledDocument &a, const CancelledDocument &b) {
        return a.datai != b.datai ? a.datai < b.datai : a.idchit < b.idchit;
    });
}

QVector<records::CancelledLine> CancelledDocuments::LinesOf(qint64 idchit) const
{
    QVector<records::CancelledLine> out;
    for (const records::CancelledLine &l : m_lines)
        if (l.idchit == idchit) out.append(l);
    return out;
}

void CancelledDocuments::SortBy(const QString &column)
{
    const QString c = column.trimmed().toUpper();
    // DOCJUS and any unknown column end in the document text. These columns compare as text, so
    // roll "10" comes before "9"; SUMA alone compares as a number.
    auto text = [&](const CancelledDocument &d) -> const QString & {
        if (c == QLatin1String("SATUL")) return d.satul;
        if (c == QLatin1String("ROL")) return d.rol;
        if (c == QLatin1String("NUMEP")) return d.numep;
        if (c == QLatin1String("INCANUME")) return d.incanume;
        return d.docjus;
    };
    std::stable_sort(m_docs.begin(), m_docs.end(), [&](const CancelledDocument &a, const CancelledDocument &b) {
        if (c == QLatin1String("SUMA")) return a.suma < b.suma;
        return text(a) < text(b);
    });
}

} // namespace collections
