// Cell anchors of a sheet's shapes, found in the drawing's Escher bytes and
// rewritten in place when rows or columns change.
#include "spreadsheet/drawing/DrawingRecords.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/records/SheetRecords.h"
#include <algorithm>

namespace xls {

namespace {
struct TWalk {
    const QByteArray &Bytes;
    std::vector<TDrawing::TAnchorPlace> Places;
    std::vector<size_t> ShapeOfClientData; // place index of each client data, in order

    void walk(qint64 pos, qint64 end)
    {
        while (pos + 8 <= end) {
            const quint16 verInst = GetWord(Bytes, pos), type = GetWord(Bytes, pos + 2);
            const qint64 len = GetCardinal(Bytes, pos + 4);
            const qint64 next = std::min(end, pos + 8 + len);
            if ((verInst & 0xF) == 0xF) {
                if (type == esc::SpContainer) shape(pos + 8, next);
                else walk(pos + 8, next);
            }
            pos = next;
        }
    }
    void shape(qint64 pos, qint64 end)
    {
        qint64 anchor = -1;
        bool clientData = false;
        for (qint64 p = pos; p + 8 <= end;) {
            const quint16 verInst = GetWord(Bytes, p), type = GetWord(Bytes, p + 2);
            const qint64 len = GetCardinal(Bytes, p + 4);
            if (type == esc::ClientAnchor && len >= 18) anchor = p + 8;
            if (type == esc::ClientData) clientData = true;
            if ((verInst & 0xF) == 0xF) walk(p + 8, std::min(end, p + 8 + len));
            p += 8 + len;
        }
        if (anchor < 0) {
            if (clientData) ShapeOfClientData.push_back(size_t(-1));
            return;
        }
        Places.push_back({anchor, -1});
        if (clientData) ShapeOfClientData.push_back(Places.size() - 1);
    }
};

// Adds with the result kept between floor and limit.
quint16 addBounded(int v, int delta, int floor, int limit) { return quint16(std::clamp(v + delta, floor, limit)); }
} // namespace

std::vector<TDrawing::TAnchorPlace> TDrawing::AnchorPlaces() const
{
    QByteArray bytes;
    std::vector<const TBaseRecord *> objs;
    for (const Item &i : m_items) {
        if (!i.Record) continue;
        if (i.Record->Id == rid::Drawing) bytes.append(EscherBytes(*i.Record));
        if (i.Record->Id == rid::Obj) objs.push_back(i.Record.get());
    }
    TWalk w{bytes, {}, {}};
    w.walk(0, bytes.size());
    for (size_t k = 0; k < w.ShapeOfClientData.size() && k < objs.size(); ++k)
        if (w.ShapeOfClientData[k] != size_t(-1))
            w.Places[w.ShapeOfClientData[k]].ObjType = static_cast<const TObjRecord *>(objs[k])->ObjType();
    return w.Places;
}

char *TDrawing::escherByte(qint64 offset)
{
    for (Item &i : m_items) {
        if (!i.Record || i.Record->Id != rid::Drawing) continue;
        for (TBaseRecord *p = i.Record.get(); p; p = p->Continue.get()) {
            if (offset < p->Data.size()) return p->Data.data() + offset;
            offset -= p->Data.size();
        }
    }
    return nullptr;
}

TDrawing::TAnchor TDrawing::GetAnchor(const TAnchorPlace &p) const
{
    quint16 w[9];
    for (int k = 0; k < 9; ++k) {
        char *lo = const_cast<TDrawing *>(this)->escherByte(p.Offset + 2 * k);
        char *hi = const_cast<TDrawing *>(this)->escherByte(p.Offset + 2 * k + 1);
        w[k] = quint16(quint8(lo ? *lo : 0) | (quint8(hi ? *hi : 0) << 8));
    }
    return {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8]};
}

void TDrawing::SetAnchor(const TAnchorPlace &p, const TAnchor &a)
{
    const quint16 w[9] = {a.Options, a.Col1, a.Dx1, a.Row1, a.Dy1, a.Col2, a.Dx2, a.Row2, a.Dy2};
    for (int k = 0; k < 9; ++k) {
        if (char *lo = escherByte(p.Offset + 2 * k)) *lo = char(w[k] & 0xFF);
        if (char *hi = escherByte(p.Offset + 2 * k + 1)) *hi = char(w[k] >> 8);
    }
}

void TDrawing::ShiftAnchors(int row, int rowCount, int col, int colCount)
{
    for (const TAnchorPlace &p : AnchorPlaces()) {
        TAnchor a = GetAnchor(p);
        const int kind = p.ObjType == 0x19 ? 2 : a.Kind();
        if (kind == 3) continue;
        if (kind == 0) {
            auto move = [](quint16 &v, quint16 &offset, int pos, int count, int limit) {
                if (count == 0 || v < pos) return;
                if (v + count < pos) offset = 0;
                v = addBounded(v, count, pos, limit);
            };
            move(a.Row1, a.Dy1, row, rowCount, 65535);
            move(a.Row2, a.Dy2, row, rowCount, 65535);
            move(a.Col1, a.Dx1, col, colCount, 255);
            move(a.Col2, a.Dx2, col, colCount, 255);
        } else {
            // The object moves with its first cell and keeps its size.
            if (rowCount != 0 && a.Row1 >= row) {
                const int before = a.Row1;
                a.Row1 = addBounded(a.Row1, rowCount, row, 65535);
                a.Row2 = addBounded(a.Row2, a.Row1 - before, a.Row1, 65535);
            }
            if (colCount != 0 && a.Col1 >= col) {
                const int before = a.Col1;
                a.Col1 = addBounded(a.Col1, colCount, col, 255);
                a.Col2 = addBounded(a.Col2, a.Col1 - before, a.Col1, 255);
            }
        }
        SetAnchor(p, a);
    }
}

QString TDrawing::ObjectText(int objectId) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const TBaseRecord *r = m_items[i].Record.get();
        if (!r || r->Id != rid::Obj || r->Data.size() < 8 || GetWord(r->Data, 0) != 0x15
            || GetWord(r->Data, 6) != objectId)
            continue;
        for (size_t j = i + 1; j < m_items.size(); ++j) {
            const TBaseRecord *t = m_items[j].Record.get();
            if (!t || t->Id == rid::Obj) break;
            if (t->Id != rid::Txo) continue;
            const int chars = t->Data.size() >= 12 ? GetWord(t->Data, 10) : 0;
            const TBaseRecord *c = t->Continue.get();
            if (!c || c->Data.isEmpty()) return {};
            const bool wide = quint8(c->Data[0]) & 1;
            QString text;
            for (int k = 0; k < chars && 1 + (wide ? 2 * k + 1 : k) < c->Data.size(); ++k)
                text += wide ? QChar(GetWord(c->Data, 1 + 2 * k)) : QChar(quint8(c->Data[1 + k]));
            return text;
        }
        return {};
    }
    return {};
}

} // namespace xls
