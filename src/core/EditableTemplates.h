// The editable document templates: written from the program's resources
// into the data folder when missing, where the user may change them.
#pragma once
#include <QString>
#include <QVector>

namespace core {

struct EditableTemplate {
    QString file;         // name in the data folder
    QString resourceId;   // resource type
    QString resourceName; // "MODEL", "Model" or "XLS"
    QString deleteAfter;  // file deleted after writing this one
    QString deleteBefore; // file deleted before writing this one
};

class EditableTemplates {
public:
    // The 18 templates in the order they are written.
    static const QVector<EditableTemplate> &list();
    // Registers each template's resource (":/templates/<file>") under its
    // (id, name). Called once; harmless again.
    static void registerResources();
    // Writes into the folder each template whose file (any spelling) is
    // missing; returns the files written. Throws PlatformError for a
    // missing resource.
    static QStringList ExtractMissingTemplates(const QString &folder);
    // Writes a template resource to a file (replacing it).
    static void SaveResourceToFile(const QString &id, const QString &name, const QString &file);
};

} // namespace core
