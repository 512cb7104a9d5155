// An INI text held as lines, with the semantics of the Windows profile
// functions: sections and keys compare without regard to case, values are
// text with blanks and one pair of enclosing quotes removed on reading;
// writing keeps every other line as it was, byte for byte.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

class IniDocument {
public:
    enum class Encoding { Cp1250, Utf8 };

    IniDocument() = default;
    static IniDocument fromBytes(const QByteArray &bytes, Encoding enc = Encoding::Cp1250);
    QByteArray toBytes(Encoding enc = Encoding::Cp1250) const; // CRLF lines

    bool contains(const QString &section, const QString &key) const;
    // Empty when the section or the key is missing.
    QString value(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    void removeKey(const QString &section, const QString &key);
    bool hasSection(const QString &section) const;
    void addSection(const QString &section);
    QStringList sections() const;
    QStringList keys(const QString &section) const;

private:
    int findSection(const QString &section) const;         // line of "[...]" or -1
    int sectionEnd(int headerLine) const;                  // first line after it
    int findKey(int headerLine, const QString &key) const; // line or -1
    void setLine(int at, const QString &text);
    void insertLine(int at, const QString &text);

    QStringList m_lines;     // decoded, without the line end
    QList<QByteArray> m_raw; // the bytes read with their line end; empty once changed
    QByteArray m_bom;        // a byte-order mark read at the start
};

} // namespace platform
