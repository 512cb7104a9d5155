// Registry values kept in an INI file under the user's configuration folder.
#include "platform/Registry.h"
#include "platform/PlatformError.h"
#include "platform/ProfileFile.h"
#include <QDir>
#include <QFileInfo>

namespace platform {

QString Registry::storePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/birlova/registry.ini");
}

static ProfileFile store(bool forWrite)
{
    const QString path = Registry::storePath();
    // Opening a store for writing can make the file but not its folders. The result is not checked
    // here: if the folder is still missing, the open fails with a PlatformError.
    if (forWrite) QDir().mkpath(QFileInfo(path).path());
    return ProfileFile(path, IniDocument::Encoding::Utf8);
}

QString Registry::read(const QString &keyPath, const QString &name)
{
    QString result;
    try {
        // Reading also creates a missing section, so it takes the exclusive lock. The value is
        // fetched first, and returning false for a section already there leaves the file
        // unwritten.
        store(true).update([&](IniDocument &d) {
            result = d.value(keyPath, name);
            if (d.hasSection(keyPath)) return false;
            d.addSection(keyPath);
            return true;
        });
    } catch (const PlatformError &) {
        // A store that cannot be written is still read.
        result = store(false).value(keyPath, name);
    }
    return result;
}

QString Registry::peek(const QString &keyPath, const QString &name)
{
    const QFileInfo file(storePath());
    // Unlike read, this creates neither folder, file nor section.
    if (!file.exists()) return {};
    try {
        return store(false).value(keyPath, name);
    } catch (const PlatformError &) {
        // A store that cannot be read or locked thus looks the same as a missing value.
        return {};
    }
}

void Registry::write(const QString &keyPath, const QString &name, const QString &value)
{
    store(true).setValue(keyPath, name, value);
}

// A missing store reads as empty and gives false, but a PlatformError goes on to the caller.
bool Registry::keyExists(const QString &keyPath) { return store(false).read().hasSection(keyPath); }

} // namespace platform
