// Installing the Romanian catalogue of the Qt dialogs.
#include "core/ui/QtTexts.h"
#include <QCoreApplication>
#include <QTranslator>

namespace core {

bool installQtTexts()
{
    static QTranslator *texts = nullptr;
    if (texts) return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral(":/translations/qt_ro.qm"))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    texts = t;
    return true;
}

} // namespace core
