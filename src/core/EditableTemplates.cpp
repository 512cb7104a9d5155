// Template extraction into the data folder.
#include "core/EditableTemplates.h"
#include "platform/FileCalls.h"
#include "platform/FileResolve.h"
#include "platform/Resources.h"
#include <QFile>

namespace core {

// One static table drives the extraction: registerResources ties each entry to its embedded
// resource, and ExtractMissingTemplates then writes the files the folder lacks. A template already
// present is skipped whole, its deletions included, so the user's changes to it survive. Both
// writing methods register the resources themselves, so callers need no set-up call.
const QVector<EditableTemplate> &EditableTemplates::list()
{
    // The order matters: when CFiscalPJ.rtf is missing, its deleteBefore removes CFiscal4.rtf, and
    // the next entry finds that file gone and writes it anew. With the two swapped, CFiscal4.rtf
    // would stay deleted after that run.
    static const QVector<EditableTemplate> t = {
        {"PopAngaj2.rtf", "POPANGAJ", "MODEL", "PopAngaj.rtf", {}},
        {"PopBanca2.rtf", "POPBANCA", "MODEL", "PopBanca.rtf", {}},
        {"CFiscalPJ.rtf", "CFISCALPJ", "MODEL", {}, "CFiscal4.rtf"},
        {"CFiscal4.rtf", "CFISCAL", "MODEL", {}, {}},
        {"NotaPlata.xls", "NOTAPLATA", "MODEL", {}, "Instiintare.rtf"},
        {"Angajament.rtf", "Angajament", "MODEL", {}, {}},
        {"ConfirmareD.rtf", "ConfirmareD", "MODEL", {}, {}},
        {"BordInstiintari.xls", "BordIns", "MODEL", {}, {}},
        {"BordSomatii.xls", "BordSom", "MODEL", {}, {}},
        {"ListPlat.xls", "ListPlat", "XLS", {}, {}},
        {"RegCasa.xls", "RegCasa", "XLS", {}, {}},
        {"Titlu.rtf", "Titlu", "Model", {}, {}},
        {"DeclImpPF.rtf", "DeclImpPF", "MODEL", {}, {}},
        {"DeclImpPJ.rtf", "DeclImpPJ", "MODEL", {}, {}},
        {"Formular1.xls", "Formular1", "MODEL", {}, {}},
        {"PVAutoIn.rtf", "PVAutoIn", "MODEL", {}, {}},
        {"PVAutoOut.rtf", "PVAutoOut", "MODEL", {}, {}},
        {"Aviz.rtf", "Aviz", "MODEL", {}, {}},
    };
    return t;
}

void EditableTemplates::registerResources()
{
    for (const EditableTemplate &t : list())
        platform::Resources::add(t.resourceId, t.resourceName, QStringLiteral(":/templates/") + t.file);
}

static void removeNoCase(const QString &folder, const QString &name)
{
    // An empty name means the entry has nothing to delete.
    if (name.isEmpty()) return;
    const QString p = platform::resolveIn(folder, name);
    if (QFile::exists(p)) platform::filecalls::unlink(p);
}

QStringList EditableTemplates::ExtractMissingTemplates(const QString &folder)
{
    registerResources();
    QStringList written;
    for (const EditableTemplate &t : list()) {
        if (platform::existsNoCase(folder + '/' + t.file)) continue;
        removeNoCase(folder, t.deleteBefore);
        platform::Resources::saveToFile(t.resourceId, t.resourceName, folder + '/' + t.file);
        written << t.file;
        // Comes after the save, so an exception there leaves this older file in place; the
        // deleteBefore file is already gone by then.
        removeNoCase(folder, t.deleteAfter);
    }
    return written;
}

void EditableTemplates::SaveResourceToFile(const QString &id, const QString &name, const QString &file)
{
    registerResources();
    platform::Resources::saveToFile(id, name, file);
}

} // namespace core
