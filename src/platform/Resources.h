// The program's own resources by (type, name), both compared without regard
// to case. Files under resources/ are Qt resources at ":/<path>"; a
// resource (type, name) is the file registered for it, else the file
// ":/<type>/<name>" with any extension.
#pragma once
#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <optional>

namespace platform {

class Resources {
public:
    // Registers the Qt resource path (":/templates/Titlu.rtf") of (type, name).
    static void add(const QString &type, const QString &name, const QString &path);
    // Registers each (type, name) of the workbook templates ":/templates/<type>.xls".
    static void addWorkbookTemplates(const QString &name, std::initializer_list<const char *> types);
    // The Qt resource path of (type, name), empty when none exists.
    static QString path(const QString &type, const QString &name);
    static bool exists(const QString &type, const QString &name);
    // Contents; nullopt when missing.
    static std::optional<QByteArray> load(const QString &type, const QString &name);
    // Writes the resource to a file, whole; throws PlatformError when the
    // resource is missing or the file cannot be written (naming it and the
    // reason).
    static void saveToFile(const QString &type, const QString &name, const QString &file);
    // A Qt resource path (or a file path) resolved without regard to case
    // (":/Templates/x.RTF"); empty when nothing matches.
    static QString resolve(const QString &path);
    // The folder searched for ":/<type>/<name>" (default ":"); tests point it
    // at a folder on disk.
    static void setRoot(const QString &root);
};

} // namespace platform
