// Copying and removing shapes of drawings laid out as other writers leave
// them: a nested group, records continued in CONTINUE parts and a rules
// container after the shape group.
#include "XlsTestSupport.h"
#include "spreadsheet/drawing/DrawingRecords.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/records/RecordFactory.h"
#include <gtest/gtest.h>
#include <set>

using namespace xls;
using xlstest::escher;

namespace {
QByteArray sp(quint32 spid)
{
    QByteArray d(8, '\0');
    SetCardinal(d, 0, spid);
    return escher(0x0B22, esc::Sp, d);
}

QByteArray anchor(int row1, int row2)
{
    QByteArray a(18, '\0');
    SetWord(a, 2, 1);
    SetWord(a, 6, quint32(row1));
    SetWord(a, 10, 3);
    SetWord(a, 14, quint32(row2));
    return escher(0, esc::ClientAnchor, a);
}

RecordPtr load(quint16 id, const QByteArray &data)
{
    TStreamWriter s;
    s.writeHeader(id, quint16(data.size()));
    s.write(data);
    const QByteArray bytes = s.take();
    TStreamReader r(bytes);
    quint16 rid, size;
    r.readHeader(rid, size);
    return LoadRecord(r, rid, size);
}

RecordPtr obj(quint16 type, quint16 id)
{
    QByteArray o(26, '\0');
    SetWord(o, 0, 0x15);
    SetWord(o, 2, 0x12);
    SetWord(o, 4, type);
    SetWord(o, 6, id);
    return load(rid::Obj, o);
}

struct Saved {
    std::vector<int> objIds;
    int drawingRecords = 0;
};

Saved saved(const TDrawing &d)
{
    TStreamWriter s;
    d.SaveToStream(s);
    const QByteArray bytes = s.take();
    TStreamReader r(bytes);
    Saved out;
    quint16 id, size;
    QByteArray data;
    while (r.readHeader(id, size) && r.read(size, data)) {
        if (id == rid::Obj) out.objIds.push_back(GetWord(data, 6));
        if (id == rid::Drawing) ++out.drawingRecords;
    }
    return out;
}
} // namespace

// A picture (rows 2..3) and a nested group of two shapes (rows 2..3), both
// moving and sizing with their cells, then a rules container; the first
// record is continued in the middle of the picture.
TEST(DrawingLayout, NestedGroupsContinuedRecordsAndRulesAfterTheGroup)
{
    TDrawingGroup group;
    group.EnsureCreated();
    const auto [dgId, first] = group.AddDrawing(4);
    const QByteArray picture =
        escher(0xF, esc::SpContainer, sp(first + 1) + anchor(2, 3) + escher(0, esc::ClientData, {}));
    const QByteArray groupShape =
        escher(0xF, esc::SpContainer, sp(first + 2) + anchor(2, 3) + escher(0, esc::ClientData, {}));
    const QByteArray child =
        escher(0xF, esc::SpContainer,
               sp(first + 3) + escher(0, 0xF00F, QByteArray(16, '\0')) + escher(0, esc::ClientData, {}));
    const QByteArray nested = escher(0xF, esc::SpgrContainer, groupShape + child);
    const QByteArray top = escher(0xF, esc::SpgrContainer, escher(0xF, esc::SpContainer, sp(first)) + picture + nested);
    QByteArray dgAtom(8, '\0');
    SetCardinal(dgAtom, 0, 4);
    SetCardinal(dgAtom, 4, first + 3);
    const QByteArray rules = escher(0xF, 0xF005, {});
    const QByteArray all =
        escher(quint16(0xF), esc::DgContainer, escher(quint16(dgId << 4), esc::Dg, dgAtom) + top + rules);
    const qint64 pictureEnd = all.indexOf(picture) + picture.size();
    const qint64 groupShapeEnd = all.indexOf(groupShape) + groupShape.size();
    const qint64 childEnd = groupShapeEnd + child.size();

    TDrawing d;
    const qint64 half = pictureEnd - 10;
    RecordPtr head = load(rid::Drawing, all.left(half));
    head->AddContinue(std::make_unique<TBaseRecord>(rid::Continue, all.mid(half, pictureEnd - half)));
    d.Add(std::move(head));
    d.Add(obj(8, 1));
    d.Add(load(rid::Drawing, all.mid(pictureEnd, groupShapeEnd - pictureEnd)));
    d.Add(obj(0, 2));
    d.Add(load(rid::Drawing, all.mid(groupShapeEnd, childEnd - groupShapeEnd)));
    d.Add(obj(2, 3));
    d.Add(load(rid::Drawing, all.mid(childEnd)));

    auto check = [&](const char *step, int shapes, std::vector<int> rows) {
        SCOPED_TRACE(step);
        const auto tree = d.Tree();
        ASSERT_EQ(tree.size(), 1u); // one drawing container holding every byte
        ASSERT_FALSE(tree[0]->Children.empty());
        EXPECT_EQ(tree[0]->Children.back()->Type, 0xF005); // the rules stay last
        std::vector<const TEscherRecord *> atoms;
        tree[0]->FindAll(esc::Sp, atoms);
        std::set<quint32> spids;
        for (const TEscherRecord *a : atoms) spids.insert(GetCardinal(a->Data, 0));
        EXPECT_EQ(int(atoms.size()), shapes);
        EXPECT_EQ(int(spids.size()), shapes); // no two shapes share an id
        EXPECT_EQ(d.ShapeCount(), shapes);
        const TEscherRecord *dg = tree[0]->FindChild(esc::Dg);
        ASSERT_NE(dg, nullptr);
        EXPECT_EQ(int(GetCardinal(dg->Data, 0)), shapes);
        EXPECT_EQ(GetCardinal(dg->Data, 4), *spids.rbegin());
        const auto ids = saved(d).objIds;
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
        EXPECT_EQ(int(ids.size()), shapes - 1);
        EXPECT_EQ(d.AnchorRows(), rows);
    };
    check("as read", 4, {2, 2});
    d.CopyShapes(2, 3, 10, 2, false, group);
    check("copied twice", 10, {2, 2, 10, 10, 12, 12});
    d.DeleteShapes(10, 2, false);
    check("first copy removed", 7, {2, 2, 12, 12});
    d.DeleteShapes(2, 2, false);
    check("originals removed", 4, {12, 12});
    EXPECT_GE(saved(d).drawingRecords, 3);
}
