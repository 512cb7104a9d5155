// The certificate details dialog worked by hand: the property lines (land
// of one category in two zones, outside the built-up area, a yard,
// buildings with and without an address, vehicle texts, ANULF 0), the
// counter CFNR (missing, overwritten, "&Renunt" still writing CFDINRA), the
// purposes kept once with blanks collapsed, ImpRA by the register folder.
#include "../../CertificateTestSupport.h"
#include "../../EnforcementFixture.h"
#include "core/Settings.h"
#include "enforcement/documents/certificate/CertificateDetails.h"
#include "enforcement/documents/certificate/CertificateFromPaymentWindow.h"
#include "enforcement/documents/certificate/TCFiscDet.h"
#include "widgets/NumericF.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace enforcement::documents;

// Prepares one taxpayer with land, two buildings and four vehicles, and checks how they become the
// property lines of a certificate and what the details dialog keeps. The rows and zone settings
// written by SetUp are gathered by CertificateContext and turned into text by PropertyLines. The
// dialog is then worked in a fixed order: prepare() loads settings and context, the fields are
// filled in, and finish() writes the counter, fee, purposes and tick back. The flag given to
// finish() tells continuing from giving up, and some settings are written only in the first case.
class Details : public enftest::EnforcementFixture {
protected:
    qint64 ana = 0;
    // Writes the row straight to the vehicle file, so blank texts and zeros reach the certificate
    // just as given here.
    void vehicle(qint64 id, const QString &type, const QString &make, const QString &fuel, qint64 year, qint64 capacity,
                 const QString &serie, qint64 out)
    {
        records::VehicleFileRow v;
        v.idgos = ana;
        v.iddeta = id;
        v.tipauto = type;
        v.marca = make;
        v.combus = fuel;
        v.anulf = year;
        v.capacit = capacity;
        v.serie = serie;
        v.dataOut = out;
        records::insert(core::dataFile<records::VehicleFileRow>(), v);
    }
    void SetUp() override
    {
        // The digit in the key matches the column's last letter: AL1A takes zone B and rank V from
        // TIZ1 and TIR1, CCB takes C and 0 from TIZ2 and TIR2, AL1C takes D and IV from the third
        // pair. TEZ1 and TER1 serve the land outside the built-up area.
        for (auto [k, v] : {std::pair{"TIZ1", "B"},
                            {"TIR1", "V"},
                            {"TIZ2", "C"},
                            {"TIR2", "0"},
                            {"TIZ3", "D"},
                            {"TIR3", "IV"},
                            {"TEZ1", "A"},
                            {"TER1", "II"}})
            settings().setText(k, v);
        ana = addTaxpayer("Ana", "3", "Vale");
        // CCF and AL2F hold areas but give no line among those expected below.
        setPage("Pag4.dbf", ana, {{"CCB", 250}, {"AL1A", 0.5}, {"AL1C", 0.3}, {"CCF", 99}, {"AL2F", 7}});
        setPage("Pag1.dbf", ana, {{"L2A", 1.25}});
        // 1000 lei/m2 x 100 m2 x 1.10 (zone A, rank IV) x 1 (built 2010) = 110000.00
        addBuilding(ana, {{"SUPRAFD", db::Value::fromNumber(100)},
                          {"RANG", db::Value::fromNumber(4)},
                          {"ANUL", db::Value::fromNumber(2010)}});
        // 75 lei/m2 (annex of wood, no utilities) x 20 x 1.10 x 0.9 (built 1980) = 1485.00
        addBuilding(ana, {{"SUPRAFD", db::Value::fromNumber(20)},
                          {"RANG", db::Value::fromNumber(4)},
                          {"DESTINATIE", db::Value::fromNumber(2)},
                          {"CODMAT", db::Value::fromNumber(1)},
                          {"CUUTIL", db::Value::fromText("NU")},
                          {"ADRESA", db::Value::fromText("  ")},
                          {"MIXTA", db::Value::fromText("X")}});
        vehicle(1, "Autoturisme", "Dacia", "benzina", 2015, 1400, "UU1", 0);
        // A blank fuel or serial number and a zero year or capacity leave their words out
        // altogether, so this one ends after the make.
        vehicle(2, "Motocicleta", "Honda", "", 0, 0, "", 0);
        // A vehicle with dataOut filled in is still listed.
        vehicle(3, "Autoutilitara", "", "", 0, 0, "", 44000);
        // A type of blanks gives no line, even with a make present.
        vehicle(4, "  ", "Ford", "", 0, 0, "", 0);
    }
};

TEST_F(Details, ThePropertyLinesInTheirOrder)
{
    // Four land lines come first, then two buildings, then three vehicles: nine in all. The yard
    // is given in mp and the other land in ha, the blank ADRESA of the second building drops its
    // address, and the stored "Autoturisme" is printed as "Autoturism".
    EXPECT_EQ(PropertyLines(CertificateContext(*enftest::FakePaymentWindow(ana, {}).AOm())),
              (QStringList{
                  "teren curti cu constructii zona C rang 0, cu suprafata de 250.00 mp",
                  "teren arabil intravilan, cu suprafata de 0.50 ha, incadrat in zona B rangul V",
                  "teren arabil intravilan, cu suprafata de 0.30 ha, incadrat in zona D rangul IV",
                  "pasuni-fanete extravilan, cu suprafata de 1.25 ha incadrat in zona A rangul II",
                  "cladire rezidentiala, adresa Str. Morii 5, cu destinatia cladire de locuit, din anul 2010, din "
                  "beton/caramida arsa, avand suprafata construita desfasurata de 100.00 mp si valoarea impozabila de "
                  "110000.00 lei",
                  "cladire mixta rezidentiala cu destinatia cladire-anexa, din anul 1980, din lemn/caramida nearsa, "
                  "avand suprafata construita desfasurata de 20.00 mp si valoarea impozabila de 1485.00 lei",
                  "Autoturism marca Dacia combustibil: benzina anul fab. 2015 capacitate 1400 cmc serie sasiu UU1",
                  "Motocicleta marca Honda", "Autoutilitara"}));
}

TEST_F(Details, ALegalPersonsBuildingsTakeTheShortValueText)
{
    // Must come before the context is built below, which takes in the taxpayer's data.
    exec("UPDATE " + path("Gospodar.dbf") + " SET TIP=\"JURIDICA\" WHERE IDGOS=" + QString::number(ana));
    const QStringList lines = PropertyLines(CertificateContext(*enftest::FakePaymentWindow(ana, {}).AOm()));
    // The count stays at nine, since only the wording of buildings changes. It also guards the
    // index used next: lines[4] is the first building, after the four land lines.
    ASSERT_EQ(lines.size(), 9);
    const QString prefix =
        "cladire rezidentiala, adresa Str. Morii 5, cu destinatia cladire de locuit cu valoarea impozabila de ";
    EXPECT_TRUE(lines[4].startsWith(prefix)) << lines[4].toStdString();
    EXPECT_TRUE(lines[4].endsWith(" lei"));
    EXPECT_FALSE(lines[4].contains("din anul"));
}

TEST_F(Details, TheCounterTheFeeAndThePurposes)
{
    enftest::FakePaymentWindow view(ana, QDate(2022, 3, 10));
    const PropertyContext c = CertificateContext(*view.AOm());
    TCFiscDet d;
    d.prepare("Ana", c);
    EXPECT_EQ(d.NumePrenume->text(), "Ana");
    EXPECT_EQ(d.CFNr->text(), "1"); // no counter yet
    EXPECT_EQ(d.TipSup->currentIndex(), 0);
    EXPECT_EQ(d.TipSup->itemText(0), " * toate proprietatile *");
    // No register folder is set yet, so the tick box is off; the last part of this test sets one.
    EXPECT_FALSE(d.ImpRA->isEnabled());
    // Stored with its blanks collapsed, which the second round relies on.
    d.Serveste->setCurrentText("  banca   Transilvania ");
    d.TimbruVal->setText("2.50");
    d.MemoBut->click();
    // The click only closes the dialog with a result; the settings checked next are written by
    // finish().
    EXPECT_TRUE(d.finish(d.result() == QDialog::Accepted));
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "CFNR"), "2");
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "CFTAXAT"), "2.50");
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "CFDINRA"), "NU");

    core::Settings::SetCounterValue("SERVER", "CFNR", "7");
    d.prepare("Ana", c);
    EXPECT_EQ(d.CFNr->text(), "7");
    EXPECT_EQ(d.TimbruVal->text(), "2.50");
    // The typed 50 goes on the certificate, but the counter moves on from its own value: 7 becomes
    // 8, not 51.
    d.CFNr->setText("50");
    // Equal to the first purpose once that one is normalised, so the list must still hold a single
    // entry.
    d.Serveste->setCurrentText("banca Transilvania");
    d.MemoBut->click();
    d.finish(true);
    EXPECT_EQ(DetailsFrom(d).cfNr, "50");
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "CFNR"), "8");
    d.prepare("Ana", c);
    d.Serveste->setCurrentText("Notariat");
    d.finish(false); // "&Renunt"
    // Giving up uses no number, and "Notariat" is not remembered among the purposes.
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "CFNR"), "8");
    EXPECT_EQ(CertificateDetails::LoadPurposes(), QStringList{"banca Transilvania"});

    // A register folder: ImpRA enabled, ticked from CFDINRA, written even on "&Renunt".
    settings().setTypedText("CaleRA", home.path());
    // Folder and setting are both written before prepare(), which takes the state of the tick box
    // from them.
    core::Settings::WriteSetting("SERVER", "CFDINRA", "DA");
    d.prepare("Ana", c);
    EXPECT_TRUE(d.ImpRA->isEnabled());
    EXPECT_TRUE(d.ImpRA->isChecked());
    d.ImpRA->setChecked(false);
    d.finish(false);
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "CFDINRA"), "NU");
}

TEST_F(Details, PurposesAreNormalisedAndKeptOnce)
{
    // A purpose already known is not added again, a new one comes out ahead of "notar", and one
    // made of blanks leaves the list as it was.
    const struct {
        QStringList before;
        const char *typed;
        QStringList after;
    } cases[] = {{{}, "  banca   BT ", {"banca BT"}},
                 {{"banca BT"}, "banca  BT", {"banca BT"}},
                 {{"notar"}, "banca BT", {"banca BT", "notar"}},
                 {{"notar"}, "   ", {"notar"}}};
    for (const auto &c : cases) EXPECT_EQ(CertificateDetails::AddPurpose(c.before, c.typed), c.after) << c.typed;
}

TEST_F(Details, TheChosenPropertyIsNormalisedAndItsHintShown)
{
    TCFiscDet d;
    d.prepare("Ana", CertificateContext(*enftest::FakePaymentWindow(ana, {}).AOm()));
    // Entry 0 stands for all properties, so entry 2 is the second property line, the arable land
    // of 0.50 ha.
    d.TipSup->setCurrentIndex(2);
    // The hint repeats the whole entry, so a line longer than the box can still be read.
    EXPECT_EQ(d.TipSup->toolTip(), d.TipSup->currentText());
    d.MBut1Click();
    EXPECT_EQ(d.chosenProperty(), "teren arabil intravilan, cu suprafata de 0.50 ha, incadrat in zona B rangul V");
}

} // namespace
