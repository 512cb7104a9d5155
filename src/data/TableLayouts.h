// The layouts of every table of the data folder: file name and columns in
// order with their SQL types, and the CREATE TABLE text built from them.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

namespace data {

struct ColumnDef {
    enum Type { Char, Decimal, Date };
    QString name;
    Type type = Char;
    int size = 0;  // CHAR length or DECIMAL precision
    int scale = 0; // DECIMAL digits after the point
    QString sqlType() const;
    // The dBASE descriptor the engine makes for it: C(n); N(p+1,0) or N(p+2,s); D(8).
    char dbfType() const;
    int dbfWidth() const;
    int dbfDecimals() const { return type == Decimal ? scale : 0; }
};

struct TableLayout {
    QString fileName; // "Gospodar.dbf"
    QVector<ColumnDef> columns;
    int indexOf(const QString &column) const;
};

// Every layout by file name (without regard to case); nullptr when unknown.
const TableLayout *layout(const QString &fileName);
// The 27 tables of the data folder, in the order they are created.
const QVector<TableLayout> &dataFolderTables();
// Log.dbf, created on first use.
const TableLayout &logLayout();
// CREATE TABLE "<path>" (...) with one column per line.
QString createTableSql(const TableLayout &layout, const QString &path);

} // namespace data
