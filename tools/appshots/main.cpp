// Saves pictures of the application's windows into the folder given on the
// command line (run under a display or Xvfb), over a scratch program folder.
#include "admin/TForm21.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Localities.h"
#include "register/nomenclators/TAddZonaF.h"
#include "core/Session.h"
#include "core/SettingsTable.h"
#include "app/TFAddUser.h"
#include "app/TForm1.h"
#include "app/TForm3.h"
#include "app/TForm4.h"
#include "app/TForm5.h"
#include "core/TempFiles.h"
#include "core/UserFile.h"
#include "core/ui/Errori.h"
#include "register/buildings/TCladAddF.h"
#include "widgets/DateEdit.h"
#include "widgets/NumericF.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QScreen>
#include <cstdio>

using namespace app;
using namespace core;

// Drives the real forms one after another with sample data and writes each as a PNG. main first
// builds a throwaway program folder with tables, settings, localities and users, because the login
// further down runs against that data. One TForm3 supplies both the login and the main window
// pictures, so the user file must be complete before LogButClick runs. save and saveScreen show a
// window and let it paint, but leave it visible, so hiding it is up to the caller. Both build
// their file names from g_out, which main must set first.
static QString g_out;

static void save(QWidget *w, const QString &name)
{
    const QString file = g_out + "/" + name + ".png";
    w->move(0, 0);
    w->show();
    w->raise();
    // Eight rounds of 20 ms give at least 160 ms: each round handles the events queued so far, and
    // the sleep leaves the display server time to send more.
    for (int i = 0; i < 8; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    // On X11 the picture is cut from the root window, so it includes the title bar and borders,
    // and also anything lying over the window. A 400 by 300 frame at the origin gives the crop
    // 400x300+0+0.
    if (QGuiApplication::platformName() == "xcb") {
        const QRect g = w->frameGeometry();
        const QString crop = QString("%1x%2+%3+%4").arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y());
        // A nonzero result, which includes the negative one for a program that cannot be started,
        // falls through to the grab below.
        if (QProcess::execute("import", {"-window", "root", "-crop", crop, file}) == 0) return;
    }
    // Renders the widget itself, so this picture has no window frame.
    w->grab().save(file);
}

// The whole screen, for a window that places itself.
static void saveScreen(QWidget *w, const QString &name)
{
    w->show();
    w->raise();
    for (int i = 0; i < 8; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    const QString file = g_out + "/" + name + ".png";
    // The && keeps the import program from being started on other platforms; there, or when it
    // fails, Qt grabs the primary screen.
    if (QGuiApplication::platformName() == "xcb" && QProcess::execute("import", {"-window", "root", file}) == 0) return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

int main(int argc, char **argv)
{
    // Declared before the application and every form, so it is destroyed after them and the folder
    // outlasts its users.
    QTemporaryDir home;
    qputenv("BIRLOVA_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    g_out = argc > 1 ? argv[1] : "shots";
    // mkpath also succeeds when the folder already exists, so repeated runs can share one.
    if (!QDir().mkpath(g_out)) {
        std::fprintf(stderr, "appshots: cannot create the folder %s\n", qPrintable(g_out));
        return 1;
    }
    initFolders();
    for (const data::TableLayout &t : data::dataFolderTables()) data::createIfMissing(folders().data, t.fileName);
    SettingsTable::CreateSettingsTable(AdminSettings::instance());
    for (const char *l : {"VALEA MARE", "DEALU", "CODRU"}) Localities::add({0, l, "A", "IV"});
    QFile f(UserFile::path());
    f.open(QIODevice::WriteOnly);
    // ADMIN gets the hash of "1", the password typed into the login form below; the other two
    // records have an empty password field.
    for (const TUserRecord &r : QList<TUserRecord>{{"ADMIN", UserFile::hashPassword("1"), RankAdmin, {}},
                                                   {"POPESCU ION", "", RankRollOperator, "CI 123"},
                                                   {"IONESCU ANA", "", RankCashier, "CI 456"}})
        f.write(UserFile::encode(r));
    // Flushes the buffered records to disk before the login; f itself lives until main returns.
    f.close();

    {
        TForm1 splash;
        splash.Label5->setText("Verificare tabele...");
        save(&splash, "startup");
        splash.Timer1->stop();
        splash.hide();
    }
    TForm3 main;
    main.UserName->setText("ADMIN");
    save(&main, "login");
    main.Parola->setText("1");
    // Calls the button's handler directly, so the next picture of this same form is taken after
    // the login.
    main.LogButClick();
    save(&main, "main-window");
    {
        // The backup window over the main window, where it places itself.
        main.move(40, 40);
        admin::TForm21 backup(admin::BackupFolders{folders().data, folders().localData, folders().program}, &main);
        saveScreen(&backup, "backup-window");
        backup.hide();
    }
    main.hide();

    {
        TErori box;
        box.prepare("PRIMA PORNIRE",
                    "Numele este ADMIN si parola este 1.\rPuteti modifica parola de la Utilitare > Contul meu",
                    MsgKind::Information, MsgButton::OK);
        save(&box, "message-box");
        box.hide();
    }
    {
        // A long warning with two long folder names: the box grows to it.
        const QString program = "/srv/primaria-comunei/impozite-si-taxe-locale/birlova-2022";
        TErori box;
        box.prepare("Dosare de lucru", WorkFolderNotOwnText(program + "/Temp", program + "/Temp-k3J9xQ"),
                    MsgKind::Warning, MsgButton::OK);
        save(&box, "message-box-work-folder");
        box.hide();
    }
    {
        reg::TCladAddF building;
        building.PrepareFor(0, "FIZICA");
        building.TipC1Change();
        // The sample values go in after PrepareFor and TipC1Change, so neither call can overwrite
        // them.
        building.Adresa->setText("STR. MORII NR. 12");
        building.SuprafD[0]->setText("120.50");
        building.Anul[0]->setText("1985");
        building.DataDob->setText("05.03.2019");
        building.DataIn->setText("20.07.2021");
        save(&building, "dialog-building");
        building.hide();
    }

    TForm4 admin;
    admin.OpenAdministration();
    // The index is the row in ListBox1 and the text is used only in the file name, so the order
    // must follow the list. A null entry skips its row without shifting the rest: row 3 is saved
    // as admin-03-Pag1.
    const char *pages[] = {"PGen", "PdefZ", nullptr, "Pag1", "Pag2", "Pag4",
                           "Pag5", "Pag6",  "Pag7",  "Pag8", "Pag9", "Pag10"};
    for (int entry = 0; entry < 12; ++entry) {
        if (!pages[entry]) continue;
        admin.ListBox1->setCurrentRow(entry);
        save(&admin, QString("admin-%1-%2").arg(entry, 2, 10, QChar('0')).arg(pages[entry]));
    }
    admin.hide();

    TFAddUser user;
    user.Prepare("Modificare utilizator");
    user.Nume->setText("POPESCU ION");
    save(&user, "dialog-user");
    reg::TAddZonaF locality;
    locality.BeforeShow("Adaugare zona");
    locality.TarlaEdit->setText("VALEA MARE");
    locality.ZonaBox->setCurrentText("B");
    locality.RangBox->setCurrentText("III");
    save(&locality, "dialog-locality");
    TForm5 own;
    save(&own, "dialog-own-account");
    return 0;
}
