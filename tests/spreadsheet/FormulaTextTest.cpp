// Formula tokens to text and text to tokens: byte examples, a round trip
// over a table of formulas, and the parser's refusals.
#include "XlsTestSupport.h"
#include "spreadsheet/formula/FormulaContext.h"
#include "spreadsheet/formula/FormulaParser.h"
#include "spreadsheet/formula/FormulaRecords.h"
#include "spreadsheet/formula/FormulaText.h"
#include "spreadsheet/formula/FunctionTable.h"
#include "spreadsheet/formula/TokenArray.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/records/References.h"
#include "spreadsheet/XlsError.h"
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

using namespace xls;
using xlstest::errorOf;
using xlstest::word;

namespace {

// Three sheets; external-sheet entries are added as formulas ask for them.
class TTestContext : public TFormulaContext {
public:
    QStringList Sheets{QStringLiteral("Sheet1"), QStringLiteral("Sheet2"), QStringLiteral("Date ani")};
    std::vector<std::pair<int, int>> Refs;
    QByteArray ArrayData, TableData;

    QByteArray GetArrayData(int, int) const override { return ArrayData; }
    QByteArray GetTableData(int, int) const override { return TableData; }
    QString GetSheetRefText(int ref) const override
    {
        const auto &r = Refs.at(size_t(ref));
        QString s = Sheets[r.first];
        if (r.second != r.first) s += QLatin1Char(':') + Sheets[r.second];
        return QLatin1Char('\'') + s + QStringLiteral("'!");
    }
    int FindSheet(const QString &name) const override
    {
        for (int i = 0; i < Sheets.size(); ++i)
            if (Sheets[i].compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    int GetExternSheet(int first, int last) override
    {
        for (size_t i = 0; i < Refs.size(); ++i)
            if (Refs[i] == std::make_pair(first, last)) return int(i);
        Refs.emplace_back(first, last);
        return int(Refs.size() - 1);
    }
};

QByteArray num(double v)
{
    QByteArray t(9, 0);
    t[0] = 0x1F;
    SetDouble(t, 1, v);
    return t;
}

// Tokens with their length word in front, read from offset 2.
QString text(const QByteArray &tokens, const TFormulaContext *ctx = nullptr, const QByteArray &extra = {})
{
    return RPNToString(word(int(tokens.size())) + tokens + extra, 2, nullptr, ctx);
}

QByteArray parse(const QString &formula, TTestContext *ctx = nullptr, int cls = ValueClass)
{
    TParseString p(formula, cls, ctx, nullptr);
    p.Parse();
    return p.Tokens();
}

} // namespace

TEST(FormulaText, TokensToText)
{
    TTestContext ctx;
    ctx.Refs = {{1, 1}, {0, 2}};
    const struct {
        QByteArray tokens;
        const char *text;
    } cases[] = {
        {char(0x24) + word(0) + word(0xC001), "=B1"},
        {char(0x24) + word(0) + word(0x0001), "=$B$1"},
        {char(0x24) + word(0) + word(0x4001), "=B$1"},
        {char(0x24) + word(0) + word(0x8001), "=$B1"},
        {char(0x25) + word(0) + word(65535) + word(0xC000) + word(0xC002), "=A:C"},
        {char(0x25) + word(0) + word(65535) + word(0x0000) + word(0x4002), "=$A:C"},
        {QByteArray::fromHex("1e01001e02001940000103"), "=1 +2"},
        {QByteArray::fromHex("1e0100194000011e020003"), "=1+ 2"},
        {QByteArray::fromHex("214a00"), "=NOW()"},
        {QByteArray::fromHex("1c09"), "=#WB_UNKNOWN"},
        {QByteArray::fromHex("1c07"), "=#DIV/0!"},
        {QByteArray::fromHex("1d01"), "=TRUE"},
        {QByteArray::fromHex("170300612262"), "=\"a\"\"b\""},
        {num(2.5) + QByteArray::fromHex("14"), "=2.5%"},
        {num(1e16), "=1E16"},
        {num(1.5e-7), "=1.5E-7"},
        {num(0.1), "=0.1"},
        {num(123456789012.5), "=123456789012.5"},
        {char(0x25) + word(0) + word(2) + word(0) + word(0xC001) + QByteArray::fromHex("19100000")
             + QByteArray::fromHex("1e0200") + QByteArray::fromHex("05"),
         "=SUM($A$1:B3)*2"},
        {QByteArray::fromHex("1e01001e0200"
                             "1e0300"
                             "42030100"),
         "=IF(1,2,3)"},
        {QByteArray::fromHex("1e0100"
                             "16"
                             "42020400"),
         "=SUM(1,)"},
        {QByteArray::fromHex("1e0100"
                             "13"
                             "15"),
         "=(-1)"},
        {QByteArray::fromHex("1e0100"
                             "19400001"
                             "1e0200"
                             "19400401"
                             "19400201"
                             "15"
                             "03"),
         "=1+ ( 2 )"},
        {char(0x3A) + word(0) + word(4) + word(0x0002), "='Sheet2'!$C$5"},
        {char(0x3B) + word(1) + word(0) + word(9) + word(0xC000) + word(0xC001), "='Sheet1:Date ani'!A1:B10"},
        {QByteArray::fromHex("2a00000000"
                             "3c000000000000"
                             "04"),
         "=#REF!-#REF!"},
        {QByteArray::fromHex("1702017a001301"), "=\"z\xc4\x93\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(c.tokens, &ctx), QString::fromUtf8(c.text)) << c.tokens.toHex().constData();
}

TEST(FormulaText, ArrayConstantsArraysAndTables)
{
    // {1,2;3,4}: 2 columns, 2 rows, four numbers in the extra area.
    QByteArray extra = QByteArray::fromHex("010100");
    for (double v : {1.0, 2.0, 3.0, 4.0}) {
        QByteArray n(9, 0);
        n[0] = 1;
        SetDouble(n, 1, v);
        extra += n;
    }
    EXPECT_EQ(text(QByteArray::fromHex("60") + QByteArray(7, 0), nullptr, extra), QStringLiteral("={1,2;3,4}"));
    const QByteArray mixed = QByteArray::fromHex("020000") + QByteArray::fromHex("02020000") + "ab"
                             + QByteArray::fromHex("040100000000000000") + QByteArray::fromHex("101700000000000000");
    EXPECT_EQ(text(QByteArray::fromHex("40") + QByteArray(7, 0), nullptr, mixed),
              QStringLiteral("={\"ab\",TRUE,#REF!}"));

    TTestContext ctx;
    // The ARRAY record of the formula cell holds =A1:A2*2.
    QByteArray arrayTokens =
        char(0x65) + word(0) + word(1) + word(0xC000) + word(0xC000) + QByteArray::fromHex("1e020005");
    ctx.ArrayData = QByteArray(12, 0) + word(int(arrayTokens.size())) + arrayTokens;
    EXPECT_EQ(text(QByteArray::fromHex("0100000100"), &ctx), QStringLiteral("{=A1:A2*2}"));
    // An ARRAY record pointing at an array again is refused, not followed for ever.
    ctx.ArrayData = QByteArray(12, 0) + word(5) + QByteArray::fromHex("0100000100");
    EXPECT_THROW(text(QByteArray::fromHex("0100000100"), &ctx), ETokenException);
    QByteArray table(16, 0);
    SetWord(table, 8, 0);
    SetWord(table, 10, 1);
    SetWord(table, 12, 2);
    SetWord(table, 14, 3);
    ctx.TableData = table;
    EXPECT_EQ(text(QByteArray::fromHex("0200000100"), &ctx), QStringLiteral("{=TABLE($B$1)}"));
    table[6] = 0x08;
    ctx.TableData = table;
    EXPECT_EQ(text(QByteArray::fromHex("0200000100"), &ctx), QStringLiteral("{=TABLE($B$1,$D$3)}"));
}

TEST(FormulaText, Failures)
{
    EXPECT_EQ(errorOf([] { text(QByteArray::fromHex("18")); }),
              QStringLiteral("Error reading formula, Token Id: 0x18 is not supported"));
    EXPECT_EQ(errorOf([] { text(QByteArray::fromHex("217001")); }),
              QStringLiteral("The index \"368\" of the property \"Function name\" is not in the range 0-367"));
    EXPECT_EQ(errorOf([] { text(QByteArray::fromHex("2301000000")); }), QStringLiteral("Name table must not be nil"));
    EXPECT_EQ(errorOf([] { text(QByteArray::fromHex("3a000000000000")); }),
              QStringLiteral("References must not be nil"));
    EXPECT_EQ(errorOf([] { text(QByteArray::fromHex("03")); }), QStringLiteral("String Stack is empty"));
    TBaseRecordList names;
    EXPECT_EQ(errorOf([&] { RPNToString(QByteArray::fromHex("05002301000000"), 2, &names, nullptr); }),
              QStringLiteral("The index \"1\" of the property \"Name\" is not in the range 0-0"));
}

TEST(FormulaText, FunctionTable)
{
    int functions = 0;
    for (int i = 0; i < FunctionCount; ++i)
        if (!FuncData(i).Name.startsWith(QLatin1String("NotAFunction"))) ++functions;
    EXPECT_EQ(functions, 247);
    const struct {
        int index;
        const char *name;
        int min, max;
        bool vol;
        int ret;
        const char *params;
    } rows[] = {
        {0, "COUNT", 0, 30, false, 0, "R"},       {1, "IF", 2, 3, false, 1, "VRR"},
        {4, "SUM", 0, 30, false, 0, "R"},         {29, "INDEX", 2, 4, false, 1, "RVVV"},
        {49, "LINEST", 1, 4, false, 2, "RRVV"},   {52, "GROWTH", 1, 4, false, 2, "RRRV"},
        {63, "RAND", 0, 0, true, 0, "-"},         {78, "OFFSET", 3, 5, true, 1, "RVVVV"},
        {83, "TRANSPOSE", 1, 1, false, 2, "A"},   {100, "CHOOSE", 2, 30, false, 1, "VR"},
        {125, "CELL", 1, 2, true, 0, "VR"},       {148, "INDIRECT", 1, 2, true, 1, "VV"},
        {165, "MMULT", 2, 2, false, 2, "AA"},     {221, "TODAY", 0, 0, true, 0, "-"},
        {252, "FREQUENCY", 2, 2, false, 2, "RR"}, {359, "HYPERLINK", 1, 2, false, 0, "V"},
        {367, "VARA", 1, 30, false, 0, "R"},      {53, "NotAFunction53", 0, 0, false, 0, ""},
    };
    for (const auto &r : rows) {
        const TCellFunctionData &f = FuncData(r.index);
        EXPECT_EQ(f.Name, QLatin1String(r.name));
        EXPECT_EQ(f.MinArgCount, r.min) << r.name;
        EXPECT_EQ(f.MaxArgCount, r.max) << r.name;
        EXPECT_EQ(f.Volatile, r.vol) << r.name;
        EXPECT_EQ(f.ReturnClass, r.ret) << r.name;
        EXPECT_EQ(f.ParamType, QLatin1String(r.params)) << r.name;
    }
    EXPECT_EQ(FindFunction(QStringLiteral("VLOOKUP")), 102);
    EXPECT_EQ(FindFunction(QStringLiteral("NOTAFUNCTION53")), -1);
}

TEST(FormulaParser, TokenBytes)
{
    TTestContext ctx;
    const struct {
        const char *formula;
        QByteArray tokens;
    } cases[] = {
        {"=1+2", QByteArray::fromHex("1e01001e020003")},
        {"=2^3^2", QByteArray::fromHex("1e02001e0300071e020007")},
        {"=-2^2", QByteArray::fromHex("1e0200131e020007")},
        {"=-A1%", char(0x44) + word(0) + word(0xC000) + QByteArray::fromHex("1314")},
        {"=SUM(1,)", QByteArray::fromHex("1e0100164202"
                                         "0400")},
        {"=SUM()", QByteArray::fromHex("42000400")},
        {"=NOW()", QByteArray::fromHex("414a00")},
        {"=SUM(A1,B1)",
         char(0x24) + word(0) + word(0xC000) + char(0x24) + word(0) + word(0xC001) + QByteArray::fromHex("42020400")},
        {"=(A1,B1)",
         char(0x24) + word(0) + word(0xC000) + char(0x24) + word(0) + word(0xC001) + QByteArray::fromHex("1015")},
        {"=A1 + B1", char(0x44) + word(0) + word(0xC000) + QByteArray::fromHex("19400001") + char(0x44) + word(0)
                         + word(0xC001) + QByteArray::fromHex("1940000103")},
        {"=IV65536", char(0x44) + word(65535) + word(0xC0FF)},
        {"=$A$1:B$3", char(0x45) + word(0) + word(2) + word(0x0000) + word(0x4001)},
        {"=\"a\"\"b\"&TRUE", QByteArray::fromHex("170300612262"
                                                 "1d01"
                                                 "08")},
        {"=#N/A", QByteArray::fromHex("1c2a")},
        {"=Sheet2!C5", char(0x5A) + word(0) + word(4) + word(0xC002)},
        {"='Date ani'!$A$1:B2", char(0x5B) + word(1) + word(0) + word(1) + word(0x0000) + word(0xC001)},
        {"=IF(A1>1,\"da\",\"nu\")", char(0x44) + word(0) + word(0xC000) + QByteArray::fromHex("1e01000d")
                                        + QByteArray::fromHex("1702006461"
                                                              "1702006e75"
                                                              "42030100")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(parse(QString::fromUtf8(c.formula), &ctx).toHex(' '), c.tokens.toHex(' ')) << c.formula;
    }
    QByteArray big(9, 0);
    big[0] = 0x1F;
    SetDouble(big, 1, 70000.5);
    EXPECT_EQ(parse(QStringLiteral("=70000.5")).toHex(), big.toHex());

    // In force-3-D mode a typed area is an absolute 3-D area on the default sheet.
    TParseString name = TParseString::CreateForName(QStringLiteral("=A1:B2"), RefClass, 1, true, &ctx, nullptr);
    name.Parse();
    EXPECT_EQ(name.Tokens().toHex(' '), (char(0x3B) + word(0) + word(0) + word(1) + word(0) + word(1)).toHex(' '));
    QByteArray buffer(int(name.TokenDataSize()), 0);
    name.CopyTokens(buffer, 0);
    EXPECT_EQ(GetWord(buffer, 0), 11);
}

TEST(FormulaParser, RoundTrip)
{
    TTestContext ctx;
    const char *formulas[] = {
        "=1+2*3",
        "=(1+2)*3",
        "=A1 + B1",
        "=SUM($A$1:B3)*2",
        "=SUM(A2:A10)",
        "=IF(A1>=10,\"mare\",\"mic\")",
        "=A1&\" lei\"",
        "=ROUND(B2*0.16,2)",
        "=-A1%",
        "=A1<>B1",
        "=A1<=B1",
        "=Sheet2!C5+'Date ani'!A1:A3",
        "=SUM(Sheet1:Sheet2!A1)",
        "=VLOOKUP(A1,Sheet2!$A$1:$C$100,3,FALSE)",
        "=NOW()-TODAY()",
        "=SUM(1,)",
        "=\"a\"\"b\"",
        "=#DIV/0!",
        "=1.5E-7*1E+20",
        "=CONCATENATE(\"Nr. \",A1)",
        "=INDEX(A1:C3,2,2)",
        "=COUNTIF(A1:A9,\">0\")",
        "=( 1 )",
    };
    for (const char *f : formulas) {
        TParseString p(QString::fromUtf8(f), ValueClass, &ctx, nullptr);
        p.Parse();
        QByteArray buffer(int(p.TokenDataSize()), 0);
        p.CopyTokens(buffer, 0);
        QString expected = QString::fromUtf8(f);
        expected.replace(QStringLiteral("Sheet1:Sheet2!"), QStringLiteral("'Sheet1:Sheet2'!"));
        expected.replace(QStringLiteral("=Sheet2!"), QStringLiteral("='Sheet2'!"));
        expected.replace(QStringLiteral(",Sheet2!"), QStringLiteral(",'Sheet2'!"));
        expected.replace(QStringLiteral("1E+20"), QStringLiteral("1E20"));
        EXPECT_EQ(RPNToString(buffer, 2, nullptr, &ctx), expected) << f;
    }
}

TEST(FormulaParser, Refusals)
{
    TTestContext ctx;
    const struct {
        QString formula;
        QString message;
    } cases[] = {
        {"=ROUND(1)", "Invalid number of parameters to function \"ROUND\": Expected 2 and found 1"},
        {"=IW1", "Unexpected Identifier: \"IW1\" on formula \"=IW1\""},
        {"=A65537", "Unexpected Identifier: \"A65537\" on formula \"=A65537\""},
        {"=.5", "Unexpected char \".\" at pos 2 on formula: \"=.5\""},
        {"=A:A", "Unexpected Identifier: \"A:A\" on formula \"=A:A\""},
        {"=1:1", "Unexpected char \":\" at pos 3 on formula: \"=1:1\""},
        {"=Zona", "Unexpected Identifier: \"ZONA\" on formula \"=Zona\""},
        {"={1,2}", "Writing array formulas is not yet supported"},
        {"A1", "Formula must start with \"=\": \"A1\""},
        {"=", "Unexpected end of formula: \"=\""},
        {"=1+", "Unexpected end of formula: \"=1+\""},
        {"=\"abc", "Unterminated string on formula: \"=\"abc\""},
        {"=(1+2", "Missing closing parentheses on formula: \"=(1+2\""},
        {"=SUM(1", "Missing closing parentheses on formula: \"=SUM(1\""},
        {"=SUM(1;2)", "Unexpected char \";\" at pos 7 on formula: \"=SUM(1;2)\""},
        {"=FOO(1)", "Function not found: \"FOO\" on formula \"=FOO(1)\""},
        {"=Sheet9!A1", "Invalid sheet: Sheet9"},
        {"=#BAD", "Unexpected Identifier: \"#BAD\" on formula \"=#BAD\""},
        {"=1\t+2", "Unexpected char \"\t\" at pos 3 on formula: \"=1\t+2\""},
    };
    for (const auto &c : cases) EXPECT_EQ(errorOf([&] { parse(c.formula, &ctx); }), c.message) << qPrintable(c.formula);

    // At most 1023 characters.
    const QString longest = QStringLiteral("=1") + QString(1019, QLatin1Char(' ')) + QStringLiteral("+2");
    ASSERT_EQ(longest.size(), 1023);
    EXPECT_EQ(errorOf([&] { parse(longest); }), QString());
    const QString tooLong = QStringLiteral("=1") + QString(1020, QLatin1Char(' ')) + QStringLiteral("+2");
    EXPECT_EQ(errorOf([&] { parse(tooLong); }), QStringLiteral("Formula too long: \"%1\"").arg(tooLong));
}

TEST(FormulaText, SheetPrefixes)
{
    auto str16 = [](const QByteArray &s) { return word(int(s.size())) + char(0) + s; };
    TReferences refs;
    // An external workbook C:\Work\Other.xls with one sheet "Data", then this workbook.
    refs.AddSupBook(std::make_unique<TSupBookRecord>(rid::SupBook, word(1)
                                                                       + str16(QByteArray("\x01\x01"
                                                                                          "CWork\x03Other.xls",
                                                                                          17))
                                                                       + str16("Data")));
    refs.AddExternSheet(TBaseRecord(rid::ExternSheet, word(1) + word(0) + word(0) + word(0)));
    const QStringList sheets{QStringLiteral("Jan"), QStringLiteral("O'Brien"), QStringLiteral("Mar")};
    auto name = [&](int i) { return sheets.value(i); };
    EXPECT_EQ(refs.AddSheetRange(3, 0, 2), 1);
    EXPECT_EQ(refs.AddSheetRange(3, 1, 1), 2);
    EXPECT_EQ(refs.GetSheetRefText(0, name), QStringLiteral("'C:\\Work\\[Other.xls]Data'!"));
    EXPECT_EQ(refs.GetSheetRefText(1, name), QStringLiteral("'Jan:Mar'!"));
    EXPECT_EQ(refs.GetSheetRefText(2, name), QStringLiteral("'O''Brien'!"));
    EXPECT_EQ(refs.GetSheet(2), 1);

    // A quoted name with an apostrophe reads back.
    TTestContext ctx;
    ctx.Sheets = sheets;
    TParseString p(QStringLiteral("='O''Brien'!B2"), ValueClass, &ctx, nullptr);
    p.Parse();
    EXPECT_EQ(p.Tokens().toHex(' '), (char(0x5A) + word(0) + word(1) + word(0xC001)).toHex(' '));
}
