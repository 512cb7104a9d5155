// Installing the program's own catalogue.
#include "core/ui/ProgramTexts.h"
#include <QCoreApplication>
#include <QTranslator>

namespace core {

// Loads the catalogue once and remembers it only after success, so repeated calls install nothing
// more while a failed load can be tried again.
bool installProgramTexts()
{
    static QTranslator *texts = nullptr;
    if (texts) return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral(":/translations/birlova_ro.qm"))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    texts = t;
    return true;
}

} // namespace core
