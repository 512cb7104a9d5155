// What the assessment reads of one taxpayer: the identity and exemption
// percentages of Gospodar.dbf, the declaration pages Pag1, Pag4 to Pag8
// (one row each, values by column name) and the buildings of Pag2.dbf.
#pragma once
#include "data/records/Gospodar.h"
#include "data/records/Pag2.h"
#include "platform/Currency.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

namespace db { class TDataSet; }

namespace reg {

// One page row: numbers by upper-case column name; a missing column or
// row reads 0.
class PageValues {
public:
    void set(const QString &column, double value) { m_values.insert(column.toUpper(), value); }
    double number(const QString &column) const { return m_values.value(column.toUpper(), 0.0); }
    Currency money(const QString &column) const { return Currency::fromStored(number(column)); }
    // Truncated to a whole number (counts and capacities).
    qint64 whole(const QString &column) const { return qint64(number(column)); }
    void readCurrentRow(db::TDataSet &ds);
private:
    QHash<QString, double> m_values;
};

struct TaxpayerDeclaration {
    records::TaxpayerRecord who;
    PageValues pag1, pag4, pag5, pag6, pag7, pag8;
    QVector<records::BuildingRow> buildings;

    bool company() const { return who.company(); }
};

class DeclarationReader {
public:
    // Reads the taxpayer and all its pages from the data folder; false when
    // the taxpayer is not in Gospodar.dbf.
    static bool read(qint64 idgos, TaxpayerDeclaration &out);
    // Every taxpayer of the register without its pages, ordered as the
    // register window lists them (locality, name, ROL).
    static QVector<TaxpayerDeclaration> readRegister();
    // Reads the pages and buildings of a taxpayer whose identity is set.
    static void readPages(TaxpayerDeclaration &d);
    // The same for many taxpayers at once, one pass over each table (the
    // bulk run): the first page row of each IDGOS, all its buildings.
    static void readAllPages(const QHash<qint64, TaxpayerDeclaration *> &byId);
};

} // namespace reg
