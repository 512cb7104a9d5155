// The library's messages, word for word, as callers and users see them.
#include "spreadsheet/XlsError.h"
#include <gtest/gtest.h>
#include <functional>

using namespace xls;

namespace {
QString textOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const XlsError &e) {
        EXPECT_EQ(QString::fromStdString(e.what()), e.message());
        return e.message();
    }
    return QStringLiteral("<no error>");
}
} // namespace

TEST(Errors, MessagesAreFilledWordForWord)
{
    // clang-format off
    const struct { std::function<void()> raiseIt; const char *text; } cases[] = {
        {[] { raise(msg::NoAdapter); }, "There is no Adapter linked to the report"},
        {[] { raiseIndex(7, "Fonts", 0, 5); }, "The index \"7\" of the property \"Fonts\" is not in the range 0-5"},
        {[] { raise(msg::FileNotFound, "a.xls"); }, "Can't find the file \"a.xls\""},
        {[] { raise(msg::InvalidNamedRange, "Zona"); }, "Invalid named range: \"Zona\""},
        {[] { raise(msg::InvalidFile, "/t/a.xls"); }, "The file \"/t/a.xls\" is invalid"},
        {[] { raise(msg::CantReadFile, "a.xls"); }, "Can't read file \"a.xls\""},
        {[] { raise(msg::CantOpenStream, "Workbook"); }, "Can't open Stream \"Workbook\""},
        {[] { raise(msg::InvalidRecordId, hex(0x1AE)); }, "Record with ID 0x1ae is invalid"},
        {[] { raise(msg::FormulaTokenNotSupported, hex(0x5, 2)); }, "Error reading formula, Token Id: 0x 5 is not supported"},
        {[] { raiseWith(msg::FormulaNotSupported, {"3", "4", hex(0x21, 2)}); },
         "Formula at Row 3, column 4 is not supported. Token Id: 0x21"},
        {[] { raiseWith(msg::WorksheetNameToken, {"Date", hex(0x3A, 2)}); }, "Error in Worksheet name: \"Date\". Token Id: 0x3a"},
        {[] { raise(msg::TooManyEntries, 65540, 65535); },
         "Too many entries for this kind of record (65540 out of a maximum of 65535)"},
        {[] { raise(msg::MissingRow, 12); }, "Missing ROW Record for row 12"},
        {[] { raise(msg::InvalidInsertArgs); }, "Ivalid arguments to call InsertAndCopyRows"},
        {[] { raise(msg::SheetNumberInvalid, 4, 0, 2); }, "Sheet number \"4\" invalid. Must be between 0 and 2"},
        {[] { raise(msg::UnsupportedDrawing); }, "The file has an usupported drawing record"},
        {[] { raise(msg::CantWriteFile, "r.xls"); }, "Can't write to file \"r.xls\". Check it is not in use by another user"},
        {[] { raise(msg::InvalidRow, 65536); }, "Invalid Row (65536)"},
        {[] { raiseWith(msg::UnexpectedChar, {"#", "3", "=A1#"}); }, "Unexpected char \"#\" at pos 3 on formula: \"=A1#\""},
        {[] { raiseWith(msg::WrongParamCount, {"IF", "3", "4"}); },
         "Invalid number of parameters to function \"IF\": Expected 3 and found 4"},
        {[] { raise(msg::MustStartWithEqual, "A1"); }, "Formula must start with \"=\": \"A1\""},
        {[] { raise(msg::NoVisibleSheets); }, "There are not visible sheets on the file"},
        {[] { raise(msg::CantDeleteMacroSheet); }, "Can't delete a sheet on a file containing macros"},
        // A placeholder inside an argument is not filled again.
        {[] { raiseWith(msg::UnexpectedIdentifier, {"%2", "=%2+1"}); }, "Unexpected Identifier: \"%2\" on formula \"=%2+1\""},
        {[] { raise(msg::SheetNameExists, "%1 100%"); }, "Sheet name already exists: %1 100%"},
    };
    // clang-format on
    for (const auto &c : cases) EXPECT_EQ(textOf(c.raiseIt), QString::fromLatin1(c.text));
}
