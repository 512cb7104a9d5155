// Saves pictures of the summons register, its confirmation and annulment
// dialogs, the taxpayer-and-confirmation dialog TAlegeROLF and the fiscal
// certificate's details dialog into the folder given on the command line
// (run under a display or Xvfb). The data folder is a scratch one.
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "data/records/Pag2.h"
#include "data/records/RowIO.h"
#include "data/records/Somatii.h"
#include "enforcement/documents/certificate/CertificateFromPaymentWindow.h"
#include "enforcement/documents/summonses/SummonsRegister.h"
#include "enforcement/documents/confirmation/TAlegeROLF.h"
#include "enforcement/documents/certificate/TCFiscDet.h"
#include "enforcement/documents/summonses/TConfirmareF.h"
#include "enforcement/documents/summonses/TSomAnul.h"
#include "enforcement/documents/summonses/TSomTitList.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "../ShotSupport.h"
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QThread>

using shots::exec;
using shots::save;
using shots::settle;

// Seeds three taxpayers, three summonses and a building, then photographs the enforcement dialogs
// that work on them. The summonses differ on purpose: one plain, one annulled, one confirmed. The
// register window supplies the current summons, and its confirmation and annulment dialogs are
// filled from that one record. The taxpayer picker and the certificate details come last and are
// prepared directly, without the register.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const shots::Scratch scratch(argc, argv, "enforcementfileshots");
    const QString &out = scratch.out;
    const QString gospodar = db::quote(core::dataFile("Gospodar.dbf"));
    int id = 1;
    // The id serves three columns, since arg() replaces every %2: the first taxpayer gets IDGOS 1,
    // roll 1 and address nr. 1. The names are decoded with fromUtf8 because one of them has
    // letters outside ASCII.
    for (const char *name : {"POPESCU ION", "IONESCU MARIA", "Ștefănescu Vasile"})
        exec(QStringLiteral("INSERT INTO %1 (IDGOS, SATUL, ROL, NUMEP, CNP, STRADA, ADRESA, TIP) VALUES "
                            "(%2, \"BIRLOVA\", \"%2\", %3, \"1850101123456\", \"Morii\", \"nr. %2\", \"FIZICA\")")
                 .arg(gospodar)
                 .arg(id++)
                 .arg(db::quote(QString::fromUtf8(name))));
    exec(QStringLiteral(
             "INSERT INTO %1 (GRUPA, CODCLF, CODCLJ, TIP) VALUES (\"Amenzi\", \"35020101\", \"35020102\", \"T\")")
             .arg(db::quote(core::dataFile("CODCL.dbf"))));
    exec(QStringLiteral("INSERT INTO %1 (IDGOS, AL1A, CCB) VALUES (1, 0.5, 250)")
             .arg(db::quote(core::dataFile("Pag4.dbf"))));
    // The loop gives number 11 on 3 March for 150, number 12 on 6 March for 300 and number 13 on 9
    // March for 450. Only the second is annulled and has a remark; only the third is confirmed.
    for (int i = 1; i <= 3; ++i) {
        records::SummonsRow s;
        s.id = i;
        s.taxpayerId = i;
        s.number = 10 + i;
        s.date = QDate(2022, 3, i * 3);
        s.amount = 150 * i;
        s.annulled = i == 2 ? "DA" : "NU";
        s.remark = i == 2 ? "PLATIT INAINTE" : "";
        // The confirmation day is stored as a count of days from 30 December 1899, so 14 March
        // 2022 becomes 44634. Zero stands for a summons with no confirmation.
        s.confirmedDay = i == 3 ? QDate(1899, 12, 30).daysTo(QDate(2022, 3, 14)) : 0;
        s.confirmKind = i == 3 ? "POSTA" : "";
        s.roll = QString::number(i);
        // The name is stored in the summons row itself, so it has to repeat the taxpayer inserted
        // above under the same id.
        s.name = i == 3 ? QString::fromUtf8("Ștefănescu Vasile") : i == 1 ? "POPESCU ION" : "IONESCU MARIA";
        s.personType = "FIZICA";
        s.operatorName = "CASIER1";
        records::insert(core::dataFile<records::SummonsRow>(), s);
    }
    records::BuildingRow b;
    b.idgos = 1;
    b.idclad = 1;
    b.tipc = "R";
    b.destinatie = 1;
    b.zona = "A";
    b.rang = 4;
    b.suprafd = 100;
    b.anul = 2010;
    b.cuutil = "DA";
    b.adresa = "Str. Morii 5";
    records::insert(core::dataFile<records::BuildingRow>(), b);

    using namespace enforcement::documents;
    TSomTitList list;
    list.LoadRegister(1);
    save(list, out, "TSomTitList");
    // current() is dereferenced without a test, so the register must be loaded and hold a current
    // row by now. Taking a copy lets both dialogs show the same summons whatever happens to the
    // list in between.
    const RegisterSummons s = *list.current();
    // The dialog is given its summons first and its starting date second; the annulment dialog
    // below follows the same order with the remark.
    list.confirmare().ShowSummons(s);
    list.confirmare().prepare(s.date);
    save(list.confirmare(), out, "TConfirmareF");
    list.anulare().ShowSummons(s);
    list.anulare().prepare(s.remark);
    save(list.anulare(), out, "TSomAnul");

    TAlegeROLF picker;
    picker.prepare("Adaugare Confirmare de primire debit", true);
    save(picker, out, "TAlegeROLF");

    TCFiscDet details;
    records::TaxpayerRecord t;
    // Only the id and person type are set; the other fields of the record keep their defaults when
    // the certificate context is built from it.
    t.idgos = 1;
    t.tip = "FIZICA";
    details.prepare("POPESCU ION", CertificateContext(t));
    save(details, out, "TCFiscDet");
    return 0;
}
