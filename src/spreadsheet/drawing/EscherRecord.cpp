// Reading and writing the Escher record tree.
#include "spreadsheet/drawing/EscherRecord.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/XlsError.h"

namespace xls {

// Sizes, writes, searches and parses a tree of records, each an 8-byte header followed by raw data
// or child records. Lengths are computed from the tree on saving, so edits need no header upkeep:
// atoms of 4 and 10 bytes give their container 12 + 18 = 30.
quint32 TEscherRecord::DataSize() const
{
    if (!IsContainer()) return quint32(Data.size());
    quint64 n = 0;
    for (const auto &c : Children) n += quint64(c->TotalSize());
    return quint32(n);
}

void TEscherRecord::SaveTo(QByteArray &out) const
{
    char h[8];
    SetWord(h, 0, VerInst);
    SetWord(h, 2, Type);
    SetCardinal(h, 4, DataSize());
    out.append(h, 8);
    if (IsContainer())
        for (const auto &c : Children) c->SaveTo(out);
    else out.append(Data);
}

// Goes depth first, each match before its own descendants; out is appended to, and its pointers
// stay owned by the tree.
void TEscherRecord::FindAll(quint16 type, std::vector<const TEscherRecord *> &out) const
{
    for (const auto &c : Children) {
        if (c->Type == type) out.push_back(c.get());
        c->FindAll(type, out);
    }
}

const TEscherRecord *TEscherRecord::FindChild(quint16 type) const
{
    for (const auto &c : Children)
        if (c->Type == type) return c.get();
    return nullptr;
}

static void parseInto(const QByteArray &b, qint64 pos, qint64 end, std::vector<std::unique_ptr<TEscherRecord>> &out,
                      int depth)
{
    // Bounds the recursion, since the input decides how deeply containers nest.
    if (depth > 64) raise(msg::EscherLoad);
    while (pos < end) {
        if (pos + 8 > end) raise(msg::EscherLoad);
        auto r = std::make_unique<TEscherRecord>();
        r->VerInst = GetWord(b, pos);
        r->Type = GetWord(b, pos + 2);
        const qint64 len = GetCardinal(b, pos + 4);
        pos += 8;
        if (pos + len > end) raise(msg::EscherLoad);
        // The child's end is its container's end, so no child can reach into the container's next
        // sibling.
        if (r->IsContainer()) parseInto(b, pos, pos + len, r->Children, depth + 1);
        else r->Data = b.mid(pos, len);
        pos += len;
        out.push_back(std::move(r));
    }
}

std::vector<std::unique_ptr<TEscherRecord>> ParseEscher(const QByteArray &bytes)
{
    std::vector<std::unique_ptr<TEscherRecord>> out;
    parseInto(bytes, 0, bytes.size(), out, 0);
    return out;
}

} // namespace xls
