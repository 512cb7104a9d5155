// Line-based placeholder replacement in RTF templates.
#include "documents/RTFReplace.h"
#include "platform/Cp1250.h"
#include "platform/FileInUse.h"
#include "platform/PlatformError.h"
#include "platform/ShellOpen.h"
#include "platform/SystemReason.h"
#include "platform/WholeFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <QCoreApplication>

namespace {

const QString Pard = QStringLiteral("\\pard");

int braceBalance(const QString &line) { return int(line.count('{')) - int(line.count('}')); }

QStringList splitLines(const QByteArray &bytes)
{
    QString text = cp1250::decode(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace('\r', '\n');
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QByteArray joinLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines) {
        out += cp1250::encode(l);
        out += "\r\n";
    }
    return out;
}

int firstPardLine(const QStringList &lines)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(Pard)) return i;
    return -1;
}

} // namespace

TRTFReplace::TRTFReplace() = default;

TRTFReplace::~TRTFReplace() = default;

QString TRTFReplace::escapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case '{': out += '('; break;
        case '}': out += ')'; break;
        case 0x015E:
        case 0x0218: out += QLatin1String("\\'aa"); break; // S cedilla / comma below
        case 0x0162:
        case 0x021A: out += QLatin1String("\\'de"); break; // T cedilla / comma below
        default: out += c;
        }
    }
    return out;
}

bool TRTFReplace::ChooseDest(const QString &base)
{
    const QString name = platform::firstFreeNumberedName(base, QStringLiteral(".rtf"), 0, 99);
    if (name.isEmpty()) return false;
    RTFDest = name;
    return true;
}

QStringList TRTFReplace::readTemplate() const
{
    QFile f(RTFSursa);
    if (!f.open(QIODevice::ReadOnly))
        throw platform::PlatformError(QCoreApplication::translate("documents", "cannot read %1: %2")
                                          .arg(RTFSursa, platform::systemReasonText(f.errorString())));
    return splitLines(f.readAll());
}

// A document that failed stays begun (and refuses every later write with
// its error) until the next BeginDoc, so that it is never ended nor shown.
void TRTFReplace::startDocument()
{
    m_doc = std::make_unique<platform::WholeFile>(RTFDest);
    if (!m_doc->open()) throw platform::PlatformError(m_doc->error());
}

void TRTFReplace::write(const QByteArray &bytes)
{
    if (!m_doc->write(bytes)) throw platform::PlatformError(m_doc->error());
}

void TRTFReplace::appendLines(const QStringList &lines)
{
    if (m_doc) {
        write(joinLines(lines));
        return;
    }
    // No document begun: the lines go after what the file holds.
    QByteArray bytes;
    QFile f(RTFDest);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            throw platform::PlatformError(QCoreApplication::translate("documents", "cannot read %1: %2")
                                              .arg(RTFDest, platform::systemReasonText(f.errorString())));
        bytes = f.readAll();
        f.close();
    }
    platform::writeWholeFileOrThrow(RTFDest, bytes + joinLines(lines));
}

bool TRTFReplace::BeginDoc(bool)
{
    ClearPairs();
    m_doc.reset();
    if (RTFSursa.isEmpty() || !QFileInfo(RTFSursa).isFile() || RTFDest.isEmpty()) return false;
    QFile src(RTFSursa);
    if (!src.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = src.readAll();
    // Only the lines up to the first "\pard" are needed: the rest (a pasted
    // picture among them) is not decoded here.
    if (const qsizetype at = bytes.indexOf("\\pard"); at >= 0) {
        qsizetype end = at;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        bytes.truncate(end);
    }
    const QStringList lines = splitLines(bytes);
    const int pard = firstPardLine(lines);
    if (pard < 0) return false;
    QStringList header = lines.mid(0, pard);
    const QString before = lines[pard].left(lines[pard].indexOf(Pard)).trimmed();
    if (!before.isEmpty()) header << before;
    startDocument();
    write(joinLines(header));
    return true;
}

void TRTFReplace::AddPair(const QString &key, const QString &value)
{
    m_keys << key;
    m_values << escapeValue(value);
    m_indexBuilt = false;
}

void TRTFReplace::ClearPairs()
{
    m_keys.clear();
    m_values.clear();
    m_indexBuilt = false;
}

void TRTFReplace::buildIndex()
{
    m_runStarts.clear();
    m_pairsOf.clear();
    m_keyLengths.clear();
    m_firstChars.clear();
    for (int n = 0; n < m_keys.size(); ++n) {
        const QString &key = m_keys[n];
        if (key.isEmpty()) continue;
        const QString folded = key.toCaseFolded();
        m_pairsOf[folded] << n;
        if (n > 0 && m_keys[n - 1] == key) continue;
        m_runStarts[folded] << n;
        if (!m_keyLengths.contains(folded.size())) m_keyLengths << int(folded.size());
        if (!m_firstChars.contains(folded[0])) m_firstChars += folded[0];
    }
    m_indexBuilt = true;
}

void TRTFReplace::findKeys(const QString &text, int after, QVector<int> &out)
{
    if (!m_indexBuilt) buildIndex();
    if (m_runStarts.isEmpty()) return;
    const qsizetype before = out.size();
    eachKeyIn(text.toCaseFolded(), m_runStarts, [&](const QVector<int> &runs) {
        for (int n : runs)
            if (n > after && !out.contains(n)) out << n;
    });
    if (out.size() > before) std::sort(out.begin(), out.end());
}

void TRTFReplace::eachKeyIn(const QString &folded, const QHash<QString, QVector<int>> &index,
                            const std::function<void(const QVector<int> &)> &hit) const
{
    const qsizetype size = folded.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (!m_firstChars.contains(folded[i])) continue;
        for (int length : m_keyLengths) {
            if (i + length > size) continue;
            const auto it = index.constFind(QStringView(folded).mid(i, length).toString());
            if (it != index.constEnd()) hit(*it);
        }
    }
}

QString TRTFReplace::replaceLine(QString line)
{
    // The pairs are tried in order, as if every run of equal keys were tried
    // in turn; a key that is not in the line changes nothing, so only the
    // keys found in it (or in a value inserted before it) are tried.
    bool anyKey = false;
    QVector<int> keys;
    findKeys(line, -1, keys);
    for (int k = 0; k < keys.size(); ++k) {
        int n = keys[k];
        const QString key = m_keys[n];
        int lastOfRun = n;
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = line.indexOf(key, from, Qt::CaseInsensitive);
            if (at < 0) break;
            anyKey = true;
            int idx = n;
            if (m_rowCursor != -1 && m_rowCursor < m_keys.size() && m_keys[m_rowCursor] == key) idx = m_rowCursor;
            const QString written = line.mid(at, key.size());
            QString value = m_values[idx];
            if (written.size() > 4 && written == written.toUpper()) value = value.toUpper();
            if (value.isEmpty()) value = QStringLiteral("..........");
            line.replace(at, key.size(), value);
            // A value may hold a later key, which is then replaced in turn.
            findKeys(value, n, keys);
            // Continue after the inserted value, so a value holding its own
            // key is never replaced again.
            from = at + value.size();
            int run = 1;
            while (idx + run < m_keys.size() && m_keys[idx + run] == key) ++run;
            if (run > 1) {
                m_rowCursor = idx + 1;
                lastOfRun = qMax(lastOfRun, idx + run - 1);
            } else if (m_rowCursor != -1 && m_rowCursor < m_keys.size() && m_keys[m_rowCursor] == key) {
                m_rowCursor = -1;
            }
        }
        // The other entries of a run of equal keys are not tried again.
        int end = n;
        while (end + 1 < m_keys.size() && m_keys[end + 1] == key) ++end;
        n = qMax(lastOfRun, end);
        while (k + 1 < keys.size() && keys[k + 1] <= n) ++k;
    }
    if (!anyKey) m_rowCursor = -1;
    return line;
}

void TRTFReplace::AppendBody(int copies)
{
    const QStringList lines = readTemplate();
    QStringList out;
    const int pard = firstPardLine(lines);
    if (pard >= 0) {
        for (int copy = 0; copy < copies; ++copy) {
            if (copy > 0) out << QStringLiteral("\\page");
            int i = pard;
            QString cur = lines[i].mid(lines[i].indexOf(Pard));
            int balance = braceBalance(cur) + 1;
            m_rowCursor = -1;
            while (i + 1 < lines.size() && balance != 0) {
                if (!cur.isEmpty()) {
                    out << replaceLine(cur);
                    // Each repetition moves the cursor forward; two repeated
                    // keys on one line would otherwise pull it back and forth
                    // for ever, so a repetition that does not advance ends it.
                    int previous = -1;
                    while (m_rowCursor > previous) {
                        previous = m_rowCursor;
                        out << replaceLine(cur);
                    }
                    m_rowCursor = -1;
                }
                cur = lines[++i];
                balance += braceBalance(cur);
            }
            QString last = cur.trimmed();
            last.chop(1);
            if (!last.isEmpty()) out << replaceLine(last);
            m_rowCursor = -1;
        }
    }
    appendLines(out);
    ClearPairs();
}

void TRTFReplace::findPairs(const QString &line, qsizetype from, qsizetype to, int after, QVector<int> &out,
                            QVector<bool> &taken)
{
    from = qMax<qsizetype>(from, 0);
    to = qMin<qsizetype>(to, line.size());
    if (from >= to) return;
    const qsizetype before = out.size();
    eachKeyIn(line.mid(from, to - from).toCaseFolded(), m_pairsOf, [&](const QVector<int> &pairs) {
        for (int n : pairs)
            if (n > after && !taken[n]) {
                taken[n] = true;
                out << n;
            }
    });
    if (out.size() > before) std::sort(out.begin(), out.end());
}

void TRTFReplace::ReplaceFrom(const QString &marker)
{
    QFile src(RTFSursa);
    if (!src.open(QIODevice::ReadOnly))
        throw platform::PlatformError(QCoreApplication::translate("documents", "cannot read %1: %2")
                                          .arg(RTFSursa, platform::systemReasonText(src.errorString())));
    const QByteArray bytes = src.readAll();
    src.close();
    if (!m_indexBuilt) buildIndex();
    int longest = 0;
    for (int length : m_keyLengths) longest = qMax(longest, length);
    // A line holding none of the bytes a key can start with is copied as it
    // is, without being decoded: a pasted picture's lines cost a scan.
    bool starts[256] = {};
    for (const QString &key : m_keys) {
        if (key.isEmpty()) continue;
        const QString first = key.left(1);
        for (const QString &form : {first, first.toUpper(), first.toLower(), first.toCaseFolded()})
            for (char b : cp1250::encode(form)) starts[static_cast<unsigned char>(b)] = true;
    }
    const QByteArray markerBytes = cp1250::encode(marker);
    const bool markerAsBytes = cp1250::decode(markerBytes) == marker;
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8);
    bool replacing = false;
    QVector<int> pairs;
    QVector<bool> taken(m_keys.size(), false);
    qsizetype pos = 0;
    const qsizetype size = bytes.size();
    while (pos < size) {
        qsizetype end = pos;
        bool candidate = false;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n') {
            candidate = candidate || starts[static_cast<unsigned char>(bytes[end])];
            ++end;
        }
        const QByteArrayView raw(bytes.constData() + pos, end - pos);
        pos = end;
        if (pos < size) pos += (bytes[pos] == '\r' && pos + 1 < size && bytes[pos + 1] == '\n') ? 2 : 1;
        if (!replacing)
            replacing =
                markerAsBytes ? raw.contains(markerBytes) : cp1250::decode(raw.data(), raw.size()).contains(marker);
        if (!replacing || !candidate || m_pairsOf.isEmpty()) {
            out += raw;
            out += "\r\n";
            continue;
        }
        // Every pair in order, each replacing all of its key's places; only
        // the pairs whose key is in the line, or comes into it with a
        // replacement, are looked for, through the index of the keys.
        QString line = cp1250::decode(raw.data(), raw.size());
        pairs.clear();
        findPairs(line, 0, line.size(), -1, pairs, taken);
        for (int k = 0; k < pairs.size(); ++k) {
            const int n = pairs[k];
            const QString &key = m_keys[n];
            const QString &value = m_values[n];
            qsizetype from = 0;
            for (;;) {
                const qsizetype at = line.indexOf(key, from, Qt::CaseInsensitive);
                if (at < 0) break;
                line.replace(at, key.size(), value);
                findPairs(line, at - longest + 1, at + value.size() + longest - 1, n, pairs, taken);
                from = at + value.size();
            }
        }
        for (int n : pairs) taken[n] = false;
        out += cp1250::encode(line);
        out += "\r\n";
    }
    if (m_doc) {
        // The document begun is written anew.
        startDocument();
        write(out);
    } else {
        platform::writeWholeFileOrThrow(RTFDest, out);
    }
    ClearPairs();
}

void TRTFReplace::PageBreak()
{
    appendLines({QStringLiteral(" \\par \\page ")});
    ClearPairs();
}

void TRTFReplace::EndDoc()
{
    appendLines({QStringLiteral("}")});
    ClearPairs();
    if (!m_doc) return;
    if (!m_doc->commit()) throw platform::PlatformError(m_doc->error());
    m_doc.reset();
}

bool TRTFReplace::Show(bool)
{
    if (RTFDest.isEmpty() || (m_doc && m_doc->path() == RTFDest)) return false;
    const QFileInfo fi(RTFDest);
    if (!RTFDest.contains('/') || !fi.exists()) return false;
    return platform::openWithAssociatedProgram(fi.absoluteFilePath());
}
