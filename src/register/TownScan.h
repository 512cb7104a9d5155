// One pass over each table of the town, in pieces read on the pool and
// taken in table order on the calling thread, which polls the stop flag
// between them, under the tables' read locks held together. The register
// comes decoded and ordered; another table as an index of its records by
// taxpayer (TableIndex), whose bytes are read again when a taxpayer's turn
// comes and checked against what the pass saw.
#pragma once
#include "data/records/Gospodar.h"
#include "register/TableImage.h"
#include <QHash>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class TaskPool;
}

namespace reg {

// The taxpayers a pass picks records for, each by the slot of his id.
using TaxpayerSlots = QHash<qint64, int>;

class TableIndex {
public:
    // The first live record of each taxpayer (a page), or all of them.
    enum class Pick { First, All };
    // Whose a record is: the whole number nearest its IDGOS (blank is 0),
    // or its IDGOS only when that is a whole number.
    enum class Owner { Nearest, Exact };

    bool isEmpty() const { return !m_image; }
    const TableImage &image() const { return *m_image; }
    const std::shared_ptr<const TableImage> &imagePointer() const { return m_image; }
    int count(int slot) const { return slot < 0 ? 0 : int(m_start[size_t(slot) + 1] - m_start[size_t(slot)]); }
    // The record numbers of the slot's records, in table order.
    const quint32 *records(int slot) const { return m_records.data() + m_start[size_t(slot)]; }
    // Of the bytes of the slot's records in table order.
    quint64 checksum(int slot) const { return slot < 0 ? 0 : m_sums[size_t(slot)]; }
    // The slot's records in table order, recordLength() apart, as the pass
    // saw them; false when the table no longer holds those bytes.
    bool read(int slot, QByteArray &bytes) const;

    // A record's checksum, and one more record's chained to a slot's.
    static quint64 recordSum(const char *record, int length);
    static quint64 chain(quint64 sum, quint64 record);

private:
    friend class TownScan;
    std::shared_ptr<const TableImage> m_image;
    std::vector<quint32> m_start; // per slot, into m_records; one more at the end
    std::vector<quint32> m_records;
    std::vector<quint64> m_sums;
};

class TownScan {
public:
    struct Control {
        platform::TaskPool *pool = nullptr; // pieces read and worked on its threads
        // Polled after each piece but the last of its table (a table of one
        // piece reads in a moment).
        std::function<bool()> stop;
    };
    // For tests: the bytes of a piece, and a hook called after each piece
    // with the pieces done and those of all the tables.
    struct Seam {
        qint64 pieceBytes = 4 << 20;
        std::function<void(int done, int total)> afterPiece;
    };
    static Seam &seam();
    // Opens the tables (each through a handle of the scan's own, or the
    // engine's when the caller holds their locks through the engine) and
    // takes their read locks together, let go by the destructor.
    TownScan(const QStringList &files, bool engineHandles, Control control);
    ~TownScan();
    TownScan(const TownScan &) = delete;
    TownScan &operator=(const TownScan &) = delete;

    // The register (Gospodar.dbf) decoded and ordered as the register window
    // lists it; false when stopped.
    bool readRegister(const QString &file, QVector<records::TaxpayerRecord> &out);
    // A table's records of the taxpayers of slotOf; false when stopped.
    // With `lookups`, the engine's own handle of the table is given its
    // index of IDGOS, built from the same pieces: the statements that look a
    // taxpayer's rows up need no scan of their own on the engine's thread.
    bool index(const QString &file, const std::shared_ptr<const TaxpayerSlots> &slotOf, TableIndex::Pick pick,
               TableIndex::Owner owner, TableIndex &out, bool lookups = false);
    // A table whose scattered records the run overwrites, read from here on
    // page by page into a cache let go of first (DbfTable::readPageByPage):
    // each batch's sync then writes back the pages it changed, not the large
    // blocks around them. Only through the scan's own handles.
    void readPageByPage(const QString &file);

private:
    using Work = std::function<void(int piece, const char *records, int first, int count)>;
    bool pass(const QString &file, int pieces, const Work &work, const std::function<void(int piece)> &take);
    int perPiece(const QString &file) const;

    Control m_control;
    bool m_engineHandles;
    QHash<QString, std::shared_ptr<TableImage>> m_images;
    QHash<QString, int> m_counts; // records when locked
    std::vector<std::shared_ptr<TableImage>> m_locked;
    int m_done = 0, m_total = 0;
};

} // namespace reg
