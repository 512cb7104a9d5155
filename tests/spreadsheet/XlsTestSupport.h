// Helpers of the workbook library's tests: fixtures, record dumps of a
// workbook stream, and building small workbooks in memory.
#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>
#include <set>
#include <utility>

namespace xls { class TXLSFile; }

namespace xlstest {

QString fixture(const QString &name);
// The "Workbook" stream of a compound file.
QByteArray workbookStream(const QByteArray &file);
struct Rec {
    quint16 id;
    QByteArray data;
    bool operator==(const Rec &) const = default;
};
// Every record of a stream up to the padding, CONTINUEs as records of their own.
QVector<Rec> records(const QByteArray &stream);

// Every shape id and drawing id of the file's worksheets, repeats kept.
struct DrawingIds {
    std::multiset<quint32> shapes;
    std::multiset<int> drawings;
};
DrawingIds drawingIdsOf(xls::TXLSFile &f);

} // namespace xlstest
