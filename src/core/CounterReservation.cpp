// Counter values taken for one write, given back unless committed.
#include "core/CounterReservation.h"
#include "core/Settings.h"

namespace core {

// Each taking method records the range it got from Settings, with its end excluded, and the
// destructor offers back the ranges still recorded. commit empties that list, so an exception or
// early return before it undoes the takings. Ranges go back latest first because Settings lowers a
// counter only while it stands exactly at the range's end: after 5 and 6, 6 must go back before 5.
CounterReservation::~CounterReservation()
{
    for (auto it = m_ranges.crbegin(); it != m_ranges.crend(); ++it) giveBack(*it);
}

void CounterReservation::giveBack(const Range &r)
{
    // Runs from the destructor, where an escaping exception would end the program.
    try {
        Settings::GiveBackCounterValues(r.section, r.key, r.from, r.to);
    } catch (...) {
        // Values not given back only leave a gap in the ids.
    }
}

qint64 CounterReservation::next(const QString &section, const QString &key)
{
    const qint64 v = Settings::NextCounterValue(section, key).trimmed().toLongLong();
    m_ranges.append({section, key, v, v + 1});
    return v;
}

QVector<qint64> CounterReservation::nextOfEach(const QVector<std::pair<QString, QString>> &counters)
{
    QVector<Settings::CounterTake> takes;
    for (const auto &[section, key] : counters) takes.append({section, key, 1});
    const QVector<qint64> firsts = Settings::TakeCounters(takes);
    for (int i = 0; i < firsts.size(); ++i) m_ranges.append({takes[i].section, takes[i].key, firsts[i], firsts[i] + 1});
    return firsts;
}

qint64 CounterReservation::take(const QString &section, const QString &key, int count)
{
    if (count == 0) return 0;
    const qint64 first = Settings::TakeCounterValues(section, key, count);
    m_ranges.append({section, key, first, first + count});
    return first;
}

void CounterReservation::keepBelow(const QString &section, const QString &key, qint64 value)
{
    for (int i = int(m_ranges.size()) - 1; i >= 0; --i) {
        Range &r = m_ranges[i];
        if (r.section != section || r.key != key) continue;
        // With range 10 to 15 and value 12, 10 and 11 stay taken and 12 to 15 goes back; from 15
        // up nothing is left to return.
        if (value > r.from) r.from = value;
        if (r.from < r.to) giveBack(r);
        m_ranges.removeAt(i);
    }
}

void CounterReservation::commit() { m_ranges.clear(); }

} // namespace core
