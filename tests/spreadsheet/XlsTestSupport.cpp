// Fixture access, record dumps and small records for the workbook tests.
#include "XlsTestSupport.h"
#include "spreadsheet/XLSFile.h"
#include "spreadsheet/XlsError.h"
#include "spreadsheet/book/Workbook.h"
#include "spreadsheet/drawing/EscherRecord.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/storage/CompoundFile.h"
#include "support/TestSupport.h"

namespace xlstest {

// Supplies input for the workbook tests and turns results into values that can be compared.
// FeaturesBook and this path lookup give access to fixture files, word and escher build byte
// arrays in memory, and workbookStream, records and drawingIdsOf take a workbook apart. What
// workbookStream returns can go straight into records, which yields an empty list for an empty
// stream.
QString fixture(const QString &name)
{
    return testsupport::sourcePath(QStringLiteral("tests/spreadsheet/fixtures/") + name);
}

FeaturesBook::FeaturesBook()
{
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    // Sheets count from 1 here, whereas drawingIdsOf walks them from 0.
    f.SetActiveSheet(1);
}

QByteArray word(int v)
{
    QByteArray b(2, 0);
    // The mask keeps the low 16 bits, so -1 is stored as FF FF.
    xls::SetWord(b, 0, quint32(v) & 0xFFFF);
    return b;
}

QByteArray escher(quint16 verInst, quint16 type, const QByteArray &data)
{
    QByteArray h(8, '\0');
    xls::SetWord(h, 0, verInst);
    xls::SetWord(h, 2, type);
    xls::SetCardinal(h, 4, quint32(data.size()));
    return h + data;
}

QString errorOf(const std::function<void()> &f)
{
    try {
        // An exception of another type passes through to the caller.
        f();
    } catch (const xls::XlsError &e) {
        return e.message();
    }
    return {};
}

QByteArray workbookStream(const QByteArray &file)
{
    const xls::TCompoundFile cf = xls::ReadCompoundFile(file, QStringLiteral("test"));
    for (const auto &c : cf.Children)
        if (c.Name == QLatin1String("Workbook")) return c.Data;
    return {};
}

QVector<Rec> records(const QByteArray &stream)
{
    QVector<Rec> out;
    qint64 p = 0;
    while (p + 4 <= stream.size()) {
        const quint16 id = xls::GetWord(stream, p), size = xls::GetWord(stream, p + 2);
        if (id == 0) break;
        // mid stops at the end of the stream, so a cut-off last record comes out with less data
        // than its size field says.
        out.push_back({id, stream.mid(p + 4, size)});
        p += 4 + size;
    }
    return out;
}

DrawingIds drawingIdsOf(xls::TXLSFile &f)
{
    using namespace xls;
    DrawingIds ids;
    for (int s = 0; s < f.SheetCount(); ++s) {
        if (!f.Workbook()->IsWorkSheet(s)) continue;
        for (const auto &top : f.Workbook()->GetWorkSheet(s)->Drawing.Tree()) {
            std::vector<const TEscherRecord *> found;
            top->FindAll(esc::Sp, found);
            for (const TEscherRecord *sp : found) ids.shapes.insert(GetCardinal(sp->Data, 0));
            // Both searches share this vector; emptying it keeps shape records out of the drawing
            // pass.
            found.clear();
            top->FindAll(esc::Dg, found);
            for (const TEscherRecord *dg : found) ids.drawings.insert(dg->Instance());
        }
    }
    return ids;
}

} // namespace xlstest
