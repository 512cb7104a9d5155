// The Windows-1250 codec: the one way text reaches disk (tables, settings,
// RTF documents, 8-bit workbook records, archive entry names).
#pragma once
#include <QByteArray>
#include <QString>

namespace cp1250 {

// Text to Windows-1250 bytes. S and T with comma below become their cedilla
// forms; a character the code page lacks becomes '?'.
QByteArray encode(const QString &text);
char encodeChar(QChar c);

// Windows-1250 bytes to text (the five undefined bytes map to U+FFFD).
QString decode(const QByteArray &bytes);
QString decode(const char *data, qsizetype size);
QChar decodeChar(unsigned char b);

// The text as the tables hold it: S and T with comma below (what the
// Romanian keyboard types) become their cedilla forms, so that typed text
// compares equal with stored text. Everything else stays.
QString storedForm(const QString &text);

// True when every character of the text has a byte of its own.
bool canEncode(const QString &text);

} // namespace cp1250
