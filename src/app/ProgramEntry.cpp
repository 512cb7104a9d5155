// Process entry.
#include "app/ProgramEntry.h"
#include "core/AppState.h"
#include "core/EditableTemplates.h"
#include "core/ui/OpenFailureBox.h"
#include "core/ui/ProgramTexts.h"
#include "core/ui/QtTexts.h"
#include "app/TForm1.h"
#include "app/TForm3.h"
#include "app/TForm4.h"
#include "platform/SingleInstance.h"
#include "platform/db/Engine.h"
#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QToolTip>

namespace app {
using namespace core;

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/app/icon/birlova-%1.png").arg(size), QSize(size, size));
    return icon;
}

int runProgram(QApplication &app)
{
    platform::SingleInstance instance(ProgramTitle);
    if (instance.otherRunning()) return 0;
    instance.onActivate = [] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) w = &TForm3::instance();
        platform::bringToFront(w);
    };
    QApplication::setApplicationName(ProgramTitle);
    QApplication::setApplicationDisplayName(ProgramTitle);
    // Our shield, on every window and in the desktop's task list
    // (resources/desktop/birlova.desktop names the same icon).
    QApplication::setDesktopFileName(QStringLiteral("birlova"));
    QApplication::setWindowIcon(programIcon());
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, Qt::white);
    QToolTip::setPalette(tips);
    EditableTemplates::registerResources();
    installOpenFailureBox();
    installProgramTexts();
    installQtTexts();
    // The window never stops answering while an index is stored again.
    db::Engine::setIndexStoresAside(true);

    // The windows of the core, the start-up window first.
    TForm1 splash;
    TForm3::instance();
    TForm4::instance();
    splash.show();
    const int code = app.exec();
    db::Engine::setIndexStoresAside(false);
    delete &TForm4::instance();
    delete &TForm3::instance();
    return splash.startupError().isEmpty() ? code : 1;
}

} // namespace app
