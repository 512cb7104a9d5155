// Saves pictures of the report dialogs into the folder given on the command
// line (run under a display or Xvfb): the ROL-interval dialog as "Registrul
// Matricol" > "Cumulat" shows it, the group dialog of the fines list and the
// slip chooser over a few slips. The data folder is a scratch one.
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/slips/TBordSelect.h"
#include "enforcement/reports/TFAlegeROL.h"
#include "enforcement/reports/TSelGrupa.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "support/records/MoneyFixturePass.h"
#include "widgets/NumericEdit.h"
#include "../ShotSupport.h"
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QThread>

using shots::exec;
using shots::save;
using shots::settle;

// Fills a scratch data folder by SQL and then photographs three shared dialog instances in turn.
// The inserts come first: three households, three receivable groups and one debt line for each of
// three slips. The interval and group dialogs are prepared and saved directly, while the slip
// chooser is opened inside RunReport, whose guard openSlips needs.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const shots::Scratch scratch(argc, argv, "reportshots");
    const QString &out = scratch.out;
    const QString gospodar = db::quote(core::dataFile("Gospodar.dbf"));
    const QString datorii = db::quote(core::dataFile("Datorii.dbf"));
    // The id also serves as the ROL text, because one arg call replaces both %2 marks: the first
    // row gets IDGOS 1 and ROL "1".
    int id = 1;
    for (const char *village : {"BIRLOVA", "VALEA MARE", "Sat d'Olt"})
        exec(QStringLiteral(
                 "INSERT INTO %1 (IDGOS, SATUL, ROL, NUMEP, TIP) VALUES (%2, %3, \"%2\", \"POPESCU ION\", \"FIZICA\")")
                 .arg(gospodar)
                 .arg(id++)
                 .arg(db::quote(QString::fromUtf8(village))));
    for (const char *group : {"Amenzi", "Taxa salubritate", "Taxa iluminat public"})
        exec(QStringLiteral("INSERT INTO %1 (GRUPA, TIP) VALUES (%2, \"T\")")
                 .arg(db::quote(core::dataFile("CODCL.dbf")), db::quote(QString::fromUtf8(group))));
    int nr = 1;
    // Every line belongs to household 1, inserted above. Slip 3 gets SUMA2 150 (150 * 1) and slip
    // 4 gets 300 (150 * 2), both with REDUC 0; slip 7 is the opposite case, with SUMA2 0 and REDUC
    // 45.
    for (int slip : {3, 4, 7}) {
        // The slips' debt lines, written as a test's fixture is.
        const testsupport::MoneyFixtureScope fixture;
        exec(QStringLiteral(
                 "INSERT INTO %1 (IDGOS, TIP, NR, DINDATA, GRUPA, SUMA2, REDUC) VALUES (1, \"M\", %2, \"10.02.2022\", "
                 "\"Amenzi\", %3, %4)")
                 .arg(datorii)
                 .arg(slip)
                 .arg(slip == 7 ? 0 : 150 * nr)
                 .arg(slip == 7 ? 45 : 0));
        ++nr;
    }

    enforcement::TFAlegeROL &rol = enforcement::TFAlegeROL::instance();
    rol.Prepare("Registrul Matricol", "Inclusiv gospodariile fara patrimoniu", false, true, true, false);
    // Typed after Prepare, so nothing Prepare writes into the two fields can replace the interval
    // in the picture.
    rol.ROL0->setText("1");
    rol.ROL1->setText("250");
    save(rol, out, "TFAlegeROL-cumulat");
    rol.Prepare("Lista cu Ramasite", "Excludem ROL-urile fara Ramasite", true, true, true, true);
    save(rol, out, "TFAlegeROL-ramasite");

    enforcement::TSelGrupa &group = enforcement::TSelGrupa::instance();
    group.PrepareFines("Lista Amenzi / Taxe");
    save(group, out, "TSelGrupa");

    enforcement::TBordSelect &slips = enforcement::TBordSelect::instance();
    enforcement::RunReport(enforcement::TFInstiintari::instance(), "Alegere Borderou",
                           [&](enforcement::ReportGuard &g) {
                               // When openSlips returns false no picture is saved and the program
                               // still ends with 0. The slips stay open until the picture is taken
                               // and are closed only after a successful opening.
                               if (slips.openSlips(g)) {
                                   save(slips, out, "TBordSelect");
                                   slips.closeSlips();
                               }
                           });
    return 0;
}
