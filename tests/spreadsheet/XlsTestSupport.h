// Helpers of the workbook library's tests: fixtures, record dumps of a
// workbook stream, and building small workbooks and records in memory.
#pragma once
#include "spreadsheet/XLSFile.h"
#include <QByteArray>
#include <QString>
#include <QVector>
#include <functional>
#include <set>
#include <utility>

namespace xlstest {

QString fixture(const QString &name);

// The features fixture opened on its "Date" sheet (the first, made active).
struct FeaturesBook {
    xls::TXLSAdapter adapter;
    xls::TXLSFile f{&adapter, true};
    FeaturesBook();
};

// A 16-bit little-endian word of a record or token array.
QByteArray word(int v);
// A drawing record: header (version and instance, type, size) and its data.
QByteArray escher(quint16 verInst, quint16 type, const QByteArray &data);
// The message of the XlsError the call throws; empty when it throws none.
QString errorOf(const std::function<void()> &f);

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
