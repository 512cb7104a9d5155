// The workbook library's one exception type and its fixed English messages;
// callers tell failures apart only by the text.
#pragma once
#include <QString>
#include <initializer_list>
#include <stdexcept>

namespace xls {

class XlsError : public std::runtime_error {
public:
    explicit XlsError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }
private:
    QString m_message;
};

namespace msg {
inline constexpr const char *NoAdapter = "There is no Adapter linked to the report";
inline constexpr const char *NoOpenFile = "There is no open file";
inline constexpr const char *IndexOutOfRange = "The index \"%1\" of the property \"%2\" is not in the range %3-%4";
inline constexpr const char *FileNotFound = "Can't find the file \"%1\"";
inline constexpr const char *InvalidFile = "The file \"%1\" is invalid";
inline constexpr const char *CantReadFile = "Can't read file \"%1\"";
inline constexpr const char *ErrorReadingRecords = "Error reading Excel records. File invalid";
inline constexpr const char *ErrorWriting = "Error writing output file";
inline constexpr const char *CantOpenStream = "Can't open Stream \"%1\"";
inline constexpr const char *InvalidRecordId = "Record with ID 0x%1 is invalid";
inline constexpr const char *ErrorReadingRecord = "Error reading record";
inline constexpr const char *InvalidVersion = "Template file is saved with an invalid Excel version";
inline constexpr const char *TooManyEntries = "Too many entries for this kind of record (%1 out of a maximum of %2)";
inline constexpr const char *SectionNotLoaded = "A section of the workbook is not loaded";
inline constexpr const char *TwoContinues = "Trying to add more than one CONTINUE record to the same record";
inline constexpr const char *SheetNameExists = "Sheet name already exists: %1";
inline constexpr const char *DuplicatedRow = "Duplicated ROW record";
inline constexpr const char *MissingRow = "Missing ROW Record for row %1";
inline constexpr const char *SheetNumberInvalid = "Sheet number \"%1\" invalid. Must be between %2 and %3";
inline constexpr const char *LogicalError = "Workbook: Logical Error";
inline constexpr const char *InvalidErrorCode = "Invalid cell error code: \"%1\"";
inline constexpr const char *InvalidCellValue = "Invalid cell value: \"%1\"";
inline constexpr const char *CantWriteFile = "Can't write to file \"%1\". Check it is not in use by another user";
inline constexpr const char *StrLenLength = "StrLenLength should be 1 or 2";
inline constexpr const char *InvalidString = "Invalid String record";
inline constexpr const char *TooManyPageBreaks = "Too many manual Page breaks for this sheet";
inline constexpr const char *InvalidRow = "Invalid Row (%1)";
inline constexpr const char *InvalidColumn = "Invalid Column (%1)";
inline constexpr const char *PasswordProtected = "File is password protected";
inline constexpr const char *InvalidCondFmt = "Invalid conditional format record";
inline constexpr const char *SelectVisibleSheet = "To save this file, you must select a visible sheet";
inline constexpr const char *NoVisibleSheets = "There are not visible sheets on the file";
inline constexpr const char *EscherLoad = "Error loading Escher record";
inline constexpr const char *InvalidNamedRange = "Invalid named range: \"%1\"";
inline constexpr const char *FormulaTokenNotSupported = "Error reading formula, Token Id: 0x%1 is not supported";
inline constexpr const char *FormulaNotSupported = "Formula at Row %1, column %2 is not supported. Token Id: 0x%3";
inline constexpr const char *WorksheetNameToken = "Error in Worksheet name: \"%1\". Token Id: 0x%2";
inline constexpr const char *BadCondFmtToken = "Bad Conditional format. Token Id: 0x%1";
inline constexpr const char *ChartFormulaToken = "Error in Chart formula. Token Id: 0x%1";
inline constexpr const char *InvalidInsertArgs = "Ivalid arguments to call InsertAndCopyRows";
inline constexpr const char *EscherNotLoaded = "Escher record is not fully loaded";
inline constexpr const char *EscherDupBStore = "Error loading Escher record. Duplicated BStore";
inline constexpr const char *EscherDupDg = "Error loading Escher record. Duplicated Dg";
inline constexpr const char *EscherDupDgg = "Error loading Escher record. Duplicated Dgg";
inline constexpr const char *EscherDupSolver = "Error loading Escher record. Duplicated Solver container";
inline constexpr const char *EscherProcess = "Error processing Escher record";
inline constexpr const char *UnsupportedDrawing = "The file has an usupported drawing record";
inline constexpr const char *CantCopyOle = "Can't copy OLE objects embedded on a sheet";
inline constexpr const char *OnlyBitmapPictures = "To insert WMF files you need to instal TPngImage";
inline constexpr const char *NoSharedFormula = "Can't find Shared Formula";
inline constexpr const char *NotImplementedRecord = "This file has a not implemented kind of record: %1";
inline constexpr const char *CantDeleteMacroSheet = "Can't delete a sheet on a file containing macros";
inline constexpr const char *InvalidSheet = "Invalid sheet: %1";
// Internal assertions.
inline constexpr const char *RefsShouldBePositive = "Refs should be >0";
inline constexpr const char *MarginRecord = "Error in Margin Record";
// The formula parser's messages.
inline constexpr const char *StringExpected = "String expected";
inline constexpr const char *UnexpectedEnd = "Unexpected end of formula: \"%1\"";
inline constexpr const char *UnexpectedChar = "Unexpected char \"%1\" at pos %2 on formula: \"%3\"";
inline constexpr const char *UnterminatedString = "Unterminated string on formula: \"%1\"";
inline constexpr const char *MissingParenthesis = "Missing closing parentheses on formula: \"%1\"";
inline constexpr const char *FormulaTooLong = "Formula too long: \"%1\"";
inline constexpr const char *UnexpectedIdentifier = "Unexpected Identifier: \"%1\" on formula \"%2\"";
inline constexpr const char *FunctionNotFound = "Function not found: \"%1\" on formula \"%2\"";
inline constexpr const char *WrongParamCount =
    "Invalid number of parameters to function \"%1\": Expected %2 and found %3";
inline constexpr const char *CantEvaluate = "Formula can't be evaluated: \"%1\"";
inline constexpr const char *MustStartWithEqual = "Formula must start with \"=\": \"%1\"";
} // namespace msg

// Raises the message with its placeholders filled in order.
[[noreturn]] void raise(const char *message);
[[noreturn]] void raise(const char *message, const QString &a);
[[noreturn]] void raise(const char *message, qint64 a);
[[noreturn]] void raise(const char *message, qint64 a, qint64 b);
[[noreturn]] void raise(const char *message, qint64 a, qint64 b, qint64 c);
// Any mix of texts and numbers, already turned into text, in order.
[[noreturn]] void raiseWith(const char *message, std::initializer_list<QString> args);
[[noreturn]] void raiseIndex(qint64 index, const QString &property, qint64 low, qint64 high);
// "0x%x" and "0x%2x" style hexadecimal for the messages that carry an id.
QString hex(quint32 value, int width = 0);

} // namespace xls
