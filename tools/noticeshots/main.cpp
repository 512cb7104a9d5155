// Saves pictures of the notes' filter, the number/date dialog, the summons
// review, the title dialog and the lists of notes, summonses and
// garnishments into the folder given on the command line (run under a
// display or Xvfb). The data folder is a scratch one.
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "data/records/Gospodar.h"
#include "data/records/Instiintari.h"
#include "data/records/Popriri.h"
#include "data/records/RowIO.h"
#include "data/records/SoldCalc.h"
#include "data/records/SomDet.h"
#include "enforcement/documents/notes/TAddInsF.h"
#include "enforcement/documents/notes/TAddInstiintari.h"
#include "enforcement/documents/garnishments/TAddNrTitlu.h"
#include "enforcement/documents/garnishments/TPopriri.h"
#include "enforcement/documents/notes/TSelectPer.h"
#include "enforcement/documents/summonses/TSomConfirm.h"
#include "platform/Clock.h"
#include "support/records/MoneyFixturePass.h"
#include "../ShotSupport.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>

// Inserts one taxpayer with a balance, three notices and a garnishment, then photographs the
// enforcement dialogs that list or number them. The helper shows a window, lets events run, saves
// the picture and hides the window again, so the shared instances can be reused one after another.
// The summons review is different: it gets its lines from a separate detail file in the temporary
// folder, which is created and filled before the dialog is prepared.
static void shot(QWidget &w, const QString &file)
{
    w.show();
    // Twenty rounds of 10 ms give the window at least 200 ms to lay out and paint before the grab.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    w.grab().save(file);
    w.hide();
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const shots::Scratch scratch(argc, argv, "noticeshots");
    const QString &out = scratch.out;
    core::setUserName(QStringLiteral("IOANA"));
    platform::ScopedToday day(QDate(2022, 5, 16));
    // The counter is kept under the same name that was set as the current user, and its value
    // equals the highest notice number inserted below, 38 + 3 = 41.
    core::Settings::SetCounterValue("IOANA", "NRINS", "41");

    records::TaxpayerRecord t;
    t.idgos = 1;
    t.satul = "BELCUTA";
    t.rol = "12";
    t.numep = "ŞTEFĂNESCU ŢICU";
    records::insert(core::dataFile<records::TaxpayerRecord>(), t);
    records::BalanceRow b;
    b.idres = 1;
    b.idgos = 1;
    b.satul = "BELCUTA";
    b.grupa = "Impozit pe cladiri";
    // Balance rows are inserted with an extra pass argument, unlike the other records here, which
    // need only the table and the row.
    records::insert(testsupport::MoneyFixturePass::pass(), core::dataFile<records::BalanceRow>(), b);
    // The month and the amount both follow n: number 39 on 10 January for 430 lei, 40 on 10
    // February for 440 and 41 on 10 March for 450.
    for (int n = 1; n <= 3; ++n) {
        records::NoticeRow r;
        r.id = n;
        r.taxpayerId = 1;
        r.number = 38 + n;
        r.date = QDate(2022, n, 10);
        r.amount = Currency::fromLei(420 + 10 * n);
        r.operatorName = "IOANA";
        records::insert(core::dataFile<records::NoticeRow>(), r);
    }
    records::GarnishmentRow g;
    g.id = 1;
    g.taxpayerId = 1;
    g.titleNumber = 7;
    g.date = QDate(2022, 4, 2);
    g.kind = "BANCA";
    g.thirdParty = "BANCA TRANSILVANIA SA";
    g.seat = "Cluj-Napoca, Str. Calea Dorobantilor 30-36";
    g.amount = 1340;
    g.operatorName = "IOANA";
    records::insert(core::dataFile<records::GarnishmentRow>(), g);
    const QString detail = core::folders().temp + QStringLiteral("/Som0.dbf");
    // The table has to exist before lines are appended to it; the same path is later handed to the
    // review dialog.
    data::CreateSummonsDetailTable(detail);
    // Two lines share one group and the third has another, so the review has both a repeated and a
    // single group to show.
    records::append(detail,
                    QVector<records::SummonsLineRow>{{0, 1, "Impozit pe cladiri", 44561, 200, 0, 10, ""},
                                                     {0, 1, "Impozit pe cladiri", 44651, 0, 500, 10, ""},
                                                     {0, 1, "Taxa salubrizare", 44562, 30, 90, 0, "HCL 5/2021"}});

    enforcement::TSelectPer &sel = enforcement::TSelectPer::instance();
    sel.TitlulL->setText("Note de plata");
    sel.Prepare();
    shot(sel, out + "/TSelectPer.png");
    enforcement::TAddInsF &nr = enforcement::TAddInsF::instance();
    // One dialog instance serves both pictures. Each preparation call sets it up anew, so the shot
    // must follow its own call before the next one changes the dialog.
    nr.Prepare(false);
    shot(nr, out + "/TAddInsF-somatie.png");
    nr.PrepareNumbered("Instiintare de plata");
    shot(nr, out + "/TAddInsF-instiintare.png");
    enforcement::TSomConfirm &review = enforcement::TSomConfirm::instance();
    review.Prepare(detail);
    shot(review, out + "/TSomConfirm.png");
    enforcement::TAddNrTitlu &title = enforcement::TAddNrTitlu::instance();
    title.Prepare();
    // The text is set after Prepare(), so nothing that call does to the field can replace it.
    title.Tert->setText("BANCA TRANSILVANIA SA");
    shot(title, out + "/TAddNrTitlu.png");
    enforcement::TAddInstiintari &list = enforcement::TAddInstiintari::instance();
    list.Prepare(1, 1);
    shot(list, out + "/TAddInstiintari-note.png");
    enforcement::TPopriri &pop = enforcement::TPopriri::instance();
    pop.Prepare(1);
    shot(pop, out + "/TPopriri.png");
    return 0;
}
