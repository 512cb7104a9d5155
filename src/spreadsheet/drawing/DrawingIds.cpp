// Drawing and shape ids: a sheet drawing registered with the workbook's
// drawing group gets a drawing id and a cluster of shape ids of its own, so
// that no two shapes of a file share an id. Also the blip store's entries
// and their reference counts.
#include "spreadsheet/drawing/DrawingRecords.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/XlsError.h"
#include "spreadsheet/records/SheetRecords.h"
#include "spreadsheet/book/Sections.h"
#include <algorithm>
#include <functional>
#include <iterator>
#include <QCryptographicHash>
#include <map>

namespace xls {

namespace {
// Calls f(header offset, type, verInst, data length) for every record, depth first.
void walkEscher(const QByteArray &b, qint64 pos, qint64 end,
                const std::function<void(qint64, quint16, quint16, qint64)> &f)
{
    while (pos + 8 <= end) {
        const quint16 verInst = GetWord(b, pos), type = GetWord(b, pos + 2);
        const qint64 len = GetCardinal(b, pos + 4);
        f(pos, type, verInst, len);
        if ((verInst & 0xF) == 0xF) walkEscher(b, pos + 8, std::min(end, pos + 8 + len), f);
        pos += 8 + len;
    }
}

constexpr qint64 kChunk = 8224;
} // namespace

std::pair<int, quint32> TDrawingGroup::AddDrawing(int shapeCount) { return addClusters(-1, shapeCount); }

quint32 TDrawingGroup::AddDrawingCluster(int drawingId) { return addClusters(drawingId, 1).second; }

std::pair<int, quint32> TDrawingGroup::addClusters(int drawingId, int shapeCount)
{
    QByteArray b;
    for (qsizetype i = 0; i < m_records.Count(); ++i) b.append(EscherBytes(*m_records[i]));
    qint64 dgg = -1, container = -1;
    walkEscher(b, 0, b.size(), [&](qint64 pos, quint16 type, quint16, qint64 len) {
        if (type == esc::DggContainer && container < 0) container = pos;
        if (type == esc::Dgg && dgg < 0 && len >= 16) dgg = pos;
    });
    if (dgg < 0 || container < 0) raise(msg::EscherLoad);
    const qint64 d = dgg + 8;
    const quint32 clusters = GetCardinal(b, d + 4); // entries + 1
    const qint64 entries = (GetCardinal(b, dgg + 4) - 16) / 8;
    int dgId = drawingId;
    if (dgId < 0) {
        dgId = 0;
        for (qint64 i = 0; i < entries; ++i) dgId = std::max<int>(dgId, int(GetCardinal(b, d + 16 + 8 * i)));
        dgId += 1;
    }
    const int needed = std::max(1, (shapeCount + 1023) / 1024);
    const quint32 first = std::max<quint32>(clusters, quint32(entries + 1)) * 1024;
    QByteArray added;
    for (int k = 0; k < needed; ++k) {
        QByteArray e(8, '\0');
        SetCardinal(e, 0, quint32(dgId));
        SetCardinal(e, 4, quint32(std::min(1024, shapeCount - 1024 * k) + (k == 0 ? 1 : 0)));
        added.append(e);
    }
    SetCardinal(b, d, std::max(GetCardinal(b, d), first + quint32(shapeCount)));
    SetCardinal(b, d + 4, quint32(entries + 1 + needed));
    SetCardinal(b, d + 8, GetCardinal(b, d + 8) + quint32(shapeCount));
    if (drawingId < 0) SetCardinal(b, d + 12, GetCardinal(b, d + 12) + 1);
    SetCardinal(b, dgg + 4, GetCardinal(b, dgg + 4) + quint32(added.size()));
    SetCardinal(b, container + 4, GetCardinal(b, container + 4) + quint32(added.size()));
    b.insert(d + 16 + 8 * entries, added);

    // Written again as one record continued in chunks.
    auto head = std::make_unique<TDrawingGroupRecord>(rid::DrawingGroup, b.left(kChunk));
    for (qint64 pos = kChunk; pos < b.size(); pos += kChunk)
        head->AddContinue(std::make_unique<TBaseRecord>(rid::Continue, b.mid(pos, kChunk)));
    m_records.Clear();
    m_records.Add(std::move(head));
    return {dgId, first};
}

quint32 TDrawingGroup::NewShapeId(int drawingId, quint32 lastSpid)
{
    QByteArray b;
    for (qsizetype i = 0; i < m_records.Count(); ++i) b.append(EscherBytes(*m_records[i]));
    qint64 dgg = -1;
    walkEscher(b, 0, b.size(), [&](qint64 pos, quint16 type, quint16, qint64 len) {
        if (type == esc::Dgg && dgg < 0 && len >= 16) dgg = pos;
    });
    const quint32 next = lastSpid + 1;
    if (dgg >= 0) {
        const qint64 d = dgg + 8;
        const qint64 entries = (GetCardinal(b, dgg + 4) - 16) / 8;
        const qint64 cluster = qint64(next / 1024) - 1; // entry of the cluster the id falls in
        if (next % 1024 != 0 && cluster >= 0 && cluster < entries
            && int(GetCardinal(b, d + 16 + 8 * cluster)) == drawingId) {
            SetCardinal(b, d + 16 + 8 * cluster + 4, GetCardinal(b, d + 16 + 8 * cluster + 4) + 1);
            SetCardinal(b, d + 8, GetCardinal(b, d + 8) + 1);
            SetCardinal(b, d, std::max(GetCardinal(b, d), next + 1));
            // Same size: written back over the records in place.
            qint64 pos = 0;
            for (qsizetype i = 0; i < m_records.Count(); ++i)
                for (TBaseRecord *r = m_records[i]; r; r = r->Continue.get()) {
                    r->Data = b.mid(pos, r->Data.size());
                    pos += r->Data.size();
                }
            return next;
        }
    }
    // The drawing's cluster is full or unknown: a new cluster of its own.
    return AddDrawingCluster(drawingId);
}

int TDrawingGroup::AddBlip(const QByteArray &data, int pictureType)
{
    static const struct {
        int blip;
        quint16 type, instance;
    } kinds[] = {{5, 0xF01D, 0x46A}, {6, 0xF01E, 0x6E0}, {7, 0xF01F, 0x7A8}};
    if (pictureType < 2 || pictureType > 4) raise(msg::OnlyBitmapPictures);
    const auto &k = kinds[pictureType - 2];
    const QByteArray uid = QCryptographicHash::hash(data, QCryptographicHash::Md5);
    QByteArray picture = uid + QByteArray(1, char(0xFF)) + data;
    QByteArray entry(36, '\0');
    entry[0] = entry[1] = char(k.blip);
    entry.replace(2, 16, uid);
    SetWord(entry, 18, 0x00FF);
    SetCardinal(entry, 20, quint32(8 + picture.size()));
    SetCardinal(entry, 24, 1);
    QByteArray header(8, '\0');
    SetWord(header, 0, quint32(k.instance << 4));
    SetWord(header, 2, k.type);
    SetCardinal(header, 4, quint32(picture.size()));
    entry += header + picture;
    QByteArray bse(8, '\0');
    SetWord(bse, 0, quint32((k.blip << 4) | 2));
    SetWord(bse, 2, esc::BSE);
    SetCardinal(bse, 4, quint32(entry.size()));
    bse += entry;

    QByteArray b;
    for (qsizetype i = 0; i < m_records.Count(); ++i) b.append(EscherBytes(*m_records[i]));
    qint64 container = -1, store = -1, dgg = -1;
    walkEscher(b, 0, b.size(), [&](qint64 pos, quint16 type, quint16, qint64) {
        if (type == esc::DggContainer && container < 0) container = pos;
        if (type == esc::BStoreContainer && store < 0) store = pos;
        if (type == esc::Dgg && dgg < 0) dgg = pos;
    });
    if (container < 0 || dgg < 0) raise(msg::EscherLoad);
    int count = 0;
    qint64 grow = bse.size();
    if (store < 0) {
        // A store of its own right after the Dgg atom.
        QByteArray head(8, '\0');
        SetWord(head, 0, 0x000F);
        SetWord(head, 2, esc::BStoreContainer);
        store = dgg + 8 + GetCardinal(b, dgg + 4);
        b.insert(store, head);
        grow += 8;
    } else {
        count = GetWord(b, store) >> 4;
    }
    const qint64 end = store + 8 + GetCardinal(b, store + 4);
    b.insert(end, bse);
    SetWord(b, store, quint32(((count + 1) << 4) | 0xF));
    SetCardinal(b, store + 4, GetCardinal(b, store + 4) + quint32(bse.size()));
    SetCardinal(b, container + 4, GetCardinal(b, container + 4) + quint32(grow));
    auto head = std::make_unique<TDrawingGroupRecord>(rid::DrawingGroup, b.left(kChunk));
    for (qint64 pos = kChunk; pos < b.size(); pos += kChunk)
        head->AddContinue(std::make_unique<TBaseRecord>(rid::Continue, b.mid(pos, kChunk)));
    m_records.Clear();
    m_records.Add(std::move(head));
    return count + 1;
}

// Where the reference counts of the store's entries lie in the group's bytes.
static std::vector<qint64> blipCountPlaces(const QByteArray &b)
{
    std::vector<qint64> out;
    walkEscher(b, 0, b.size(), [&](qint64 pos, quint16 type, quint16, qint64 len) {
        if (type == esc::BSE && len >= 28) out.push_back(pos + 8 + 24);
    });
    return out;
}

int TDrawingGroup::BlipReferences(int pib) const
{
    QByteArray b;
    for (qsizetype i = 0; i < m_records.Count(); ++i) b.append(EscherBytes(*m_records[i]));
    const auto places = blipCountPlaces(b);
    return pib >= 1 && size_t(pib) <= places.size() ? int(GetCardinal(b, places[size_t(pib) - 1])) : -1;
}

void TDrawingGroup::AddBlipReferences(const std::vector<int> &pibs, int delta)
{
    if (pibs.empty()) return;
    QByteArray b;
    for (qsizetype i = 0; i < m_records.Count(); ++i) b.append(EscherBytes(*m_records[i]));
    const auto places = blipCountPlaces(b);
    bool changed = false;
    for (int pib : pibs) {
        if (pib < 1 || size_t(pib) > places.size()) continue;
        const qint64 at = places[size_t(pib) - 1];
        const qint64 n = qint64(GetCardinal(b, at)) + delta;
        if (n <= 0 && GetCardinal(b, at) > 0) m_released.push_back(pib);
        SetCardinal(b, at, quint32(std::max<qint64>(n, 0)));
        changed = true;
    }
    if (!changed) return;
    // Same size: written back over the records in place.
    qint64 pos = 0;
    for (qsizetype i = 0; i < m_records.Count(); ++i)
        for (TBaseRecord *r = m_records[i]; r; r = r->Continue.get()) {
            r->Data = b.mid(pos, r->Data.size());
            pos += r->Data.size();
        }
}

std::vector<int> TDrawingGroup::DropReleasedBlips()
{
    std::vector<int> released;
    released.swap(m_released);
    if (released.empty()) return {};
    QByteArray b;
    for (qsizetype i = 0; i < m_records.Count(); ++i) b.append(EscherBytes(*m_records[i]));
    qint64 container = -1, store = -1;
    std::vector<std::pair<qint64, qint64>> entries; // start and size of each BSE
    walkEscher(b, 0, b.size(), [&](qint64 pos, quint16 type, quint16, qint64 len) {
        if (type == esc::DggContainer && container < 0) container = pos;
        if (type == esc::BStoreContainer && store < 0) store = pos;
        if (type == esc::BSE) entries.emplace_back(pos, 8 + len);
    });
    if (container < 0 || store < 0) return {};
    std::sort(released.begin(), released.end());
    released.erase(std::unique(released.begin(), released.end()), released.end());
    std::vector<int> removed;
    for (int pib : released)
        if (pib >= 1 && size_t(pib) <= entries.size() && entries[size_t(pib) - 1].second >= 36
            && GetCardinal(b, entries[size_t(pib) - 1].first + 8 + 24) == 0)
            removed.push_back(pib);
    if (removed.empty()) return {};
    qint64 shrink = 0;
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        const auto [at, size] = entries[size_t(*it) - 1];
        b.remove(at, size);
        shrink += size;
    }
    const int count = GetWord(b, store) >> 4;
    SetWord(b, store, quint32((std::max(0, count - int(removed.size())) << 4) | (GetWord(b, store) & 0xF)));
    SetCardinal(b, store + 4, GetCardinal(b, store + 4) - quint32(shrink));
    SetCardinal(b, container + 4, GetCardinal(b, container + 4) - quint32(shrink));
    auto head = std::make_unique<TDrawingGroupRecord>(rid::DrawingGroup, b.left(kChunk));
    for (qint64 pos = kChunk; pos < b.size(); pos += kChunk)
        head->AddContinue(std::make_unique<TBaseRecord>(rid::Continue, b.mid(pos, kChunk)));
    m_records.Clear();
    m_records.Add(std::move(head));
    return removed;
}

void TDrawing::RenumberBlips(const std::vector<int> &removed)
{
    if (removed.empty() || IsEmpty()) return;
    QByteArray b;
    for (const Item &i : m_items)
        if (i.Record && i.Record->Id == rid::Drawing) b.append(EscherBytes(*i.Record));
    std::vector<std::pair<qint64, quint32>> changes;
    walkEscher(b, 0, b.size(), [&](qint64 pos, quint16 type, quint16 verInst, qint64 len) {
        if (type != esc::Opt) return;
        for (qint64 k = 0; k < (verInst >> 4) && 6 * k + 6 <= len; ++k) {
            const qint64 at = pos + 8 + 6 * k;
            // A picture reference: blip flag set, not complex.
            if ((GetWord(b, at) & 0xC000) != 0x4000) continue;
            const quint32 v = GetCardinal(b, at + 2);
            const auto below = std::lower_bound(removed.begin(), removed.end(), int(std::min<quint32>(v, 0x7FFFFFFF)));
            if (below != removed.begin()) changes.emplace_back(at + 2, v - quint32(below - removed.begin()));
        }
    });
    for (const auto &[at, v] : changes) {
        QByteArray w(4, '\0');
        SetCardinal(w, 0, v);
        for (int i = 0; i < 4; ++i) *escherByte(at + i) = w[i];
    }
}

std::vector<int> TDrawing::PicturePibs() const
{
    std::vector<int> out;
    if (IsEmpty()) return out;
    for (const TPicture &p : Pictures())
        if (p.Pib > 0) out.push_back(p.Pib);
    return out;
}

void ChangePictures(TDrawing &drawing, TDrawingGroup *group, const std::function<void()> &change)
{
    if (!group || drawing.IsEmpty()) {
        change();
        return;
    }
    std::vector<int> before = drawing.PicturePibs();
    change();
    std::vector<int> after = drawing.PicturePibs();
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    std::vector<int> added, removed;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(removed));
    group->AddBlipReferences(added, 1);
    group->AddBlipReferences(removed, -1);
}

void TDrawing::SetPicturePib(int index, int pib)
{
    QByteArray b;
    std::vector<const TBaseRecord *> objs;
    for (const Item &i : m_items) {
        if (!i.Record) continue;
        if (i.Record->Id == rid::Drawing) b.append(EscherBytes(*i.Record));
        if (i.Record->Id == rid::Obj) objs.push_back(i.Record.get());
    }
    // Shapes with client data, in order, are the OBJ records in order.
    int shape = 0, picture = 0;
    qint64 target = -1;
    std::function<void(qint64, qint64)> walk = [&](qint64 pos, qint64 end) {
        while (pos + 8 <= end && target < 0) {
            const quint16 verInst = GetWord(b, pos), type = GetWord(b, pos + 2);
            const qint64 len = GetCardinal(b, pos + 4);
            if (type == esc::SpContainer) {
                qint64 pibAt = -1;
                bool client = false;
                for (qint64 p = pos + 8; p + 8 <= pos + 8 + len;) {
                    const quint16 vi = GetWord(b, p), t = GetWord(b, p + 2);
                    const qint64 n = GetCardinal(b, p + 4);
                    if (t == esc::Opt)
                        for (int k = 0; k < (vi >> 4) && 6 * k + 6 <= n; ++k)
                            if ((GetWord(b, p + 8 + 6 * k) & 0x3FFF) == 0x0104) pibAt = p + 8 + 6 * k + 2;
                    if (t == esc::ClientData) client = true;
                    p += 8 + n;
                }
                if (client) {
                    const bool isPicture = size_t(shape) < objs.size() && objs[size_t(shape)]->Data.size() >= 6
                                           && GetWord(objs[size_t(shape)]->Data, 4) == 8;
                    ++shape;
                    if (isPicture && picture++ == index) target = pibAt;
                }
            } else if ((verInst & 0xF) == 0xF) {
                walk(pos + 8, std::min<qint64>(end, pos + 8 + len));
            }
            pos += 8 + len;
        }
    };
    walk(0, b.size());
    if (target < 0) return;
    QByteArray v(4, '\0');
    SetCardinal(v, 0, quint32(pib));
    for (int i = 0; i < 4; ++i) *escherByte(target + i) = v[i];
}

int TDrawing::ShapeCount() const
{
    QByteArray b;
    for (const Item &i : m_items)
        if (i.Record && i.Record->Id == rid::Drawing) b.append(EscherBytes(*i.Record));
    int n = 0;
    walkEscher(b, 0, b.size(), [&](qint64, quint16 type, quint16, qint64) { n += type == esc::Sp ? 1 : 0; });
    return n;
}

void TDrawing::Renumber(int drawingId, quint32 firstSpid)
{
    QByteArray b;
    for (const Item &i : m_items)
        if (i.Record && i.Record->Id == rid::Drawing) b.append(EscherBytes(*i.Record));
    std::map<quint32, quint32> ids;
    qint64 dg = -1;
    std::vector<qint64> rules;
    walkEscher(b, 0, b.size(), [&](qint64 pos, quint16 type, quint16, qint64 len) {
        if (type == esc::Sp && len >= 8) {
            const quint32 id = firstSpid + quint32(ids.size());
            ids[GetCardinal(b, pos + 8)] = id;
            SetCardinal(b, pos + 8, id);
        }
        if (type == esc::Dg && len >= 8) dg = pos;
        if (type == 0xF012 || type == 0xF014 || type == 0xF017) rules.push_back(pos);
    });
    for (qint64 pos : rules) {
        const quint16 type = GetWord(b, pos + 2);
        const qint64 len = GetCardinal(b, pos + 4);
        for (qint64 off = 12; off + 4 <= 8 + len && off <= (type == 0xF012 ? 20 : 12); off += 4) {
            auto it = ids.find(GetCardinal(b, pos + off));
            if (it != ids.end()) SetCardinal(b, pos + off, it->second);
        }
    }
    if (dg >= 0) {
        SetWord(b, dg, quint32((drawingId << 4) | (GetWord(b, dg) & 0xF)));
        SetCardinal(b, dg + 12, ids.empty() ? firstSpid : firstSpid + quint32(ids.size()) - 1);
    }
    for (qint64 i = 0; i < b.size(); ++i) *escherByte(i) = b[i];
}

} // namespace xls

namespace xls {

namespace {
QByteArray atom(quint16 verInst, quint16 type, const QByteArray &data)
{
    QByteArray h(8, '\0');
    SetWord(h, 0, verInst);
    SetWord(h, 2, type);
    SetCardinal(h, 4, quint32(data.size()));
    return h + data;
}

QByteArray pictureShape(quint32 spid, const TDrawing::TAnchor &a, int pib)
{
    QByteArray sp(8, '\0');
    SetCardinal(sp, 0, spid);
    SetCardinal(sp, 4, 0x0A00); // has an anchor and a shape type
    QByteArray opt(18, '\0');
    const quint32 props[3][2] = {{0x4104, quint32(pib)}, {0x01BF, 0x00010000}, {0x03BF, 0x00080000}};
    for (int i = 0; i < 3; ++i) {
        SetWord(opt, 6 * i, props[i][0]);
        SetCardinal(opt, 6 * i + 2, props[i][1]);
    }
    QByteArray anchor(18, '\0');
    const quint16 w[9] = {a.Options, a.Col1, a.Dx1, a.Row1, a.Dy1, a.Col2, a.Dx2, a.Row2, a.Dy2};
    for (int k = 0; k < 9; ++k) SetWord(anchor, 2 * k, w[k]);
    return atom(0x000F, esc::SpContainer,
                atom(0x04B2, esc::Sp, sp) + atom(0x0033, esc::Opt, opt) + atom(0, esc::ClientAnchor, anchor)
                    + atom(0, esc::ClientData, {}));
}

RecordPtr pictureObj(int objId)
{
    QByteArray d = QByteArray::fromHex(
        "15001200"
        "0800"
        "0000"
        "1160"
        "000000000000000000000000"
        "07000200ffff"
        "080002000100"
        "00000000");
    SetWord(d, 6, quint32(objId));
    return std::make_unique<TObjRecord>(rid::Obj, d);
}
} // namespace

void TDrawingGroup::EnsureCreated()
{
    if (!IsEmpty()) return;
    QByteArray dgg(16, '\0');
    SetCardinal(dgg, 0, 1024);
    SetCardinal(dgg, 4, 1);
    const QByteArray b = atom(0x000F, esc::DggContainer, atom(0x0000, esc::Dgg, dgg));
    m_records.Add(std::make_unique<TDrawingGroupRecord>(rid::DrawingGroup, b));
}

int TDrawing::nextObjectId() const
{
    int objId = 0;
    for (const Item &i : m_items)
        if (i.Record && i.Record->Id == rid::Obj && i.Record->Data.size() >= 8)
            objId = std::max<int>(objId, GetWord(i.Record->Data, 6));
    return objId + 1;
}

// Adds a shape made by make(spid): its bytes up to its client data, the
// records after them, and, for a text box, the rest of its bytes and the
// records after those.
void TDrawing::addShape(const std::function<QByteArray(quint32)> &make, const QByteArray &tail, RecordPtr obj,
                        RecordPtr txo, TDrawingGroup &group)
{
    const auto wrap = [&](quint32 spid) {
        const QByteArray body = make(spid) + tail;
        return std::make_pair(atom(0x000F, esc::SpContainer, body), body.size() - tail.size());
    };
    QByteArray shape;
    qint64 headLen = 0;
    if (m_items.empty()) {
        // A drawing of its own: the group shape, then this one.
        const auto [dgId, first] = group.AddDrawing(2);
        std::tie(shape, headLen) = wrap(first + 1);
        QByteArray dg(8, '\0');
        SetCardinal(dg, 0, 2);
        SetCardinal(dg, 4, first + 1);
        QByteArray spgr(16, '\0'), sp(8, '\0');
        SetCardinal(sp, 0, first);
        SetCardinal(sp, 4, 0x0005); // group, patriarch
        const QByteArray patriarch =
            atom(0x000F, esc::SpContainer, atom(0x0001, 0xF009, spgr) + atom(0x0002, esc::Sp, sp));
        const QByteArray shapes = atom(0x000F, esc::SpgrContainer, patriarch + shape);
        const QByteArray bytes =
            atom(quint16((dgId << 4) | 0xF), esc::DgContainer, atom(quint16(dgId << 4), esc::Dg, dg) + shapes);
        const qint64 cut = bytes.size() - tail.size();
        m_items.push_back({std::make_unique<TDrawingRecord>(rid::Drawing, bytes.left(cut)), nullptr});
        m_items.push_back({std::move(obj), nullptr});
        if (!tail.isEmpty())
            m_items.push_back({std::make_unique<TDrawingRecord>(rid::Drawing, bytes.mid(cut)), nullptr});
        if (txo) m_items.push_back({std::move(txo), nullptr});
        return;
    }
    // Appended to the drawing's group, which must end the drawing.
    QByteArray b;
    for (const Item &i : m_items)
        if (i.Record && i.Record->Id == rid::Drawing) b.append(EscherBytes(*i.Record));
    if (b.size() < 8 || GetWord(b, 2) != esc::DgContainer || 8 + qint64(GetCardinal(b, 4)) != b.size())
        raise(msg::EscherProcess);
    qint64 dg = -1, spgr = -1;
    for (qint64 p = 8; p + 8 <= b.size(); p += 8 + GetCardinal(b, p + 4)) {
        if (GetWord(b, p + 2) == esc::Dg) dg = p;
        if (GetWord(b, p + 2) == esc::SpgrContainer) spgr = p;
    }
    if (dg < 0 || spgr < 0 || spgr + 8 + qint64(GetCardinal(b, spgr + 4)) != b.size()) raise(msg::EscherProcess);
    const int dgId = GetWord(b, dg) >> 4;
    const quint32 spid = group.NewShapeId(dgId, GetCardinal(b, dg + 12));
    std::tie(shape, headLen) = wrap(spid);
    const auto patch = [this](qint64 at, quint32 v) {
        QByteArray w(4, '\0');
        SetCardinal(w, 0, v);
        for (int i = 0; i < 4; ++i) *escherByte(at + i) = w[i];
    };
    patch(4, GetCardinal(b, 4) + quint32(shape.size()));
    patch(spgr + 4, GetCardinal(b, spgr + 4) + quint32(shape.size()));
    patch(dg + 8, GetCardinal(b, dg + 8) + 1);
    patch(dg + 12, spid);
    const qint64 cut = shape.size() - tail.size();
    m_items.push_back({std::make_unique<TDrawingRecord>(rid::Drawing, shape.left(cut)), nullptr});
    m_items.push_back({std::move(obj), nullptr});
    if (!tail.isEmpty()) m_items.push_back({std::make_unique<TDrawingRecord>(rid::Drawing, shape.mid(cut)), nullptr});
    if (txo) m_items.push_back({std::move(txo), nullptr});
}

void TDrawing::AddPicture(const TAnchor &anchor, int pib, TDrawingGroup &group)
{
    const int objId = nextObjectId();
    addShape([&](quint32 spid) { return pictureShape(spid, anchor, pib).mid(8); }, {}, pictureObj(objId), nullptr,
             group);
}

int TDrawing::AddCommentBox(const TAnchor &anchor, const QString &text, TDrawingGroup &group)
{
    const int objId = nextObjectId();
    QByteArray obj = QByteArray::fromHex(
        "15001200"
        "1900"
        "0000"
        "1140"
        "000000000000000000000000"
        "0d001600"
        "00000000000000000000000000000000"
        "0000"
        "00000000"
        "00000000");
    SetWord(obj, 6, quint32(objId));
    const auto make = [&](quint32 spid) {
        QByteArray sp(8, '\0');
        SetCardinal(sp, 0, spid);
        SetCardinal(sp, 4, 0x0A00);
        const quint32 props[][2] = {{0x0080, 0},          {0x008B, 2},          {0x00BF, 0x00080008},
                                    {0x0158, 0},          {0x0181, 0x08000050}, {0x0183, 0x08000050},
                                    {0x01BF, 0x00100010}, {0x03BF, 0x00020002}};
        QByteArray opt(6 * 8, '\0');
        for (int i = 0; i < 8; ++i) {
            SetWord(opt, 6 * i, props[i][0]);
            SetCardinal(opt, 6 * i + 2, props[i][1]);
        }
        QByteArray a(18, '\0');
        const quint16 w[9] = {anchor.Options, anchor.Col1, anchor.Dx1,  anchor.Row1, anchor.Dy1,
                              anchor.Col2,    anchor.Dx2,  anchor.Row2, anchor.Dy2};
        for (int k = 0; k < 9; ++k) SetWord(a, 2 * k, w[k]);
        return atom(0x0CA2, esc::Sp, sp) + atom(0x0083, esc::Opt, opt) + atom(0, esc::ClientAnchor, a)
               + atom(0, esc::ClientData, {});
    };
    addShape(make, atom(0, esc::ClientTextbox, {}), std::make_unique<TObjRecord>(rid::Obj, obj), MakeTextRecord(text),
             group);
    return objId;
}

RecordPtr TDrawing::MakeTextRecord(const QString &text)
{
    QByteArray d(18, '\0');
    SetWord(d, 0, 0x0212);
    SetWord(d, 10, quint32(text.size()));
    SetWord(d, 12, 16);
    auto txo = std::make_unique<TBaseRecord>(rid::Txo, d);
    bool wide = false;
    for (QChar c : text) wide |= c.unicode() > 255;
    QByteArray chars(1, char(wide ? 1 : 0));
    for (QChar c : text) {
        chars.append(char(c.unicode() & 0xFF));
        if (wide) chars.append(char(c.unicode() >> 8));
    }
    auto textPart = std::make_unique<TBaseRecord>(rid::Continue, chars);
    QByteArray runs(16, '\0');
    SetWord(runs, 8, quint32(text.size()));
    textPart->AddContinue(std::make_unique<TBaseRecord>(rid::Continue, runs));
    txo->AddContinue(std::move(textPart));
    return txo;
}

bool TDrawing::SetObjectText(int objectId, const QString &text)
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const TBaseRecord *r = m_items[i].Record.get();
        if (!r || r->Id != rid::Obj || r->Data.size() < 8 || GetWord(r->Data, 6) != objectId) continue;
        for (size_t j = i + 1; j < m_items.size(); ++j) {
            TBaseRecord *t = m_items[j].Record.get();
            if (!t || t->Id == rid::Obj) return false;
            if (t->Id != rid::Txo) continue;
            m_items[j].Record = MakeTextRecord(text);
            return true;
        }
    }
    return false;
}

} // namespace xls
