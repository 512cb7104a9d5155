// Saves pictures of the remote copy window's panel states (login, wrong
// password, confirmation code, account, list of copies, a request running)
// and of the new-password dialog into the folder given on the command line
// (run under a display or Xvfb), over a scratch program folder.
#include "admin/TEditPassF.h"
#include "admin/TNetF.h"
#include "core/AppState.h"
#include "widgets/StepProgressBar.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>

// Puts one TNetF form and then one TEditPassF dialog into fixed states by writing straight to
// their widgets, and calls save after each state. The same form serves the six remote pictures, so
// what one state leaves behind carries over to the next unless it is undone. save builds its paths
// from g_out, which main therefore fills before the first picture.
static QString g_out;

// Runs the event loop for about 160 ms (8 rounds of 20 ms) so that the window is mapped and
// painted before the capture. On xcb it cuts the window with its frame out of the root window; on
// another platform, or when import fails or cannot start, grab saves the widget without the frame.
static void save(QWidget *w, const QString &name)
{
    const QString file = g_out + "/" + name + ".png";
    w->move(0, 0);
    w->show();
    w->raise();
    for (int i = 0; i < 8; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    if (QGuiApplication::platformName() == "xcb") {
        const QRect g = w->frameGeometry();
        const QString crop = QString("%1x%2+%3+%4").arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y());
        if (QProcess::execute("import", {"-window", "root", "-crop", crop, file}) == 0) return;
    }
    w->grab().save(file);
}

int main(int argc, char **argv)
{
    // Both variables are set before the application object and initFolders, so these already see
    // the scratch folder, which is deleted when main returns.
    QTemporaryDir home;
    qputenv("BIRLOVA_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    g_out = argc > 1 ? argv[1] : "shots";
    QDir().mkpath(g_out);
    core::initFolders();

    admin::TNetF net;
    net.Prepare({});
    net.Email->setText("primaria.valea@gmail.com");
    net.Pass->setText("PAROLA");
    net.MemoCheck->setChecked(true);
    save(&net, "remote-1-login");
    net.SendPassB->show();
    save(&net, "remote-2-wrong-password");
    // Hidden again so that the button does not carry over into the next states.
    net.SendPassB->hide();

    net.EmailL->setText(net.Email->text());
    net.ShowPanels("011000");
    save(&net, "remote-3-code");
    net.ShowPanels("001100");
    save(&net, "remote-4-account");

    net.ShowPanels("00101");
    const QStringList rows[] = {{"09.03.2022", "14:30:15", "Salvare la inchiderea programului."},
                                {"10.03.2022", "08:05:00", "inainte de incasari"},
                                {"11.03.2022", "16:42:09", "***"}};
    for (const QStringList &r : rows) {
        const int row = net.S1->rowCount();
        net.S1->insertRow(row);
        for (int c = 0; c < 3; ++c) net.S1->setItem(row, c, new QTableWidgetItem(r[c]));
    }
    net.S1->selectRow(1);
    save(&net, "remote-5-list");

    net.ShowPanels("001100");
    net.Panel3->show();
    net.Descr->setText("Transmit comanda...");
    net.Bar1->setMaximum(100);
    net.Bar1->setPosition(42);
    save(&net, "remote-6-sending");
    net.hide();

    admin::TEditPassF pass;
    pass.PassN->setText("NOUA");
    save(&pass, "remote-7-new-password");
    return 0;
}
