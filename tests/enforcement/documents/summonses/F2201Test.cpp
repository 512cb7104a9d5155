// The F2201 file worked by hand: one element per code and type with the
// dossier's number and that dossier's own date, annulled and out-of-period
// summonses left out, both ends of the period in; checked against our
// schema by xmllint and read back by python3's minidom for the attribute
// order; a folder that cannot be written leaves an earlier file whole.
#include "../../EnforcementFixture.h"
#include "core/AppState.h"
#include "data/records/RowIO.h"
#include "data/records/Somatii.h"
#include "enforcement/documents/summonses/F2201.h"
#include "platform/ShellOpen.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <unistd.h>

namespace {

namespace doc = enforcement::documents;

// Fixture behind the cases below. Its ten summonses stand for three codes, and each has a feature
// that decides whether it is picked: the highest number, a repeated number, an annulment, the
// type, or a date on or just outside the edge of the period 01.02.2022 to 31.03.2022.
class F2201 : public enftest::EnforcementFixture {
protected:
    // Serves as summons id, taxpayer id and roll at once. SetUp uses 1 to 10, so the first summons
    // a test adds is roll 11, which the list of left-out taxpayers is checked against.
    qint64 next = 1;
    // Every call makes a new taxpayer id, even for a code already used. Summonses that end up in
    // one element are therefore brought together by code and type, not by taxpayer.
    void summons(const QString &cnp, const QString &tip, qint64 nr, const QDate &date, const QString &annulled = "NU",
                 const QString &name = {})
    {
        records::SummonsRow r;
        r.id = next++;
        r.taxpayerId = r.id;
        r.number = nr;
        r.date = date;
        r.annulled = annulled;
        r.personalCode = cnp;
        r.personType = tip;
        // With no name given the code becomes part of the name; an empty code gives "Nume " with a
        // trailing blank.
        r.name = name.isEmpty() ? "Nume " + cnp : name;
        r.roll = QString::number(r.id);
        records::insert(core::dataFile<records::SummonsRow>(), r);
    }
    void SetUp() override
    {
        // Comes out as Cui_primarie in the root element.
        settings().setText("CUILab", "4567890");
        // Numbers 4, 9 and 7 share this code and type. 9 wins as the highest although its date is
        // the earliest of the three, so a pick by latest date would fail the test.
        summons("1800101123450", "FIZICA", 4, QDate(2022, 3, 10));
        summons("1800101123450", "FIZICA", 9, QDate(2022, 3, 5)); // the dossier: its own date
        summons("1800101123450", "FIZICA", 7, QDate(2022, 3, 20));
        summons("2900202123455", "FIZICA", 5, QDate(2022, 2, 1));        // first day of the period
        summons("2900202123455", "FIZICA", 5, QDate(2022, 2, 3));        // same number: the later date
        // Has a higher number than the 5 expected for this code, so it would take over the element
        // if annulled summonses were counted.
        summons("2900202123455", "FIZICA", 12, QDate(2022, 3, 1), "DA"); // annulled
        summons("12345674", "JURIDICA", 11, QDate(2022, 3, 31));         // last day of the period
        // Same code as the JURIDICA summonses but another type, so it must give an element of its
        // own with dossier 2.
        summons("12345674", "FIZICA", 2, QDate(2022, 2, 15));
        // Numbers 30 and 31 both exceed the expected 11. If either edge of the period slipped by
        // one day, the dossier of 12345674 would change.
        summons("12345674", "JURIDICA", 30, QDate(2022, 1, 31)); // the day before
        summons("12345674", "JURIDICA", 31, QDate(2022, 4, 1));  // the day after
    }
    // A fixed creation time keeps Req_id and Data_creare_mesaj the same on every run.
    static QDateTime noon() { return QDateTime(QDate(2022, 3, 10), QTime(12, 0)); }
};

TEST_F(F2201, OneElementPerCodeAndTypeWithTheDossiersOwnDate)
{
    const QVector<doc::F2201Person> p = doc::F2201Persons(QDate(2022, 2, 1), QDate(2022, 3, 31));
    QStringList got;
    for (const doc::F2201Person &x : p)
        got << x.cif + "|" + x.personType + "|" + QString::number(x.dossier) + "|"
                   + x.dossierDate.toString("dd.MM.yyyy");
    // The order is checked too: the dossiers come as 2, 5, 9, 11, and the company code appears
    // twice because its two types are kept apart.
    EXPECT_EQ(got, (QStringList{"12345674|FIZICA|2|15.02.2022", "2900202123455|FIZICA|5|03.02.2022",
                                "1800101123450|FIZICA|9|05.03.2022", "12345674|JURIDICA|11|31.03.2022"}));
    EXPECT_TRUE(doc::F2201Persons(QDate(2022, 5, 1), QDate(2022, 5, 31)).isEmpty());
}

TEST_F(F2201, TheRequestIdCountsTenMillionthsOfADayPastTheYear)
{
    // 10.03.2022 is day 44630; (44630 - 2022 + 0.5) x 10^7.
    EXPECT_EQ(doc::F2201RequestId(noon()), "426085000000");
    // 06:00 is a quarter of a day: (44630 - 2022 + 0.25) x 10^7 = 426082500000, which is
    // 2500000000 less than at noon.
    EXPECT_EQ(doc::F2201RequestId(QDateTime(QDate(2022, 3, 10), QTime(6, 0))), "426082500000");
}

TEST_F(F2201, TheFileMatchesTheSchemaAndKeepsTheAttributeOrder)
{
    const QString folder = home.file("xml");
    QDir().mkpath(folder);
    // The folder comes through a callback, so the test can answer in place of the user and see
    // whether the question was put at all.
    ASSERT_TRUE(doc::MakeF2201Xml(
        QDate(2022, 2, 1), QDate(2022, 3, 31), [&] { return folder; }, noon()));
    EXPECT_EQ(boxes.last().heading, "ANAF F2201");
    EXPECT_EQ(boxes.last().text, "\rXML a fost creat!\rIncarcati-l in DuckIntegrator!");
    const QString file = folder + "/F2201.xml";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<F2201 ")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\n  <persoane ")) << "indented";

    // xmllint exits with 0 only when the file is well formed and valid against the schema, so the
    // exit code is the whole check; its error text is shown on failure.
    const auto lint = testsupport::run(
        "xmllint", {"--noout", "--schema", testsupport::sourcePath("tests/enforcement/data/F2201_1.xsd"), file});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();

    // Attribute order means nothing to a schema, so xmllint would accept any order. The script
    // prints the attributes in the sequence in which they were parsed, the root's first and then
    // one line per persoane element.
    const auto py = testsupport::runPython(R"(
import sys
from xml.dom import minidom
d = minidom.parse(sys.argv[1]).documentElement
print(d.tagName)
for k, v in d.attributes.items(): print(k + "=" + v)
for p in d.getElementsByTagName("persoane"):
    print(",".join(k + "=" + v for k, v in p.attributes.items()))
)",
                                           {file});
    // Stops here if the script failed, since the comparison of its output would then only hide the
    // real error.
    ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
    const QStringList lines = QString::fromUtf8(py.out).split('\n', Qt::SkipEmptyParts);
    // The schema location holds the absolute path of the chosen folder, so the expected text has
    // to be built from it.
    const QString abs = QDir(folder).absolutePath();
    // Beyond the order this pins the values: 10.03.2022 12:00 is written as 202203101200, and
    // venituri_fara_sume is 1 for the JURIDICA element and 0 for the three FIZICA ones, including
    // the one with the same code.
    EXPECT_EQ(
        lines,
        (QStringList{
            "F2201", "xmlns=mfp:anaf:dgti:primarii:formulare:v1", "xmlns:xsi=http://www.w3.org/2001/XMLSchema-instance",
            "xsi:schemaLocation=mfp:anaf:dgti:primarii:formulare:v1 file:" + abs + "/F2201_1.xsd",
            "Req_id=426085000000", "Cui_primarie=4567890", "Data_creare_mesaj=202203101200",
            "cif=12345674,motiv=1,nr_dosar=2,data_dosar=15.02.2022,banci=1,venituri_cu_sume=0,venituri_fara_sume=0,bunuri=1",
            "cif=2900202123455,motiv=1,nr_dosar=5,data_dosar=03.02.2022,banci=1,venituri_cu_sume=0,venituri_fara_sume=0,bunuri=1",
            "cif=1800101123450,motiv=1,nr_dosar=9,data_dosar=05.03.2022,banci=1,venituri_cu_sume=0,venituri_fara_sume=0,bunuri=1",
            "cif=12345674,motiv=1,nr_dosar=11,data_dosar=31.03.2022,banci=1,venituri_cu_sume=0,venituri_fara_sume=1,bunuri=1"}));
}

// Adds four summonses inside the period with unusable codes. The file must still be made from the
// good ones, while the four are counted in a warning and listed in a text that is opened.
TEST_F(F2201, TaxpayersWithoutAValidCodeAreLeftOutAndListed)
{
    summons("", "FIZICA", 20, QDate(2022, 3, 2), "NU", "ŢURCANU ŞTEFAN"); // read in the editor with its letters
    // The two empty codes must not be merged into one person: both are expected in the count of 4
    // and as separate lines of the list.
    summons("", "FIZICA", 21, QDate(2022, 3, 3));                         // another taxpayer without a code
    // The first twelve digits are those of 1800101123450, which is accepted with 0 at the end, so
    // only the last digit can be the cause of the refusal.
    summons("1800101123456", "FIZICA", 22, QDate(2022, 3, 4));            // a wrong check digit
    summons("12AB", "JURIDICA", 23, QDate(2022, 3, 5));
    const QString folder = home.file("xml");
    QDir().mkpath(folder);
    platform::OpenRecorder opened;
    ASSERT_TRUE(doc::MakeF2201Xml(
        QDate(2022, 2, 1), QDate(2022, 3, 31), [&] { return folder; }, noon()));
    // The warning comes first, ahead of one more box, so it is read by index and not with last().
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.calls()[0].heading, "ANAF F2201");
    EXPECT_EQ(boxes.calls()[0].kind, MsgKind::Warning);
    EXPECT_EQ(boxes.calls()[0].text,
              "\rContribuabili somati fara CNP/CUI valid: 4.\rAu fost lasati in afara "
              "fisierului\r(lista lor se deschide alaturi).");
    // Only the list is opened, not the XML file.
    ASSERT_EQ(opened.opened().size(), 1);
    QFile list(opened.opened()[0]);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // The first three lines are skipped and not checked. The empty string at the end comes from
    // the CRLF that closes the last line, and the name "Nume " is shown without its trailing
    // blank.
    EXPECT_EQ(
        QString::fromUtf8(list.readAll()).split("\r\n").mid(3),
        (QStringList{"ROL 11 - ŢURCANU ŞTEFAN, cod \"\"", "ROL 12 - Nume, cod \"\"",
                     "ROL 13 - Nume 1800101123456, cod \"1800101123456\"", "ROL 14 - Nume 12AB, cod \"12AB\"", ""}));

    QFile f(folder + "/F2201.xml");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The four elements of the fixture's own summonses, unchanged by the additions.
    EXPECT_EQ(bytes.count("<persoane "), 4);
    EXPECT_FALSE(bytes.contains("cif=\"\"")) << bytes.toStdString();
    const auto lint =
        testsupport::run("xmllint", {"--noout", "--schema",
                                     testsupport::sourcePath("tests/enforcement/data/F2201_1.xsd"), f.fileName()});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();

    // A period whose every summoned taxpayer lacks a code writes nothing.
    EXPECT_FALSE(doc::MakeF2201Xml(
        QDate(2022, 3, 2), QDate(2022, 3, 4), [&] { return folder; }, noon()));
    // From 2 to 4 March only dossiers 20, 21 and 22 fall in the period. The fixture has none
    // there, and number 23 with its bad code is dated the 5th, so no valid person is left.
    EXPECT_EQ(boxes.last().kind, MsgKind::Warning);
    EXPECT_EQ(boxes.last().text,
              "\rNiciun contribuabil somat in perioada aleasa\rnu are CNP/CUI valid: fisierul nu "
              "se face\r(lista lor se deschide alaturi).");
}

// Both ways of ending early return false but differ in what the user sees: an empty period is told
// in a box, a cancelled folder choice is silent.
TEST_F(F2201, AnEmptyPeriodOrACancelledFolderWritesNothing)
{
    bool asked = false;
    EXPECT_FALSE(doc::MakeF2201Xml(
        QDate(2022, 5, 1), QDate(2022, 5, 31),
        [&] {
            asked = true;
            return QString();
        },
        noon()));
    // The period is examined before the folder is asked for, so nobody picks a folder for a file
    // that will not be made.
    EXPECT_FALSE(asked);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "F.2201");
    EXPECT_EQ(boxes.last().text, "\rNu aveti nicio somatie in perioada aleasa!");
    EXPECT_FALSE(doc::MakeF2201Xml(
        QDate(2022, 2, 1), QDate(2022, 3, 31),
        [&] {
            asked = true;
            // An empty path from the callback means the choice was cancelled.
            return QString();
        },
        noon()));
    EXPECT_TRUE(asked);
    // Still the one box from the empty period, so cancelling added none.
    EXPECT_EQ(boxes.calls().size(), 1);
}

TEST_F(F2201, AFolderThatCannotBeWrittenIsToldAndKeepsTheEarlierFile)
{
    // A folder whose F2201.xml cannot be replaced: the earlier file is a
    // folder here, so that the test holds for any user.
    const QString folder = home.file("held");
    QDir().mkpath(folder + "/F2201.xml");
    // A file inside makes the folder non-empty, so it can be neither replaced by a file nor
    // removed as an empty folder.
    QFile earlier(folder + "/F2201.xml/earlier.txt");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    EXPECT_FALSE(doc::MakeF2201Xml(
        QDate(2022, 2, 1), QDate(2022, 3, 31), [&] { return folder; }, noon()));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);
    // Only the start of the message is fixed here; whatever follows the folder name is left open.
    EXPECT_TRUE(boxes.last().text.startsWith("Fisierul F2201.xml nu a putut fi scris in folderul\r" + folder));
    EXPECT_TRUE(QFileInfo(folder + "/F2201.xml").isDir());
    // The single entry shows that a failed attempt leaves no partial or temporary file beside the
    // earlier one.
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"F2201.xml"});

    // A folder that is gone.
    EXPECT_FALSE(doc::MakeF2201Xml(
        QDate(2022, 2, 1), QDate(2022, 3, 31), [&] { return home.file("gone"); }, noon()));
    EXPECT_EQ(boxes.calls().size(), 2);
    // A missing folder is reported as an error and not created on the way.
    EXPECT_FALSE(QFile::exists(home.file("gone")));

    // Unwritable by permissions, where the user is not the superuser.
    if (::geteuid() != 0) {
        // The superuser is not held back by permission bits, so for that user the writing would
        // succeed and the check would fail.
        const QString ro = home.file("ro");
        QDir().mkpath(ro);
        QFile old(ro + "/F2201.xml");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // Read and execute without write lets the folder be entered but no entry be added or
        // replaced. The old file itself stays writable, so writing straight over it would destroy
        // it and be caught below.
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(doc::MakeF2201Xml(
            QDate(2022, 2, 1), QDate(2022, 3, 31), [&] { return ro; }, noon()));
        // Gives the write permission back, because entries of a folder without it cannot be
        // deleted.
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old");
    }
}

} // namespace
