// Reading a taxpayer's declaration from the data folder.
#include "register/assessment/Declaration.h"
#include "core/AppState.h"
#include "data/records/RowIO.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "platform/db/plan/ValueOps.h"
#include "register/TableImage.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <QCoreApplication>

namespace reg {

// Adds to the values already held, and a 0 does not replace an earlier value, so a page is read
// into a fresh PageValues, as readPages does.
void PageValues::readCurrentRow(db::TDataSet &ds)
{
    const auto &defs = ds.fieldDefs();
    for (int i = 0; i < defs.size(); ++i) {
        // Columns of other types are not kept, so number() gives 0 for them on a page read this
        // way.
        if (defs[i].type != 'N' && defs[i].type != 'F' && defs[i].type != 'I') continue;
        const double v = ds.Fields(i).AsFloat();
        if (v != 0) m_values.insert(defs[i].name.toUpper(), v); // a missing column reads 0
    }
}

// Looks among the values kept by readCurrentRow first, then in the table record. A column that is
// missing and one that holds 0 give the same answer.
double PageValues::number(const QString &column) const
{
    if (!m_values.isEmpty()) {
        const auto it = m_values.constFind(column.toUpper());
        if (it != m_values.cend()) return *it;
    }
    if (!m_image) return 0;
    const int field = m_image->heldNameField(column);
    return field < 0 ? 0 : m_image->number(m_record, field);
}

// The record is not copied: its bytes must stay in place as long as this page is asked for
// numbers.
void PageValues::readRecord(std::shared_ptr<const TableImage> image, const char *record)
{
    m_image = std::move(image);
    m_bytes.clear();
    m_record = record;
}

void PageValues::readRecord(std::shared_ptr<const TableImage> image, QByteArray record)
{
    m_image = std::move(image);
    m_bytes = std::move(record);
    // Taken after the move, so that it points into the bytes this page now owns.
    m_record = m_bytes.constData();
}

// When no row has this IDGOS, `out` is left as it was; otherwise it is replaced whole.
bool DeclarationReader::read(qint64 idgos, TaxpayerDeclaration &out)
{
    const QVector<records::TaxpayerRecord> found = records::select<records::TaxpayerRecord>(
        core::dataFile<records::TaxpayerRecord>(), QStringLiteral("IDGOS=?"), {db::Value::fromNumber(double(idgos))});
    if (found.isEmpty()) return false;
    out = TaxpayerDeclaration();
    out.who = found.first();
    // The pages are looked up by who.idgos, so `who` has to be set before this.
    readPages(out);
    return true;
}

// Only `who` is filled; the pages and buildings stay empty until readPages is called for a
// taxpayer.
QVector<TaxpayerDeclaration> DeclarationReader::readRegister()
{
    const auto rows = records::select<records::TaxpayerRecord>(core::dataFile<records::TaxpayerRecord>(), {}, {},
                                                               QStringLiteral("SATUL, NUMEP, ROL"));
    QVector<TaxpayerDeclaration> all(rows.size());
    for (int i = 0; i < rows.size(); ++i) all[i].who = rows[i];
    return all;
}

// `out` and `keys` must have room for one entry per record; entry i of both belongs to records[i].
void DeclarationReader::decodeRegister(const TableImage &taxpayers, const QVector<const char *> &records,
                                       records::TaxpayerRecord *out, RegisterKeys *keys)
{
    const int key[3] = {taxpayers.field(QStringLiteral("SATUL")), taxpayers.field(QStringLiteral("NUMEP")),
                        taxpayers.field(QStringLiteral("ROL"))};
    // Checked before any row is decoded, since a negative field number cannot be used to read the
    // keys.
    for (int k : key)
        if (k < 0)
            throw db::DbError(QCoreApplication::translate("register", "%1: field SATUL, NUMEP or ROL not found")
                                  .arg(taxpayers.path()));
    RecordRows ds(taxpayers);
    ds.setRecords(records);
    for (int i = 0; i < records.size(); ++i, ds.Next()) {
        out[i] = records::read<records::TaxpayerRecord>(ds);
        for (int c = 0; c < 3; ++c) keys[i][size_t(c)] = taxpayers.value(records[i], key[c]);
    }
}

// Entry i of the result is the table row that comes in place i. Keys B, A, A give 1, 2, 0: equal
// keys keep their table order because the sort is stable.
std::vector<int> DeclarationReader::registerOrder(const std::vector<RegisterKeys> &keys)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // The first column that differs decides, so NUMEP counts only within one SATUL and ROL
        // only within one NUMEP.
        for (int c = 0; c < 3; ++c)
            if (const int r = db::plan::orderValues(keys[size_t(a)][size_t(c)], keys[size_t(b)][size_t(c)]))
                return r < 0;
        return false;
    });
    return order;
}

QVector<TaxpayerDeclaration> DeclarationReader::readRegister(const TableImage &taxpayers, platform::TaskPool *pool)
{
    // Decoded in pieces, with the sort keys of each row.
    const int n = taxpayers.count();
    std::vector<records::TaxpayerRecord> rows(static_cast<size_t>(n));
    std::vector<RegisterKeys> keys(static_cast<size_t>(n));
    // Each call writes only entries from..to-1 of vectors already at full size, so pieces can run
    // side by side without a lock.
    auto decode = [&](int from, int to) {
        QVector<const char *> records;
        records.reserve(to - from);
        for (int i = from; i < to; ++i) records.append(taxpayers.record(i));
        decodeRegister(taxpayers, records, rows.data() + from, keys.data() + from);
    };
    constexpr int Piece = 2000;
    // With 4500 rows the pieces are 0-1999, 2000-3999 and 4000-4499; up to 2000 rows, or without a
    // pool, all are decoded in this thread.
    if (pool && n > Piece) {
        std::vector<std::function<void()>> tasks;
        for (int from = 0; from < n; from += Piece)
            tasks.push_back([&decode, from, n] { decode(from, std::min(from + Piece, n)); });
        // The tasks use `decode`, `rows` and `keys` by reference, and the sort below needs the
        // keys of every piece, so all must be done by then.
        runAll(tasks, pool);
    } else {
        decode(0, n);
    }
    const std::vector<int> order = registerOrder(keys);
    QVector<TaxpayerDeclaration> all(n);
    // Moving is possible because the order names each row exactly once.
    for (int i = 0; i < n; ++i) all[i].who = std::move(rows[size_t(order[size_t(i)])]);
    return all;
}

void DeclarationReader::readPages(TaxpayerDeclaration &d)
{
    db::TQuery q;
    const struct {
        const char *file;
        PageValues *page;
    } pages[] = {{"Pag1.dbf", &d.pag1}, {"Pag4.dbf", &d.pag4}, {"Pag5.dbf", &d.pag5},
                 {"Pag6.dbf", &d.pag6}, {"Pag7.dbf", &d.pag7}, {"Pag8.dbf", &d.pag8}};
    for (const auto &p : pages) {
        *p.page = PageValues();
        // The query object is reused, so the text and parameter of the previous page have to go
        // first.
        q.SQL.Clear();
        q.Params.Clear();
        q.SQL.Add("SELECT * FROM " + db::quote(core::dataFile(p.file)) + " WHERE IDGOS=?");
        q.Params.Add(db::Value::fromNumber(double(d.who.idgos)));
        q.Open();
        // Without a row the page stays empty and all its numbers read 0; with several rows the
        // first one counts.
        if (!q.IsEmpty()) p.page->readCurrentRow(q);
        q.Close();
    }
    d.buildings =
        records::select<records::BuildingRow>(core::dataFile<records::BuildingRow>(), QStringLiteral("IDGOS=?"),
                                              {db::Value::fromNumber(double(d.who.idgos))}, QStringLiteral("IDMANUAL"));
}

} // namespace reg

namespace reg {

namespace {

// Entry p here, in PageMembers and in m_pages stands for the same page, so a page is added or
// moved in all of them together.
const char *const PageFiles[] = {"Pag1.dbf", "Pag4.dbf", "Pag5.dbf", "Pag6.dbf", "Pag7.dbf", "Pag8.dbf"};
PageValues TaxpayerDeclaration::*const PageMembers[] = {&TaxpayerDeclaration::pag1, &TaxpayerDeclaration::pag4,
                                                        &TaxpayerDeclaration::pag5, &TaxpayerDeclaration::pag6,
                                                        &TaxpayerDeclaration::pag7, &TaxpayerDeclaration::pag8};

} // namespace

QStringList TownDeclarations::files()
{
    QStringList out;
    for (const char *f : PageFiles) out << QLatin1String(f);
    return out << QLatin1String(records::BuildingRow::Table);
}

TownDeclarations::TownDeclarations(const QSet<qint64> &taxpayers)
{
    auto slotOf = std::make_shared<TaxpayerSlots>();
    // The size is taken before the insert, so the slots run 0, 1, 2 and so on without gaps.
    for (qint64 id : taxpayers) slotOf->insert(id, int(slotOf->size()));
    TownScan scan(files(), false, {});
    read(slotOf, scan);
}

// Stops at the first table whose indexing returns false, leaving those after it unread. A page
// keeps one row per taxpayer, like the query in DeclarationReader::readPages, while buildings keep
// all of theirs.
bool TownDeclarations::read(const std::shared_ptr<const TaxpayerSlots> &slotOf, TownScan &scan)
{
    m_slotOf = slotOf;
    for (int p = 0; p < PageCount; ++p)
        if (!scan.index(QLatin1String(PageFiles[p]), slotOf, TableIndex::Pick::First, TableIndex::Owner::Nearest,
                        m_pages[p]))
            return false;
    return scan.index(QLatin1String(records::BuildingRow::Table), slotOf, TableIndex::Pick::All,
                      TableIndex::Owner::Nearest, m_buildings);
}

void TownDeclarations::readPages(TaxpayerDeclaration &d) const
{
    // The queries reset each page and the buildings, so nothing of a half-done attempt remains.
    if (!tryReadPages(d)) DeclarationReader::readPages(d);
}

// On false `d` may be partly filled and must be read again before use.
bool TownDeclarations::tryReadPages(TaxpayerDeclaration &d) const
{
    const int slot = m_slotOf ? m_slotOf->value(d.who.idgos, -1) : -1;
    QByteArray bytes;
    for (int p = 0; p < PageCount; ++p) {
        PageValues &page = d.*PageMembers[p];
        page = PageValues();
        // Having no row is not a failure: the page just stays empty.
        if (m_pages[p].count(slot) == 0) continue;
        if (!m_pages[p].read(slot, bytes)) return false;
        // The page gets its own share of the buffer; QByteArray copies on write, so reading the
        // next page into `bytes` does not change it.
        page.readRecord(m_pages[p].imagePointer(), bytes);
    }
    d.buildings.clear();
    if (m_buildings.count(slot) == 0) return true;
    if (!m_buildings.read(slot, bytes)) return false;
    const TableImage &image = m_buildings.image();
    const int length = image.recordLength();
    QVector<const char *> records;
    // The taxpayer's rows lie one after another: with records of 200 bytes, row 2 starts at byte
    // 400. The pointers lead into `bytes`, which must not change until the rows are decoded below.
    for (int i = 0; i < m_buildings.count(slot); ++i) records.append(bytes.constData() + qint64(i) * length);
    // Ordered by IDMANUAL as a query orders them (stable, in table order).
    const int manual = image.field(QStringLiteral("IDMANUAL"));
    // Without the column the buildings stay in table order.
    if (manual >= 0)
        std::stable_sort(records.begin(), records.end(), [&](const char *a, const char *b) {
            return db::plan::orderValues(image.value(a, manual), image.value(b, manual)) < 0;
        });
    RecordRows rows(image);
    rows.setRecords(records);
    d.buildings.reserve(records.size());
    for (rows.First(); !rows.Eof(); rows.Next()) d.buildings.append(records::read<records::BuildingRow>(rows));
    return true;
}

} // namespace reg
