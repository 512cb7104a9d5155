// The agricultural-register import as the main window runs it.
#include "register/agricultural/AgriculturalImportAction.h"
#include "core/AppState.h"
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "data/TableMaintenance.h"
#include "platform/db/Value.h"
#include "register/agricultural/AgriculturalImport.h"
#include "register/buildings/BuildingDefaults.h"
#include "register/taxpayers/TGospodarii.h"
#include "register/agricultural/TRA2020Sel.h"
#include "widgets/StepProgressBar.h"
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

namespace reg {

// Takes one backup of the agricultural register from the file choice to the finished transfer,
// with the messages around it. The constructor fills two replaceable hooks and run() calls them:
// chooseFile gives the backup's path, choose tells whether land and buildings are wanted. run()
// then drives one AgriculturalImport through unpacking, pruning, counting, the choice, the checks
// and the transfer. The choice dialog needs the count and the household check needs the land
// choice, so these steps cannot be swapped. A refusal or failure on the way ends the run with
// false.
AgriculturalImportRun::AgriculturalImportRun(QWidget *parent) : m_parent(parent)
{
    chooseFile = [](QWidget *p) {
        return QFileDialog::getOpenFileName(p, QStringLiteral("Incarcare din Registrul Agricol 2015"), QString(),
                                            QStringLiteral("Salvare Registru Agricol 2015 (*.pz3)"));
    };
    // The lambda keeps this object's address to reach m_parent, so the run object must stay alive
    // and in place while the default hook is in use. Both flags are filled even when the dialog is
    // cancelled; run() ignores them then.
    choose = [this](int year, int count, bool &land, bool &buildings) {
        TRA2020Sel dialog(m_parent);
        const bool ok = dialog.Execute(year, count);
        land = dialog.land();
        buildings = dialog.buildings();
        return ok;
    };
}

bool AgriculturalImportRun::run()
{
    // An unset hook counts as a cancelled dialog: the path stays empty and the run ends without a
    // message.
    const QString file = chooseFile ? chooseFile(m_parent) : QString();
    if (file.isEmpty()) return false;
    const QFileInfo fi(file);
    // The extension is compared exactly, as the other program writes it.
    if (!fi.isFile() || !fi.fileName().endsWith(QLatin1String(".pz3"))) {
        TErori::ShowMessageBox(QStringLiteral("Preluare date"),
                               QStringLiteral("Fisierul ") + fi.fileName()
                                   + QStringLiteral(" nu este salvare a Registrului Agricol 2020-2024!"),
                               MsgKind::Error, MsgButton::OK);
        return false;
    }
    // The register window's list leaves the tables the transfer rewrites;
    // afterwards its localities are read again and an open window reopens
    // its list, whatever the import's end.
    struct RegisterWindowAround {
        RegisterWindowAround()
        {
            if (TGospodarii *w = TGospodarii::existing()) w->Gx.close();
        }
        // Runs on each way out of run() from here on, early returns included. registerWindow is
        // declared before imp and so destroyed after it: the tables are read again once the import
        // object is gone. The window is looked up anew, not remembered from the constructor.
        ~RegisterWindowAround()
        {
            TGospodarii *w = TGospodarii::existing();
            if (!w) return;
            w->setLocalities(data::villageList(core::folders().data));
            if (w->isVisible()) w->Prepare();
        }
    } registerWindow;
    const BuildingDefaults defaults = BuildingDefaults::fromSettings();
    const int year = core::FiscalYear.toInt();
    // A negative default rank is passed on as 0.
    AgriculturalImport imp(
        {core::folders().data, core::folders().program, year, defaults.zone, qMax(0, defaults.rank)});
    TContor &bar = TContor::instance();
    // The import runs in the interface's own thread, so the new caption is painted only because
    // waiting events are processed here.
    imp.onStep = [&bar](const QString &caption, int maximum) {
        bar.Descr->setText(caption);
        bar.Bar->setMaximum(maximum);
        bar.Bar->setPosition(0);
        QApplication::processEvents();
    };
    imp.onAdvance = [&bar] { bar.StepIt(); };
    // A copy folder that could not be removed is named, with the reason.
    auto removeCopy = [&imp] {
        // An empty answer means the folder is gone; otherwise the text is shown as a warning and
        // the run's result does not change.
        const QString left = imp.removeCopy();
        if (!left.isEmpty())
            TErori::ShowMessageBox(QStringLiteral("Preluare date"), left, MsgKind::Warning, MsgButton::OK);
    };
    bar.ShowProgress();
    if (const QString error = imp.unpack(file); !error.isEmpty()) {
        bar.HideProgress();
        TErori::ShowMessageBox(QStringLiteral("Preluare date RA 2020-2024"),
                               QStringLiteral("\rPreluare esuata !\r") + error, MsgKind::Error, MsgButton::OK);
        return false;
    }
    bar.HideProgress();
    try {
        bar.ShowProgress();
        imp.prune();
        bar.HideProgress();
        const int count = imp.countIdentifications();
        if (count == 0) {
            TErori::ShowMessageBox(
                QStringLiteral("Preluare date"),
                QStringLiteral("Baza de date specificata este goala\rsau nu are trecut numarul unic de ROL!"),
                MsgKind::Error, MsgButton::OK);
            removeCopy();
            return false;
        }
        // Both start as true, so a replaced hook that leaves them alone imports land and
        // buildings.
        bool land = true, buildings = true;
        if (!choose(year, count, land, buildings)) {
            removeCopy();
            return false;
        }
        // The checks read the whole backup: the progress window shows from
        // here to the end of the transfer.
        bar.ShowProgress();
        QString problem = imp.checkDuplicates();
        // The households are checked only when no duplicates were found, so one problem is
        // reported at a time, and before the transfer has started.
        if (problem.isEmpty()) problem = imp.checkHouseholds(land);
        if (!problem.isEmpty()) {
            bar.HideProgress();
            TErori::ShowMessageBox(QStringLiteral("Problema in baza RA"), problem, MsgKind::Error, MsgButton::OK);
            return false;
        }
        imp.transfer(land, buildings);
        bar.HideProgress();
    } catch (const std::exception &e) {
        // The message below says the register is unchanged, which holds only as long as a throw
        // from the import leaves nothing half written.
        bar.HideProgress();
        // An engine error brings its own text as a QString; another exception has only what(),
        // read in the local 8-bit encoding.
        const auto *engineError = dynamic_cast<const db::DbError *>(&e);
        TErori::ShowMessageBox(QStringLiteral("Preluare date RA 2020-2024"),
                               QStringLiteral("\rPreluarea nu s-a facut, registrul a ramas neschimbat:\r")
                                   + (engineError ? engineError->message() : QString::fromLocal8Bit(e.what())),
                               MsgKind::Error, MsgButton::OK);
        return false;
    }
    removeCopy();
    // The land work table an earlier edition left in the program folder.
    QFile::remove(core::programFile(QStringLiteral("Teren.dbf")));
    TErori::ShowMessageBox(QStringLiteral("Preluare date"), QStringLiteral("Preluarea s-a incheiat cu succes !"),
                           MsgKind::Information, MsgButton::OK);
    return true;
}

} // namespace reg
