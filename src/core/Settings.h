// Settings, id counters and registry values: Birlova.set in the data folder
// (INI with profile semantics, Windows-1250) and the program's registry key.
// Every call opens the file by name; a counter is read and advanced under
// one file lock, so workstations sharing a data folder never share an id.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>

namespace core {

class Settings {
public:
    // Path of Birlova.set in the data folder / in the local data folder.
    static QString filePath();
    static QString localFilePath();

    // Empty when the file, section or key is missing.
    static QString ReadSetting(const QString &section, const QString &key);
    // Several settings (section, key) from one read of the file, in order.
    static QStringList ReadSettings(const QVector<std::pair<QString, QString>> &keys);
    static void WriteSetting(const QString &section, const QString &key, const QString &value);
    static void WriteLocalSetting(const QString &section, const QString &key, const QString &value);
    // Returns the stored text ("1" when empty) and stores it plus one.
    // Throws PlatformError when the value is not a whole number.
    static QString NextCounterValue(const QString &section, const QString &key);
    // Takes `count` consecutive values in one locked step: returns the
    // first (1 when empty) and stores first + count.
    static qint64 TakeCounterValues(const QString &section, const QString &key, int count);
    // Several counters' values in one locked step (one durable rewrite):
    // the first of each take, in order; nothing taken when one fails.
    struct CounterTake {
        QString section, key;
        int count = 1;
    };
    static QVector<qint64> TakeCounters(const QVector<CounterTake> &takes);
    // Gives back the unused end [from, to) of values taken: only when the
    // counter still stands at `to` (nobody took more since) it goes back to `from`.
    static void GiveBackCounterValues(const QString &section, const QString &key, qint64 from, qint64 to);
    static QString PeekCounterValue(const QString &section, const QString &key);
    static void SetCounterValue(const QString &section, const QString &key, const QString &value);
    // Raises a counter to at least `value`, never lowering it, in one locked step.
    static void RaiseCounterValue(const QString &section, const QString &key, qint64 value);

    static QString ReadRegistryValue(const QString &name);
    static void WriteRegistryValue(const QString &name, const QString &value);
};

} // namespace core
