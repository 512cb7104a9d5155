// INI parsing and editing with Windows profile semantics.
#include "platform/IniDocument.h"
#include "platform/Cp1250.h"

namespace platform {

static bool isHeader(const QString &line, QString *name = nullptr)
{
    const QString t = line.trimmed();
    if (!t.startsWith('[')) return false;
    int close = t.indexOf(']');
    if (close < 0) return false;
    if (name) *name = t.mid(1, close - 1).trimmed();
    return true;
}

static bool splitKey(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';')) return false;
    int eq = t.indexOf('=');
    if (eq < 0) return false;
    *key = t.left(eq).trimmed();
    if (value) {
        QString v = t.mid(eq + 1).trimmed();
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

IniDocument IniDocument::fromBytes(const QByteArray &bytes, Encoding enc)
{
    IniDocument d;
    qsizetype pos = 0;
    if (enc == Encoding::Utf8 && bytes.startsWith("\xEF\xBB\xBF")) {
        d.m_bom = bytes.left(3);
        pos = 3;
    }
    // Lines end in CR LF, LF or CR alone; each keeps its own bytes so that a
    // line never written goes back exactly as it came.
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        qsizetype next = end;
        if (next < bytes.size())
            next += (bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n') ? 2 : 1;
        const QByteArray line = bytes.mid(pos, end - pos);
        d.m_lines << (enc == Encoding::Cp1250 ? cp1250::decode(line) : QString::fromUtf8(line));
        d.m_raw << bytes.mid(pos, next - pos);
        pos = next;
    }
    return d;
}

QByteArray IniDocument::toBytes(Encoding enc) const
{
    QByteArray out = m_bom;
    for (int i = 0; i < m_lines.size(); ++i) {
        QByteArray line = m_raw[i];
        if (line.isEmpty()) {
            line = enc == Encoding::Cp1250 ? cp1250::encode(m_lines[i]) : m_lines[i].toUtf8();
            line += "\r\n";
        } else if (!line.endsWith('\n') && !line.endsWith('\r') && i + 1 < m_lines.size()) {
            line += "\r\n"; // the last line read had no end and is followed now
        }
        out += line;
    }
    return out;
}

void IniDocument::setLine(int at, const QString &text)
{
    m_lines[at] = text;
    m_raw[at].clear();
}

void IniDocument::insertLine(int at, const QString &text)
{
    m_lines.insert(at, text);
    m_raw.insert(at, QByteArray());
}

int IniDocument::findSection(const QString &section) const
{
    QString name;
    for (int i = 0; i < m_lines.size(); ++i)
        if (isHeader(m_lines[i], &name)
            && cp1250::storedForm(name).compare(cp1250::storedForm(section.trimmed()), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniDocument::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < m_lines.size() && !isHeader(m_lines[i])) ++i;
    return i;
}

int IniDocument::findKey(int header, const QString &key) const
{
    const int end = sectionEnd(header);
    QString k;
    for (int i = header + 1; i < end; ++i)
        if (splitKey(m_lines[i], &k, nullptr)
            && cp1250::storedForm(k).compare(cp1250::storedForm(key.trimmed()), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool IniDocument::contains(const QString &section, const QString &key) const
{
    int h = findSection(section);
    return h >= 0 && findKey(h, key) >= 0;
}

QString IniDocument::value(const QString &section, const QString &key) const
{
    int h = findSection(section);
    if (h < 0) return {};
    int k = findKey(h, key);
    if (k < 0) return {};
    QString name, v;
    splitKey(m_lines[k], &name, &v);
    return v;
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    int h = findSection(section);
    if (h < 0) {
        addSection(section);
        h = findSection(section);
    }
    int k = findKey(h, key);
    if (k >= 0) {
        QString name;
        splitKey(m_lines[k], &name, nullptr);
        setLine(k, name + '=' + value);
        return;
    }
    // After the section's last non-blank line.
    int at = sectionEnd(h);
    while (at > h + 1 && m_lines[at - 1].trimmed().isEmpty()) --at;
    insertLine(at, key.trimmed() + '=' + value);
}

void IniDocument::removeKey(const QString &section, const QString &key)
{
    int h = findSection(section);
    if (h < 0) return;
    int k = findKey(h, key);
    if (k >= 0) {
        m_lines.removeAt(k);
        m_raw.removeAt(k);
    }
}

bool IniDocument::hasSection(const QString &section) const { return findSection(section) >= 0; }

void IniDocument::addSection(const QString &section)
{
    if (hasSection(section)) return;
    if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty()) insertLine(int(m_lines.size()), QString());
    insertLine(int(m_lines.size()), '[' + section.trimmed() + ']');
}

QStringList IniDocument::sections() const
{
    QStringList out;
    QString name;
    for (const QString &l : m_lines)
        if (isHeader(l, &name)) out << name;
    return out;
}

QStringList IniDocument::keys(const QString &section) const
{
    QStringList out;
    int h = findSection(section);
    if (h < 0) return out;
    const int end = sectionEnd(h);
    QString k;
    for (int i = h + 1; i < end; ++i)
        if (splitKey(m_lines[i], &k, nullptr)) out << k;
    return out;
}

} // namespace platform
