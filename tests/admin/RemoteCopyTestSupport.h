// The remote copy window's tests: a scratch program folder whose registry
// names the test service's web server, the client pointed at its port, the
// town hall's locality and county set, boxes and balloons recorded.
#pragma once
#include "admin/TNetF.h"
#include "admin/remote/BackupServer.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "support/TestSupport.h"
#include "widgets/NumericF.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace admintest {

struct RemoteCopyFixture {
    testsupport::ScratchHome home;
    BackupServer server;
    QByteArray oldPort = qgetenv("BIRLOVA_REMOTE_PORT");
    MessageBoxRecorder boxes{QList<int>{mrDa}};
    ProblemRecorder problems;
    std::unique_ptr<admin::TNetF> net;

    RemoteCopyFixture()
    {
        core::initFolders();
        core::Settings::WriteRegistryValue("SERVERWEB", QStringLiteral("127.0.0.1:%1").arg(server.httpPort()));
        qputenv("BIRLOVA_REMOTE_PORT", QByteArray::number(server.tcpPort()));
        core::AdminSettings::instance().setText("LocalitateaLab", "VALEA   MARE");
        core::AdminSettings::instance().setText("JudetulLab", "IASI");
        net = std::make_unique<admin::TNetF>();
        net->session().WaitMs = 5000;
    }
    ~RemoteCopyFixture()
    {
        net.reset();
        if (oldPort.isNull()) qunsetenv("BIRLOVA_REMOTE_PORT");
        else qputenv("BIRLOVA_REMOTE_PORT", oldPort);
    }
    // Fills the login and logs in.
    void login(const QString &email, const QString &password, const QString &archive = {})
    {
        net->Prepare(archive);
        net->Email->setText(email);
        net->Pass->setText(password);
        net->LoginBClick();
    }
    // Which of the five panels show, as the window's mask.
    QString panels() const
    {
        QString m;
        for (QWidget *p : {(QWidget *)net->Panel2, (QWidget *)net->Panel1, (QWidget *)net->Panel4,
                           (QWidget *)net->Panel5, (QWidget *)net->Panel6})
            m += p->isHidden() ? '0' : '1';
        return m;
    }
    QStringList boxTexts() const
    {
        QStringList out;
        for (const MessageBoxCall &c : boxes.calls()) out << c.heading + " | " + c.text;
        return out;
    }
};

} // namespace admintest
