// The property XML: escaping, then a small register written out and read
// back by xmllint against a schema of the file and by python3 (namespace,
// count, line ends, names, optional attributes, what is left out).
#include "admin/PropertyXml.h"
#include "admin/TANAFF.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "data/TableMaintenance.h"
#include "data/records/AutoDet.h"
#include "data/records/Gospodar.h"
#include "data/records/Pag2.h"
#include "data/records/RowIO.h"
#include "platform/ShellOpen.h"
#include "support/Files.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace admin;

namespace {

// Each value goes in as UTF-8 and must come out ready to stand between double quotes. The
// ampersand is replaced in every case, even where it already begins an entity, so "A&amp;B" gains
// a second "amp;". An escaper that spared existing entities would change the value a reader gets
// back.
TEST(PropertyXml, AttributeTextEscapedOnce)
{
    struct {
        const char *in, *out;
    } cases[] = {
        {"A&B", "A&amp;B"},
        {"A&amp;B", "A&amp;amp;B"}, // a value is text, never markup
        {"<SRL> \"NOI\" 'X'", "&lt;SRL&gt; &quot;NOI&quot; &apos;X&apos;"},
        {"Strada Mare", "Strada Mare"},
        // XML 1.0 carries no other control character: left out.
        {"A\x01"
         "B\x1f"
         "C\x7f",
         "ABC\x7f"},
        {"a\tb\r\nc", "a&#9;b&#13;&#10;c"},
    };
    // The input is streamed on failure because the cases have no names of their own.
    for (const auto &c : cases) EXPECT_EQ(XmlAttributeText(QString::fromUtf8(c.in)), c.out) << c.in;
    bool dropped = false;
    // A lone surrogate and U+FFFE are both outside the characters XML 1.0 allows, and a UTF-8
    // literal cannot hold the surrogate, so they are tested apart from the table. The flag must
    // tell the caller that something was lost, since the returned "x" alone would not.
    EXPECT_EQ(XmlAttributeText(QString(QChar(0xD800)) + "x" + QChar(0xFFFE), &dropped), "x");
    EXPECT_TRUE(dropped);
}

// Every test gets its own temporary folder with freshly made tables, so the ids and rolls of one
// test cannot meet those of another. The helpers append one row each, and BuildPropertyXml then
// reads the same folder through input().
struct Town : ::testing::Test {
    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it: members are built in the order they
    // are declared.
    QString data = dir.filePath("Data");
    void SetUp() override
    {
        QDir().mkpath(data);
        // All tables are made, also the ones a test leaves empty, so the export finds each file it
        // may open.
        for (const data::TableLayout &l : data::dataFolderTables()) data::createTable(l, data + "/" + l.fileName);
    }
    QString file(const QString &t) const { return data + "/" + t; }
    // Taxpayer 2 is the special one: a street with quotes and an ampersand, and 50 in scti. In the
    // written file that street becomes Den_art_prop and 50 becomes Proc_scu_teren, while taxpayer
    // 1, with a blank street and 0, gets PRINCIPALA and the 20 of scte.
    void taxpayer(qint64 id, const QString &rol, const QString &name, const QString &cnp, const QString &tip = "FIZICA")
    {
        records::TaxpayerRecord t;
        t.idgos = id;
        t.satul = "Deleni";
        t.rol = rol;
        t.numep = name;
        t.cnp = cnp;
        t.tip = tip;
        t.strada = id == 2 ? "Str. \"Unirii\" & Co" : "";
        t.scti = id == 2 ? 50 : 0;
        t.scte = 20;
        records::insert(file("Gospodar.dbf"), t);
    }
    // The make and the engine number default to empty, so that a plain call shows optional
    // attributes being left out. Type, serie and capacit are always set, and account for the three
    // Date_auto attributes expected of vehicle 11.
    void vehicle(qint64 id, qint64 deta, const QString &type, const QString &marca = {}, const QString &seriem = {})
    {
        records::VehicleFileRow v;
        v.idgos = id;
        v.iddeta = deta;
        v.tipauto = type;
        v.marca = marca;
        v.seriem = seriem;
        v.serie = "WVW123";
        v.capacit = 1400;
        records::insert(file("AutoDet.dbf"), v);
    }
    // Buildings differ only in owner, key and leaving date. A null date means the building has not
    // left, and the tests pass a real one to see which rows the export skips.
    void building(qint64 id, qint64 clad, QDate out = {})
    {
        records::BuildingRow b;
        b.idgos = id;
        b.idclad = clad;
        b.tipc = "R";
        b.zona = "A";
        b.rang = 4;
        b.suprafd = 85.5;
        b.destinatie = 1;
        b.anul = 1990;
        b.datain = QDate(2010, 3, 1);
        b.datadob = QDate(2010, 3, 1);
        b.dataout = out;
        records::insert(file("Pag2.dbf"), b);
    }
    // The day is fixed at 15 March 2022, so "left last year" stays true whenever the test runs.
    // The declarant's name and post are given here directly, as no dialog is involved.
    PropertyXmlInput input() const
    {
        PropertyXmlInput in;
        in.dataFolder = data;
        in.cui = "4321";
        in.county = "Bihor";
        in.locality = "Deleni";
        in.outsideZones = {"A", "B", "C", "D", "E"};
        in.insideZones = {"A", "B", "C", "D", "E", "F"};
        in.nume = "POP";
        in.prenume = "ANA";
        in.functie = "REFERENT";
        in.today = QDate(2022, 3, 15);
        return in;
    }
};

// Splitting at CR LF must leave an empty last piece and no stray CR or LF in the others, which
// proves both the line ends and the closing line break. A failed assert ends the script with a
// nonzero code. Otherwise it prints one line per item, fields parted by semicolons: kind,
// Id_Registru, owner, number of land rows, vehicle attributes, area of the first land row, share
// and address.
const char *Reader = R"(
import sys, xml.etree.ElementTree as ET
raw = open(sys.argv[1], 'rb').read()
lines = raw.split(b'\r\n')
assert lines[-1] == b'' and all(b'\n' not in l and b'\r' not in l for l in lines), 'CR LF lines'
root = ET.fromstring(raw)
ns = '{mfp:anaf:patrimoniu:v1}'
assert root.tag == ns + 'Patrimoniu', root.tag
items = [e for e in root if e.tag in (ns + 'Auto', ns + 'Teren', ns + 'Cladire')]
assert len(items) == len(list(root)), 'only items'
assert root.get('totalPlata_A') == str(len(items)), root.get('totalPlata_A')
for e in root:
    tag = e.tag[len(ns):]
    owner = e.find(ns + 'Proprietar')
    name = owner.get('denumire_firma') or owner.get('nume') + '|' + owner.get('prenume')
    print(tag, e.find(ns + 'Registru').get('Id_Registru'), name, len(e.findall(ns + 'Date_teren')),
          sorted(e.find(ns + 'Date_auto').attrib) if tag == 'Auto' else '',
          e.find(ns + 'Date_teren').get('Suprafata_totala_teren') if tag == 'Teren' else '',
          owner.get('Proc_scu_teren', ''), e.find(ns + 'Registru').get('Den_art_prop'), sep=';')
)";

// Taxpayers 1 and 2 share roll 5 but must stay separate owners. Taxpayer 3 has no code, so
// everything he owns is left out, and taxpayer 4 has a code but nothing to report.
TEST_F(Town, WrittenFileReadByOtherTools)
{
    taxpayer(1, "5", "ŢUŢUIANU ŞTEFAN VASILE", "1800101123456");
    taxpayer(2, "5", "A&B & FIUL <SRL>", "RO123", "JURIDICA");
    taxpayer(3, "7", "FARACOD", "");
    taxpayer(4, "9", "SINGUR", "2900101123456");
    vehicle(1, 11, records::vehicles::Types().first());
    vehicle(1, 12, "Farfurie zburatoare");
    vehicle(3, 13, records::vehicles::Types().first(), "DACIA", "M1");
    // Three columns of land outside and one yard inside: one Teren of four rows.
    testsupport::exec("INSERT INTO " + db::quote(file("Pag1.dbf"))
                      + " (IDGOS, L1A, L2B, L11E) VALUES (1, 2.5, 0.1234, 1)");
    // The yard is the fourth row of the same Teren. The outside areas are multiplied by 10000 on
    // the way out: 2.5 becomes 25000.00 and 0.1234 becomes 1234.00.
    testsupport::exec("INSERT INTO " + db::quote(file("Pag4.dbf")) + " (IDGOS, CCA) VALUES (1, 300)");
    // The second taxpayer of roll 5 has land of its own.
    testsupport::exec("INSERT INTO " + db::quote(file("Pag4.dbf")) + " (IDGOS, AL1B) VALUES (2, 0.05)");
    // With vehicle 13 and building 25 this gives the taxpayer without a code one item of each
    // kind, to show that his roll is still listed a single time.
    testsupport::exec("INSERT INTO " + db::quote(file("Pag4.dbf")) + " (IDGOS, AL1B) VALUES (3, 0.05)");
    building(1, 21);
    building(1, 22, QDate(1900, 1, 1));  // never left
    building(1, 23, QDate(2021, 6, 15)); // left last year: not reported
    building(4, 24, QDate(2021, 1, 1));  // an import's empty row
    building(3, 25);

    const PropertyXmlOutput out = BuildPropertyXml(input());
    // One vehicle (11), two Teren (taxpayers 1 and 2) and two buildings (21 and 22).
    EXPECT_EQ(out.itemCount, 1 + 2 + 2);
    const QString xml = dir.filePath("p.xml");
    testsupport::writeFile(xml, PropertyXmlBytes(out.lines));

    const auto lint = testsupport::run(
        "xmllint", {"--noout", "--schema", testsupport::sourcePath("tests/admin/data/patrimoniu.xsd"), xml});
    // Not fatal, so that a schema error still lets the python reader run and say more.
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();

    const auto py = testsupport::runPython(Reader, {xml});
    // Fatal, because the printed lines mean nothing once one of the script's own asserts has
    // failed.
    ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
    // Vehicles come first, then land, then buildings. A person's name is cut at the first blank,
    // so the two given names stay together in prenume, while a company's is kept whole.
    // Id_Registru is the row's key for a vehicle or building and the roll for land.
    EXPECT_EQ(QString::fromUtf8(py.out).split('\n', Qt::SkipEmptyParts),
              QStringList({"Auto;11;ŢUŢUIANU|ŞTEFAN VASILE;0;['Capacitate_cilindrica', 'Serie_sasiu_caroserie', "
                           "'Tip_mijloc_auto'];;;PRINCIPALA",
                           "Teren;5;ŢUŢUIANU|ŞTEFAN VASILE;4;;25000.00;20;PRINCIPALA",
                           "Teren;5;A&B & FIUL <SRL>;1;;500.00;50;Str. \"Unirii\" & Co",
                           "Cladire;21;ŢUŢUIANU|ŞTEFAN VASILE;0;;;;PRINCIPALA",
                           "Cladire;22;ŢUŢUIANU|ŞTEFAN VASILE;0;;;;PRINCIPALA"}));

    // Roll 7 is listed once for its vehicle, land and building; the vehicle
    // of an unknown type under its own heading.
    EXPECT_EQ(out.errors,
              QStringList({"ROL-uri fara CNP/CUI excluse din raport", "***************************************", " ",
                           "ROL : 7", " ", "Autovehicule cu tip necunoscut excluse din raport",
                           "***************************************", " ", "ROL : 5, tip : Farfurie zburatoare"}));
    // Header and footer lines as written.
    EXPECT_EQ(out.lines.value(0), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // The ninth line closes the root's start tag and carries the item count.
    EXPECT_EQ(out.lines.value(8), "totalPlata_A=\"5\">");
    EXPECT_EQ(out.lines.last(), "</Patrimoniu>");
    // The reader prints only the first land row's area, so the second row is looked for here.
    EXPECT_TRUE(out.lines.contains("Suprafata_totala_teren=\"1234.00\""));
    EXPECT_TRUE(out.lines.contains("denumire_firma=\"A&amp;B &amp; FIUL &lt;SRL&gt;\""));
}

// With no item to write, the file must still be complete and pass the schema.
TEST_F(Town, NobodyWithACode)
{
    taxpayer(1, "5", "SINGUR", "");
    taxpayer(2, "6", "ALTUL", "");
    vehicle(1, 11, records::vehicles::Types().first());
    building(2, 21);
    building(2, 22);
    const PropertyXmlOutput out = BuildPropertyXml(input());
    EXPECT_EQ(out.itemCount, 0);
    // Nine header lines, 0 to 8, and the closing tag.
    EXPECT_EQ(out.lines.size(), 10);
    EXPECT_EQ(out.lines.value(8), "totalPlata_A=\"0\">");
    // Skips the heading, the asterisks and the blank line. Roll 6 appears once although it has two
    // buildings.
    EXPECT_EQ(out.errors.mid(3), QStringList({"ROL : 5", "ROL : 6"}));
    const QString xml = dir.filePath("p.xml");
    testsupport::writeFile(xml, PropertyXmlBytes(out.lines));
    EXPECT_EQ(testsupport::run("xmllint",
                               {"--noout", "--schema", testsupport::sourcePath("tests/admin/data/patrimoniu.xsd"), xml})
                  .exitCode,
              0);
}

// The characters are dropped from the values and the file stays valid, but the roll is reported so
// that someone can correct the record. Roll 6 has clean values and must not be listed.
TEST_F(Town, ControlCharactersAreLeftOutAndTheTaxpayerListed)
{
    taxpayer(1, "5", QString::fromUtf8("POP\x01 ION\x1f"), "1800101123456");
    taxpayer(2, "6", "ALTUL", "RO1", "JURIDICA");
    building(1, 21);
    building(2, 22);
    const PropertyXmlOutput out = BuildPropertyXml(input());
    const QString xml = dir.filePath("p.xml");
    testsupport::writeFile(xml, PropertyXmlBytes(out.lines));
    const auto lint = testsupport::run(
        "xmllint", {"--noout", "--schema", testsupport::sourcePath("tests/admin/data/patrimoniu.xsd"), xml});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
    EXPECT_TRUE(out.lines.contains("nume=\"POP\""));
    EXPECT_TRUE(out.lines.contains("prenume=\"ION\""));
    // The three lines before this section are skipped.
    EXPECT_EQ(out.errors.mid(3), QStringList({" ", "ROL-uri cu caractere de control scoase din valori",
                                              "***************************************", " ", "ROL : 5"}));
}

// The attribute is written empty instead of being left out, and a one-word name is not reported as
// an error.
TEST_F(Town, OneWordNameHasAnEmptyFirstName)
{
    taxpayer(1, "5", "SINGUR", "1");
    building(1, 21);
    const PropertyXmlOutput out = BuildPropertyXml(input());
    EXPECT_TRUE(out.lines.contains("nume=\"SINGUR\""));
    EXPECT_TRUE(out.lines.contains("prenume=\"\""));
    EXPECT_FALSE(out.hasErrors());
}

} // namespace

// The dialog over the process's data folder and settings.

namespace {

TEST_F(Town, DialogAsksTheDeclarantAndSaves)
{
    taxpayer(1, "5", "POP ION", "1800101123456");
    taxpayer(3, "7", "FARACOD", "");
    building(1, 21);
    building(3, 22);
    testsupport::ScratchHome home;
    // The folders and settings belong to the whole process, so the old values are kept here and
    // put back at the end.
    const core::Folders saved = core::folders();
    core::folders().data = data;
    core::folders().program = home.path();
    core::folders().temp = home.file("Temp");
    QDir().mkpath(home.file("Temp"));
    core::AdminSettings &s = core::AdminSettings::instance();
    const QString cui = s.text("CUILab");
    MessageBoxRecorder boxes;
    platform::OpenRecorder opened;
    ProblemRecorder problems;

    // Without the town hall's code nothing is asked.
    s.setText("CUILab", "");
    // Execute returns at once after a single box, so no timer is needed to close the dialog.
    admin::TANAFF().Execute();
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().text, "Nu ati trecut CUI-ul la Administrare!");

    s.setText("CUILab", "4321");
    // Stored before the dialog is made, so the surname field must already show it.
    core::Settings::WriteSetting("VAR", "NUMED", "POP");
    admin::TANAFF dialog;
    const QString target = dir.filePath("out.xml");
    // Stands in for the file dialog, which would wait for a user.
    dialog.SaveFileChooser = [&](QWidget *) { return target; };
    // Queued before Execute, which blocks while the dialog is open; the steps run from its event
    // loop. The first click is refused and leaves the dialog open, the second completes it and
    // lets Execute return.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dialog.NumeD->text(), "POP");
        dialog.FunctieD->setText("  referent   fiscal ");
        dialog.MemoBut->click(); // the first name is missing
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(problems.calls().size(), 1);
        EXPECT_EQ(problems.calls().last().text, "Lipseste Prenumele declarantului!");
        dialog.PrenumeD->setText("ana");
        dialog.MemoBut->click();
    });
    dialog.Execute();
    EXPECT_TRUE(dialog.Confirmed);
    // Outer blanks are cut, inner runs become one blank and letters are made capitals, in the
    // stored settings as well as in the XML.
    EXPECT_EQ(core::Settings::ReadSetting("VAR", "FUNCTIED"), "REFERENT FISCAL");
    EXPECT_EQ(core::Settings::ReadSetting("VAR", "PRENUMED"), "ANA");
    EXPECT_TRUE(testsupport::readFile(target).contains("functie_declar=\"REFERENT FISCAL\"\r\n"));
    EXPECT_EQ(boxes.last().text, "\rSalvarea fisierului XML s-a facut cu succes!");
    // The one file opened is the list of problems, naming the taxpayer without a code.
    ASSERT_EQ(opened.opened().size(), 1);
    EXPECT_TRUE(testsupport::readFile(opened.opened().first()).contains("ROL : 7\r\n"));
    s.setText("CUILab", cui);
    core::folders() = saved;
}

} // namespace
