// What the screenshot tools share: a scratch program folder with the data
// folder's empty tables and the default settings, the output folder
// (created, or the tool stops with a message), statements, and a window
// saved as a picture once it has painted.
#pragma once
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "platform/db/dataset/TQuery.h"
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace shots {

inline void exec(const QString &sql)
{
    db::TQuery q;
    q.SQL.SetText(sql);
    q.ExecSQL();
}

inline void settle()
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(30);
    }
}

inline void save(QWidget &w, const QString &out, const QString &name)
{
    w.show();
    w.move(0, 0);
    settle();
    w.grab().save(out + "/" + name + ".png");
    w.hide();
}

// The program folder of the run, removed at its end.
class Scratch {
public:
    // out: the first argument, or /tmp/<tool>.
    Scratch(int argc, char **argv, const char *tool)
        : out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/") + QLatin1String(tool))
    {
        if (!QDir().mkpath(out)) {
            std::fprintf(stderr, "%s: cannot create the folder %s\n", tool, qPrintable(out));
            std::exit(1);
        }
        qputenv("BIRLOVA_HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
        core::initFolders();
        for (const data::TableLayout &t : data::dataFolderTables())
            data::createIfMissing(core::folders().data, t.fileName);
        core::AdminSettings::instance().resetToDefaults();
    }
    const QString out;

private:
    QTemporaryDir m_home;
};

} // namespace shots
