// Shape anchors under inserted and deleted rows and columns, by anchor kind.
#include "XlsTestSupport.h"
#include "spreadsheet/drawing/DrawingRecords.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/records/RecordFactory.h"
#include <gtest/gtest.h>

using namespace xls;
using xlstest::escher;

namespace {
// One shape with the anchor, in a drawing of its own, and its OBJ record.
void addShape(TDrawing &d, const TDrawing::TAnchor &a, quint16 objType)
{
    QByteArray anchor(18, '\0');
    const quint16 w[9] = {a.Options, a.Col1, a.Dx1, a.Row1, a.Dy1, a.Col2, a.Dx2, a.Row2, a.Dy2};
    for (int k = 0; k < 9; ++k) SetWord(anchor, 2 * k, w[k]);
    const QByteArray sp = escher(0x000F, esc::SpContainer,
                                 escher(0x0B22, esc::Sp, QByteArray(8, '\0')) + escher(0, esc::ClientAnchor, anchor)
                                     + escher(0, esc::ClientData, {}));
    const QByteArray dg = escher(0x000F, esc::DgContainer, escher(0x000F, esc::SpgrContainer, sp));
    d.Add(std::make_unique<TBaseRecord>(rid::Drawing, dg));
    QByteArray obj(26, '\0');
    SetWord(obj, 0, 0x15);
    SetWord(obj, 2, 0x12);
    SetWord(obj, 4, objType);
    TStreamWriter s;
    s.writeHeader(rid::Obj, quint16(obj.size()));
    s.write(obj);
    TStreamReader r(s.take());
    quint16 id, size;
    r.readHeader(id, size);
    d.Add(LoadRecord(r, id, size));
}
} // namespace

TEST(DrawingAnchors, FollowRowsAndColumnsByKind)
{
    using A = TDrawing::TAnchor;
    struct Case {
        const char *name;
        A before;
        quint16 objType; // 8 picture, 0x19 comment box
        int row, rowCount, col, colCount;
        A after;
    };
    // clang-format off
    const Case cases[] = {
        {"move and size: rows inserted above", {0, 1, 10, 4, 20, 3, 30, 6, 40}, 8, 3, 2, 0, 0, {0, 1, 10, 6, 20, 3, 30, 8, 40}},
        {"move and size: rows inserted inside stretch it", {0, 1, 10, 1, 20, 3, 30, 4, 40}, 8, 3, 2, 0, 0, {0, 1, 10, 1, 20, 3, 30, 6, 40}},
        {"move and size: last row in deleted rows", {0, 1, 10, 2, 20, 3, 30, 6, 40}, 8, 5, -5, 0, 0, {0, 1, 10, 2, 20, 3, 30, 5, 0}},
        {"move only: starts in deleted rows, keeps its size", {2, 1, 10, 7, 20, 3, 30, 12, 40}, 8, 5, -5, 0, 0, {2, 1, 10, 5, 20, 3, 30, 10, 40}},
        {"move only: rows inserted inside keep the size", {2, 1, 10, 1, 20, 3, 30, 4, 40}, 8, 3, 2, 0, 0, {2, 1, 10, 1, 20, 3, 30, 4, 40}},
        {"neither: stays", {3, 1, 10, 4, 20, 3, 30, 6, 40}, 8, 3, 2, 0, 0, {3, 1, 10, 4, 20, 3, 30, 6, 40}},
        {"comment box moves only, whatever its kind", {0, 1, 10, 4, 20, 3, 30, 6, 40}, 0x19, 5, 2, 0, 0, {0, 1, 10, 4, 20, 3, 30, 6, 40}},
        {"move and size: column inserted inside", {0, 1, 10, 4, 20, 3, 30, 6, 40}, 8, 0, 0, 2, 1, {0, 1, 10, 4, 20, 4, 30, 6, 40}},
        {"bounded at the last row", {0, 1, 10, 65530, 20, 3, 30, 65534, 40}, 8, 10, 9, 0, 0, {0, 1, 10, 65535, 20, 3, 30, 65535, 40}},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDrawing d;
        addShape(d, c.before, c.objType);
        d.ShiftAnchors(c.row, c.rowCount, c.col, c.colCount);
        const auto places = d.AnchorPlaces();
        ASSERT_EQ(places.size(), 1u);
        const A got = d.GetAnchor(places[0]);
        const A &want = c.after;
        EXPECT_EQ(
            (std::vector<int>{got.Options, got.Col1, got.Dx1, got.Row1, got.Dy1, got.Col2, got.Dx2, got.Row2, got.Dy2}),
            (std::vector<int>{want.Options, want.Col1, want.Dx1, want.Row1, want.Dy1, want.Col2, want.Dx2, want.Row2,
                              want.Dy2}));
    }
}
