// The RTF template engine: copies a template's header, then its body line
// by line with placeholders replaced; a placeholder given several values in
// a row repeats its line once per value (table rows). It never parses RTF.
// Files are Windows-1250 text; each placeholder stands on one line. A
// document is written whole: from BeginDoc to EndDoc it grows beside its
// name (platform/WholeFile.h) and takes the name only once all of it is on
// the disk.
#pragma once
#include <functional>
#include <memory>
#include <QByteArray>
#include <QHash>
#include <QVector>
#include <QString>
#include <QStringList>

namespace platform {
class WholeFile;
}

class TRTFReplace {
public:
    TRTFReplace();
    ~TRTFReplace(); // a document not ended is dropped
    TRTFReplace(const TRTFReplace &) = delete;
    TRTFReplace &operator=(const TRTFReplace &) = delete;

    QString RTFSursa; // template path
    QString RTFDest;  // output path

    // Base + n + ".rtf", n from 0 to 99: the first name free or deletable
    // and not open in an office program. False when none.
    bool ChooseDest(const QString &base);
    // Starts the document of RTFDest with the template's header. False when
    // the template is missing, empty or has no "\pard", or RTFDest is not
    // set; throws platform::PlatformError when the document cannot be made.
    bool BeginDoc(bool prePass = false);
    void AddPair(const QString &key, const QString &value);
    void ClearPairs();
    // Appends the body `copies` times with placeholders replaced.
    // Throws platform::PlatformError on a file error.
    void AppendBody(int copies = 1);
    // Writes the document anew: the template unchanged up to the first
    // line holding the marker, every key replaced (as stored) from there on;
    // linear in the template's size and the keys found, through the index of
    // the keys. Begun by BeginDoc, the document is still to be ended;
    // without it, RTFDest is written whole at once.
    // Throws platform::PlatformError on a file error.
    void ReplaceFrom(const QString &marker);
    void PageBreak();
    // Ends the document and puts it under RTFDest. Throws
    // platform::PlatformError naming the file and the reason when it cannot
    // be written (nothing is then left under the name).
    void EndDoc();
    // Opens RTFDest with its associated program; false when it is not
    // there, or a document begun under it was not ended (or failed).
    bool Show(bool wordProcessor = false);

    int rowCursor() const { return m_rowCursor; }
    // Escaping applied to a value: braces to parentheses, S/T cedilla as \'aa \'de.
    static QString escapeValue(const QString &value);

private:
    QString replaceLine(QString line);
    // The first pair of each run of equal keys whose key occurs in the text
    // (found through an index of the keys, so a line costs the same however
    // many pairs there are), added to `out` in pair order.
    void findKeys(const QString &text, int after, QVector<int> &out);
    // Every pair after `after` whose key occurs in line[from, to) and is not
    // yet taken, added to `out` (kept in pair order) and marked taken.
    void findPairs(const QString &line, qsizetype from, qsizetype to, int after, QVector<int> &out,
                   QVector<bool> &taken);
    // Calls `hit` with the index entry of every key that occurs in the
    // case-folded text.
    void eachKeyIn(const QString &folded, const QHash<QString, QVector<int>> &index,
                   const std::function<void(const QVector<int> &)> &hit) const;
    void buildIndex();
    QStringList readTemplate() const;
    void appendLines(const QStringList &lines);
    // Makes the new document beside RTFDest; writes bytes to it; throws
    // with the file's error when it cannot.
    void startDocument();
    void write(const QByteArray &bytes);

    std::unique_ptr<platform::WholeFile> m_doc; // the document being written

    QStringList m_keys, m_values;
    int m_rowCursor = -1;
    // Case-folded key -> the first pair of each run of that key; the
    // distinct key lengths; the case-folded first characters of the keys.
    QHash<QString, QVector<int>> m_runStarts;
    QHash<QString, QVector<int>> m_pairsOf; // case-folded key -> every pair

    QVector<int> m_keyLengths;
    QString m_firstChars;
    bool m_indexBuilt = false;
};
