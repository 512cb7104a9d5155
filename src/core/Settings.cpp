// The settings file and the registry values of the program.
#include "core/Settings.h"
#include "core/AppState.h"
#include "platform/FileResolve.h"
#include "platform/IniDocument.h"
#include "platform/PlatformError.h"
#include "platform/ProfileFile.h"
#include "platform/Registry.h"
#include <limits>
#include <QCoreApplication>

namespace core {

// Reads and writes the settings file of the data folder, its counterpart in the local data folder,
// and the registry values. Nothing is cached here: each call resolves the path and goes to the
// file again. A counter is stored as the next free value, so taking returns the stored number and
// moves it on by the count. Changes that depend on the current value run inside
// ProfileFile::update, whose callback returns false when it has changed nothing.
QString Settings::filePath() { return platform::resolveIn(folders().data, SettingsFileName); }

QString Settings::localFilePath() { return platform::resolveIn(folders().localData, SettingsFileName); }

QString Settings::ReadSetting(const QString &section, const QString &key)
{
    return platform::ProfileFile(filePath()).value(section, key);
}

QStringList Settings::ReadSettings(const QVector<std::pair<QString, QString>> &keys)
{
    // A single read serves all the keys; the result has one entry per key, in the same order.
    const platform::IniDocument d = platform::ProfileFile(filePath()).read();
    QStringList out;
    for (const auto &[section, key] : keys) out << d.value(section, key);
    return out;
}

void Settings::WriteSetting(const QString &section, const QString &key, const QString &value)
{
    platform::ProfileFile(filePath()).setValue(section, key, value);
}

void Settings::WriteLocalSetting(const QString &section, const QString &key, const QString &value)
{
    platform::ProfileFile(localFilePath()).setValue(section, key, value);
}

QString Settings::NextCounterValue(const QString &section, const QString &key)
{
    return platform::ProfileFile(filePath()).nextCounter(section, key);
}

qint64 Settings::TakeCounterValues(const QString &section, const QString &key, int count)
{
    return TakeCounters({{section, key, count}}).value(0);
}

QVector<qint64> Settings::TakeCounters(const QVector<CounterTake> &takes)
{
    QVector<qint64> firsts;
    platform::ProfileFile(filePath()).update([&](platform::IniDocument &d) {
        // Cleared inside the callback, so that the list holds one value per take even if the
        // callback were run again.
        firsts.clear();
        for (const CounterTake &t : takes) {
            QString v = d.value(t.section, t.key);
            // A counter that is missing or empty starts at 1: a first take of 3 returns 1 and
            // stores 4.
            if (v.isEmpty()) v = QStringLiteral("1");
            bool ok = false;
            const qint64 first = v.trimmed().toLongLong(&ok);
            if (!ok)
                throw platform::PlatformError(
                    QCoreApplication::translate("core", "'%1' is not a valid integer value (%2/%3 in %4)")
                        .arg(v, t.section, t.key, filePath()));
            // Comparing with the maximum less the count avoids overflowing first + count; a
            // negative count is ruled out first, since subtracting it would itself overflow.
            if (t.count < 0 || first > std::numeric_limits<qint64>::max() - t.count)
                throw platform::PlatformError(
                    QCoreApplication::translate("core", "the counter %1/%2 in %3 is at %4 and cannot advance")
                        .arg(t.section, t.key, filePath(), v.trimmed()));
            // Stored at once, so two takes of one counter in the same call follow each other: from
            // 7, counts 2 and 3 return 7 and 9 and leave 12.
            d.setValue(t.section, t.key, QString::number(first + t.count));
            firsts.append(first);
        }
        return true;
    });
    return firsts;
}

void Settings::GiveBackCounterValues(const QString &section, const QString &key, qint64 from, qint64 to)
{
    if (from >= to) return;
    platform::ProfileFile(filePath()).update([&](platform::IniDocument &d) {
        bool ok = false;
        const qint64 current = d.value(section, key).trimmed().toLongLong(&ok);
        // Goes back only while the counter still stands at the range's end. For 10 to 13, a
        // counter at 13 returns to 10; at 14 someone else holds 13, and lowering it would hand
        // that value out twice.
        if (!ok || current != to) return false;
        d.setValue(section, key, QString::number(from));
        return true;
    });
}

QString Settings::PeekCounterValue(const QString &section, const QString &key)
{
    const QString v = ReadSetting(section, key);
    // The same starting value as in TakeCounters. Nothing is reserved, so another caller may take
    // this value before it is used.
    return v.isEmpty() ? QStringLiteral("1") : v;
}

void Settings::SetCounterValue(const QString &section, const QString &key, const QString &value)
{
    WriteSetting(section, key, value);
}

void Settings::RaiseCounterValue(const QString &section, const QString &key, qint64 value)
{
    platform::ProfileFile(filePath()).update([&](platform::IniDocument &d) {
        bool ok = false;
        const qint64 current = d.value(section, key).trimmed().toLongLong(&ok);
        // A counter already at or above the value is left alone, so this cannot lower one; a
        // missing or unreadable counter is set to the value.
        if (ok && current >= value) return false;
        d.setValue(section, key, QString::number(value));
        return true;
    });
}

QString Settings::ReadRegistryValue(const QString &name) { return platform::Registry::read(registryKey(), name); }

void Settings::WriteRegistryValue(const QString &name, const QString &value)
{
    platform::Registry::write(registryKey(), name, value);
}

} // namespace core
