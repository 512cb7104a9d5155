// The registry as a file store: $XDG_CONFIG_HOME/birlova/registry.ini, one
// section per key path (e.g. "Software\Vendrel\96"), value names compared
// without regard to case, string values only.
#pragma once
#include <QString>

namespace platform {

class Registry {
public:
    // The store's file (created with its folder on first write).
    static QString storePath();
    // Empty when the value is missing; reading creates the key when missing.
    static QString read(const QString &keyPath, const QString &name);
    // The same value, nothing created: for a start that may yet stop.
    static QString peek(const QString &keyPath, const QString &name);
    // Throws PlatformError when the store cannot be written.
    static void write(const QString &keyPath, const QString &name, const QString &value);
    static bool keyExists(const QString &keyPath);
};

} // namespace platform
