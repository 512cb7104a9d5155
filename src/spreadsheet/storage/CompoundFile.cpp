// Sectors, allocation tables and the directory of compound files.
#include "spreadsheet/storage/CompoundFile.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/XlsError.h"
#include <algorithm>
#include <functional>

namespace xls {

namespace {
constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
const char kSignature[8] = {char(0xD0), char(0xCF), 0x11, char(0xE0), char(0xA1), char(0xB1), 0x1A, char(0xE1)};

struct Reader {
    const QByteArray &b;
    QString name;
    int sectorSize = 512;
    std::vector<quint32> fat{}, miniFat{};
    QByteArray miniStream{};

    [[noreturn]] void bad() const { raise(msg::InvalidFile, name); }
    qint64 sectorOffset(quint32 s) const { return (qint64(s) + 1) * sectorSize; }
    std::vector<quint32> chain(quint32 start, const std::vector<quint32> &table) const
    {
        std::vector<quint32> out;
        quint32 s = start;
        while (s != kEnd) {
            if (s >= table.size() || out.size() > table.size()) bad();
            out.push_back(s);
            s = table[s];
        }
        return out;
    }
    QByteArray readChain(quint32 start, qint64 size) const
    {
        QByteArray out;
        if (size == 0) return out;
        for (quint32 s : chain(start, fat)) {
            const qint64 off = sectorOffset(s);
            // The last sector of a file may be short.
            const qint64 n = std::min<qint64>(sectorSize, b.size() - off);
            if (n <= 0) bad();
            out.append(b.constData() + off, n);
            if (out.size() >= size) break;
        }
        if (out.size() < size) bad();
        out.truncate(size);
        return out;
    }
    QByteArray readMini(quint32 start, qint64 size) const
    {
        QByteArray out;
        if (size == 0) return out;
        for (quint32 s : chain(start, miniFat)) {
            const qint64 off = qint64(s) * 64;
            if (off + 64 > miniStream.size()) bad();
            out.append(miniStream.constData() + off, 64);
            if (out.size() >= size) break;
        }
        if (out.size() < size) bad();
        out.truncate(size);
        return out;
    }
};

struct DirEntry {
    QString name;
    int type = 0;
    quint32 left = kNoStream, right = kNoStream, child = kNoStream, start = kEnd;
    qint64 size = 0;
    QByteArray clsid;
};
} // namespace

bool IsCompoundFile(const QByteArray &bytes)
{
    return bytes.size() >= 512 && std::equal(kSignature, kSignature + 8, bytes.constData());
}

bool CompoundNameLess(const QString &a, const QString &b)
{
    if (a.size() != b.size()) return a.size() < b.size();
    const QString ua = a.toUpper(), ub = b.toUpper();
    for (qsizetype i = 0; i < ua.size(); ++i)
        if (ua[i] != ub[i]) return ua[i].unicode() < ub[i].unicode();
    return false;
}

TCompoundFile ReadCompoundFile(const QByteArray &bytes, const QString &nameForErrors)
{
    Reader r{bytes, nameForErrors};
    if (!IsCompoundFile(bytes)) r.bad();
    const int shift = GetWord(bytes, 0x1E);
    if (shift != 9 && shift != 12) r.bad();
    r.sectorSize = 1 << shift;
    const qint64 sectorCount = (bytes.size() + r.sectorSize - 1) / r.sectorSize;
    const quint32 fatCount = GetCardinal(bytes, 0x2C);
    if (fatCount > quint32(sectorCount)) r.bad();

    std::vector<quint32> difat;
    for (int i = 0; i < 109; ++i) difat.push_back(GetCardinal(bytes, 0x4C + 4 * i));
    quint32 difSector = GetCardinal(bytes, 0x44);
    for (quint32 n = 0; difSector != kEnd && difSector != kFree; ++n) {
        if (n > quint32(sectorCount)) r.bad();
        const qint64 off = r.sectorOffset(difSector);
        if (off + r.sectorSize > bytes.size()) r.bad();
        const int per = r.sectorSize / 4 - 1;
        for (int i = 0; i < per; ++i) difat.push_back(GetCardinal(bytes, off + 4 * i));
        difSector = GetCardinal(bytes, off + 4 * per);
    }
    for (quint32 i = 0; i < fatCount; ++i) {
        if (i >= difat.size()) r.bad();
        const qint64 off = r.sectorOffset(difat[i]);
        if (difat[i] >= quint32(sectorCount) || off + r.sectorSize > bytes.size()) r.bad();
        for (int k = 0; k < r.sectorSize / 4; ++k) r.fat.push_back(GetCardinal(bytes, off + 4 * k));
    }

    const QByteArray dir =
        r.readChain(GetCardinal(bytes, 0x30), qint64(r.chain(GetCardinal(bytes, 0x30), r.fat).size()) * r.sectorSize);
    std::vector<DirEntry> entries;
    for (qint64 off = 0; off + 128 <= dir.size(); off += 128) {
        DirEntry e;
        const int nameLen = std::min<int>(GetWord(dir, off + 64), 64);
        for (int i = 0; i < nameLen / 2 - 1; ++i) e.name += QChar(GetWord(dir, off + 2 * i));
        e.type = quint8(dir[off + 66]);
        e.left = GetCardinal(dir, off + 68);
        e.right = GetCardinal(dir, off + 72);
        e.child = GetCardinal(dir, off + 76);
        e.clsid = dir.mid(off + 80, 16);
        e.start = GetCardinal(dir, off + 116);
        e.size = GetCardinal(dir, off + 120);
        if (r.sectorSize == 4096) e.size |= qint64(GetCardinal(dir, off + 124)) << 32;
        entries.push_back(e);
    }
    if (entries.empty() || entries[0].type != 5) r.bad();

    const quint32 miniFatStart = GetCardinal(bytes, 0x3C);
    if (miniFatStart != kEnd && miniFatStart != kFree) {
        const QByteArray mf = r.readChain(miniFatStart, qint64(r.chain(miniFatStart, r.fat).size()) * r.sectorSize);
        for (qint64 i = 0; i + 4 <= mf.size(); i += 4) r.miniFat.push_back(GetCardinal(mf, i));
    }
    r.miniStream = r.readChain(entries[0].start, entries[0].size);
    const quint32 cutoff = GetCardinal(bytes, 0x38);

    std::vector<bool> visited(entries.size(), false);
    std::function<void(quint32, std::vector<TXlsStorage> &)> walk = [&](quint32 i, std::vector<TXlsStorage> &out) {
        if (i == kNoStream) return;
        if (i >= entries.size() || visited[i]) r.bad();
        visited[i] = true;
        const DirEntry &e = entries[i];
        walk(e.left, out);
        if (e.type == 1 || e.type == 2) {
            TXlsStorage s;
            s.Name = e.name;
            s.IsStorage = e.type == 1;
            if (s.IsStorage) walk(e.child, s.Children);
            else s.Data = e.size < cutoff ? r.readMini(e.start, e.size) : r.readChain(e.start, e.size);
            out.push_back(std::move(s));
        }
        walk(e.right, out);
    };
    TCompoundFile f;
    f.RootClsid = entries[0].clsid;
    visited[0] = true;
    walk(entries[0].child, f.Children);
    return f;
}

namespace {
struct FlatEntry {
    const TXlsStorage *element = nullptr; // null for the root
    quint32 left = kNoStream, right = kNoStream, child = kNoStream, start = kEnd;
    qint64 size = 0;
};

// A balanced tree of the sorted siblings; returns the index of its root.
quint32 buildTree(std::vector<FlatEntry> &flat, const std::vector<quint32> &sorted, int lo, int hi)
{
    if (lo > hi) return kNoStream;
    const int mid = (lo + hi) / 2;
    const quint32 i = sorted[size_t(mid)];
    flat[i].left = buildTree(flat, sorted, lo, mid - 1);
    flat[i].right = buildTree(flat, sorted, mid + 1, hi);
    return i;
}

quint32 addChildren(std::vector<FlatEntry> &flat, const std::vector<TXlsStorage> &children)
{
    std::vector<quint32> idx;
    for (const TXlsStorage &c : children) {
        flat.push_back({&c});
        idx.push_back(quint32(flat.size() - 1));
    }
    for (size_t k = 0; k < children.size(); ++k)
        if (children[k].IsStorage) flat[idx[k]].child = addChildren(flat, children[k].Children);
    std::vector<quint32> sorted = idx;
    std::stable_sort(sorted.begin(), sorted.end(), [&](quint32 a, quint32 b) {
        return CompoundNameLess(flat[a].element->Name, flat[b].element->Name);
    });
    return buildTree(flat, sorted, 0, int(sorted.size()) - 1);
}

qint64 ceilDiv(qint64 a, qint64 b) { return (a + b - 1) / b; }
} // namespace

namespace {

// A container laid out: its head (header, FAT, DIFAT, directory, the mini
// FAT and mini stream) and then the big streams' sectors, in this order,
// each stream's data followed by zeros to the end of its last sector.
struct Layout {
    QByteArray head;
    std::vector<const QByteArray *> big;
    qint64 size() const
    {
        qint64 n = head.size();
        for (const QByteArray *b : big) n += ceilDiv(b->size(), 512) * 512;
        return n;
    }
};

Layout layoutOf(const TCompoundFile &file)
{
    constexpr int S = 512;
    std::vector<FlatEntry> flat(1);
    flat[0].child = addChildren(flat, file.Children);

    qint64 bigSectors = 0, miniSectors = 0;
    for (size_t i = 1; i < flat.size(); ++i) {
        const TXlsStorage *e = flat[i].element;
        if (e->IsStorage) continue;
        flat[i].size = e->Data.size();
        if (e->Data.size() >= 4096) bigSectors += ceilDiv(e->Data.size(), S);
        else miniSectors += ceilDiv(e->Data.size(), 64);
    }
    const qint64 miniStreamSectors = ceilDiv(miniSectors * 64, S);
    const qint64 miniFatSectors = ceilDiv(miniSectors * 4, S);
    const qint64 dirSectors = ceilDiv(qint64(flat.size()) * 128, S);
    qint64 fatSectors = 1, difSectors = 0;
    for (;;) {
        const qint64 total = fatSectors + difSectors + dirSectors + miniFatSectors + miniStreamSectors + bigSectors;
        const qint64 needFat = ceilDiv(total, S / 4);
        const qint64 needDif = needFat > 109 ? ceilDiv(needFat - 109, S / 4 - 1) : 0;
        if (needFat == fatSectors && needDif == difSectors) break;
        fatSectors = needFat;
        difSectors = needDif;
    }
    const qint64 total = fatSectors + difSectors + dirSectors + miniFatSectors + miniStreamSectors + bigSectors;
    std::vector<quint32> fat(size_t(fatSectors * (S / 4)), kFree);
    quint32 next = 0;
    auto chainOf = [&](qint64 count) {
        const quint32 first = next;
        for (qint64 k = 0; k < count; ++k, ++next) fat[next] = k + 1 < count ? next + 1 : kEnd;
        return count ? first : kEnd;
    };
    for (qint64 k = 0; k < fatSectors; ++k) fat[next++] = kFatSect;
    const quint32 firstDif = difSectors ? next : kEnd;
    for (qint64 k = 0; k < difSectors; ++k) fat[next++] = kDifSect;
    const quint32 firstDir = chainOf(dirSectors);
    const quint32 firstMiniFat = chainOf(miniFatSectors);
    const quint32 firstMiniStream = chainOf(miniStreamSectors);

    // The big streams take the sectors from here to the end.
    Layout layout;
    layout.head = QByteArray(qsizetype(next + 1) * S, '\0');
    QByteArray &out = layout.head;
    QByteArray miniStream;
    std::vector<quint32> miniFat;
    for (size_t i = 1; i < flat.size(); ++i) {
        const TXlsStorage *e = flat[i].element;
        if (e->IsStorage || e->Data.isEmpty()) continue;
        if (e->Data.size() >= 4096) {
            const qint64 n = ceilDiv(e->Data.size(), S);
            flat[i].start = chainOf(n);
            layout.big.push_back(&e->Data);
        } else {
            const qint64 n = ceilDiv(e->Data.size(), 64);
            flat[i].start = quint32(miniFat.size());
            for (qint64 k = 0; k < n; ++k) miniFat.push_back(k + 1 < n ? quint32(miniFat.size() + 1) : kEnd);
            miniStream.append(e->Data);
            miniStream.append(QByteArray(int(n * 64 - e->Data.size()), '\0'));
        }
    }
    flat[0].start = miniStream.isEmpty() ? kEnd : firstMiniStream;
    flat[0].size = miniStream.size();
    if (!miniStream.isEmpty())
        memcpy(out.data() + (qint64(firstMiniStream) + 1) * S, miniStream.constData(), size_t(miniStream.size()));
    for (size_t k = 0; k < miniFat.size(); ++k)
        SetCardinal(out, (qint64(firstMiniFat) + 1) * S + 4 * qint64(k), miniFat[k]);
    for (qint64 k = qint64(miniFat.size()); k < miniFatSectors * (S / 4); ++k)
        SetCardinal(out, (qint64(firstMiniFat) + 1) * S + 4 * k, kFree);

    // Directory.
    const qint64 dirBase = (qint64(firstDir) + 1) * S;
    for (qint64 k = 0; k < dirSectors * S / 128; ++k) {
        const qint64 off = dirBase + 128 * k;
        SetCardinal(out, off + 68, kNoStream);
        SetCardinal(out, off + 72, kNoStream);
        SetCardinal(out, off + 76, kNoStream);
    }
    for (size_t i = 0; i < flat.size(); ++i) {
        const qint64 off = dirBase + 128 * qint64(i);
        const QString name = i == 0 ? QStringLiteral("Root Entry") : flat[i].element->Name.left(31);
        for (qsizetype c = 0; c < name.size(); ++c) SetWord(out, off + 2 * c, name[c].unicode());
        SetWord(out, off + 64, quint32((name.size() + 1) * 2));
        out[off + 66] = char(i == 0 ? 5 : (flat[i].element->IsStorage ? 1 : 2));
        out[off + 67] = 1;
        SetCardinal(out, off + 68, flat[i].left);
        SetCardinal(out, off + 72, flat[i].right);
        SetCardinal(out, off + 76, flat[i].child);
        if (i == 0 && file.RootClsid.size() == 16) memcpy(out.data() + off + 80, file.RootClsid.constData(), 16);
        const bool storage = i != 0 && flat[i].element->IsStorage;
        SetCardinal(out, off + 116, storage ? 0 : flat[i].start);
        SetCardinal(out, off + 120, storage ? 0 : quint32(flat[i].size));
    }

    // FAT and DIFAT.
    for (qint64 k = 0; k < fatSectors; ++k)
        for (int e = 0; e < S / 4; ++e) SetCardinal(out, (k + 1) * S + 4 * e, fat[size_t(k * (S / 4) + e)]);
    std::vector<quint32> fatPositions;
    for (qint64 k = 0; k < fatSectors; ++k) fatPositions.push_back(quint32(k));
    for (int k = 0; k < 109; ++k) SetCardinal(out, 0x4C + 4 * k, k < fatSectors ? fatPositions[size_t(k)] : kFree);
    for (qint64 d = 0; d < difSectors; ++d) {
        const qint64 off = (qint64(firstDif) + d + 1) * S;
        for (int e = 0; e < S / 4 - 1; ++e) {
            const qint64 k = 109 + d * (S / 4 - 1) + e;
            SetCardinal(out, off + 4 * e, k < fatSectors ? fatPositions[size_t(k)] : kFree);
        }
        SetCardinal(out, off + S - 4, d + 1 < difSectors ? quint32(firstDif + d + 1) : kEnd);
    }

    // Header.
    memcpy(out.data(), kSignature, 8);
    SetWord(out, 0x18, 0x003E);
    SetWord(out, 0x1A, 0x0003);
    SetWord(out, 0x1C, 0xFFFE);
    SetWord(out, 0x1E, 9);
    SetWord(out, 0x20, 6);
    SetCardinal(out, 0x2C, quint32(fatSectors));
    SetCardinal(out, 0x30, firstDir);
    SetCardinal(out, 0x38, 4096);
    SetCardinal(out, 0x3C, miniFatSectors ? firstMiniFat : kEnd);
    SetCardinal(out, 0x40, quint32(miniFatSectors));
    SetCardinal(out, 0x44, firstDif);
    SetCardinal(out, 0x48, quint32(difSectors));
    if (layout.size() != (total + 1) * S) raise(msg::LogicalError);
    return layout;
}

} // namespace

QByteArray WriteCompoundFile(const TCompoundFile &file)
{
    const Layout layout = layoutOf(file);
    QByteArray out;
    out.reserve(layout.size());
    out.append(layout.head);
    for (const QByteArray *b : layout.big) {
        out.append(*b);
        out.append(QByteArray(ceilDiv(b->size(), 512) * 512 - b->size(), '\0'));
    }
    return out;
}

bool WriteCompoundFile(const TCompoundFile &file, const std::function<bool(const char *, qint64)> &write)
{
    const Layout layout = layoutOf(file);
    if (!write(layout.head.constData(), layout.head.size())) return false;
    const QByteArray zeros(512, '\0');
    for (const QByteArray *b : layout.big)
        if (!write(b->constData(), b->size()) || !write(zeros.constData(), ceilDiv(b->size(), 512) * 512 - b->size()))
            return false;
    return true;
}

} // namespace xls
