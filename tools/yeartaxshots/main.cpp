// Saves pictures of the dialogs of the year's taxes and debits, the vehicle
// files, the sale and purchase of a building, the locality fees and the
// manual database checks into the folder given on the command line (run
// under a display or Xvfb). The data folder is a scratch one.
#include "app/TFVerificari.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "support/records/MoneyFixturePass.h"
#include "register/fees/TAddImpozit.h"
#include "register/buildings/TCladVanzF.h"
#include "register/vehicles/TDetAutoF.h"
#include "register/vehicles/TDetaliiAutoF.h"
#include "register/fees/TFAddTaxaFixa.h"
#include "register/fees/TFTaxe.h"
#include "widgets/NumericF.h"
#include "../ShotSupport.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>

using shots::exec;
using shots::save;
using shots::settle;

// Fills a handful of tables with linked sample rows, then drives the program's own dialogs over
// them and saves a picture of each state. IDGOS 5 ties the data together: the household, its two
// vehicles, its building and its two debts carry that number, and the vehicle list is opened with
// it. The dialogs are shared instances reached through instance(), so a form pictured more than
// once is the same object put into another state. Rows are inserted ahead of the dialogs that are
// meant to show them.
int main(int argc, char **argv)
{
    // Qt needs the application object before the first widget is created, so this comes ahead of
    // every instance() call.
    QApplication app(argc, argv);
    const shots::Scratch scratch(argc, argv, "yeartaxshots");
    // A reference into scratch, so scratch has to live as long as pictures are being saved.
    const QString &out = scratch.out;
    const QString codcl = db::quote(core::dataFile("CODCL.dbf"));
    int id = 1;
    // id++ numbers the four groups 1 to 4 in the order listed, so "Taxa paza" gets IDCOD 3.
    for (const char *g : {"Taxa salubrizare", "Amenzi contraventionale", "Taxa paza", "Taxa apa"})
        exec(QString("INSERT INTO %1 (IDCOD, GRUPA, TIP) VALUES (%2, \"%3\", \"T\")").arg(codcl).arg(id++).arg(g));
    exec("INSERT INTO " + db::quote(core::dataFile("Gospodar.dbf"))
         + " (IDGOS, SATUL, ROL, NUMEP, CNP, STRADA, ADRESA, NRPERS, TIP) VALUES (5, \"BIRLOVA\", \"14\", "
           "\"POPESCU GHEORGHE\", \"1800101123456\", \"STR. MORII\", \"NR. 12\", 3, \"FIZICA\")");
    const QString autoDet = db::quote(core::dataFile("AutoDet.dbf"));
    exec("INSERT INTO " + autoDet + " (IDGOS, IDDETA, NrDos, TipAuto, Marca, Combus, AnulF, Capacit, Tonaj, Serie, "
         "SerieM, OBS, DataIn, DataOut, PVInNr, PVOutNr, DataDob, ActD, NrActD) VALUES (5, 1, \"D-14/2\", "
         "\"Autoturism cu capacitate intre 1601 si 2000 cmc\", \"DACIA\", \"DIESEL\", 2016, 1461, 0, \"UU1ABC12345\", "
         "\"K9K612\", \"\", 44200, 0, 31, 0, 44190, \"CONTRACT VANZARE-CUMPARARE\", \"112\")");
    // Unlike the first vehicle, whose DataOut is 0, this one has DataOut, the ActV papers and the
    // NumeNou columns filled, so the list holds one file of each kind.
    exec("INSERT INTO " + autoDet + " (IDGOS, IDDETA, NrDos, TipAuto, Marca, Combus, AnulF, Capacit, Tonaj, Serie, "
         "SerieM, OBS, DataIn, DataOut, PVInNr, PVOutNr, DataDob, ActD, NrActD, DataInstr, ActV, NrActV, CertRad, "
         "CertRadD, NumeNou, JudNou, LocNou, AdrNou) VALUES (5, 2, \"D-14/1\", \"Tractor\", \"U650\", \"DIESEL\", 1985, "
         "4700, 0, \"T12345\", \"D115\", \"\", 40000, 44600, 12, 40, 39990, \"FACTURA\", \"7\", 44595, "
         "\"CONTRACT\", \"19\", \"R-221\", 44601, \"IONESCU ȘTEFAN\", \"ARAD\", \"LIPOVA\", \"STR. MARE 3\")");
    exec("INSERT INTO " + db::quote(core::dataFile("Pag2.dbf"))
         + " (IDGOS, IDCLAD, IDMANUAL, TIPC, SUPRAFD, DATAVANZ, DATAOUT, OBSOUT) VALUES (5, 1, 1, \"R\", 120, "
           "\"10.03.2022\", \"15.03.2022\", \"CONTRACT VANZARE 44\")");

    reg::TFTaxe &taxe = reg::TFTaxe::instance();
    taxe.Prepare();
    // The fields are typed in after BeforeShow, so the sample values are the last ones written
    // before the picture.
    taxe.BeforeShow("Adaugare Taxa / Amenda");
    taxe.Nr->setText("112");
    taxe.DOCJUS->setText("PROCES VERBAL 112/2022");
    taxe.Suma->setText("250");
    save(taxe, out, "TFTaxe");

    reg::TAddImpozit &deb = reg::TAddImpozit::instance();
    deb.Prepare();
    const char *pages[] = {"TAddImpozit-cladiri", "TAddImpozit-intravilan", "TAddImpozit-extravilan",
                           "TAddImpozit-auto"};
    // p selects both the ImpozitBox entry and the picture's name, so the order of pages must match
    // the order of that box. With p = 3 the last entry is chosen and saved as TAddImpozit-auto.
    for (int p = 0; p < 4; ++p) {
        deb.ImpozitBox->setCurrentIndex(p);
        // Buildings take the first category, the other three pages the second. Both boxes are set
        // before BeforeShow runs.
        deb.CategBox->setCurrentIndex(p == 0 ? 0 : 1);
        deb.BeforeShow("Adaugare Debit");
        // The same inputs are filled on every pass, whichever kind of tax is selected, so the loop
        // needs no case for each page.
        deb.SUMA->setText("120");
        deb.Supraf3->setText("250");
        deb.Supraf4->setText("0.5");
        deb.ITMCategBox->setCurrentIndex(6);
        deb.Capac->setText("9000");
        deb.BucE->setText("2");
        save(deb, out, pages[p]);
    }

    reg::TDetAutoF &list = reg::TDetAutoF::instance();
    list.Open("5", true, "14");
    save(list, out, "TDetAutoF");
    list.Open("5", false);
    save(list, out, "TDetAutoF-readonly");
    reg::TDetaliiAutoF &file = reg::TDetaliiAutoF::instance();
    file.Prepare();
    // last() needs a list that isn't empty, so this step relies on the AutoDet rows inserted for
    // IDGOS 5 and on the list having been opened first.
    file.Load(list.files().last());
    file.BeforeShow("Modificare Auto");
    save(file, out, "TDetaliiAutoF");

    reg::TCladVanzF &sale = reg::TCladVanzF::instance();
    sale.Reset();
    sale.ObsOut->setText("CONTRACT VANZARE 44");
    save(sale, out, "TCladVanzF");
    reg::TCladCumpF &buy = reg::TCladCumpF::instance();
    buy.Open();
    save(buy, out, "TCladCumpF");

    reg::TFAddTaxaFixa &fee = reg::TFAddTaxaFixa::instance();
    fee.BeforeShow(true, "BIRLOVA");
    fee.Cant->setText("12.7");
    fee.CuMembri->setChecked(true);
    save(fee, out, "TFAddTaxaFixa-toti");
    // Cant and CuMembri aren't set again here, so the second picture shows them as
    // BeforeShow(false, ...) leaves them.
    fee.BeforeShow(false, "BIRLOVA");
    save(fee, out, "TFAddTaxaFixa-altetaxe");

    app::TFVerificari &check = app::TFVerificari::instance();
    {
        // Two lines alike, written as a test's fixture is.
        const testsupport::MoneyFixtureScope fixture;
        // The two rows differ only in IDDAT, 1 and 2, which gives the duplicate check a pair to
        // work on. The fixture scope covers just these inserts and ends before the checks run.
        exec("INSERT INTO " + db::quote(core::dataFile("Datorii.dbf"))
         + " (IDDAT, IDGOS, ROL, SATUL, GRUPA, DENUM, SUMA, SUMA2, TIP) VALUES (1, 5, \"14\", \"BIRLOVA\", "
           "\"Impozit pe mijloace de transport\", \"Vapoare\", 300, 300, \"A\")");
        exec("INSERT INTO " + db::quote(core::dataFile("Datorii.dbf"))
         + " (IDDAT, IDGOS, ROL, SATUL, GRUPA, DENUM, SUMA, SUMA2, TIP) VALUES (2, 5, \"14\", \"BIRLOVA\", "
           "\"Impozit pe mijloace de transport\", \"Vapoare\", 300, 300, \"A\")");
    }
    // Both checks run before the one picture, which therefore shows the form as the second leaves
    // it. Finish() comes only after the save.
    check.BazaDatoriiClick();
    check.DubluriDatoriiClick();
    save(check, out, "TFVerificari");
    check.Finish();
    return 0;
}
