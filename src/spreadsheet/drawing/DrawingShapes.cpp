// Copying and removing whole shapes of a sheet drawing: a shape's Escher
// bytes may run over several MSODRAWING records, with its OBJ, TXO and
// embedded chart records between them; they are copied or removed together
// and the containers, the drawing atom and the drawing group kept in step.
#include "spreadsheet/drawing/DrawingRecords.h"
#include "spreadsheet/book/Sections.h"
#include "spreadsheet/records/ByteHelpers.h"
#include <functional>

namespace xls {

namespace {
struct TSegment {
    size_t Item;
    qint64 Start, End;
    bool Last = true; // the last part of its record (records follow only it)
};

// A root object of the top group: one shape or a whole nested group.
struct TShape {
    qint64 Start, End;              // bytes of its SpContainer or SpgrContainer
    qint64 Anchor = -1;             // offset of its first client anchor's data
    std::vector<qint64> Spids{};    // offsets of the ids of all its shapes
    std::vector<size_t> Trailing{}; // items after its parts: OBJ, TXO, chart
    int ObjType = -1, ObjId = -1;   // of its first OBJ
};

struct TLayout {
    QByteArray Bytes;
    std::vector<TSegment> Segments;
    std::vector<TShape> Shapes;
    qint64 DgContainer = -1, SpgrContainer = -1, Dg = -1, GroupEnd = -1;
    bool Usable = false;    // a drawing container holding the top group and the drawing atom
    bool Continued = false; // some record has CONTINUE parts
};

int anchorKind(const QByteArray &b, qint64 anchor) { return GetWord(b, anchor) & 3; }

void scanShape(const QByteArray &b, qint64 pos, qint64 end, TShape &s)
{
    while (pos + 8 <= end) {
        const quint16 verInst = GetWord(b, pos), type = GetWord(b, pos + 2);
        const qint64 len = GetCardinal(b, pos + 4);
        if (type == esc::Sp && len >= 4) s.Spids.push_back(pos + 8);
        if (type == esc::ClientAnchor && len >= 18 && s.Anchor < 0) s.Anchor = pos + 8;
        if ((verInst & 0xF) == 0xF) scanShape(b, pos + 8, std::min(end, pos + 8 + len), s);
        pos += 8 + len;
    }
}
} // namespace

static TLayout layoutOf(const std::vector<TBaseRecord *> &drawings, const std::vector<size_t> &items)
{
    TLayout l;
    for (size_t k = 0; k < drawings.size(); ++k)
        for (const TBaseRecord *p = drawings[k]; p; p = p->Continue.get()) {
            const qint64 start = l.Bytes.size();
            l.Bytes.append(p->Data);
            l.Continued |= p != drawings[k];
            l.Segments.push_back({items[k], start, l.Bytes.size(), !p->Continue});
        }
    const QByteArray &b = l.Bytes;
    if (b.size() < 8 || GetWord(b, 2) != esc::DgContainer) return l;
    l.DgContainer = 0;
    const qint64 dgEnd = 8 + GetCardinal(b, 4);
    for (qint64 p = 8; p + 8 <= std::min<qint64>(dgEnd, b.size());) {
        const quint16 type = GetWord(b, p + 2);
        const qint64 len = GetCardinal(b, p + 4);
        if (type == esc::Dg) l.Dg = p;
        if (type == esc::SpgrContainer && l.SpgrContainer < 0) {
            l.SpgrContainer = p;
            l.GroupEnd = p + 8 + len;
            bool first = true; // the group's own shape
            for (qint64 q = p + 8; q + 8 <= std::min(l.GroupEnd, dgEnd);) {
                const quint16 t = GetWord(b, q + 2);
                const qint64 n = GetCardinal(b, q + 4);
                if ((t == esc::SpContainer || t == esc::SpgrContainer) && !first) {
                    TShape s{q, q + 8 + n};
                    scanShape(b, q + 8, std::min(s.End, dgEnd), s);
                    l.Shapes.push_back(s);
                }
                first = false;
                q += 8 + n;
            }
        }
        p += 8 + len;
    }
    l.Usable = l.SpgrContainer >= 0 && l.Dg >= 0 && l.GroupEnd <= dgEnd && dgEnd == b.size();
    return l;
}

// The records that follow each part of every shape, and its first OBJ.
static void findTrailing(TLayout &l, size_t itemCount, const std::function<const TBaseRecord *(size_t)> &record)
{
    for (TShape &s : l.Shapes)
        for (size_t g = 0; g < l.Segments.size(); ++g) {
            const TSegment &seg = l.Segments[g];
            if (!seg.Last || seg.End - 1 >= s.End || seg.End - 1 < s.Start) continue;
            const size_t next = g + 1 < l.Segments.size() ? l.Segments[g + 1].Item : itemCount;
            for (size_t i = seg.Item + 1; i < next; ++i) {
                s.Trailing.push_back(i);
                const TBaseRecord *r = record(i);
                if (s.ObjId < 0 && r && r->Id == rid::Obj && r->Data.size() >= 8 && GetWord(r->Data, 0) == 0x15) {
                    s.ObjType = GetWord(r->Data, 4);
                    s.ObjId = GetWord(r->Data, 6);
                }
            }
        }
}

void TDrawing::splitContinued()
{
    std::vector<Item> out;
    for (Item &i : m_items) {
        RecordPtr rest = i.Record && i.Record->Id == rid::Drawing ? std::move(i.Record->Continue) : nullptr;
        out.push_back(std::move(i));
        for (; rest; rest = std::move(rest->Continue))
            out.push_back({std::make_unique<TDrawingRecord>(rid::Drawing, rest->Data), nullptr});
    }
    m_items = std::move(out);
}

void TDrawing::splitAt(qint64 offset)
{
    size_t at = m_items.size();
    QByteArray second;
    for (size_t i = 0; i < m_items.size(); ++i) {
        TBaseRecord *r = m_items[i].Record.get();
        if (!r || r->Id != rid::Drawing) continue;
        if (!second.isEmpty()) {
            at = i;
            break;
        }
        if (offset <= 0) return;
        if (offset < r->Data.size()) {
            second = r->Data.mid(offset);
            r->Data.truncate(offset);
        }
        offset -= r->Data.size();
    }
    if (!second.isEmpty())
        m_items.insert(m_items.begin() + qsizetype(at),
                       Item{std::make_unique<TDrawingRecord>(rid::Drawing, second), nullptr});
}

std::vector<int> TDrawing::copyShapesWhere(const std::function<bool(int, int, const TAnchor &)> &pick,
                                           const std::vector<std::pair<int, int>> &offsets, TDrawingGroup &group)
{
    std::vector<int> made;
    std::vector<TShape> sources;
    TLayout l;
    int maxObjId = 0;
    auto survey = [&] {
        std::vector<TBaseRecord *> drawings;
        std::vector<size_t> items;
        maxObjId = 0;
        for (size_t i = 0; i < m_items.size(); ++i) {
            TBaseRecord *r = m_items[i].Record.get();
            if (r && r->Id == rid::Drawing) {
                drawings.push_back(r);
                items.push_back(i);
            }
            if (r && r->Id == rid::Obj && r->Data.size() >= 8) maxObjId = std::max<int>(maxObjId, GetWord(r->Data, 6));
        }
        l = layoutOf(drawings, items);
        sources.clear();
        if (!l.Usable) return;
        findTrailing(l, m_items.size(), [this](size_t i) { return m_items[i].Record.get(); });
        for (const TShape &s : l.Shapes) {
            if (s.Anchor < 0 || s.Spids.empty()) continue;
            TAnchor a;
            quint16 *w[9] = {&a.Options, &a.Col1, &a.Dx1, &a.Row1, &a.Dy1, &a.Col2, &a.Dx2, &a.Row2, &a.Dy2};
            for (int k = 0; k < 9; ++k) *w[k] = GetWord(l.Bytes, s.Anchor + 2 * k);
            if (pick(s.ObjType, s.ObjId, a)) sources.push_back(s);
        }
    };
    survey();
    if (sources.empty()) return made;
    // Copies go at the end of the top group: parts in records of their own,
    // and what follows the group moved behind them.
    if (l.Continued || l.GroupEnd < l.Bytes.size()) {
        splitContinued();
        splitAt(l.GroupEnd);
        survey();
        if (sources.empty()) return made;
    }
    size_t tailItem = m_items.size();
    for (const TSegment &seg : l.Segments)
        if (seg.Start >= l.GroupEnd) {
            tailItem = seg.Item;
            break;
        }
    const size_t itemCount = m_items.size();
    const int dgId = GetWord(l.Bytes, l.Dg) >> 4;
    quint32 lastSpid = GetCardinal(l.Bytes, l.Dg + 12);
    qint64 grown = 0;
    int added = 0;
    for (const auto &[rowOffset, colOffset] : offsets) {
        for (const TShape &s : sources) {
            QByteArray shape = l.Bytes.mid(s.Start, s.End - s.Start);
            for (qint64 spid : s.Spids) {
                lastSpid = group.NewShapeId(dgId, lastSpid);
                SetCardinal(shape, spid - s.Start, lastSpid);
            }
            const qint64 a = s.Anchor - s.Start;
            for (qint64 at : {a + 6, a + 14})
                SetWord(shape, at, quint32(std::clamp(GetWord(shape, at) + rowOffset, 0, 65535)));
            for (qint64 at : {a + 2, a + 10})
                SetWord(shape, at, quint32(std::clamp(GetWord(shape, at) + colOffset, 0, 255)));
            bool first = true;
            // The shape's records in order: its bytes as they were split,
            // each part followed by the records that came after it.
            for (size_t g = 0; g < l.Segments.size(); ++g) {
                const TSegment &seg = l.Segments[g];
                if (seg.End <= s.Start || seg.Start >= s.End) continue;
                const qint64 from = std::max(seg.Start, s.Start), to = std::min(seg.End, s.End);
                m_items.push_back(
                    {std::make_unique<TDrawingRecord>(rid::Drawing, shape.mid(from - s.Start, to - from)), nullptr});
                if (seg.End - 1 >= s.End || seg.End - 1 < s.Start) continue;
                const size_t next = g + 1 < l.Segments.size() ? l.Segments[g + 1].Item : itemCount;
                for (size_t i = seg.Item + 1; i < next && i < itemCount; ++i) {
                    if (m_items[i].Record && m_items[i].Record->Id == rid::Drawing) break;
                    RecordPtr r = m_items[i].Record ? m_items[i].Record->Clone() : nullptr;
                    if (r && r->Id == rid::Obj && r->Data.size() >= 8) {
                        SetWord(r->Data, 6, quint32(++maxObjId));
                        if (first) made.push_back(maxObjId);
                        first = false;
                    }
                    std::unique_ptr<TBaseSection> chart(m_items[i].Chart ? m_items[i].Chart->DoClone() : nullptr);
                    m_items.push_back({std::move(r), std::move(chart)});
                }
            }
            grown += shape.size();
            added += int(s.Spids.size());
        }
    }
    std::rotate(m_items.begin() + qsizetype(tailItem), m_items.begin() + qsizetype(itemCount), m_items.end());
    // Containers, shape count and last id.
    for (qint64 h : {l.DgContainer, l.SpgrContainer}) {
        QByteArray len(4, '\0');
        for (int i = 0; i < 4; ++i) len[i] = *escherByte(h + 4 + i);
        SetCardinal(len, 0, GetCardinal(len, 0) + quint32(grown));
        for (int i = 0; i < 4; ++i) *escherByte(h + 4 + i) = len[i];
    }
    QByteArray dg(8, '\0');
    for (int i = 0; i < 8; ++i) dg[i] = *escherByte(l.Dg + 8 + i);
    SetCardinal(dg, 0, GetCardinal(dg, 0) + quint32(added));
    SetCardinal(dg, 4, lastSpid);
    for (int i = 0; i < 8; ++i) *escherByte(l.Dg + 8 + i) = dg[i];
    return made;
}

void TDrawing::CopyShapes(int first, int last, int dest, int count, bool cols, TDrawingGroup &group)
{
    const int n = last - first + 1;
    const int moved = first >= dest ? n * count : 0;
    const int f = first + moved, t = last + moved;
    std::vector<std::pair<int, int>> offsets;
    for (int k = 0; k < count; ++k) {
        const int offset = dest + n * k - f;
        offsets.emplace_back(cols ? 0 : offset, cols ? offset : 0);
    }
    copyShapesWhere(
        [&](int objType, int, const TAnchor &a) {
            // Comment boxes go with their comments, not with the rows.
            if (objType == 0x19 || (a.Kind() != 0 && a.Kind() != 2)) return false;
            const int lo = cols ? a.Col1 : a.Row1, hi = cols ? a.Col2 : a.Row2;
            return lo >= f && hi <= t;
        },
        offsets, group);
}

std::vector<TBaseSection *> TDrawing::Charts() const
{
    std::vector<TBaseSection *> charts;
    for (const Item &i : m_items)
        if (i.Chart) charts.push_back(i.Chart.get());
    return charts;
}

std::vector<int> TDrawing::PictureObjects() const
{
    std::vector<int> ids;
    for (const Item &i : m_items) {
        const TBaseRecord *r = i.Record.get();
        if (r && r->Id == rid::Obj && r->Data.size() >= 8 && GetWord(r->Data, 0) == 0x15 && GetWord(r->Data, 4) == 8)
            ids.push_back(GetWord(r->Data, 6));
    }
    return ids;
}

int TDrawing::CopyObject(int objectId, int rowOffset, int colOffset, TDrawingGroup &group)
{
    const auto made =
        copyShapesWhere([&](int, int id, const TAnchor &) { return id == objectId; }, {{rowOffset, colOffset}}, group);
    return made.empty() ? -1 : made.front();
}

void TDrawing::DeleteShapes(int pos, int count, bool cols, const std::vector<int> &objectIds)
{
    const qint64 r1 = cols ? 2 : 6, r2 = cols ? 10 : 14;
    TLayout l;
    std::vector<const TShape *> gone;
    auto survey = [&] {
        std::vector<TBaseRecord *> drawings;
        std::vector<size_t> items;
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].Record && m_items[i].Record->Id == rid::Drawing) {
                drawings.push_back(m_items[i].Record.get());
                items.push_back(i);
            }
        l = layoutOf(drawings, items);
        gone.clear();
        if (!l.Usable) return;
        findTrailing(l, m_items.size(), [this](size_t i) { return m_items[i].Record.get(); });
        for (const TShape &s : l.Shapes) {
            const bool box = s.ObjId >= 0 && std::find(objectIds.begin(), objectIds.end(), s.ObjId) != objectIds.end();
            if (!box) {
                if (s.Anchor < 0 || anchorKind(l.Bytes, s.Anchor) != 0 || s.ObjType == 0x19) continue;
                if (GetWord(l.Bytes, s.Anchor + r1) < pos || GetWord(l.Bytes, s.Anchor + r2) >= pos + count) continue;
            }
            gone.push_back(&s);
        }
    };
    survey();
    if (gone.empty()) return;
    if (l.Continued) {
        splitContinued();
        survey();
        if (gone.empty()) return;
    }
    QByteArray bytes = l.Bytes;
    std::vector<bool> dropItem(m_items.size(), false);
    std::vector<std::pair<qint64, qint64>> cuts;
    qint64 removed = 0, shapes = 0;
    for (const TShape *s : gone) {
        cuts.push_back({s->Start, s->End});
        removed += s->End - s->Start;
        shapes += qint64(s->Spids.size());
        for (size_t i : s->Trailing) dropItem[i] = true;
    }
    for (qint64 h : {l.DgContainer, l.SpgrContainer})
        SetCardinal(bytes, h + 4, GetCardinal(bytes, h + 4) - quint32(removed));
    SetCardinal(bytes, l.Dg + 8, GetCardinal(bytes, l.Dg + 8) - quint32(shapes));
    // Each record keeps the bytes of its segment that no removed shape covers.
    for (const TSegment &seg : l.Segments) {
        QByteArray kept;
        for (qint64 p = seg.Start; p < seg.End; ++p) {
            bool cut = false;
            for (const auto &[a, e] : cuts) cut |= p >= a && p < e;
            if (!cut) kept.append(bytes[p]);
        }
        if (kept.isEmpty()) dropItem[seg.Item] = true;
        else m_items[seg.Item].Record->Data = kept;
    }
    std::vector<Item> left;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (!dropItem[i]) left.push_back(std::move(m_items[i]));
    m_items = std::move(left);
}

} // namespace xls

namespace xls {

std::vector<TDrawing::TPicture> TDrawing::Pictures() const
{
    std::vector<TPicture> out;
    const auto places = AnchorPlaces();
    size_t k = 0;
    for (const auto &top : Tree()) {
        std::vector<const TEscherRecord *> shapes;
        top->FindAll(esc::SpContainer, shapes);
        for (const TEscherRecord *sp : shapes) {
            if (!sp->FindChild(esc::ClientAnchor)) continue;
            if (k >= places.size()) return out;
            const TAnchorPlace &place = places[k++];
            if (place.ObjType != 8) continue;
            TPicture p;
            p.Anchor = GetAnchor(place);
            if (const TEscherRecord *opt = sp->FindChild(esc::Opt)) {
                const int n = opt->Instance();
                qint64 complex = 6 * qint64(n);
                for (int i = 0; i < n && 6 * i + 6 <= opt->Data.size(); ++i) {
                    const quint16 id = GetWord(opt->Data, 6 * i);
                    const quint32 value = GetCardinal(opt->Data, 6 * i + 2);
                    if ((id & 0x3FFF) == 0x0104) p.Pib = int(value);
                    if (id & 0x8000) {
                        if ((id & 0x3FFF) == 0x0380)
                            for (qint64 c = 0; c + 1 < value && complex + c + 1 < opt->Data.size(); c += 2) {
                                const QChar ch(GetWord(opt->Data, complex + c));
                                if (ch.isNull()) break;
                                p.Name += ch;
                            }
                        complex += value;
                    }
                }
            }
            out.push_back(p);
        }
    }
    return out;
}

QByteArray TDrawingGroup::BlipData(int pib, int &pictureType) const
{
    pictureType = 5;
    int index = 0;
    for (const auto &top : Tree()) {
        std::vector<const TEscherRecord *> entries;
        top->FindAll(esc::BSE, entries);
        for (const TEscherRecord *bse : entries) {
            if (++index != pib) continue;
            const QByteArray &d = bse->Data;
            if (d.size() < 44) return {};
            const quint16 verInst = GetWord(d, 36), type = GetWord(d, 38);
            const qint64 len = GetCardinal(d, 40);
            const int instance = verInst >> 4;
            qint64 skip = 16 + ((instance & 1) ? 16 : 0);
            switch (type) {
            case 0xF01A:
                pictureType = 0;
                skip += 34;
                break;
            case 0xF01B:
                pictureType = 1;
                skip += 34;
                break;
            case 0xF01D:
                pictureType = 2;
                skip += 1;
                break;
            case 0xF01E:
                pictureType = 3;
                skip += 1;
                break;
            case 0xF01F:
                pictureType = 4;
                skip += 1;
                break;
            default: pictureType = 5; break;
            }
            return d.mid(44 + skip, len - skip);
        }
    }
    return {};
}

} // namespace xls
