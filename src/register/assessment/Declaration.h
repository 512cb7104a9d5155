// What the assessment reads of one taxpayer: the identity and exemption
// percentages of Gospodar.dbf, the declaration pages Pag1, Pag4 to Pag8
// (one row each, values by column name) and the buildings of Pag2.dbf.
#pragma once
#include "data/records/Gospodar.h"
#include "data/records/Pag2.h"
#include "platform/Currency.h"
#include "platform/db/Value.h"
#include "register/TownScan.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <memory>
#include <vector>

namespace db {
class TDataSet;
}
namespace platform {
class TaskPool;
}

namespace reg {

// One page row: numbers by column name (case-insensitive); a missing
// column or row, or one that is not a number, reads 0.
class PageValues {
public:
    void set(const QString &column, double value) { m_values.insert(column.toUpper(), value); }
    double number(const QString &column) const;
    Currency money(const QString &column) const { return Currency::fromStored(number(column)); }
    // Truncated to a whole number (counts and capacities).
    qint64 whole(const QString &column) const { return qint64(number(column)); }
    void readCurrentRow(db::TDataSet &ds);
    // The numbers of a record of a table read whole, decoded when asked for.
    void readRecord(std::shared_ptr<const TableImage> image, const char *record);
    // The same for a record's bytes of its own.
    void readRecord(std::shared_ptr<const TableImage> image, QByteArray record);
private:
    QHash<QString, double> m_values;
    std::shared_ptr<const TableImage> m_image;
    QByteArray m_bytes; // the record, when held here
    const char *m_record = nullptr;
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
    // The same from Gospodar.dbf read whole, its rows decoded on the pool's
    // threads when given.
    static QVector<TaxpayerDeclaration> readRegister(const TableImage &taxpayers, platform::TaskPool *pool);
    // Reads the pages and buildings of a taxpayer whose identity is set.
    static void readPages(TaxpayerDeclaration &d);

    // Records of Gospodar.dbf decoded into out, with the values the
    // register is ordered by (SATUL, NUMEP, ROL) into keys.
    using RegisterKeys = std::array<db::Value, 3>;
    static void decodeRegister(const TableImage &taxpayers, const QVector<const char *> &records,
                               records::TaxpayerRecord *out, RegisterKeys *keys);
    // Positions ordered as ORDER BY SATUL, NUMEP, ROL orders them: stable.
    static std::vector<int> registerOrder(const std::vector<RegisterKeys> &keys);
};

// The page tables and the buildings of many taxpayers passed over at once,
// one pass over each table (the bulk run), each taxpayer's records picked
// out: the first page row of each IDGOS, all its buildings. Their bytes are
// read again and decoded when a taxpayer's pages are asked for, on any
// thread, and checked against what the pass saw.
class TownDeclarations {
public:
    TownDeclarations() = default;
    // Passes over the tables itself.
    explicit TownDeclarations(const QSet<qint64> &taxpayers);
    static QStringList files();
    // From a scan holding files(); false when it was stopped.
    bool read(const std::shared_ptr<const TaxpayerSlots> &slotOf, TownScan &scan);
    // The pages and buildings of a taxpayer whose identity is set, as
    // DeclarationReader::readPages reads them; read by it when his records
    // changed since the pass.
    void readPages(TaxpayerDeclaration &d) const;
    // The same; false when his records changed since the pass.
    bool tryReadPages(TaxpayerDeclaration &d) const;

private:
    static constexpr int PageCount = 6;
    std::shared_ptr<const TaxpayerSlots> m_slotOf;
    TableIndex m_pages[PageCount], m_buildings;
};

} // namespace reg
