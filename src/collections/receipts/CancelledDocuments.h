// The cancelled documents kept in ChitAnul.dbf: one row per document with
// its text ("Chit.AB nr.12 / 03.02.2021"), locality, roll, sum of its lines
// as they were, holder and cashier, ordered by date then IDCHIT; and the
// lines of one document.
#pragma once
#include "data/records/ChitAnul.h"
#include <QVector>

namespace collections {

struct CancelledDocument {
    qint64 idchit = 0;
    QString rol, satul, docjus, numep, incanume;
    QDate datai;
    qint64 suma = 0;
};

// "Chit." for a receipt, "N.C." for a note, "O.P." for a payment order,
// the letter itself otherwise, then series, " nr.", number, " / ", date.
QString CancelledDocumentText(const records::CancelledLine &l);

class CancelledDocuments {
public:
    // Reads ChitAnul.dbf of the data folder.
    void Load();
    const QVector<CancelledDocument> &documents() const { return m_docs; }
    QVector<records::CancelledLine> LinesOf(qint64 idchit) const;
    bool empty() const { return m_docs.isEmpty(); }
    // Orders the documents by a column of the list (DOCJUS, SATUL, ROL,
    // SUMA, NUMEP, INCANUME), equal ones keeping their order.
    void SortBy(const QString &column);

private:
    QVector<CancelledDocument> m_docs;
    QVector<records::CancelledLine> m_lines;
};

} // namespace collections
