// Each key is turned into one small entry per row in a contiguous array
// (texts as bytes in one pool), sorted alone and ranked; the rows are then
// ordered by their ranks packed into one word where they fit.
#include "platform/db/exec/OrderSort.h"
#include "platform/Cp1250.h"
#include <algorithm>
#include <cstring>

namespace db::exec {

namespace {

// Classes in the order of plan::orderValues: NULL and blank text, numbers
// and booleans, dates, texts.
enum Class : quint8 { Blank, Number, Date, Text };

struct Entry {
    // Big-endian order makes comparing two of these as integers the same as comparing their bytes
    // from the left.
    quint64 prefix = 0; // a text's first 8 bytes, big-endian, zero padded
    double number = 0;  // a number, or a date's day
    quint32 offset = 0; // a text's bytes in the pool
    quint32 length = 0;
    quint32 row = 0;
    quint8 cls = Blank;
};

class KeyColumn {
public:
    // Every row must have the column. The pool gets its full size first, one byte per character
    // before trimming, so addText can write without growing it.
    KeyColumn(const QVector<QVector<Value>> &rows, int column)
    {
        const qsizetype n = rows.size();
        qsizetype bytes = 0;
        for (const QVector<Value> &r : rows)
            if (r[column].type == ValueType::Text) bytes += r[column].text.size();
        m_pool.resize(size_t(bytes));
        m_entries.resize(size_t(n));
        quint32 used = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const Value &v = rows[i][column];
            Entry &e = m_entries[size_t(i)];
            e.row = quint32(i);
            switch (v.type) {
            case ValueType::Null: break;
            case ValueType::Number:
            case ValueType::Bool:
                e.cls = Number;
                e.number = v.number;
                break;
            case ValueType::Date:
                e.cls = Date;
                e.number = double(v.julian);
                break;
            case ValueType::Text: used = addText(e, v.text, used); break;
            }
        }
    }

    // Sorts the entries; equal ones keep their row order.
    void sort(bool desc)
    {
        // The row number breaks ties upwards even when desc is set, which keeps equal rows in
        // their old order although std::sort is not stable.
        std::sort(m_entries.begin(), m_entries.end(), [&](const Entry &a, const Entry &b) {
            const int c = compare(a, b);
            if (c != 0) return desc ? c > 0 : c < 0;
            return a.row < b.row;
        });
    }

    // Dense ranks by row (equal keys share one), ascending or reversed.
    quint32 rank(std::vector<quint32> &ranks, size_t stride, size_t k, bool desc)
    {
        // Ties need no order here, since equal keys get the same rank whatever their places.
        std::sort(m_entries.begin(), m_entries.end(),
                  [&](const Entry &a, const Entry &b) { return compare(a, b) < 0; });
        quint32 r = 0;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            // The rank rises only where the key changes: 10, 10, 20 get 0, 0, 1, and 1 is returned
            // as the highest rank.
            if (i > 0 && compare(m_entries[i - 1], m_entries[i]) != 0) ++r;
            ranks[size_t(m_entries[i].row) * stride + k] = r;
        }
        if (desc)
            for (const Entry &e : m_entries) {
                // Reversing within 0..r turns 0, 0, 1 into 1, 1, 0, so callers compare ranks
                // upwards for either direction.
                quint32 &x = ranks[size_t(e.row) * stride + k];
                x = r - x;
            }
        return r;
    }

    // In row order until sort() or rank() rearranges them; after that, only the row member tells
    // where an entry came from.
    const std::vector<Entry> &entries() const { return m_entries; }

private:
    // Writes the text at offset `at` and returns the next free offset. Trailing spaces are
    // dropped, so "ab" and "ab  " are equal keys; a blank text takes no bytes and keeps the class
    // Blank.
    quint32 addText(Entry &e, const QString &t, quint32 at)
    {
        qsizetype n = t.size();
        while (n > 0 && t[n - 1] == QLatin1Char(' ')) --n;
        if (n == 0) return at; // blank text sorts with NULL
        e.cls = Text;
        e.offset = at;
        e.length = quint32(n);
        unsigned char *out = m_pool.data() + at;
        const QChar *in = t.constData();
        for (qsizetype i = 0; i < n; ++i) {
            const ushort u = in[i].unicode();
            // Texts are therefore ordered by their CP1250 byte values; ASCII skips the call, and
            // unsigned bytes put codes from 0x80 up after it.
            out[i] = u < 0x80 ? static_cast<unsigned char>(u) : static_cast<unsigned char>(cp1250::encodeChar(in[i]));
        }
        // "AB" gives 0x4142000000000000.
        for (qsizetype i = 0; i < 8; ++i) e.prefix = (e.prefix << 8) | (i < n ? out[i] : 0);
        return at + quint32(n);
    }

    // Returns -1, 0 or 1. The class decides first, so number is compared only within one class and
    // a date never meets a plain number.
    int compare(const Entry &a, const Entry &b) const
    {
        if (a.cls != b.cls) return a.cls < b.cls ? -1 : 1;
        switch (a.cls) {
        case Blank: return 0;
        case Number:
        case Date: return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
        case Text: {
            if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
            const quint32 n = std::min(a.length, b.length);
            // Equal prefixes have settled the first 8 bytes, so only the rest of the shared length
            // is compared; if that is equal too, the shorter text comes first.
            if (n > 8) {
                const int c = std::memcmp(m_pool.data() + a.offset + 8, m_pool.data() + b.offset + 8, n - 8);
                if (c != 0) return c < 0 ? -1 : 1;
            }
            return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
        }
        }
        return 0;
    }

    std::vector<unsigned char> m_pool;
    std::vector<Entry> m_entries;
};

// The bits needed to hold 0..max: 0 needs 0, 1 needs 1, 5 needs 3.
int bitsFor(quint32 max)
{
    int b = 0;
    while (b < 32 && (quint64(max) >> b) != 0) ++b;
    return b;
}

} // namespace

// Stable: rows equal in all keys keep their order. The first key weighs most, and no keys leave
// the rows untouched.
void sortRows(QVector<QVector<Value>> &rows, const std::vector<SortKey> &keys)
{
    const size_t n = size_t(rows.size());
    if (n < 2 || keys.empty()) return;
    std::vector<quint32> order(n);
    if (keys.size() == 1) {
        KeyColumn col(rows, keys[0].column);
        col.sort(keys[0].desc);
        for (size_t i = 0; i < n; ++i) order[i] = col.entries()[i].row;
    } else {
        const size_t nk = keys.size();
        // Row by row, the nk ranks of one row side by side, so that comparing two rows reads two
        // short runs.
        std::vector<quint32> ranks(n * nk);
        int bits = 0;
        std::vector<int> widths;
        for (size_t k = 0; k < nk; ++k) {
            // Lives for one pass only, so the pool and entries of one key are freed before the
            // next key's are built.
            KeyColumn col(rows, keys[k].column);
            const int w = bitsFor(col.rank(ranks, nk, k, keys[k].desc));
            widths.push_back(w);
            bits += w;
        }
        if (bits <= 64) {
            // The ranks of a row packed into one word, first key highest.
            std::vector<std::pair<quint64, quint32>> packed(n);
            for (size_t i = 0; i < n; ++i) {
                quint64 w = 0;
                // With widths 3 and 2, ranks 5 and 2 pack to 5 * 4 + 2 = 22. A key equal in all
                // rows has width 0 and is skipped.
                for (size_t k = 0; k < nk; ++k) w = widths[k] ? (w << widths[k]) | ranks[i * nk + k] : w;
                packed[i] = {w, quint32(i)};
            }
            // Pairs compare the row number after the word, which keeps ties in row order.
            std::sort(packed.begin(), packed.end());
            for (size_t i = 0; i < n; ++i) order[i] = packed[i].second;
        } else {
            for (size_t i = 0; i < n; ++i) order[i] = quint32(i);
            // Too many bits for one word, so the ranks are compared key by key, with the row
            // number as the last resort.
            std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
                const quint32 *ra = ranks.data() + size_t(a) * nk, *rb = ranks.data() + size_t(b) * nk;
                for (size_t k = 0; k < nk; ++k)
                    if (ra[k] != rb[k]) return ra[k] < rb[k];
                return a < b;
            });
        }
    }
    QVector<QVector<Value>> sorted;
    sorted.reserve(qsizetype(n));
    // Each row number occurs once in order, so every row is moved out exactly once and none is
    // copied.
    for (quint32 i : order) sorted.push_back(std::move(rows[qsizetype(i)]));
    rows = std::move(sorted);
}

} // namespace db::exec
