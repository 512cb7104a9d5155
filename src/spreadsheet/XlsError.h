// The workbook library's one exception type and its fixed messages, English
// texts of the program's catalogue; callers tell failures apart only by the text.
#pragma once
#include <QCoreApplication>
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
inline constexpr const char *NoAdapter = QT_TRANSLATE_NOOP("spreadsheet", "There is no Adapter linked to the report");
inline constexpr const char *NoOpenFile = QT_TRANSLATE_NOOP("spreadsheet", "There is no open file");
inline constexpr const char *IndexOutOfRange =
    QT_TRANSLATE_NOOP("spreadsheet", "The index \"%1\" of the property \"%2\" is not in the range %3-%4");
inline constexpr const char *FileNotFound = QT_TRANSLATE_NOOP("spreadsheet", "Can't find the file \"%1\"");
inline constexpr const char *InvalidFile = QT_TRANSLATE_NOOP("spreadsheet", "The file \"%1\" is invalid");
inline constexpr const char *CantReadFile = QT_TRANSLATE_NOOP("spreadsheet", "Can't read file \"%1\"");
inline constexpr const char *ErrorReadingRecords =
    QT_TRANSLATE_NOOP("spreadsheet", "Error reading Excel records. File invalid");
inline constexpr const char *ErrorWriting = QT_TRANSLATE_NOOP("spreadsheet", "Error writing output file");
inline constexpr const char *CantOpenStream = QT_TRANSLATE_NOOP("spreadsheet", "Can't open Stream \"%1\"");
inline constexpr const char *InvalidRecordId = QT_TRANSLATE_NOOP("spreadsheet", "Record with ID 0x%1 is invalid");
inline constexpr const char *ErrorReadingRecord = QT_TRANSLATE_NOOP("spreadsheet", "Error reading record");
inline constexpr const char *InvalidVersion =
    QT_TRANSLATE_NOOP("spreadsheet", "Template file is saved with an invalid Excel version");
inline constexpr const char *TooManyEntries =
    QT_TRANSLATE_NOOP("spreadsheet", "Too many entries for this kind of record (%1 out of a maximum of %2)");
inline constexpr const char *SectionNotLoaded =
    QT_TRANSLATE_NOOP("spreadsheet", "A section of the workbook is not loaded");
inline constexpr const char *TwoContinues =
    QT_TRANSLATE_NOOP("spreadsheet", "Trying to add more than one CONTINUE record to the same record");
inline constexpr const char *SheetNameExists = QT_TRANSLATE_NOOP("spreadsheet", "Sheet name already exists: %1");
inline constexpr const char *DuplicatedRow = QT_TRANSLATE_NOOP("spreadsheet", "Duplicated ROW record");
inline constexpr const char *MissingRow = QT_TRANSLATE_NOOP("spreadsheet", "Missing ROW Record for row %1");
inline constexpr const char *SheetNumberInvalid =
    QT_TRANSLATE_NOOP("spreadsheet", "Sheet number \"%1\" invalid. Must be between %2 and %3");
inline constexpr const char *LogicalError = QT_TRANSLATE_NOOP("spreadsheet", "Workbook: Logical Error");
inline constexpr const char *InvalidErrorCode = QT_TRANSLATE_NOOP("spreadsheet", "Invalid cell error code: \"%1\"");
inline constexpr const char *InvalidCellValue = QT_TRANSLATE_NOOP("spreadsheet", "Invalid cell value: \"%1\"");
inline constexpr const char *CantWriteFile =
    QT_TRANSLATE_NOOP("spreadsheet", "Can't write to file \"%1\". Check it is not in use by another user");
inline constexpr const char *StrLenLength = QT_TRANSLATE_NOOP("spreadsheet", "StrLenLength should be 1 or 2");
inline constexpr const char *InvalidString = QT_TRANSLATE_NOOP("spreadsheet", "Invalid String record");
inline constexpr const char *TooManyPageBreaks =
    QT_TRANSLATE_NOOP("spreadsheet", "Too many manual Page breaks for this sheet");
inline constexpr const char *InvalidRow = QT_TRANSLATE_NOOP("spreadsheet", "Invalid Row (%1)");
inline constexpr const char *InvalidColumn = QT_TRANSLATE_NOOP("spreadsheet", "Invalid Column (%1)");
inline constexpr const char *PasswordProtected = QT_TRANSLATE_NOOP("spreadsheet", "File is password protected");
inline constexpr const char *InvalidCondFmt = QT_TRANSLATE_NOOP("spreadsheet", "Invalid conditional format record");
inline constexpr const char *SelectVisibleSheet =
    QT_TRANSLATE_NOOP("spreadsheet", "To save this file, you must select a visible sheet");
inline constexpr const char *NoVisibleSheets =
    QT_TRANSLATE_NOOP("spreadsheet", "There are not visible sheets on the file");
inline constexpr const char *EscherLoad = QT_TRANSLATE_NOOP("spreadsheet", "Error loading Escher record");
inline constexpr const char *InvalidNamedRange = QT_TRANSLATE_NOOP("spreadsheet", "Invalid named range: \"%1\"");
inline constexpr const char *FormulaTokenNotSupported =
    QT_TRANSLATE_NOOP("spreadsheet", "Error reading formula, Token Id: 0x%1 is not supported");
inline constexpr const char *FormulaNotSupported =
    QT_TRANSLATE_NOOP("spreadsheet", "Formula at Row %1, column %2 is not supported. Token Id: 0x%3");
inline constexpr const char *WorksheetNameToken =
    QT_TRANSLATE_NOOP("spreadsheet", "Error in Worksheet name: \"%1\". Token Id: 0x%2");
inline constexpr const char *BadCondFmtToken =
    QT_TRANSLATE_NOOP("spreadsheet", "Bad Conditional format. Token Id: 0x%1");
inline constexpr const char *ChartFormulaToken =
    QT_TRANSLATE_NOOP("spreadsheet", "Error in Chart formula. Token Id: 0x%1");
inline constexpr const char *InvalidInsertArgs =
    QT_TRANSLATE_NOOP("spreadsheet", "Ivalid arguments to call InsertAndCopyRows");
inline constexpr const char *EscherNotLoaded = QT_TRANSLATE_NOOP("spreadsheet", "Escher record is not fully loaded");
inline constexpr const char *EscherDupBStore =
    QT_TRANSLATE_NOOP("spreadsheet", "Error loading Escher record. Duplicated BStore");
inline constexpr const char *EscherDupDg =
    QT_TRANSLATE_NOOP("spreadsheet", "Error loading Escher record. Duplicated Dg");
inline constexpr const char *EscherDupDgg =
    QT_TRANSLATE_NOOP("spreadsheet", "Error loading Escher record. Duplicated Dgg");
inline constexpr const char *EscherDupSolver =
    QT_TRANSLATE_NOOP("spreadsheet", "Error loading Escher record. Duplicated Solver container");
inline constexpr const char *EscherProcess = QT_TRANSLATE_NOOP("spreadsheet", "Error processing Escher record");
inline constexpr const char *UnsupportedDrawing =
    QT_TRANSLATE_NOOP("spreadsheet", "The file has an usupported drawing record");
inline constexpr const char *CantCopyOle =
    QT_TRANSLATE_NOOP("spreadsheet", "Can't copy OLE objects embedded on a sheet");
inline constexpr const char *OnlyBitmapPictures =
    QT_TRANSLATE_NOOP("spreadsheet", "To insert WMF files you need to instal TPngImage");
inline constexpr const char *NoSharedFormula = QT_TRANSLATE_NOOP("spreadsheet", "Can't find Shared Formula");
inline constexpr const char *NotImplementedRecord =
    QT_TRANSLATE_NOOP("spreadsheet", "This file has a not implemented kind of record: %1");
inline constexpr const char *CantDeleteMacroSheet =
    QT_TRANSLATE_NOOP("spreadsheet", "Can't delete a sheet on a file containing macros");
inline constexpr const char *InvalidSheet = QT_TRANSLATE_NOOP("spreadsheet", "Invalid sheet: %1");
// Internal assertions.
inline constexpr const char *RefsShouldBePositive = QT_TRANSLATE_NOOP("spreadsheet", "Refs should be >0");
inline constexpr const char *MarginRecord = QT_TRANSLATE_NOOP("spreadsheet", "Error in Margin Record");
// The formula parser's messages.
inline constexpr const char *StringExpected = QT_TRANSLATE_NOOP("spreadsheet", "String expected");
inline constexpr const char *UnexpectedEnd = QT_TRANSLATE_NOOP("spreadsheet", "Unexpected end of formula: \"%1\"");
inline constexpr const char *UnexpectedChar =
    QT_TRANSLATE_NOOP("spreadsheet", "Unexpected char \"%1\" at pos %2 on formula: \"%3\"");
inline constexpr const char *UnterminatedString =
    QT_TRANSLATE_NOOP("spreadsheet", "Unterminated string on formula: \"%1\"");
inline constexpr const char *MissingParenthesis =
    QT_TRANSLATE_NOOP("spreadsheet", "Missing closing parentheses on formula: \"%1\"");
inline constexpr const char *FormulaTooLong = QT_TRANSLATE_NOOP("spreadsheet", "Formula too long: \"%1\"");
inline constexpr const char *UnexpectedIdentifier =
    QT_TRANSLATE_NOOP("spreadsheet", "Unexpected Identifier: \"%1\" on formula \"%2\"");
inline constexpr const char *FunctionNotFound =
    QT_TRANSLATE_NOOP("spreadsheet", "Function not found: \"%1\" on formula \"%2\"");
inline constexpr const char *WrongParamCount =
    QT_TRANSLATE_NOOP("spreadsheet", "Invalid number of parameters to function \"%1\": Expected %2 and found %3");
inline constexpr const char *CantEvaluate = QT_TRANSLATE_NOOP("spreadsheet", "Formula can't be evaluated: \"%1\"");
inline constexpr const char *MustStartWithEqual =
    QT_TRANSLATE_NOOP("spreadsheet", "Formula must start with \"=\": \"%1\"");
} // namespace msg

// message in the program's language.
inline QString text(const char *message) { return QCoreApplication::translate("spreadsheet", message); }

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
