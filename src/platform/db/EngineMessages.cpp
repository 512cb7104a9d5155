// The storage's and the facade's texts, recognised in finished messages.
#include "platform/db/EngineMessages.h"
#include "platform/SystemReason.h"
#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace db {

namespace {

// The texts as the storage (DbfTable, Journal, FieldCodec) and the facade
// (Engine) write them. One that begins with "; " is added at the end of
// another message.
// clang-format off
constexpr const char *kTexts[] = {
    QT_TRANSLATE_NOOP("db", "table %1 is damaged: %2"),
    QT_TRANSLATE_NOOP("db", "cannot read a table header"),
    QT_TRANSLATE_NOOP("db", "cannot write table %1: %2"),
    QT_TRANSLATE_NOOP("db", "table %1 needs at least one column"),
    QT_TRANSLATE_NOOP("db", "table %1 has too many columns"),
    QT_TRANSLATE_NOOP("db", "bad column name \"%1\" in table %2 (at most 10 letters)"),
    QT_TRANSLATE_NOOP("db", "column %1 appears twice in table %2"),
    QT_TRANSLATE_NOOP("db", "bad type of column %1 in table %2"),
    QT_TRANSLATE_NOOP("db", "the rows of table %1 are too long"),
    QT_TRANSLATE_NOOP("db", "table %1 already exists"),
    QT_TRANSLATE_NOOP("db", "cannot create table %1: %2"),
    QT_TRANSLATE_NOOP("db", "table %1 does not exist (%2)"),
    QT_TRANSLATE_NOOP("db", "cannot open table %1: %2"),
    QT_TRANSLATE_NOOP("db", "table %1 is in use and cannot be opened exclusively"),
    QT_TRANSLATE_NOOP("db", "table %1 is in use exclusively by another user"),
    QT_TRANSLATE_NOOP("db", "cannot read table %1"),
    QT_TRANSLATE_NOOP("db", "the file is too short"),
    QT_TRANSLATE_NOOP("db", "bad header length"),
    QT_TRANSLATE_NOOP("db", "the header ends before the terminator of its field descriptors"),
    QT_TRANSLATE_NOOP("db", "bad field descriptor %1"),
    QT_TRANSLATE_NOOP("db", "bad width of field %1"),
    QT_TRANSLATE_NOOP("db", "no fields"),
    QT_TRANSLATE_NOOP("db", "fields longer than the record"),
    QT_TRANSLATE_NOOP("db", "the header length does not agree with its fields, records and file size"),
    QT_TRANSLATE_NOOP("db", "the file is shorter than its %1 records"),
    QT_TRANSLATE_NOOP("db", "record %1 is outside table %2"),
    QT_TRANSLATE_NOOP("db", "no column %1 in table %2"),
    QT_TRANSLATE_NOOP("db", "table %1 is closed"),
    QT_TRANSLATE_NOOP("db", "table %1 is in use (locked by another user)"),
    QT_TRANSLATE_NOOP("db", "table %1 is damaged"),
    QT_TRANSLATE_NOOP("db", "table %1 cannot be written: %2"),
    QT_TRANSLATE_NOOP("db", "table %1 was replaced on disk; open it again"),
    QT_TRANSLATE_NOOP("db", "; the changes were undone"),
    QT_TRANSLATE_NOOP("db", "; the table is repaired when it is next opened"),
    QT_TRANSLATE_NOOP("db", "table %1 must be opened exclusively"),
    QT_TRANSLATE_NOOP("db", "table %1 has a write in progress"),
    QT_TRANSLATE_NOOP("db", "cannot rewrite table %1"),
    QT_TRANSLATE_NOOP("db", "cannot replace table %1"),
    QT_TRANSLATE_NOOP("db", "cannot convert %1 for column %2 of table %3"),
    QT_TRANSLATE_NOOP("db", "the value %1 does not fit column %2 of table %3"),
    QT_TRANSLATE_NOOP("db", "cannot read table %1: %2"),
    QT_TRANSLATE_NOOP("db", "cannot remove %1: %2"),
    QT_TRANSLATE_NOOP("db", "cannot create the journal of %1: %2"),
    QT_TRANSLATE_NOOP("db", "cannot write the journal of %1: %2"),
    QT_TRANSLATE_NOOP("db", "the change of %1 is written but may not last a power cut: %2"),
    QT_TRANSLATE_NOOP("db", "the journal of %1"),
    QT_TRANSLATE_NOOP("db", "cannot restore %1 from its journal: %2"),
    QT_TRANSLATE_NOOP("db", "cannot write the commit record %1: %2"),
    QT_TRANSLATE_NOOP("db", "cannot remove the commit record %1: %2"),
    QT_TRANSLATE_NOOP("db", "table %1 cannot be opened: its rollback journal %2 is damaged (%3); the table and the journal are left as they are"),
    QT_TRANSLATE_NOOP("db", "the table cannot be read"),
    QT_TRANSLATE_NOOP("db", "original size %1 for a table of %2 bytes"),
    QT_TRANSLATE_NOOP("db", "an entry of %1 bytes at offset %2 lies outside the original %3 bytes"),
    QT_TRANSLATE_NOOP("db", "empty table name"),
    QT_TRANSLATE_NOOP("db", "cannot delete table %1"),
    QT_TRANSLATE_NOOP("db", "table %1 has changes not yet committed"),
    QT_TRANSLATE_NOOP("db", "a transaction is already open"),
    QT_TRANSLATE_NOOP("db", "the tables are in use by an operation that has not finished"),
    QT_TRANSLATE_NOOP("db", "the transaction was rolled back after an error"),
    QT_TRANSLATE_NOOP("db", "no transaction is open"),
    QT_TRANSLATE_NOOP("db", "the tables are no longer written after an error (%1); they are repaired when opened again"),
    QT_TRANSLATE_NOOP("db", "table %1 is in use (an unfinished transaction of another user is being undone)"),
    QT_TRANSLATE_NOOP("db", "cannot open table %1"),
    QT_TRANSLATE_NOOP("db", "cannot copy %1 to %2: %3"),
    QT_TRANSLATE_NOOP("db", "cannot open the copy %1"),
};
// clang-format on

struct Pattern {
    // Points into kTexts, whose literals last as long as the program. It is also the key for the
    // catalogue lookup, so it has to stay the exact source text.
    const char *text;
    QRegularExpression re;
    // A 0 here stands for the message in front of a text that begins with "; ", which has no
    // marker of its own.
    QList<int> args; // the argument number of each capture, in order
};

// Turns each text into an anchored expression with one capture per marker: "cannot write table %1:
// %2" gives args {1, 2} and matches only a whole message. Markers are recognised with a single
// digit.
std::vector<Pattern> buildPatterns()
{
    std::vector<Pattern> out;
    static const QRegularExpression marker(QStringLiteral("%(\\d)"));
    for (const char *text : kTexts) {
        const QString source = QString::fromUtf8(text);
        Pattern p{text, {}, {}};
        QString re = QStringLiteral("^");
        // Such a text is found at the end of a longer message, so a capture in front takes
        // everything before it. local() translates that part separately and puts it back first.
        if (source.startsWith(QLatin1String("; "))) {
            re += QStringLiteral("(.*?)");
            p.args << 0;
        }
        qsizetype at = 0;
        // The fixed text between markers is escaped, so that its brackets, dots and quotes match
        // literally. The captures are lazy: in "cannot write table C:/a.dbf: disk full" the first
        // stops at the first ": ", giving "C:/a.dbf", and the rest goes to %2.
        for (auto it = marker.globalMatch(source); it.hasNext();) {
            const auto m = it.next();
            re += QRegularExpression::escape(source.mid(at, m.capturedStart() - at)) + QStringLiteral("(.*?)");
            p.args << m.captured(1).toInt();
            at = m.capturedEnd();
        }
        re += QRegularExpression::escape(source.mid(at)) + QStringLiteral("$");
        // An argument may hold line breaks; without this option the dot would stop at them and the
        // message would not be recognised.
        p.re = QRegularExpression(re, QRegularExpression::DotMatchesEverythingOption);
        out.push_back(std::move(p));
    }
    // The longer fixed text first: "table %1 is damaged: %2" before "table %1 is damaged".
    std::stable_sort(out.begin(), out.end(), [](const Pattern &a, const Pattern &b) {
        // Length without the two characters of each marker: "cannot open table %1: %2" counts 20,
        // "cannot open table %1" counts 18. Tried first, the shorter one would also match a
        // message with a reason and take the name and reason together as %1.
        return qsizetype(qstrlen(a.text)) - 2 * a.args.size() > qsizetype(qstrlen(b.text)) - 2 * b.args.size();
    });
    return out;
}

// Puts %1..%9 of form in one pass, so that an argument holding "%2" stays.
QString fill(const QString &form, const QStringList &args)
{
    QString out;
    for (qsizetype i = 0; i < form.size(); ++i) {
        const QChar c = form[i];
        if (c == QLatin1Char('%') && i + 1 < form.size() && form[i + 1].isDigit()) {
            const int n = form[i + 1].digitValue();
            // A marker whose number has no argument is left in the text as it stands. Since
            // markers are found by number, a translation may put them in another order.
            if (n >= 1 && n <= args.size()) {
                out += args[n - 1];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Translates one message and, through itself, the messages nested in its arguments. Each level
// lowers depth by one; at 0 only the system's reasons are still looked up.
QString local(const QString &text, int depth)
{
    const QString reason = platform::systemReasonText(text);
    if (reason != text || depth == 0) return reason;
    // Built once in each thread, on the first text that gets this far. It holds source texts only;
    // the translation is fetched at each match, so the list does not depend on the language.
    thread_local const std::vector<Pattern> patterns = buildPatterns();
    for (const Pattern &p : patterns) {
        const auto m = p.re.match(text);
        // The first match decides, which is why the order made by buildPatterns() matters.
        if (!m.hasMatch()) continue;
        const QString form = QCoreApplication::translate("db", p.text);
        QStringList args;
        for (int i = 0; i < p.args.size(); ++i) {
            const int n = p.args[i];
            // Indexed by marker number, so slot 0 exists but stays empty for a text that does not
            // begin with "; ".
            if (args.size() <= n) args.resize(n + 1);
            // In "cannot copy a.dbf to b.dbf: cannot open the copy b.dbf" the third argument is
            // itself one of the texts and is translated here before it is put into the outer form.
            args[n] = local(m.captured(i + 1), depth - 1);
        }
        if (!p.args.isEmpty() && p.args[0] == 0) return args[0] + form;
        // Drops slot 0, so that %1 becomes the first element, as fill() counts them.
        return fill(form, args.mid(1));
    }
    // A text that matches nothing, such as a plain file name, comes back unchanged.
    return text;
}

} // namespace

// The first entry of kTexts serves as the probe for a catalogue: if its translation equals its
// source, nothing is translated, the system's reasons included. Whatever entry stands first must
// therefore have a translation that differs from it.
QString localMessage(const QString &message)
{
    // Without the catalogue every text stays as written.
    if (QCoreApplication::translate("db", kTexts[0]) == QLatin1String(kTexts[0])) return message;
    // Four levels of texts inside one another are matched, the message itself being the first;
    // this also bounds the recursion.
    return local(message, 4);
}

} // namespace db
