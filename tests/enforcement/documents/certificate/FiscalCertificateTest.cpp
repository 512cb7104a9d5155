// The fiscal certificate worked by hand: two whole certificates (a natural
// person with buildings, land, vehicles, one gone, unregistered vehicles
// and seven amount lines; a legal person) read back by LibreOffice; the
// "[DL]" rule, the amounts and total, more lines than the template holds,
// a missing template; the agricultural register's parcels as a table.
#include "../../CertificateTestSupport.h"
#include "../../EnforcementFixture.h"
#include "core/EditableTemplates.h"
#include "core/Settings.h"
#include "enforcement/documents/certificate/CertificateFromPaymentWindow.h"
#include "enforcement/documents/certificate/FiscalCertificate.h"
#include "enforcement/documents/certificate/TCFiscDet.h"
#include "support/TestSupport.h"
#include "taxes/AmountsDue.h"
#include "widgets/NumericF.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace enforcement::documents;
using enftest::debit;
using enftest::fee;
using enftest::mainTax;

// The first digit of the personal code decides: odd gives "domnul", even gives "doamna", so
// 1850101123456 is a man and 6010101123456 a woman. An empty or blank code falls back to "domnul".
// For a legal person the code is not looked at: the last case passes a man's code and still gets
// "persoana juridica".
TEST(CertificateRules, TheAddressingFollowsThePersonalCodesSex)
{
    // clang-format off
    const struct { bool person; const char *cnp, *text; } cases[] = {
        {true, "", "domnul"},          {true, "1850101123456", "domnul"}, {true, "2850101123456", "doamna"},
        {true, "5010101123456", "domnul"}, {true, "6010101123456", "doamna"}, {true, "7010101123456", "domnul"},
        {true, "8010101123456", "doamna"}, {true, "9010101123456", "domnul"}, {true, "  ", "domnul"},
        {false, "1850101123456", "persoana juridica"}};
    // clang-format on
    for (const auto &c : cases) EXPECT_EQ(CertificateAddressing(c.person, c.cnp), c.text) << c.cnp;
}

TEST(CertificateRules, AmountLinesInTheOrderOfTheListsWithTheirTotal)
{
    // The lists are filled in the order in which their lines must come out: main taxes, then
    // debits, then fees.
    CertificateInput in;
    in.ti = {mainTax("Impozit pe cladiri", 150, 0, 0), mainTax("Impozit pe teren intravilan", 20, 5, 1)};
    // The second figure of a debit is a penalty and ends up in column m, whereas the second figure
    // of a fee is arrears and ends up in column r. That is why l[2] reads 30|0|2 and l[3] reads
    // 60|10|0.
    in.td = {debit("Debit auto", 30, 2)};
    in.tt = {fee("Salubritate", 60, 10)};
    qint64 total = 0;
    const QVector<CertificateAmountLine> l = CertificateAmountLines(in, &total);
    ASSERT_EQ(l.size(), 4);
    // One string per line, in the order name, current, arrears, penalties, line total, so that a
    // value put in the wrong column shows up in the failure message.
    auto text = [](const CertificateAmountLine &x) { return QStringList{x.den, x.c, x.r, x.m, x.t}.join('|'); };
    EXPECT_EQ(text(l[0]), "Impozit pe cladiri|150|0|0|150");
    EXPECT_EQ(text(l[1]), "Impozit pe teren intravilan|20|5|1|26");
    EXPECT_EQ(text(l[2]), "Debit auto|30|0|2|32");
    EXPECT_EQ(text(l[3]), "Salubritate|60|10|0|70");
    // 150 + 26 + 32 + 70, the sum of the four line totals.
    EXPECT_EQ(total, 278);
}

TEST(CertificateRules, AFeesReductionIsGrantedAsInThePaymentWindow)
{
    // Sanitation: 100 current with a 10 reduction and 30 arrears, as the
    // payment window computes it: 120 to pay.
    taxes::FeeDue row;
    row.rec.grupa = "Salubritate";
    row.rec.suma = 100;
    row.rec.rest = 30;
    row.rec.reduc = 10;
    // The row's computed fields have to be filled before the row goes into the input. The
    // certificate line then takes the reduction off the current amount, 100 - 10 = 90, and leaves
    // the arrears of 30 whole.
    taxes::ComputeFeeRow(row);
    CertificateInput in;
    in.tt = {row};
    qint64 total = 0;
    const QVector<CertificateAmountLine> l = CertificateAmountLines(in, &total);
    ASSERT_EQ(l.size(), 1);
    // The reduction has no column of its own; it shows only in the 90. The line total is 90 + 30 +
    // 0 = 120.
    EXPECT_EQ(QStringList({l[0].den, l[0].c, l[0].r, l[0].m, l[0].t}).join('|'), "Salubritate|90|30|0|120");
    EXPECT_EQ(total, 120);
}

TEST(CertificateRules, TemplateRowsParcelSurfacesAndCategories)
{
    // Both shipped templates hold ten amount rows. The overflow and the "-" counts in the document
    // tests below rest on this number.
    for (const char *name : {"CFiscal4.rtf", "CFiscalPJ.rtf"}) {
        QFile f(testsupport::templatePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(TemplateAmountRows(f.readAll()), 10) << name;
    }
    // The result is the highest row number found, not how many markers there are: three markers
    // give 12. Their order and letter case do not matter.
    EXPECT_EQ(TemplateAmountRows(".den3. .DEN12. .Den7."), 12);
    // Square metres become hectares: 2500 / 10000 = 0.25. With one argument zero the surface comes
    // from the other, as the next line shows with 12000 giving 1.2.
    EXPECT_EQ(ParcelSurface(2500, 0), "0.25");
    EXPECT_EQ(ParcelSurface(0, 12000), "1.2");
    // At most four decimals are kept, so 0.33334 becomes 0.3333, and trailing zeros are not
    // written, as 0.25 and 1.2 show.
    EXPECT_EQ(ParcelSurface(3333.4, 0), "0.3333");
    EXPECT_EQ(ParcelCategory(4), "vii");
    EXPECT_EQ(ParcelCategory(11), "ape");
    // A number past the last category gives an empty text rather than an error.
    EXPECT_EQ(ParcelCategory(12), "");
}

// Fixture with one natural and one legal person. SetUp writes their records, the town hall's
// settings and both templates; run() then drives the dialog and returns the path of the written
// file, and asText() converts that file so that a test can compare what a reader of the document
// would see.
class Certificate : public enftest::EnforcementFixture {
protected:
    // The IDGOS values handed out by addTaxpayer. They are valid only after SetUp and are what the
    // tests give to CertificateWindow.
    qint64 ana = 0, firma = 0;
    void SetUp() override
    {
        settings().setText("JudetulLab", "CLUJ");
        settings().setText("PrimariaLab", "Primaria Vale");
        settings().setText("LocalitateaLab", "Vale");
        settings().setText("CUILab", "4567890");
        // Zone and rank printed on the land line: "incadrat in zona B rangul V". They are separate
        // from the building, whose value below is worked with zone A and rank IV.
        settings().setText("TIZ1", "B");
        settings().setText("TIR1", "V");
        core::setUserName("MARIA ION");
        // The templates must lie in the data folder before a certificate is made. The natural
        // person's goes to CFiscal4.rtf and the legal person's to CFiscalPJ.rtf; a test that needs
        // one absent removes it afterwards.
        for (const char *id : {"CFISCAL", "CFISCALPJ"})
            core::EditableTemplates::SaveResourceToFile(
                id, "MODEL",
                core::folders().data + (id == QLatin1String("CFISCAL") ? "/CFiscal4.rtf" : "/CFiscalPJ.rtf"));
        ana = addTaxpayer("Ana Pop", "3", "Vale");
        exec("UPDATE " + path("Gospodar.dbf") + " SET CNP=\"2850101123456\", STRADA=\"Morii\", ADRESA=\"nr. 5\" "
             "WHERE IDGOS=" + QString::number(ana));
        // 0.5 is in hectares and is printed with two decimals, as "0.50 ha" of arable land inside
        // the village.
        setPage("Pag4.dbf", ana, {{"AL1A", 0.5}});
        // Two kinds of unregistered vehicles: VN2 holds an engine capacity, printed as "cap.1400
        // cmc", while VN11 holds a number of pieces with no capacity recorded, printed as "2
        // buc.".
        setPage("Pag6.dbf", ana, {{"VN2", 1400}, {"VN11", 2}});
        // 1000 x 100 m2 x 1.10 (zone A, rank IV) x 1 = 110000.00
        addBuilding(ana, {{"SUPRAFD", db::Value::fromNumber(100)},
                          {"RANG", db::Value::fromNumber(4)},
                          {"ANUL", db::Value::fromNumber(2010)}});
        // The three vehicles cover the three outcomes: one printed with its year, one whose year 0
        // leaves out the "anul fab." part, and one with an exit date, which must not be listed.
        vehicle(ana, 1, "Autoturisme", "Dacia", 2015, 0);
        vehicle(ana, 2, "Motocicleta", "Honda", 0, 0);
        vehicle(ana, 3, "Autoutilitara", "Ford", 1999, 44000); // gone
        // The legal person gets no building, land or vehicle, so its certificate shows the wording
        // used when nothing is owned.
        firma = addTaxpayer("Firma SRL", "12", "Vale", "JURIDICA");
        exec("UPDATE " + path("Gospodar.dbf") + " SET CNP=\"12345678\" WHERE IDGOS=" + QString::number(firma));
    }
    // An out of 0 means that the vehicle is still held; any other value here stands for its exit
    // date.
    void vehicle(qint64 idgos, qint64 id, const QString &type, const QString &make, qint64 year, qint64 out)
    {
        records::VehicleFileRow v;
        v.idgos = idgos;
        v.iddeta = id;
        v.tipauto = type;
        v.marca = make;
        v.anulf = year;
        v.dataOut = out;
        records::insert(core::dataFile<records::VehicleFileRow>(), v);
    }
    // Runs the button with the dialog filled; the written file.
    QString run(enftest::CertificateWindow &view, const std::function<void(TCFiscDet &)> &fill = {})
    {
        // The filling is registered before CertificatFiscalP is called, because that call shows
        // the dialog itself and gives control back only when the work is over. The lambda holds d
        // and fill by reference, which works because both outlive the call.
        TCFiscDet d;
        enftest::whenShown(d, [&] {
            d.CFNr->setText("41");
            d.CereNr->setText("123");
            d.CISeria->setText("CJ");
            d.CINr->setText("654321");
            d.Serveste->setCurrentText("banca");
            d.TimbruVal->setText("2");
            d.TaxaChitNr->setText("77");
            // A test's own changes come after the common values, so they can override them, and
            // before the click, which would otherwise read the dialog without them.
            if (fill) fill(d);
            d.MemoBut->click();
        });
        return CertificatFiscalP(view, d);
    }
    QString asText(const QString &file, const QString &format = "txt")
    {
        // When the conversion yields no file, value(0) gives an empty name instead of reading past
        // the list. The open then fails and the message names the source document.
        const QStringList out = testsupport::libreOfficeConvert({file}, format, home.file("lo"));
        QFile f(out.value(0));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return QString::fromUtf8(f.readAll());
    }
};

TEST_F(Certificate, ANaturalPersonWithBuildingLandVehiclesAndSevenAmountLines)
{
    enftest::CertificateWindow view(ana, QDate(2022, 3, 10));
    // Seven lines in all: four taxes, one debit and two fees. The tax with nothing due stays in
    // the list and is printed with zeros; it is not skipped.
    view.ti = {mainTax("Impozit pe cladiri", 150, 0, 0), mainTax("Impozit pe teren intravilan", 20, 5, 1),
               mainTax("Impozit pe teren extravilan", 0, 0, 0),
               mainTax("Impozit pe mijloace de transport", 100, 40, 12)};
    view.td = {debit("Debit auto", 30, 2)};
    view.tt = {fee("Salubritate", 60, 10), fee("Amenzi", 0, 200)};
    const QString file = run(view);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("Cert"));
    EXPECT_EQ(opened.opened(), QStringList{file});
    // Seven lines fit in the ten rows, so no warning may appear.
    EXPECT_TRUE(boxes.calls().isEmpty());
    const QString text = asText(file);
    // The flattened copy is for sentences, which may be broken over lines anywhere. The amounts
    // are read from the unflattened text, where each table cell stands on its own line.
    const QString flat = text.simplified();
    for (const QString &part : QStringList{
             "JUDETUL CLUJ", "PRIMARIA VALE", "Localitatea VALE", "fiscala: 4567890", "Nr. 41 din 10.03.2022",
             "cererii nr. 123 din 10.03.2022, depusa de ANA POP, cu domiciliul in STR.MORII NR. 5",
             "cu C.I. seria CJ nr. 654321, cod numeric personal 2850101123456", "la rolul nr. 3",
             "- Cladire rezidentiala cu destinatia cladire de locuit, din anul 2010, din beton/caramida arsa, avand "
             "suprafata construita desfasurata de 100.00 mp si valoarea impozabila de 110000.00 lei, situata in "
             "comuna Vale.",
             "- teren arabil intravilan, cu suprafata de 0.50 ha, incadrat in zona B rangul V",
             "- Autoturisme marca Dacia anul fab. 2015", "- Motocicleta marca Honda",
             "- autovehicule neinmatriculate: autoturism neinmatriculat cu cap.1400 cmc; autoturisme neinmatriculate "
             "cu cap.neevidentiata:2 buc.",
             "servi la: banca.", "in suma de 2 lei, a fost achitata cu chitanta nr. 77 din 10.03.2022"})
        EXPECT_TRUE(flat.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    // This is the vehicle with the exit date of 44000.
    EXPECT_FALSE(flat.contains("Autoutilitara"));
    const QStringList lines = text.split('\n');
    // Looks for a line equal to the name, not merely containing it, and takes it with the four
    // cells that follow. A missing name gives an empty list, so the comparison fails cleanly
    // instead of starting from position -1.
    auto row = [&](const QString &first) {
        const int at = lines.indexOf(first);
        return at < 0 ? QStringList() : lines.mid(at, 5);
    };
    EXPECT_EQ(row("Impozit pe cladiri"), (QStringList{"Impozit pe cladiri", "150", "0", "0", "150"}));
    EXPECT_EQ(row("Impozit pe teren intravilan"), (QStringList{"Impozit pe teren intravilan", "20", "5", "1", "26"}));
    EXPECT_EQ(row("Impozit pe teren extravilan"), (QStringList{"Impozit pe teren extravilan", "0", "0", "0", "0"}));
    EXPECT_EQ(row("Impozit pe mijloace de transport"),
              (QStringList{"Impozit pe mijloace de transport", "100", "40", "12", "152"}));
    EXPECT_EQ(row("Debit auto"), (QStringList{"Debit auto", "30", "0", "2", "32"}));
    EXPECT_EQ(row("Salubritate"), (QStringList{"Salubritate", "60", "10", "0", "70"}));
    EXPECT_EQ(row("Amenzi"), (QStringList{"Amenzi", "0", "200", "0", "200"}));
    // Rows 8 to 10 of the template: "-" in every cell.
    EXPECT_EQ(lines.count("-"), 15);
    const int total = lines.indexOf("TOTAL DE PLATA");
    ASSERT_GE(total, 0);
    // Only the grand total may stand near the label, so the blank lines among the next five are
    // filtered out first. 150 + 26 + 0 + 152 + 32 + 70 + 200 = 630.
    EXPECT_EQ(lines.mid(total + 1, 5).filter(QRegularExpression("\\S")), QStringList{"630"});
    // A bracket left in the text would be a key that was not replaced, and ".Den" a row marker
    // that was not filled in. Row markers are accepted in either case, hence the search without
    // regard to case.
    EXPECT_FALSE(flat.contains('[')) << text.toStdString();
    EXPECT_FALSE(flat.contains(".Den", Qt::CaseInsensitive));
}

TEST_F(Certificate, ALegalPersonGetsItsTemplateAndNoLand)
{
    enftest::CertificateWindow view(firma, QDate(2022, 3, 10));
    view.tt = {fee("Taxa firma", 300, 0)};
    const QString file = run(view);
    ASSERT_FALSE(file.isEmpty());
    const QString text = asText(file);
    const QString flat = text.simplified();
    // Each section keeps a line even when there is nothing to report: 0 mp built, no land, no
    // unregistered vehicles.
    for (const QString &part :
         QStringList{"persoane juridice", "FIRMA SRL", "12345678", "- 0 mp construiti, situata in comuna Vale.",
                     "- Nu detine terenuri.", "- autovehicule neinmatriculate: nu detine;"})
        EXPECT_TRUE(flat.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    const QStringList lines = text.split('\n');
    const int at = lines.indexOf("Taxa firma");
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines.mid(at, 5), (QStringList{"Taxa firma", "300", "0", "0", "300"}));
    // One line is used out of ten, so nine rows of five cells carry "-": 9 x 5 = 45.
    EXPECT_EQ(lines.count("-"), 45);
    EXPECT_FALSE(flat.contains('['));
}

TEST_F(Certificate, AChosenPropertyAndMoreLinesThanTheTemplateHolds)
{
    enftest::CertificateWindow view(ana, QDate(2022, 3, 10));
    // Twelve fees of 1 to 12 lei, two more than the template has rows for. The amounts all differ,
    // and the ten printed ones add up to 55, so a total taken from the printed rows alone could
    // not pass for 78.
    for (int i = 1; i <= 12; ++i) view.tt.append(fee(QString("Taxa %1").arg(i), i, 0));
    const QString file = run(view, [](TCFiscDet &d) { d.TipSup->setCurrentIndex(1); });
    ASSERT_FALSE(file.isEmpty());
    // Too many lines bring a warning, not a refusal: the file is still written, and the message
    // names the template, its capacity and the rows left out.
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().kind, MsgKind::Warning);
    EXPECT_EQ(boxes.last().text,
              "Certificatul are 12 randuri de sume, iar modelul CFiscal4.rtf are loc pentru 10."
              "\rRandurile 11 - 12 nu apar in document, dar sunt cuprinse in total.");
    const QString text = asText(file);
    const QString flat = text.simplified();
    // The chosen land line is the property named; the land still listed.
    EXPECT_TRUE(flat.contains(
        "- teren arabil intravilan, cu suprafata de 0.50 ha, incadrat in zona B rangul V, situata in comuna Vale."))
        << text.toStdString();
    const QStringList lines = text.split('\n');
    const int total = lines.indexOf("TOTAL DE PLATA");
    EXPECT_EQ(lines.mid(total + 1, 5).filter(QRegularExpression("\\S")), QStringList{"78"}); // 1 + ... + 12
    EXPECT_FALSE(flat.contains("Taxa 11"));
}

TEST_F(Certificate, AMissingTemplateIsNamedAndNothingOpens)
{
    // Ana is a natural person, so this is the template her certificate needs; the legal person's
    // stays in place.
    QFile::remove(core::folders().data + "/CFiscal4.rtf");
    enftest::CertificateWindow view(ana, QDate(2022, 3, 10));
    // The dialog is still filled and confirmed here. The absence shows as an empty file name, one
    // message and no document opened.
    EXPECT_TRUE(run(view).isEmpty());
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith("Fisierul \\DATA\\CFiscal4.rtf nu exista!"));
    EXPECT_TRUE(opened.opened().isEmpty());
}

TEST_F(Certificate, TheAgriculturalRegistersParcelsAsATable)
{
    const QString ra = home.file("ra");
    // The script builds the register's data in a folder of this test's own. Its exit code is
    // asserted first, with its error output, since without the data every later check would fail
    // for an unrelated reason.
    const auto made = testsupport::run(testsupport::python3(),
                                       {testsupport::sourcePath("tests/enforcement/data/make_certificate_ra.py"), ra});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // The register is looked for in the folder named by this setting, so it must be set before the
    // certificate is made.
    settings().setTypedText("CaleRA", ra);
    enftest::CertificateWindow view(ana, QDate(2022, 3, 10));
    const QString file = run(view, [](TCFiscDet &d) { d.ImpRA->setChecked(true); });
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("Certif"));
    const QString pdf = testsupport::libreOfficeConvert({file}, "pdf", home.file("lo")).value(0);
    // The -layout option keeps the cells of a table row on one text line, which the row patterns
    // need. It also splits headings that wrap, hence the second reading without it.
    const auto layout = testsupport::run("pdftotext", {"-layout", pdf, "-"});
    ASSERT_EQ(layout.exitCode, 0);
    const QString text = QString::fromUtf8(layout.out);
    // Headings wrap inside their cells: read them from the plain text.
    const auto plain = testsupport::run("pdftotext", {pdf, "-"});
    const QString flat = QString::fromUtf8(plain.out).simplified();
    for (const char *head : {"Denumire tarla", "Tarla numar", "Parcela numar", "Numar cadastral", "Bloc fizic",
                             "Categoria", "Suprafata (ha)", "Incadrare", "Terenuri in proprietate"})
        EXPECT_TRUE(flat.contains(head)) << head << "\n" << text.toStdString();
    // Vale's identification (the payment window's locality), 2022, by RAND;
    // the cells' keys are capitals, so are their values; an empty cell shows dots.
    const QRegularExpression rows[] = {
        QRegularExpression("GRADINA\\s+T1\\s+P1\\s+50001\\s+B1\\s+ARABIL\\s+0\\.25\\s"),
        QRegularExpression("LA MOARA\\s+T12\\s+P7\\s+50123\\s+B4\\s+VII\\s+1\\.2\\s"),
        QRegularExpression("PADUREA MARE\\s+T30\\s+P9\\s+\\.+\\s+B9\\s+PADURI\\s+0\\.3333\\s")};
    // The surface is followed by a whitespace match, so 0.25 cannot pass as the start of a longer
    // number such as 0.2512.
    for (const QRegularExpression &r : rows)
        EXPECT_TRUE(text.contains(r)) << r.pattern().toStdString() << "\n" << text.toStdString();
    // The last column wraps "INTRAVILAN" / "EXTRAVILAN" after nine letters.
    EXPECT_EQ(text.count("INTRAVILA"), 2);
    // Two parcels inside the village and one outside account for the three rows expected above.
    // Neither search word contains the other, so the two counts do not overlap.
    EXPECT_EQ(text.count("EXTRAVILA"), 1);
    EXPECT_FALSE(text.contains("VECHI"));
    EXPECT_FALSE(text.contains("DEALUL MIC"));
    // The vehicles go to "[AUTO]", which the shipped template does not hold.
    EXPECT_FALSE(text.contains("Dacia"));
    // A cell key still present would mean that the table was inserted without its values.
    EXPECT_FALSE(text.contains("[L1C1]"));
}

} // namespace
