// Saves pictures of the cash register window on a day with documents and
// manual rows, of its operation dialog and of the two period dialogs, into
// the folder given on the command line (run under a display or Xvfb). The
// data folder is a scratch one.
#include "collections/cashregister/TFAddOper.h"
#include "collections/cashregister/TFRegCasa.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Session.h"
#include "core/ui/TFAlegePerioada.h"
#include "core/ui/TSelPerPF.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "data/records/Chitante.h"
#include "data/records/RegCasa.h"
#include "data/records/RowIO.h"
#include "platform/Clock.h"
#include "widgets/DateEdit.h"
#include "../ShotSupport.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

// Fills a scratch data folder with cash register rows for two days and then photographs the
// windows that show them. Two helpers each build one record and insert it, one for receipt lines
// and one for manual cash rows, and main calls them before it touches a window. The windows are
// shared instances, so each picture depends on the state left by the step before it. The event
// loop is never started; a short pumping helper runs before each grab so that pending layout and
// painting can finish.
static void receipt(qint64 doc, const QDate &d, const QString &who, const QString &tip, qint64 amount,
                    const QString &group = QStringLiteral("Impozit pe cladiri"))
{
    records::ReceiptLine r;
    r.idchit = doc;
    r.idanul = doc;
    r.seria = QStringLiteral("BRL");
    r.nr = doc;
    r.datai = d;
    r.grupa = group;
    r.incanume = who;
    r.curent = amount;
    r.total = amount;
    r.tip = tip;
    records::insert(core::dataFile<records::ReceiptLine>(), r);
}

// Amounts coming in and going out are separate positive values here: 500 with 0 is an entry, 0
// with 2000 a payment. A receipt line instead carries its sign in the amount, as the -600 row
// below does.
static void manual(qint64 id, const QDate &d, const QString &who, qint64 nr, const QString &text, qint64 in, qint64 out)
{
    records::CashRow r;
    r.idrc = id;
    r.datai = d;
    r.nr = nr;
    r.docjus = text;
    r.incanume = who;
    r.incasat = in;
    r.platit = out;
    records::insert(core::dataFile<records::CashRow>(), r);
}

static void settle()
{
    // Ten rounds of 30 ms give timers and repaints at least 300 ms; a single processEvents() could
    // miss work queued by an earlier event.
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(30);
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const shots::Scratch scratch(argc, argv, "cashshots");
    const QString &out = scratch.out;
    core::Session::CurrentUser().Rank = 0;
    // The day is fixed before any window instance is requested, so that the pictures don't change
    // with the real date.
    platform::Clock::setToday(QDate(2022, 3, 2));

    const QDate d1(2022, 3, 1), d2(2022, 3, 2);
    receipt(1, d1, "ANA POPESCU", "C", 1250);
    receipt(2, d1, "ANA POPESCU", "C", 310, "Salubritate");
    receipt(3, d2, "ANA POPESCU", "C", 845);
    receipt(4, d2, "ANA POPESCU", "C", 120, "Iluminat");
    receipt(5, d2, "ION ȘTEFĂNESCU", "C", 2400);
    // Together with the other receipts of d2 this gives 845 + 120 + 2400 - 600 = 2765.
    receipt(6, d2, "ION ȘTEFĂNESCU", "O", -600);
    manual(1, d1, "ANA POPESCU", 1, "SOLD INITIAL CASA", 500, 0);
    manual(2, d2, "ANA POPESCU", 14, "DEPUNERE LA TREZORERIE", 0, 2000);
    manual(3, d2, "ION ȘTEFĂNESCU", 0, "INCASARE TAXA \"PIATA\" D'AVAL", 75, 0);

    collections::TFRegCasa &w = collections::TFRegCasa::instance();
    w.Data0->setDate(d2);
    w.prepare();
    w.show();
    w.move(0, 0);
    settle();
    w.grab().save(out + "/register-day.png");
    w.Casier->setCurrentIndex(2);
    settle();
    w.grab().save(out + "/register-collector.png");
    // Puts the selection back to the first entry, because the same window goes on to supply the
    // operation dialog.
    w.Casier->setCurrentIndex(0);

    collections::TFAddOper &d = *w.AddOper;
    d.Prepare();
    d.setOperation({d2, 15, "DEPUNERE LA TREZORERIE", true, 350});
    d.show();
    settle();
    d.grab().save(out + "/operation.png");
    d.hide();

    core::TFAlegePerioada &p = core::TFAlegePerioada::instance();
    p.ViramInclusiv->setVisible(true);
    p.show();
    settle();
    p.grab().save(out + "/period.png");
    p.hide();
    core::TSelPerPF &s = core::TSelPerPF::instance();
    s.show();
    settle();
    s.grab().save(out + "/service-note-period.png");
    s.hide();
    w.hide();
    w.finish();
    return 0;
}
