// Counter values taken for one write: what the write does not commit goes
// back to the counters when the reservation goes (only when nobody took
// later values), and a failing give-back never hides the write's own error.
// It holds the data folder's gate from its making to its end, so that the
// write it serves is refused before any value is taken while a restore
// works there, and no restore begins until the write is over.
#pragma once
#include "platform/DataFolderGate.h"
#include <QString>
#include <QVector>
#include <utility>

namespace core {

class CounterReservation {
public:
    CounterReservation() = default; // GateClosed while a restore works in the data folder
    ~CounterReservation();
    CounterReservation(const CounterReservation &) = delete;
    CounterReservation &operator=(const CounterReservation &) = delete;

    // One value of the counter (core::Settings::NextCounterValue).
    qint64 next(const QString &section, const QString &key);
    // The first of `count` consecutive values; none taken when count is 0.
    qint64 take(const QString &section, const QString &key, int count);
    // One value of each counter (section, key), in one rewrite of the
    // counters' file; the values in order.
    QVector<qint64> nextOfEach(const QVector<std::pair<QString, QString>> &counters);
    // Values of the counter below `value` stay taken; the rest of its
    // ranges goes back now, latest first.
    void keepBelow(const QString &section, const QString &key, qint64 value);
    // Everything taken so far stays taken.
    void commit();

private:
    struct Range {
        QString section, key;
        qint64 from = 0, to = 0;
    };
    static void giveBack(const Range &r);
    platform::gate::Pass m_pass; // of the data folder's gate (GateClosed when shut)
    QVector<Range> m_ranges;
};

} // namespace core
