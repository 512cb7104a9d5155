// Rendering values through number formats: the format is split into
// sections and runs of characters; runs of date codes go to the date
// formatter and runs of number codes to the number formatter.
#include "spreadsheet/text/CellText.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/text/FormatSettings.h"
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace xls {

namespace {
// Day zero of the serial numbers used here: 1 is 31 December 1899 and 61 is 1 March 1900. The
// whole part of a number counts days from this date and the fraction is the time of day.
const QDate kEpoch(1899, 12, 30);

// A run of these characters goes to formatDateTime in one piece, so the letters of AMPM and the
// separators have to be in the set along with the date codes.
bool isDateCode(QChar c) { return QStringLiteral("./:ACDHMNPQSTWY").contains(c.toUpper()); }
bool isNumberCode(QChar c) { return QStringLiteral("#%+,-.0Ee").contains(c); }
bool isLiteral(QChar c) { return QStringLiteral(" !$&'()<=>^{}~").contains(c) || c.unicode() == 180; }

// Bool is not listed, so PlainText and FormatCellValue give it a branch of its own and it never
// reaches the number formatter.
bool isNumberKind(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
    case QMetaType::LongLong: return true;
    default: return false;
    }
}

bool isDateKind(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QTime;
}

// A bare time becomes a fraction below 1 (noon is 0.5) and a bare date a whole number. Callers
// check isDateKind first, since whatever is neither of these is read as a date with time.
double dateNumber(const QVariant &v)
{
    if (v.typeId() == QMetaType::QTime) return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    if (v.typeId() == QMetaType::QDate) return double(kEpoch.daysTo(v.toDate()));
    return DateTimeToNumber(v.toDateTime());
}

QString padded(int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); }

// Renders one section; false when a pass over it consumed nothing.
struct TSectionWriter {
    // Held by reference, so the section string must outlive the writer. Both callers keep it in a
    // parameter or local for that reason.
    const QString &s;
    // Index of the next unread character. The methods that return false leave it where it was,
    // which is how the callers' loops notice that nothing matched.
    int pos = 0;
    QString out{};

    // Skips one [...] group. Only the currency form leaves text behind: [$€-407] writes "€", the
    // part between "$" and "-", while [$-409] writes nothing. Without a closing bracket nothing is
    // consumed.
    bool bracket()
    {
        if (pos >= s.size() || s[pos] != QLatin1Char('[')) return false;
        const int close = s.indexOf(QLatin1Char(']'), pos);
        if (close < 0) return false;
        if (pos + 1 < s.size() && s[pos + 1] == QLatin1Char('$')) {
            int end = pos + 2;
            while (end < close && s[end] != QLatin1Char('-')) ++end;
            out += s.mid(pos + 2, end - pos - 2);
        }
        pos = close + 1;
        return true;
    }
    // Handles one literal element per call: a character that stands for itself, an escaped one (\x
    // and *x both write x once), a space for _x, or a whole quoted text without its quotes.
    bool literal()
    {
        if (pos >= s.size()) return false;
        const QChar c = s[pos];
        if (isLiteral(c)) {
            out += c;
            ++pos;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('*')) {
            if (pos + 1 < s.size()) out += s[pos + 1];
            pos += 2;
        } else if (c == QLatin1Char('_')) {
            out += QLatin1Char(' ');
            pos += 2;
        } else if (c == QLatin1Char('"')) {
            const int close = s.indexOf(QLatin1Char('"'), pos + 1);
            // An unclosed quote takes the rest of the section as its text.
            const int end = close < 0 ? int(s.size()) : close;
            out += s.mid(pos + 1, end - pos - 1);
            pos = end + 1;
        } else {
            return false;
        }
        // A lone "\" or "_" at the end, or an unclosed quote, moves pos past the end. It is pulled
        // back so that it never exceeds the section's length.
        pos = std::min(pos, int(s.size()));
        return true;
    }
    // Matches a tag only at the very start of the section, and sets pos from the tag's length, so
    // it has to be called before the other methods. The values keep red in the lowest byte (Red is
    // 0x0000FF). Without a match colorOut keeps the caller's value, and bracket() later skips the
    // tag.
    bool color(int &colorOut)
    {
        static const struct {
            const char *name;
            int value;
        } colors[] = {{"Black", 0x000000},   {"Cyan", 0xFFFF00}, {"Blue", 0xFF0000},  {"Green", 0x008000},
                      {"Magenta", 0xFF00FF}, {"Red", 0x0000FF},  {"White", 0xFFFFFF}, {"Yellow", 0x00FFFF}};
        for (const auto &c : colors) {
            const QString tag = QLatin1Char('[') + QLatin1String(c.name) + QLatin1Char(']');
            if (s.startsWith(tag)) {
                colorOut = c.value;
                pos = int(tag.size());
                return true;
            }
        }
        return false;
    }
};

QString formatDateTime(const QString &format, double value, bool twelveHour);

QString renderNumberSection(const QString &section, double value, int &color, bool &ok)
{
    // Each run is formatted on its own, but hours follow an AM/PM anywhere
    // in the section.
    const QString upperSection = section.toUpper();
    // In "h:mm AMPM" the space ends the first run, so formatDateTime would not see the marker
    // while writing the hour. The answer is worked out for the whole section and handed to each
    // run.
    const bool twelve = upperSection.contains(QLatin1String("AMPM")) || upperSection.contains(QLatin1String("A/P"));
    TSectionWriter w{section};
    w.color(color);
    // Lives outside the loop so that an hour in one run still affects an "m" in a later one, as in
    // "hh mm".
    bool hoursSeen = false;
    ok = true;
    // Each pass tries a bracket, a literal, a date run and a number run, in that order, from the
    // current position. For 2.5 and 0.00" kg" the first pass writes "2.50" and the second " kg".
    while (w.pos < section.size()) {
        const int start = w.pos;
        w.bracket();
        w.literal();
        // Date and time run.
        int end = w.pos;
        while (end < section.size() && isDateCode(section[end])) ++end;
        if (end > w.pos) {
            QString run;
            for (int i = w.pos; i < end;) {
                const QChar c = section[i];
                if (c.toUpper() == QLatin1Char('H')) hoursSeen = true;
                // "m" is the month unless an hour came before it; then it is rewritten to "n", the
                // minute code of formatDateTime. The flag is cleared afterwards, so "hh:mm dd/mm"
                // becomes "hh:nn" and then "dd/mm", with the last "mm" a month again.
                if (c.toUpper() == QLatin1Char('M') && hoursSeen) {
                    while (i < end && section[i].toUpper() == QLatin1Char('M')) {
                        run += QLatin1Char('n');
                        ++i;
                    }
                    hoursSeen = false;
                    continue;
                }
                run += c;
                ++i;
            }
            w.out += formatDateTime(run, value, twelve);
            w.pos = end;
        }
        // Number run.
        end = w.pos;
        while (end < section.size() && isNumberCode(section[end])) ++end;
        if (end > w.pos) {
            const QString run = section.mid(w.pos, end - w.pos);
            // Scaled in a copy, because other runs of the section still need the unscaled value.
            // Each "%" multiplies by 100: 0.25 with "0%" is formatted as 25, and FormatFloat keeps
            // the sign as trailing text, giving "25%".
            double v = value;
            for (QChar c : run)
                if (c == QLatin1Char('%')) v *= 100;
            w.out += FormatFloat(run, v);
            w.pos = end;
        }
        // Nothing matched at this position, so going on would loop forever. "General" ends here on
        // its "G", and FormatCellValue then falls back to PlainText. A colour found before this
        // point stays set.
        if (w.pos == start) {
            ok = false;
            return {};
        }
    }
    return w.out;
}

// The section for the value, and the value it is rendered with.
QString chooseSection(const QString &format, double &value, bool &negativeSection)
{
    const QStringList sections = format.split(QLatin1Char(';'));
    const int semis = int(sections.size()) - 1;
    negativeSection = false;
    // Zero uses the first section unless there is a third. A negative number with a single section
    // also uses the first and keeps its sign, which FormatFloat then writes.
    if (value > 0 || (value < 0 && semis == 0) || (value == 0 && semis < 2)) return sections[0];
    if (value < 0) {
        negativeSection = true;
        // The second section shows negatives in its own way, so the sign is dropped: -5 with
        // "0.00;(0.00)" is rendered as 5 through "(0.00)" and gives "(5.00)".
        value = -value;
        return sections[1];
    }
    return sections[2];
}

// Expects the format already in upper case. Either tag, wherever it stands, replaces the whole
// format with the long date or long time format of the settings; done tells the caller whether
// that happened.
QString localeDateTime(const QString &upper, double value, bool &done)
{
    done = true;
    if (upper.contains(QLatin1String("[$-F800]"))) return TryFormatDateTime(FormatSettings().LongDateFormat, value);
    if (upper.contains(QLatin1String("[$-F400]"))) return TryFormatDateTime(FormatSettings().LongTimeFormat, value);
    done = false;
    return {};
}
} // namespace

double DateTimeToNumber(const QDateTime &dt)
{
    return double(kEpoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// The fraction counts forward from midnight even for negative numbers: -1.25 is 06:00 on 29
// December 1899. It is rounded to milliseconds and added with addMSecs, so a fraction that rounds
// up to a full day carries into the next date instead of making an invalid time.
QDateTime NumberToDateTime(double value)
{
    const double days = std::trunc(value);
    const qint64 ms = qint64(std::llround(std::fabs(value - days) * 86400000.0));
    return QDateTime(kEpoch.addDays(qint64(days)), QTime(0, 0)).addMSecs(ms);
}

QString PlainText(const QVariant &value)
{
    if (isNumberKind(value)) {
        const double d = value.toDouble();
        // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 shows as 0.3. The
        // point is then exchanged for the separator of the settings.
        QString s = QString::number(d, 'g', 15);
        s.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
        return s;
    }
    if (isDateKind(value)) {
        const double d = dateNumber(value);
        QString s = TryFormatDateTime(FormatSettings().ShortDateFormat, d);
        // The time is added only when there is a fraction, so a date-time at midnight shows as a
        // plain date.
        if (d != std::trunc(d)) s += QLatin1Char(' ') + TryFormatDateTime(FormatSettings().LongTimeFormat, d);
        return s;
    }
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

// No 12-hour request comes from outside here; formatDateTime still switches to 12 hours when the
// format itself holds an AM/PM marker.
QString TryFormatDateTime(const QString &format, double value) { return formatDateTime(format, value, false); }

namespace {
QString formatDateTime(const QString &format, double value, bool twelveHour)
{
    // Must come before the conversion: NaN and infinities cannot be turned into a day count. The
    // bounds keep the result to about the years 1 to 9999.
    if (!std::isfinite(value) || value < -693593 || value > 2958466) return QStringLiteral("##");
    const TFormatSettings &fs = FormatSettings();
    const QDateTime dt = NumberToDateTime(value);
    const QDate d = dt.date();
    const QTime t = dt.time();
    const QString upper = format.toUpper();
    const bool twelve = twelveHour || upper.contains(QLatin1String("AM/PM")) || upper.contains(QLatin1String("A/P"))
                        || upper.contains(QLatin1String("AMPM"));
    QString out;
    for (int i = 0; i < format.size();) {
        // Codes are matched on the upper-cased copy, and n is the length of the run of the same
        // letter, which selects the form: "d", "dd", "ddd" and so on. Text that is copied out
        // comes from the original format, so its case survives.
        const QChar c = upper[i];
        int n = 1;
        while (i + n < format.size() && upper[i + n] == c) ++n;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // The closing quote must be the same character as the opening one, so a double-quoted
            // text may contain an apostrophe.
            const int close = format.indexOf(format[i], i + 1);
            const int end = close < 0 ? int(format.size()) : close;
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char('A')) {
            // The three markers differ in their output: AM/PM writes am or pm, in capitals if the
            // "A" is a capital, A/P writes one small letter, and AMPM writes the names from the
            // settings. An "A" that starts none of them is copied.
            if (upper.mid(i, 5) == QLatin1String("AM/PM")) {
                out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
                if (format[i].isUpper()) out = out.left(out.size() - 2) + out.right(2).toUpper();
                i += 5;
            } else if (upper.mid(i, 3) == QLatin1String("A/P")) {
                out += t.hour() < 12 ? QLatin1Char('a') : QLatin1Char('p');
                i += 3;
            } else if (upper.mid(i, 4) == QLatin1String("AMPM")) {
                out += t.hour() < 12 ? fs.TimeAMString : fs.TimePMString;
                i += 4;
            } else {
                out += format[i++];
            }
            continue;
        }
        // On the 12-hour clock hours 0 and 12 both show as 12, and 13 shows as 1.
        const int hour = twelve ? (t.hour() % 12 == 0 ? 12 : t.hour() % 12) : t.hour();
        // The codes ddddd, dddddd, t and c call back into TryFormatDateTime with a format from the
        // settings. Those formats must not lead back to the same code, or the recursion would not
        // end.
        switch (c.unicode()) {
        case 'D':
            // Qt numbers Monday 1 to Sunday 7, and % 7 turns Sunday into 0, so the day name lists
            // must start with Sunday. Five or more letters write a whole date from the settings,
            // without the time.
            if (n == 1) out += QString::number(d.day());
            else if (n == 2) out += padded(d.day(), 2);
            else if (n == 3) out += fs.ShortDayNames.value(d.dayOfWeek() % 7);
            else if (n == 4) out += fs.LongDayNames.value(d.dayOfWeek() % 7);
            else if (n == 5) out += TryFormatDateTime(fs.ShortDateFormat, std::trunc(value));
            else out += TryFormatDateTime(fs.LongDateFormat, std::trunc(value));
            break;
        // Always the month here. Minutes have to arrive as "n", which renderNumberSection sees to
        // for cell formats.
        case 'M':
            if (n == 1) out += QString::number(d.month());
            else if (n == 2) out += padded(d.month(), 2);
            else if (n == 3) out += fs.ShortMonthNames.value(d.month() - 1);
            else out += fs.LongMonthNames.value(d.month() - 1);
            break;
        case 'Y': out += n <= 2 ? padded(d.year() % 100, 2) : padded(d.year(), 4); break;
        case 'H': out += n == 1 ? QString::number(hour) : padded(hour, 2); break;
        case 'N': out += n == 1 ? QString::number(t.minute()) : padded(t.minute(), 2); break;
        case 'S': out += n == 1 ? QString::number(t.second()) : padded(t.second(), 2); break;
        case 'Z': out += n >= 3 ? padded(t.msec(), 3) : QString::number(t.msec()); break;
        case 'T': out += TryFormatDateTime(n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value); break;
        case 'C':
            out += TryFormatDateTime(fs.ShortDateFormat, value);
            if (t != QTime(0, 0)) out += QLatin1Char(' ') + TryFormatDateTime(fs.LongTimeFormat, value);
            break;
        case '/': out += QString(n, fs.DateSeparator); break;
        case ':': out += QString(n, fs.TimeSeparator); break;
        default: out += format.mid(i, n);
        }
        i += n;
    }
    return out;
}

} // namespace

// Splits the format into leading text, a digit mask and trailing text, and replaces the mask by
// the digits. With 1234.5 and "#,##0.00" the mask asks for grouping, at least one integer digit
// and two decimals: "1234.50" becomes "1,234.50" when the separators are "," and ".".
QString FormatFloat(const QString &format, double value)
{
    const TFormatSettings &fs = FormatSettings();
    // first and last bound the mask, point is its first decimal point and exp its "E"; -1 means
    // absent. Once exp is set, further digits only move last.
    int first = -1, last = -1, point = -1, exp = -1;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',')
            || (c == QLatin1Char('.') && point < 0)) {
            if (exp >= 0) {
                last = i;
                continue;
            }
            if (first < 0) first = i;
            last = i;
            if (c == QLatin1Char('.')) point = i;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && first >= 0 && exp < 0 && i + 1 < format.size()
                   && (format[i + 1] == QLatin1Char('+') || format[i + 1] == QLatin1Char('-'))) {
            exp = i;
            last = ++i;
        }
    }
    // A run without digit places, such as a lone "-", is plain text and the value is not shown.
    if (first < 0) return format;
    const int mantEnd = exp >= 0 ? exp : last + 1;
    const QString intPart = format.mid(first, (point >= 0 ? point : mantEnd) - first);
    const QString fracPart = point >= 0 ? format.mid(point + 1, mantEnd - point - 1) : QString();
    // "0" demands a digit and "#" allows one. The value is rounded to maxFrac decimals, then
    // trailing zeros are cut down to minFrac: with "0.0#" 2 gives "2.0" and 2.25 stays "2.25".
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const bool group = intPart.contains(QLatin1Char(','));
    const int minFrac = int(fracPart.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(fracPart.count(QLatin1Char('#')));

    QString digits;
    const double a = std::fabs(value);
    QString expText;
    QString mant;
    if (exp >= 0) {
        // Scientific text has one digit before the point. 12345 with "0.00E+00" gives "1.23e+04",
        // which is taken apart and rebuilt as "1.23E+04". A negative exponent shows its sign in
        // any case; a positive one only with "E+", so "E-00" would give "1.23E04".
        const QString e = QString::number(a, 'e', maxFrac);
        mant = e.section(QLatin1Char('e'), 0, 0);
        const int ev = e.section(QLatin1Char('e'), 1).toInt();
        const int expDigits = std::max(1, int(format.mid(exp + 2, last - exp - 1).count(QLatin1Char('0'))));
        expText = format.mid(exp, 1)
                  + (ev < 0                                ? QStringLiteral("-")
                     : format[exp + 1] == QLatin1Char('+') ? QStringLiteral("+")
                                                           : QString())
                  + padded(std::abs(ev), expDigits);
    } else {
        mant = QString::number(a, 'f', maxFrac);
    }
    // Leading zeros are removed or added until the integer part fits minInt. So 0.5 shows as ".5"
    // with "#.##", and 7 as "007" with "000".
    QString ip = mant.section(QLatin1Char('.'), 0, 0);
    QString fp = mant.section(QLatin1Char('.'), 1);
    while (fp.size() > minFrac && fp.endsWith(QLatin1Char('0'))) fp.chop(1);
    while (ip.size() > minInt && ip.startsWith(QLatin1Char('0'))) ip.remove(0, 1);
    while (ip.size() < minInt) ip.prepend(QLatin1Char('0'));
    if (group)
        for (int i = int(ip.size()) - 3; i > 0; i -= 3) ip.insert(i, fs.ThousandSeparator);
    digits = ip;
    if (!fp.isEmpty()) digits += fs.DecimalSeparator + fp;
    digits += expText;
    // Judged on the rounded digits, so -0.001 with "0.00" shows "0.00" and not "-0.00".
    const bool zero = !QString(ip + fp).contains(QRegularExpression(QStringLiteral("[1-9]")));
    const QString sign = value < 0 && !zero ? QStringLiteral("-") : QString();
    return sign + format.left(first) + digits + format.mid(last + 1);
}

// Dispatches on the kind of value. color is changed only if the section used starts with a colour
// tag, so the caller sets its default beforehand.
QString FormatCellValue(const QVariant &value, const QString &rawFormat, int &color)
{
    if (rawFormat.isEmpty()) return PlainText(value);
    // With the AMPM spelling formatDateTime writes the names from the settings, where AM/PM would
    // give a fixed am or pm.
    const QString format = ReplaceUnquoted(rawFormat, QStringLiteral("AM/PM"), QStringLiteral("AMPM"));
    const QString upper = format.toUpper();
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (isNumberKind(value) || isDateKind(value)) {
        double v = isDateKind(value) ? dateNumber(value) : value.toDouble();
        bool done;
        // Asked before chooseSection, which may strip the sign from v.
        const QString locale = localeDateTime(upper, v, done);
        if (done) return locale;
        bool negative;
        const QString section = chooseSection(format, v, negative);
        // A negative date that has a section for negatives is shown as a row of hash signs instead
        // of a date made from its absolute value.
        if (negative && isDateKind(value)) return QString(19, QLatin1Char('#'));
        bool ok;
        const QString text = renderNumberSection(section, v, color, ok);
        // The fallback takes the original value, as v may have lost its sign.
        return ok ? text : PlainText(value);
    }
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString text = value.toString();
        const QStringList sections = format.split(QLatin1Char(';'));
        QString section;
        // The fourth section is for text and needs no "@": with ";;;" it is empty, so the text is
        // hidden. With fewer sections the first one applies, and only if it has an "@"; otherwise
        // the text is shown unchanged.
        if (sections.size() >= 4) {
            section = sections[3];
        } else {
            section = sections[0];
            if (!section.contains(QLatin1Char('@'))) return text;
        }
        TSectionWriter w{section};
        w.color(color);
        while (w.pos < section.size()) {
            const int start = w.pos;
            w.bracket();
            w.literal();
            if (w.pos < section.size() && section[w.pos] == QLatin1Char('@')) {
                w.out += text;
                ++w.pos;
            }
            if (w.pos == start) return text;
        }
        return w.out;
    }
    return PlainText(value);
}

namespace {
// Empty counts as false, which rejects doubled or trailing separators such as "1//2".
bool allDigits(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

bool parseDate(const QString &token, QDate &date)
{
    const TFormatSettings &fs = FormatSettings();
    // Two integers joined by a point are a decimal number, not a day.
    if (QRegularExpression(QStringLiteral("^\\d+\\.\\d+$")).match(token).hasMatch()) return false;
    QString t = token;
    // All accepted separators become points, so one split serves every style, even a mixed one
    // such as "1/2-2024".
    for (QChar sep : {QChar(u'/'), QChar(u'-'), fs.DateSeparator}) t.replace(sep, QLatin1Char('.'));
    const QStringList parts = t.split(QLatin1Char('.'));
    for (const QString &p : parts)
        if (!allDigits(p)) return false;
    // The order of day, month and year follows the short date format.
    const QString order = fs.ShortDateFormat.toUpper();
    const int dp = int(order.indexOf(QLatin1Char('D'))), mp = int(order.indexOf(QLatin1Char('M'))),
              yp = int(order.indexOf(QLatin1Char('Y')));
    int day = 0, month = 0, year = QDate::currentDate().year();
    if (parts.size() == 3) {
        // Sorting by position in the short date format tells which part is which. With
        // "dd.mm.yyyy", "5.3.24" is read as day 5, month 3, year 2024. Years of one or two digits
        // below 50 fall in the 2000s and the others in the 1900s, so 49 is 2049 and 50 is 1950.
        std::vector<std::pair<int, char>> o{{dp, 'd'}, {mp, 'm'}, {yp, 'y'}};
        std::sort(o.begin(), o.end());
        for (int k = 0; k < 3; ++k) {
            const int v = parts[k].toInt();
            if (o[size_t(k)].second == 'd') day = v;
            else if (o[size_t(k)].second == 'm') month = v;
            else year = parts[k].size() <= 2 ? (v < 50 ? 2000 + v : 1900 + v) : v;
        }
    } else if (parts.size() == 2) {
        // Two parts are day and month of the current year, and only the relative order of those
        // two codes matters.
        const bool dayFirst = dp < mp;
        day = parts[dayFirst ? 0 : 1].toInt();
        month = parts[dayFirst ? 1 : 0].toInt();
    } else {
        return false;
    }
    // Rejects days that do not exist, such as 31 April; date has been overwritten by then.
    date = QDate(year, month, day);
    return date.isValid();
}

bool parseTime(const QString &token, const QString &ampm, QTime &time)
{
    QString t = token;
    t.replace(FormatSettings().TimeSeparator, QLatin1Char(':'));
    const QStringList parts = t.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3) return false;
    for (const QString &p : parts)
        if (!allDigits(p)) return false;
    int h = parts[0].toInt();
    const int m = parts[1].toInt(), s = parts.size() > 2 ? parts[2].toInt() : 0;
    // With a marker the hour must be 1 to 12. h % 12 makes 12 AM hour 0 and 12 PM hour 12, and 3
    // PM becomes 15. A marker that is not a PM name counts as morning.
    if (!ampm.isEmpty()) {
        if (h < 1 || h > 12) return false;
        const bool pm = ampm.compare(FormatSettings().TimePMString, Qt::CaseInsensitive) == 0
                        || ampm.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
        h = h % 12 + (pm ? 12 : 0);
    }
    time = QTime(h, m, s);
    return time.isValid();
}
} // namespace

// Recognises typed text as a date, a time or both, and also returns the format to show it with.
// "31/12/2023 18:00" with dd/mm/yyyy and hh:nn gives 45291.75 and "dd/mm/yyyy hh:mm". The outputs
// count only when the result is true; value may already be written when a later check fails.
bool TextToDateTime(const QString &text, double &value, QString &format, bool &hasDate, bool &hasTime,
                    const QString &dateFormat, const QString &timeFormat)
{
    const TFormatSettings &fs = FormatSettings();
    QString df = dateFormat.isEmpty() ? fs.ShortDateFormat : dateFormat;
    QString tf = timeFormat.isEmpty() ? fs.ShortTimeFormat : timeFormat;
    tf = ReplaceUnquoted(tf, QStringLiteral("AMPM"), QStringLiteral("AM/PM"));
    // The date formatter's codes become the workbook's: "/" is the date
    // separator, minutes are "mm".
    df.replace(QLatin1Char('/'), fs.DateSeparator);
    tf.replace(QLatin1String("nn"), QLatin1String("mm"), Qt::CaseInsensitive);
    tf.replace(QLatin1Char('n'), QLatin1Char('m'), Qt::CaseInsensitive);

    const QStringList tokens = text.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QDate date;
    QTime time;
    bool gotDate = false, gotTime = false;
    // Found in a pass of its own, because the marker usually follows the time it belongs to. It
    // must be a separate word: "3:15PM" fails in parseTime.
    QString ampm;
    for (const QString &tok : tokens)
        if (tok.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0
            || tok.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0
            || tok.compare(fs.TimeAMString, Qt::CaseInsensitive) == 0
            || tok.compare(fs.TimePMString, Qt::CaseInsensitive) == 0)
            ampm = tok;
    // At most one time and one date are taken, in either order. One word that fits neither rejects
    // the whole text, so ordinary sentences that contain a date stay text.
    for (const QString &tok : tokens) {
        if (tok == ampm) continue;
        if (!gotTime && (tok.contains(QLatin1Char(':')) || tok.contains(fs.TimeSeparator))) {
            if (!parseTime(tok, ampm, time)) return false;
            gotTime = true;
        } else if (!gotDate && parseDate(tok, date)) {
            gotDate = true;
        } else {
            return false;
        }
    }
    if (!gotDate && !gotTime) return false;
    value = (gotDate ? double(kEpoch.daysTo(date)) : 0) + (gotTime ? time.msecsSinceStartOfDay() / 86400000.0 : 0);
    // If the time separator is a point, "12.30" has just been read as half past twelve. Digits
    // joined by points that yield no whole day are refused here.
    if (std::trunc(value) == 0) {
        const QStringList dots = text.split(QLatin1Char('.'));
        if ((dots.size() == 2 && allDigits(dots[0]) && allDigits(dots[1]))
            || (dots.size() >= 3 && allDigits(dots[0]) && allDigits(dots[1]) && allDigits(dots[2])))
            return false;
    }
    // A date needs a separator in the text and a day number above 0, so a date up to 30 December
    // 1899 typed without a time is not accepted.
    hasDate = (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('-'))
               || text.contains(fs.DateSeparator))
              && std::trunc(value) > 0;
    hasTime = text.contains(QLatin1Char(':')) || text.contains(fs.TimeSeparator);
    if (!hasDate && !hasTime) return false;
    format = hasDate ? df : QString();
    if (hasTime) format += (hasDate ? QStringLiteral(" ") : QString()) + tf;
    return true;
}

} // namespace xls
