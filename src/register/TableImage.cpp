// Tables read whole for the bulk run.
#include "register/TableImage.h"
#include "core/AppState.h"
#include "platform/TaskPool.h"
#include "platform/WaitPump.h"
#include "platform/db/Engine.h"
#include <algorithm>
#include <array>
#include <atomic>

namespace reg {

namespace {

// Records read per piece of a table (about 8 MiB).
constexpr qint64 PieceBytes = 8 << 20;

} // namespace

void runAll(const std::vector<std::function<void()>> &tasks, platform::TaskPool *pool)
{
    if (!pool) {
        for (const auto &task : tasks) task();
        return;
    }
    std::vector<std::future<void>> done;
    done.reserve(tasks.size());
    for (const auto &task : tasks) done.push_back(pool->submit(task));
    for (std::future<void> &f : done) platform::WaitPump::wait(f);
    for (std::future<void> &f : done) f.get();
}

std::shared_ptr<TableImage> TableImage::open(const QString &file, bool engineHandle)
{
    db::Engine &engine = db::Engine::global();
    auto image = std::make_shared<TableImage>();
    image->m_path = engine.resolveTable(core::dataFile(file));
    image->m_table = engineHandle ? engine.table(image->m_path) : db::TableReader::open(image->m_path);
    image->m_fields = image->m_table->fields();
    for (int i = 0; i < image->m_fields.size(); ++i) { // the last of a name twice wins, as in a row read
        image->m_byName.insert(image->m_fields[i].name, i);
        image->m_byName.insert(image->m_fields[i].name.toUpper(), i);
    }
    return image;
}

TableImages TableImage::readData(const QStringList &files, platform::TaskPool *pool)
{
    struct Locks {
        std::vector<db::TableReader> held;
        ~Locks()
        {
            for (const db::TableReader &t : held) t.endRead();
        }
    } locks;
    struct Piece {
        TableImage *image;
        int first, count;
        QByteArray *bytes;
        std::vector<const char *> live;
    };
    std::vector<Piece> pieces;
    std::vector<std::shared_ptr<TableImage>> images;
    for (const QString &file : files) {
        std::shared_ptr<TableImage> image = open(file, true);
        const db::TableReader &table = image->m_table;
        table.beginRead();
        locks.held.push_back(table);
        const int count = table->recordCount(), length = table->recordLength();
        const int perPiece = int(std::max<qint64>(1, PieceBytes / std::max(1, length)));
        image->m_parts.resize(size_t((count + perPiece - 1) / perPiece));
        for (int k = 0, first = 0; first < count; ++k, first += perPiece) {
            const int n = std::min(perPiece, count - first);
            image->m_parts[size_t(k)].resize(qint64(n) * length);
            pieces.push_back({image.get(), first, n, &image->m_parts[size_t(k)], {}});
        }
        images.push_back(std::move(image));
    }
    auto readPiece = [](Piece &p) {
        const int length = p.image->m_table->recordLength();
        const char *r = p.image->m_table->readRecords(p.first, p.count, *p.bytes);
        p.live.reserve(size_t(p.count));
        for (int i = 0; i < p.count; ++i, r += length)
            if (*r != '*') p.live.push_back(r);
    };
    std::vector<std::function<void()>> tasks;
    tasks.reserve(pieces.size());
    for (Piece &p : pieces) tasks.push_back([&readPiece, &p] { readPiece(p); });
    runAll(tasks, pool);
    for (const Piece &p : pieces) p.image->m_records.insert(p.image->m_records.end(), p.live.begin(), p.live.end());
    TableImages out;
    for (int i = 0; i < files.size(); ++i) out.insert(files[i], std::move(images[size_t(i)]));
    return out;
}

int TableImage::recordLength() const { return m_table->recordLength(); }

int TableImage::field(const QString &name) const
{
    const auto it = m_byName.constFind(name);
    if (it != m_byName.cend()) return *it;
    return m_byName.value(name.toUpper(), -1);
}

quint64 TableImage::nextSerial()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

int TableImage::heldNameField(const QString &name) const
{
    // A copy of the name keeps its bytes where they are, so that no other
    // string is ever met at its address while the slot holds it.
    struct Slot {
        quint64 image = 0;
        QString name;
        int field = -1;
    };
    thread_local std::array<Slot, 256> memo;
    const quintptr at = quintptr(name.constData());
    Slot &slot = memo[((at >> 3) ^ (m_serial * 0x9E3779B97F4A7C15ULL >> 40)) % memo.size()];
    if (slot.image == m_serial && slot.name.constData() == name.constData() && slot.name.size() == name.size())
        return slot.field;
    slot = Slot{m_serial, name, field(name)};
    return slot.field;
}

double TableImage::number(const char *record, int field) const
{
    const char type = m_fields[field].type;
    if (type != 'N' && type != 'F' && type != 'I') return 0;
    const db::Value v = value(record, field);
    return v.type == db::ValueType::Number ? v.number : 0;
}

db::Value TableImage::value(const char *record, int field) const { return m_table->valueOf(record, field); }

RecordRows::RecordRows(const TableImage &image) : m_image(image) { setFieldDefs(image.fields()); }

void RecordRows::setRecords(const QVector<const char *> &records)
{
    m_records = records;
    setActive(true);
}

void RecordRows::setRecords(const char *first, int count)
{
    const int length = m_image.recordLength();
    m_records.resize(count);
    for (int i = 0; i < count; ++i) m_records[i] = first + qint64(i) * length;
    setActive(true);
}

db::Value RecordRows::valueAt(int row, int column) const
{
    if (row < 0 || row >= m_records.size()) return db::Value::null();
    return m_image.value(m_records[row], column);
}

} // namespace reg
