// The town's tables passed over in pieces for the bulk run.
#include "register/TownScan.h"
#include "platform/TaskPool.h"
#include "platform/WaitPump.h"
#include "platform/db/Engine.h"
#include "platform/db/TableReader.h"
#include "register/assessment/Declaration.h"
#include <QCoreApplication>
#include <QHashFunctions>
#include <algorithm>
#include <cmath>
#include <deque>
#include <future>

namespace reg {

namespace {

// A record of a taxpayer met in a piece.
struct Hit {
    int slot;
    quint32 record;
    quint64 sum;
};

} // namespace

TownScan::Seam &TownScan::seam()
{
    static Seam s;
    return s;
}

quint64 TableIndex::recordSum(const char *record, int length) { return qHashBits(record, size_t(length), 0x5bd1e995); }

quint64 TableIndex::chain(quint64 sum, quint64 record)
{
    return (sum ^ record) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL;
}

bool TableIndex::read(int slot, QByteArray &bytes) const
{
    const int n = count(slot);
    const int length = m_image->recordLength();
    bytes.resize(qint64(n) * length);
    if (n == 0) return true;
    // Neighbouring records are read with one call.
    const quint32 *r = m_records.data() + m_start[size_t(slot)];
    for (int i = 0; i < n;) {
        int run = 1;
        while (i + run < n && r[i + run] == r[i] + quint32(run)) ++run;
        if (!m_image->readAt(int(r[i]), run, bytes.data() + qint64(i) * length)) return false;
        i += run;
    }
    quint64 sum = 0;
    for (int i = 0; i < n; ++i) sum = chain(sum, recordSum(bytes.constData() + qint64(i) * length, length));
    return sum == m_sums[size_t(slot)];
}

TownScan::TownScan(const QStringList &files, bool engineHandles, Control control)
    : m_control(std::move(control)), m_engineHandles(engineHandles)
{
    // Opened first, then locked together: the pass sees the tables as they
    // stood at one moment.
    for (const QString &file : files) m_images.insert(file, TableImage::open(file, engineHandles));
    try {
        for (const QString &file : files) {
            const std::shared_ptr<TableImage> &image = m_images[file];
            image->table().beginRead();
            m_locked.push_back(image);
        }
    } catch (...) {
        for (const auto &image : m_locked) image->table().endRead();
        throw;
    }
    for (const QString &file : files) {
        const int count = m_images[file]->table()->recordCount();
        m_counts.insert(file, count);
        const int per = perPiece(file);
        m_total += (count + per - 1) / per;
    }
}

TownScan::~TownScan()
{
    for (const auto &image : m_locked) image->table().endRead();
}

int TownScan::perPiece(const QString &file) const
{
    return int(std::max<qint64>(1, seam().pieceBytes / std::max(1, m_images[file]->recordLength())));
}

bool TownScan::pass(const QString &file, int pieces, const Work &work, const std::function<void(int piece)> &take)
{
    const TableImage &image = *m_images[file];
    const int count = m_counts[file], per = perPiece(file), length = image.recordLength();
    const bool ownHandle = !m_engineHandles;
    auto run = [&, count, per, length, ownHandle](int k) {
        const int first = k * per, n = std::min(per, count - first);
        QByteArray bytes;
        const char *records;
        if (ownHandle) {
            bytes.resize(qint64(n) * length);
            if (!image.readAt(first, n, bytes.data()))
                throw db::DbError(QStringLiteral("cannot read table %1").arg(image.table()->name()));
            records = bytes.constData();
        } else {
            records = image.table()->readRecords(first, n, bytes);
        }
        work(k, records, first, n);
    };
    platform::TaskPool *pool = ownHandle ? m_control.pool : nullptr; // the engine's handles stay on its thread
    // A piece for each thread and two waiting: the pieces in memory at once.
    const int ahead = pool ? pool->threads() + 2 : 1;
    std::deque<std::future<void>> running;
    // Pieces still running when the pass ends early finish before it returns.
    struct Drain {
        std::deque<std::future<void>> &running;
        ~Drain()
        {
            for (std::future<void> &f : running) f.wait();
        }
    } drain{running};
    int next = 0;
    for (int k = 0; k < pieces; ++k) {
        for (; pool && next < pieces && next < k + ahead; ++next)
            running.push_back(pool->submit([&run, next] { run(next); }));
        if (pool) {
            platform::WaitPump::wait(running.front());
            std::future<void> done = std::move(running.front());
            running.pop_front();
            done.get();
        } else {
            run(k);
            platform::WaitPump::idle();
        }
        take(k);
        ++m_done;
        if (seam().afterPiece) seam().afterPiece(m_done, m_total);
        if (k + 1 < pieces && m_control.stop && m_control.stop()) return false;
    }
    return true;
}

bool TownScan::readRegister(const QString &file, QVector<records::TaxpayerRecord> &out)
{
    const TableImage &image = *m_images[file];
    const int count = m_counts[file], per = perPiece(file), length = image.recordLength();
    const int pieces = (count + per - 1) / per;
    struct Piece {
        std::vector<records::TaxpayerRecord> rows;
        std::vector<DeclarationReader::RegisterKeys> keys;
    };
    std::vector<Piece> decoded(static_cast<size_t>(pieces));
    std::vector<records::TaxpayerRecord> rows;
    std::vector<DeclarationReader::RegisterKeys> keys;
    const bool done = pass(
        file, pieces,
        [&, length](int k, const char *records, int, int n) {
            QVector<const char *> live;
            live.reserve(n);
            for (int i = 0; i < n; ++i)
                if (records[qint64(i) * length] != '*') live.append(records + qint64(i) * length);
            Piece &p = decoded[size_t(k)];
            p.rows.resize(size_t(live.size()));
            p.keys.resize(size_t(live.size()));
            DeclarationReader::decodeRegister(image, live, p.rows.data(), p.keys.data());
        },
        [&](int k) {
            Piece &p = decoded[size_t(k)];
            std::move(p.rows.begin(), p.rows.end(), std::back_inserter(rows));
            std::move(p.keys.begin(), p.keys.end(), std::back_inserter(keys));
            p = Piece();
        });
    if (!done) return false;
    const std::vector<int> order = platform::WaitPump::runAside([&] { return DeclarationReader::registerOrder(keys); });
    out.clear();
    out.reserve(qsizetype(rows.size()));
    for (int i : order) out.append(std::move(rows[size_t(i)]));
    return true;
}

void TownScan::readPageByPage(const QString &file)
{
    if (!m_engineHandles) m_images[file]->table()->readPageByPage();
}

bool TownScan::index(const QString &file, const std::shared_ptr<const TaxpayerSlots> &slotOf, TableIndex::Pick pick,
                     TableIndex::Owner owner, TableIndex &out, bool lookups)
{
    const TableImage &image = *m_images[file];
    const int count = m_counts[file], per = perPiece(file), length = image.recordLength();
    const int pieces = (count + per - 1) / per;
    const int column = image.field(QStringLiteral("IDGOS"));
    const int taxpayers = int(slotOf->size());
    out = TableIndex();
    out.m_image = m_images[file];
    out.m_sums.assign(size_t(taxpayers), 0);
    std::vector<quint32> counts(size_t(taxpayers), 0);
    std::vector<std::vector<Hit>> found(static_cast<size_t>(pieces));
    lookups = lookups && column >= 0 && !m_engineHandles;
    std::vector<std::vector<QByteArray>> keys(static_cast<size_t>(lookups ? pieces : 0)); // of every record
    QHash<QByteArray, QVector<int>> lookup;
    if (lookups) lookup.reserve(taxpayers); // a key for each taxpayer, about
    // Slot and record of each hit, piece by piece in table order, each
    // piece's list made to its size: no list of the whole table grows by
    // doubling beside the index it becomes.
    std::vector<std::vector<std::pair<int, quint32>>> hits(static_cast<size_t>(pieces));
    const bool first = pick == TableIndex::Pick::First;
    const bool done = pass(
        file, pieces,
        [&, length, column](int k, const char *records, int from, int n) {
            if (column < 0) return;
            if (lookups) {
                std::vector<QByteArray> &mine = keys[size_t(k)];
                mine.reserve(size_t(n));
                for (int i = 0; i < n; ++i)
                    mine.push_back(image.table()->indexKey(records + qint64(i) * length, column));
            }
            std::vector<Hit> &mine = found[size_t(k)];
            for (int i = 0; i < n; ++i) {
                const char *r = records + qint64(i) * length;
                if (*r == '*') continue;
                const db::Value v = image.value(r, column);
                qint64 id = 0;
                if (owner == TableIndex::Owner::Nearest) {
                    if (v.type == db::ValueType::Number || v.type == db::ValueType::Bool)
                        id = qint64(std::nearbyint(v.number));
                } else {
                    if (v.type != db::ValueType::Number || double(qint64(v.number)) != v.number) continue;
                    id = qint64(v.number);
                }
                const auto it = slotOf->constFind(id);
                if (it == slotOf->cend()) continue;
                mine.push_back({*it, quint32(from + i), TableIndex::recordSum(r, length)});
            }
        },
        [&](int k) {
            std::vector<std::pair<int, quint32>> &kept = hits[size_t(k)];
            kept.reserve(found[size_t(k)].size());
            for (const Hit &h : found[size_t(k)]) {
                quint32 &c = counts[size_t(h.slot)];
                if (first && c > 0) continue;
                out.m_sums[size_t(h.slot)] = TableIndex::chain(out.m_sums[size_t(h.slot)], h.sum);
                ++c;
                kept.emplace_back(h.slot, h.record);
            }
            kept.shrink_to_fit();
            std::vector<Hit>().swap(found[size_t(k)]);
            if (lookups) {
                // A taxpayer's records mostly follow one another: a run of
                // one key is looked up once.
                QByteArray last;
                QVector<int> *run = nullptr;
                for (size_t i = 0; i < keys[size_t(k)].size(); ++i) {
                    QByteArray &key = keys[size_t(k)][i];
                    if (!run || key != last) {
                        last = key;
                        run = &lookup[std::move(key)];
                    }
                    run->append(k * per + int(i));
                }
                std::vector<QByteArray>().swap(keys[size_t(k)]);
            }
        });
    if (!done) return false;
    if (lookups) db::Engine::global().table(image.path()).adoptIndex(column, std::move(lookup), count);
    // The records grouped by taxpayer, each group in table order.
    out.m_start.assign(size_t(taxpayers) + 1, 0);
    for (int s = 0; s < taxpayers; ++s) out.m_start[size_t(s) + 1] = out.m_start[size_t(s)] + counts[size_t(s)];
    out.m_records.resize(out.m_start.back());
    std::vector<quint32> at(out.m_start.begin(), out.m_start.end() - 1);
    for (std::vector<std::pair<int, quint32>> &piece : hits) {
        for (const auto &[slot, record] : piece) out.m_records[at[size_t(slot)]++] = record;
        std::vector<std::pair<int, quint32>>().swap(piece);
    }
    return true;
}

} // namespace reg
