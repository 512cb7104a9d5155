// Record model and factory, cell value records and packed runs.
#include "XlsTestSupport.h"
#include "spreadsheet/records/CellRecords.h"
#include "spreadsheet/records/ContinuedData.h"
#include "spreadsheet/records/ExcelString.h"
#include "spreadsheet/records/RecordFactory.h"
#include "spreadsheet/records/References.h"
#include "spreadsheet/records/SettingsRecords.h"
#include "spreadsheet/sheet/Cells.h"
#include "spreadsheet/XlsError.h"
#include <gtest/gtest.h>

using namespace xls;
using xlstest::errorOf;

// Checks single spreadsheet records against bytes written out by hand, mostly without a workbook.
// Each record under test is framed as a little-endian id and length followed by its data, then
// read back through ReadNextRecord, built directly or made by a Create function. The tests then
// compare decoded values, the bytes left after a setter, or the text of the error raised. Later
// tests go through made, which adds a typed cast to that same path. Offsets and sizes in the
// expectations count the 4-byte header only where a whole stream is measured.
static QByteArray rec(quint16 id, const QByteArray &data)
{
    TStreamWriter w;
    w.writeHeader(id, quint16(data.size()));
    w.write(data);
    return w.take();
}

TEST(Records, RkCoding)
{
    // The low two bits of an RK say how to read the rest: bit 0 divides by 100, bit 1 marks a
    // 30-bit signed integer. So 1.23 is held as the double 123, high word 0x405EC000, plus 1, and
    // 123456789 is shifted left by two, plus 2. Where both forms fit, the double is expected:
    // -536870912 gives 0xC1C00000, not 0x80000002.
    struct {
        double value;
        bool has;
        quint32 rk;
    } cases[] = {
        {1.0, true, 0x3FF00000},       {123456789, true, 0x1D6F3456}, {1.23, true, 0x405EC001},
        {0.01, true, 0x3FF00001},      {536870911, true, 0x7FFFFFFE}, {-536870912, true, 0xC1C00000},
        {536870912, true, 0x41C00000}, {123456789.5, false, 0},       {1e-300, false, 0},
    };
    for (const auto &c : cases) {
        quint32 rk = 0;
        ASSERT_EQ(EncodeRK(c.value, rk), c.has) << c.value;
        // A value with no RK form, such as 1e-300, has nothing to compare or decode.
        if (!c.has) continue;
        EXPECT_EQ(rk, c.rk) << c.value;
        EXPECT_EQ(DecodeRK(rk), c.value);
    }
}

TEST(Records, BoolErrValues)
{
    auto r = TBoolErrRecord::Create(0, 0, 15);
    // Byte 6 holds the value and byte 7 tells an error from a boolean. Code 99 is no known error,
    // and it must read as #NULL! instead of failing.
    r->Data[6] = 99;
    r->Data[7] = 1;
    EXPECT_EQ(r->GetValue().toString(), QStringLiteral("#NULL!"));
    r->SetValue(QStringLiteral("#DIV/0!"));
    EXPECT_EQ(quint8(r->Data[6]), 7);
    EXPECT_EQ(errorOf([&] { r->SetValue(QStringLiteral("#BAD")); }),
              QStringLiteral("Invalid cell error code: \"#BAD\""));
    // Going back to a boolean must also reset the error mark in byte 7, or the 1 would be read as
    // an error code.
    r->SetValue(true);
    EXPECT_EQ(r->GetValue(), QVariant(true));
}

TEST(Records, ContinueChainLoadsAndSavesIdentically)
{
    QByteArray bytes = rec(0x0042, "ab") + rec(0x003C, "cd") + rec(0x003C, "ef") + rec(0x003C, "gh") + rec(0x000A, {});
    TStreamReader s(bytes);
    RecordPtr r = ReadNextRecord(s);
    // Four records of 4 header and 2 data bytes make 24; the total covers the whole chain, not
    // just its head.
    EXPECT_EQ(r->TotalSize(), 4 * 6);
    ASSERT_TRUE(r->Continue && r->Continue->Continue && r->Continue->Continue->Continue);
    TStreamWriter w;
    r->SaveToStream(w);
    EXPECT_EQ(w.bytes(), bytes.left(24));
    // Collecting the CONTINUE records has to stop before the first other id, leaving it for the
    // next read.
    EXPECT_EQ(ReadNextRecord(s)->Id, 0x000A);
}

TEST(Records, ReadContinuedDataCrossesIntoTheContinue)
{
    TBaseRecord r(0x00FC, QByteArray("0123456789"));
    r.AddContinue(std::make_unique<TBaseRecord>(0x003C, QByteArray("abcdefghij")));
    // Starting at 6, the first record gives four bytes and its CONTINUE the other six, which
    // leaves the cursor at position 6 of the second record.
    TRecordCursor c{&r, 6};
    char buf[10];
    ReadContinuedData(c, 10, buf);
    EXPECT_EQ(QByteArray(buf, 10), QByteArray("6789abcdef"));
    EXPECT_EQ(c.Record, r.Continue.get());
    EXPECT_EQ(c.Pos, 6);
    // Only "ghij" is left, so asking for five bytes runs off the end of the chain.
    EXPECT_EQ(errorOf([&] { ReadContinuedData(c, 5, nullptr); }), QStringLiteral("Error reading record"));
}

TEST(Records, StringWidenedByItsContinue)
{
    // Count 4, 8-bit "ab" in the record, "cd" 16-bit in the CONTINUE.
    TBaseRecord r(0x00FC, QByteArray::fromHex("0400006162"));
    r.AddContinue(std::make_unique<TBaseRecord>(0x003C, QByteArray::fromHex("0163006400")));
    TRecordCursor c{&r, 0};
    // The 2 is the width of the character count in bytes. The CONTINUE opens with an option byte
    // of its own, 01, which must not be taken for text; the narrow half is widened to match.
    const TExcelString s = TExcelString::CreateFromRecord(2, c);
    EXPECT_EQ(s.GetValue(), QStringLiteral("abcd"));
    EXPECT_TRUE(s.IsWide());
}

TEST(Records, FactoryRules)
{
    // In order: a STRING after a cell that is no formula, a BOF of version 0x0500, a FILEPASS, a
    // BLANK too short for its row, column and format, and a record whose header promises 14 bytes
    // when only 6 follow.
    struct {
        QByteArray bytes;
        const char *error;
    } cases[] = {
        {rec(0x0203, QByteArray(14, '\0')) + rec(0x0207, QByteArray::fromHex("000000")),
         "Error reading Excel records. File invalid"},
        {rec(0x0809, QByteArray::fromHex("00051000000000000000000000000000")),
         "Template file is saved with an invalid Excel version"},
        {rec(0x002F, QByteArray(6, '\0')), "File is password protected"},
        {rec(0x0201, QByteArray(3, '\0')), "Record with ID 0x201 is invalid"},
        {rec(0x0203, QByteArray(14, '\0')).left(10), "Error reading Excel records. File invalid"},
    };
    for (const auto &c : cases) {
        TStreamReader s(c.bytes);
        EXPECT_EQ(errorOf([&] { ReadNextRecord(s); }), QString::fromLatin1(c.error));
    }
    // A STRING after a FORMULA is read as a record of its own.
    const QByteArray ok = rec(0x0006, QByteArray(22, '\0')) + rec(0x0207, QByteArray::fromHex("000000"));
    TStreamReader s(ok);
    EXPECT_EQ(ReadNextRecord(s)->Id, 0x0006);
    EXPECT_EQ(ReadNextRecord(s)->Id, 0x0207);
}

TEST(Records, PackedRunsExpandAndJoinAgain)
{
    // No ROW record is added in this test, yet the saved stream must hold one.
    TCells cells(nullptr, nullptr);
    // MULRK row 2, columns 1..3 with their own formats.
    TMultipleValueRecord mulrk(0x00BD, QByteArray::fromHex("02000100"
                                                           "1000"
                                                           "0000F03F"
                                                           "1100"
                                                           "0A000000"
                                                           "1200"
                                                           "0100F03F"
                                                           "0300"));
    cells.AddMultipleCells(mulrk);
    // Columns 5 to 7 of the same row. Column 4 stays empty and so does 8, which keeps the BLANK at
    // column 9 out of the joined run.
    TMultipleValueRecord mulblank(0x00BE, QByteArray::fromHex("020005001600170018000700"));
    cells.AddMultipleCells(mulblank);
    cells.AddCell(TBlankRecord::Create(2, 9, 15));
    cells.FixRows();
    // The stored 0x0000000A is an integer RK: 10 shifted right by two is 2.
    EXPECT_EQ(cells.GetValue(2, 2).Value.toDouble(), 2.0);
    EXPECT_EQ(cells.GetValue(2, 3).XF, 0x12);
    EXPECT_EQ(cells.GetValue(2, 3).Value.toDouble(), 0.01);
    TStreamWriter w;
    cells.SaveToStream(w);
    QVector<quint16> ids;
    QVector<int> sizes;
    for (qint64 p = 0; p < w.bytes().size();) {
        ids << GetWord(w.bytes(), p);
        sizes << GetWord(w.bytes(), p + 2);
        p += 4 + GetWord(w.bytes(), p + 2);
    }
    // DIMENSIONS, ROW, MULRK of 3, MULBLANK of 3 (16 bytes), a lone BLANK (10 bytes).
    EXPECT_EQ(ids, (QVector<quint16>{0x0200, 0x0208, 0x00BD, 0x00BE, 0x0201}));
    // A MULRK takes 6 bytes plus 6 per cell, so 24 for three; a MULBLANK takes 6 plus 2 per cell,
    // so 12.
    EXPECT_EQ(sizes, (QVector<int>{14, 16, 24, 12, 6}));
    EXPECT_EQ(cells.TotalSize(), w.bytes().size());
}

TEST(Records, ExternSheetIsWrittenInChunks)
{
    TReferences refs;
    // 1371 entries of 6 bytes and the count make 8228 bytes, 4 more than a record may hold.
    // Cutting at 8224 splits the last entry between the two records, so loading has to join them
    // first.
    QByteArray data(2 + 6 * 1371, '\0');
    SetWord(data, 0, 1371);
    TBaseRecord r(0x0017, data.left(8224));
    r.AddContinue(std::make_unique<TBaseRecord>(0x003C, data.mid(8224)));
    refs.AddExternSheet(r);
    TStreamWriter w;
    refs.SaveToStream(w);
    // Saving breaks only between entries: 2 + 6 * 1370 = 8222 bytes, then the last entry whole in
    // a CONTINUE, whose header starts at 4 + 8222 = 8226.
    EXPECT_EQ(GetWord(w.bytes(), 2), 8222);
    EXPECT_EQ(GetWord(w.bytes(), 8226), 0x003C);
    EXPECT_EQ(GetWord(w.bytes(), 8228), 6);
    EXPECT_EQ(refs.TotalSize(), w.bytes().size());
    TReferences none;
    TStreamWriter w2;
    none.SaveToStream(w2);
    EXPECT_EQ(w2.bytes(), QByteArray::fromHex("170002000000"));
}

// The settings records come out of the factory with their field access.
template <class T>
static std::unique_ptr<T> made(quint16 id, const char *hexData)
{
    TStreamReader s(rec(id, QByteArray::fromHex(hexData)));
    RecordPtr r = ReadNextRecord(s);
    auto *t = dynamic_cast<T *>(r.get());
    EXPECT_NE(t, nullptr) << id;
    // Ownership moves from the base pointer to the typed one returned; without the release both
    // would delete the record.
    r.release();
    return std::unique_ptr<T>(t);
}

TEST(Records, PanesZoomAndGutters)
{
    // The first two words are the column and row splits, the last is the stored active pane. A
    // pane that the splits do not create is replaced: with no split it becomes 3, with only a row
    // split 2, with only a column split 1.
    struct {
        const char *data;
        int active;
    } panes[] = {
        {"0000 0300 0000 0000 0000", 2}, {"0000 0000 0000 0000 0000", 3}, {"0200 0300 0000 0000 0000", 0},
        {"0200 0000 0000 0000 0000", 1}, {"0000 0000 0000 0000 0100", 3}, {"0000 0300 0000 0000 0200", 2},
    };
    for (const auto &p : panes) {
        auto pane = made<TPaneRecord>(rid::Pane, QByteArray(p.data).replace(' ', "").constData());
        pane->EnsureValidPane();
        EXPECT_EQ(pane->GetActivePane(), p.active) << p.data;
    }
    struct {
        int zoom;
        const char *bytes;
    } zooms[] = {{5, "0a006400"}, {500, "90016400"}, {85, "55006400"}};
    // Zoom is saved as a fraction over 100 and held within 10 to 400, so 5 becomes 0x0A and 500
    // becomes 0x190.
    for (const auto &z : zooms) EXPECT_EQ(TSCLRecord::CreateWithZoom(z.zoom)->Data.toHex(), QByteArray(z.bytes));
    EXPECT_EQ(made<TSCLRecord>(rid::Scl, "03000400")->GetZoom(), 75);
    // A zero denominator reads as 100 percent instead of being divided by.
    EXPECT_EQ(made<TSCLRecord>(rid::Scl, "03000000")->GetZoom(), 100);
    auto guts = made<TGutsRecord>(rid::Guts, "0000000000000000");
    guts->SetRowLevels(2);
    guts->SetColLevels(9);
    // The words are row width, column width, row levels, column levels. Levels are stored one
    // higher and capped at 8, so 2 gives 3 and 9 gives 8; the widths fit 17 + 12 * stored, here 53
    // and 113.
    EXPECT_EQ(guts->Data.toHex(), QByteArray("3500710003000800"));
    // Level 0 clears both the width and the count, and leaves the column side alone.
    guts->SetRowLevels(0);
    EXPECT_EQ(guts->Data.toHex(), QByteArray("0000710000000800"));
}

TEST(Records, SheetOptionsPageSetupAndTexts)
{
    auto wsBool = made<TWsBoolRecord>(rid::WsBool, "c104");
    EXPECT_FALSE(wsBool->GetFitToPage());
    wsBool->SetFitToPage(false);
    EXPECT_EQ(wsBool->Data.toHex(), QByteArray("c104"));
    wsBool->SetFitToPage(true);
    // Fit to page is bit 0 of the second byte; the other options must survive the change.
    EXPECT_EQ(wsBool->Data.toHex(), QByteArray("c105"));
    EXPECT_TRUE(wsBool->GetRowSumsBelow());

    // Options bit 2: the printer fields read as defaults until one is set.
    auto setup = made<TSetupRecord>(rid::Setup,
                                    "0900 5000 0100 0100 0100 0403 2c01 2c01"
                                    "000000000000e03f 000000000000e03f 0200");
    EXPECT_EQ(std::tuple(setup->GetPaperSize(), setup->GetScale(), setup->GetHResolution(), setup->GetCopies()),
              std::tuple(0, 100, 100, 1));
    setup->SetScale(80);
    EXPECT_EQ(setup->GetScale(), 80);
    // The stored 9 was there all along and shows once setting the scale has cleared bit 2.
    EXPECT_EQ(setup->GetPaperSize(), 9);
    EXPECT_EQ(setup->GetOptions(), 0x0300); // bit 2 cleared, the high byte kept
    EXPECT_EQ(setup->GetHeaderMargin(), 0.5);

    EXPECT_EQ(made<TPageHeaderFooterRecord>(rid::Header, "")->GetText(), QString());
    auto footer = made<TPageHeaderFooterRecord>(rid::Footer, "");
    footer->SetText(QStringLiteral("&P"));
    EXPECT_EQ(footer->Data.toHex(), QByteArray("0200002650"));
    EXPECT_EQ(footer->GetText(), QStringLiteral("&P"));
    footer->SetText(QString::fromUtf8("Pagina ș"));
    EXPECT_EQ(footer->GetText(), QString::fromUtf8("Pagina ș"));
    // The letter ș lies above 0xFF, so the text needs 16-bit characters and the option byte after
    // the count becomes 1.
    EXPECT_EQ(quint8(footer->Data[2]), 1);

    auto margin = made<TMarginRecord>(rid::TopMargin, "000000000000e83f");
    EXPECT_EQ(margin->GetValue(), 0.75);
    margin->SetValue(1.0);
    EXPECT_EQ(margin->GetValue(), 1.0);
    // A margin is an 8-byte double; two bytes of data make the setter throw.
    EXPECT_EQ(errorOf([] { made<TMarginRecord>(rid::LeftMargin, "0000")->SetValue(1); }),
              QStringLiteral("Error in Margin Record"));

    struct {
        quint16 id;
        const char *data;
        bool flag;
    } flags[] = {
        {rid::Date1904, "0100", true},  {rid::Date1904, "0000", false},  {rid::PrintGridLines, "0100", true},
        {rid::Precision, "0000", true}, {rid::Precision, "0100", false}, {rid::BookBool, "0000", true},
        {rid::RefMode, "0100", false},  {rid::RefMode, "0000", true},
    };
    // Precision and RefMode expect true for a stored 0, the reverse of Date1904, so the record
    // class decides how the word is read.
    for (const auto &f : flags) {
        TStreamReader s(rec(f.id, QByteArray::fromHex(f.data)));
        RecordPtr r = ReadNextRecord(s);
        if (auto *plain = dynamic_cast<TFlagRecord *>(r.get())) {
            EXPECT_EQ(plain->GetFlag(), f.flag) << f.id;
        } else if (auto *inv = dynamic_cast<TInvertedFlagRecord *>(r.get())) {
            EXPECT_EQ(inv->GetFlag(), f.flag) << f.id;
        } else {
            ADD_FAILURE() << f.id;
        }
    }
    auto pls = TPlsRecord::CreateFromSettings({0, QByteArray("abc")});
    EXPECT_EQ(pls->Data.toHex(), QByteArray("0000616263"));
    EXPECT_EQ(pls->GetSettings().Data, QByteArray("abc"));
    // The value is the second word, after the options: bytes 12 01 read as 0x0112.
    EXPECT_EQ(made<TDefaultSizeRecord>(rid::DefaultRowHeight, "00001201")->GetValue(), 0x0112);
}
