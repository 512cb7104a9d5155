// Vehicle files: the type and capacity checks and the dates of
// TDetaliiAutoF, a file added, taken out, put back and deleted (with its
// log line), the read-only list of the payment window, and the two minutes
// read back as text by LibreOffice.
#include "../RegisterFixture.h"
#include "core/AppState.h"
#include "core/EditableTemplates.h"
#include "core/MainActions.h"
#include "core/Settings.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "core/ui/FormHelpers.h"
#include "platform/ShellOpen.h"
#include "register/RegisterActions.h"
#include "register/vehicles/TDetAutoF.h"
#include "register/vehicles/TDetaliiAutoF.h"
#include "register/vehicles/VehicleFileStore.h"
#include "support/Files.h"
#include "support/LibreOfficeCache.h"
#include "widgets/NumericF.h"
#include <QCheckBox>
#include <QComboBox>
#include "widgets/DateEdit.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

using namespace reg;

namespace {

// Exercises the edit dialog TDetaliiAutoF and the list window TDetAutoF on one taxpayer. The
// checks fill the dialog and read its first complaint through problem(); the longer tests queue a
// zero timer that works the dialog while AddAutoClick or EditAutoClick waits for it, then compare
// the stored row through rows(). Both windows are shared instances, so their state carries over
// until Prepare or Open sets it anew.
class VehicleFiles : public regtest::RegisterFixture {
protected:
    void SetUp() override
    {
        idgos = addTaxpayer("POPESCU ION", "12", "BIRLOVA");
        // Registers the handlers that MainActions runs by name; the payment window test depends on
        // one of them.
        reg::installRegisterActions(core::MainActions::instance());
    }
    // Presses the save button and returns the first complaint as "control: text", or an empty
    // string when the checks pass. The recorder lives for this one call, so complaints do not add
    // up between cases.
    static QString problem(TDetaliiAutoF &d)
    {
        ProblemRecorder problems;
        d.MemoButClick();
        if (problems.calls().isEmpty()) return {};
        return problems.calls()[0].control->objectName() + ": " + problems.calls()[0].text;
    }
    // The columns a removal touches together with the basic ones, ordered by IDDETA. Dates are
    // stored as day numbers, where 44562 is 01.01.2022 and 0 means no date.
    QStringList rows() const
    {
        return dump("AutoDet.dbf",
                    "IDDETA, NRDOS, TIPAUTO, MARCA, COMBUS, ANULF, CAPACIT, DATAIN, DATAOUT, "
                    "DATAINSTR, ACTV, CERTRAD, CERTRADD, NUMENOU, PVOUTNR",
                    "", "IDDETA");
    }
    qint64 idgos = 0;
};

// The type must agree with the engine capacity or weight typed in. The cases stand on both sides
// of each limit: 1600 fits type 1 and 1601 does not, while type 14 ends at 69 and type 13 begins
// at 70.
TEST_F(VehicleFiles, TypeAgainstCapacity)
{
    struct Case {
        int type;
        const char *capacity;
        bool ok;
    };
    const Case cases[] = {{1, "1600", true},   {1, "1601", false}, {2, "1600", false}, {2, "2000", true},
                          {3, "2001", true},   {4, "3001", false}, {5, "3000", false}, {5, "3001", true},
                          {14, "70", false},   {14, "69", true},   {13, "69", false},  {13, "70", true},
                          {56, "1601", false}, {57, "100", true},  {58, "9000", true}, {59, "1", true},
                          {60, "3000", false}, {60, "3001", true}, {6, "99999", true}};
    TDetaliiAutoF &d = TDetaliiAutoF::instance();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.capacity);
        // Resets the shared dialog, so that neither fields nor the accepted state of the previous
        // case remain.
        d.Prepare();
        d.BeforeShow("Adauga Auto");
        // The types in the table count from 1, the list items from 0.
        d.TipAutoE->setCurrentIndex(c.type - 1);
        d.CapacitE->setText(c.capacity);
        EXPECT_EQ(problem(d), c.ok ? QString() : QString("TipAutoE: Tip Auto incorect!"));
        EXPECT_EQ(d.accepted(), c.ok);
    }
    d.Prepare();
    // No type chosen is a complaint of its own, different from a type that does not fit.
    d.TipAutoE->setCurrentIndex(-1);
    EXPECT_EQ(problem(d), "TipAutoE: Nu ati ales Tip Auto!");
}

// Taking in and acquisition may not lie after today, nor acquisition after taking in. A removal
// must fall between taking in and today, and the transfer paper may not be older than taking in.
TEST_F(VehicleFiles, DatesAreCheckedAgainstTodayAndTheTakingIn)
{
    // Today is 10.03.2022.
    struct Case {
        QDate in, dob, out, instr;
        bool removal;
        const char *problem;
    };
    const QDate t(2022, 3, 10);
    // Each refused row breaks one rule. In the fourth, for instance, the car came in five days ago
    // and left six days ago, so DataOut is at fault.
    const Case cases[] = {
        {t.addDays(1), t, t, t, false, "DataIn: Data incorecta!"},
        {t, t.addDays(1), t, t, false, "DataDob: Data incorecta!"},
        {t.addDays(-5), t.addDays(-4), t, t, false, "DataDob: Data incorecta!"},
        {t.addDays(-5), t.addDays(-9), t.addDays(-6), t, true, "DataOut: Data incorecta!"},
        {t.addDays(-5), t.addDays(-9), t.addDays(1), t, true, "DataOut: Data incorecta!"},
        {t.addDays(-5), t.addDays(-9), t, t.addDays(-6), true, "DataInstr: Data incorecta!"},
        {t.addDays(-5), t.addDays(-9), t.addDays(-6), t, false, ""}, // removal dates unchecked when not ticked
        {t.addDays(-5), t.addDays(-9), t, t, true, ""},
    };
    TDetaliiAutoF &d = TDetaliiAutoF::instance();
    for (const Case &c : cases) {
        // Prepare also leaves a type and capacity that pass their checks, so a complaint here can
        // come from the dates alone.
        d.Prepare();
        d.PVOutC->setChecked(c.removal);
        d.DataIn->setDate(c.in);
        d.DataDob->setDate(c.dob);
        d.DataOut->setDate(c.out);
        d.DataInstr->setDate(c.instr);
        EXPECT_EQ(problem(d), c.problem);
    }
}

// Takes one file through its whole life and compares the stored row after each step.
TEST_F(VehicleFiles, AddedTakenOutPutBackAndDeleted)
{
    // The new file takes this number, which then appears as IDDETA=7.
    core::Settings::SetCounterValue("SERVER", "IDDETA", "7");
    TDetAutoF &w = TDetAutoF::instance();
    // The last argument is the taxpayer's ROL; it comes back in the log line of the deletion.
    w.Open(QString::number(idgos), true, "12");
    EXPECT_TRUE(w.AddAuto->isEnabled());
    // The list is empty, so there is nothing to edit or print yet.
    EXPECT_FALSE(w.EditAuto->isEnabled());
    EXPECT_FALSE(w.ListPVD->isEnabled());

    QTimer::singleShot(0, [] {
        TDetaliiAutoF &d = TDetaliiAutoF::instance();
        // Text is trimmed, inner blanks are reduced to one and letters are raised, so this is
        // stored as "D 12".
        d.NrDosE->setText("  d   12 ");
        d.TipAutoE->setCurrentIndex(1); // 1601 - 2000
        d.CapacitE->setText("1998");
        d.MarcaE->setEditText("dacia");
        d.AnulF->setText("2015");
        d.DataIn->setDate(QDate(2022, 1, 1));
        d.DataDob->setDate(QDate(2021, 12, 20));
        d.PVInNr->setText("31");
        d.MemoBut->click();
    });
    w.AddAutoClick();
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0],
              "IDDETA=7|NRDOS=D 12|TIPAUTO=Autoturism cu capacitate intre 1601 si 2000 cmc|MARCA=DACIA|"
              "COMBUS=-|ANULF=2015|CAPACIT=1998|DATAIN=44562|DATAOUT=0|DATAINSTR=0|ACTV=|CERTRAD=|"
              "CERTRADD=0|NUMENOU=|PVOUTNR=0");
    EXPECT_EQ(w.files().size(), 1);
    EXPECT_TRUE(w.EditAuto->isEnabled());
    EXPECT_TRUE(w.ListPVD->isEnabled());
    // The removal minutes stay unavailable until the file has a removal date.
    EXPECT_FALSE(w.ListPVV->isEnabled());
    EXPECT_EQ(w.detail("DataOutS2"), "-");
    EXPECT_EQ(w.detail("DataInS2"), "01.01.2022");

    // Taken out of the register.
    QTimer::singleShot(0, [] {
        TDetaliiAutoF &d = TDetaliiAutoF::instance();
        EXPECT_EQ(d.NrDosE->text(), "D 12");
        EXPECT_FALSE(d.PVOutC->isChecked());
        d.PVOutC->setChecked(true);
        d.PVOutNr->setText("40");
        // The removal lies after the taking in of 01.01.2022 and before today, as the date checks
        // require. It is stored as 44562 + 59 = 44621.
        d.DataOut->setDate(QDate(2022, 3, 1));
        d.DataInstr->setDate(QDate(2022, 2, 25));
        d.ActV->setEditText("contract   vanzare");
        d.CertRad->setText("R1");
        d.CertRadD->setDate(QDate(2022, 3, 2));
        d.NumeNou->setText("ionescu dan");
        d.MemoBut->click();
    });
    w.EditAutoClick();
    EXPECT_EQ(rows()[0],
              "IDDETA=7|NRDOS=D 12|TIPAUTO=Autoturism cu capacitate intre 1601 si 2000 cmc|MARCA=DACIA|"
              "COMBUS=-|ANULF=2015|CAPACIT=1998|DATAIN=44562|DATAOUT=44621|DATAINSTR=44617|"
              "ACTV=CONTRACT VANZARE|CERTRAD=R1|CERTRADD=44622|NUMENOU=IONESCU DAN|PVOUTNR=40");
    EXPECT_TRUE(w.ListPVV->isEnabled());
    EXPECT_EQ(w.detail("DataOutS2"), "01.03.2022");

    // Put back: every removal column cleared.
    QTimer::singleShot(0, [] {
        TDetaliiAutoF &d = TDetaliiAutoF::instance();
        EXPECT_TRUE(d.PVOutC->isChecked());
        EXPECT_EQ(d.NumeNou->text(), "IONESCU DAN");
        // The dates and texts of the removal are left in the dialog untouched; unticking the box
        // must be enough for the save to clear their columns.
        d.PVOutC->setChecked(false);
        d.PVOutNr->clear();
        d.MemoBut->click();
    });
    w.EditAutoClick();
    EXPECT_TRUE(rows()[0].endsWith("|DATAOUT=0|DATAINSTR=0|ACTV=|CERTRAD=|CERTRADD=0|NUMENOU=|PVOUTNR=0"))
        << rows()[0].toStdString();
    EXPECT_FALSE(w.ListPVV->isEnabled());

    // Deleted, with its log line.
    MessageBoxRecorder boxes(mrDa);
    w.DelAutoClick();
    EXPECT_EQ(boxes.last().text, "\rDoriti sa stergeti Auto selectat in tabel?");
    EXPECT_TRUE(rows().isEmpty());
    const QStringList log = dump("Log.dbf", "ROL, ACTIUNE", "", "");
    // Keeps last() below from being called on an empty list.
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last(), "ROL=12|ACTIUNE=Stergere Auto Dosar nr.D 12");
}

// Opened through the main action, the window allows printing but no change. The two rows also test
// the order: A2 has the higher id but no removal date, so it comes before A1.
TEST_F(VehicleFiles, PaymentWindowSeesTheFilesReadOnly)
{
    exec("INSERT INTO " + path("AutoDet.dbf") + " (IDGOS, IDDETA, NrDos, TipAuto, DataIn, DataOut) VALUES ("
         + QString::number(idgos) + ", 3, \"A1\", \"Tractor\", 44562, 44600)");
    exec("INSERT INTO " + path("AutoDet.dbf") + " (IDGOS, IDDETA, NrDos, TipAuto, DataIn, DataOut) VALUES ("
         + QString::number(idgos) + ", 4, \"A2\", \"Nu mai exista\", 44500, 0)");
    TDetAutoF &w = TDetAutoF::instance();
    // The action opens the window and waits, so the checks are queued beforehand and reject() lets
    // run() return.
    QTimer::singleShot(0, [&w] {
        // Files still in the register first.
        EXPECT_EQ(w.files().size(), 2);
        EXPECT_EQ(w.files()[0].nrdos, "A2");
        EXPECT_FALSE(w.AddAuto->isEnabled());
        EXPECT_FALSE(w.EditAuto->isEnabled());
        EXPECT_FALSE(w.DelAuto->isEnabled());
        EXPECT_TRUE(w.ListPVD->isEnabled());
        w.DetGridDblClick(); // does nothing
        w.reject();
    });
    core::MainActionContext c;
    c.handler = "DetAutoShowVehicles";
    c.argument = QString::number(idgos);
    core::MainActions::instance().run(c);

    // A stored type no longer listed loads with none chosen, and is asked for.
    TDetaliiAutoF &d = TDetaliiAutoF::instance();
    d.Prepare();
    // The window may have dropped its list on closing; then the files are read from the store.
    // Either way the first is A2, whose type is not in the list.
    d.Load(w.files().isEmpty() ? VehicleFileStore::files(idgos)[0] : w.files()[0]);
    EXPECT_EQ(d.TipAutoE->currentIndex(), -1);
    EXPECT_EQ(problem(d), "TipAutoE: Nu ati ales Tip Auto!");
}

// Gives each field a recognisable value, prints both minutes and searches their text for these
// values.
TEST_F(VehicleFiles, MinutesHoldTheFileAndNoPlaceholderIsLeft)
{
    // The templates are built into the program; they must be registered before they can be
    // extracted to the data folder.
    core::EditableTemplates::registerResources();
    core::EditableTemplates::ExtractMissingTemplates(core::folders().data);
    settings().setText("PrimariaLab", "PRIMARIA BIRLOVA");
    exec("INSERT INTO " + path("AutoDet.dbf") + " (IDGOS, IDDETA, NrDos, TipAuto, Marca, Combus, AnulF, Capacit, "
         "Serie, SerieM, DataIn, DataOut, PVInNr, PVOutNr, DataDob, ActD, NrActD, DataInstr, ActV, NrActV, CertRad, "
         "CertRadD, NumeNou, JudNou, LocNou, AdrNou) VALUES (" + QString::number(idgos) + ", 9, \"D77\", \"Tractor\", "
         "\"FIAT\", \"DIESEL\", 1999, 4500, \"SER123\", \"MOT456\", 44562, 44621, 31, 40, 44550, \"FACTURA\", \"F9\", "
         "44617, \"CONTRACT\", \"C5\", \"R1\", 44622, \"IONESCU DAN\", \"ARAD\", \"LIPOVA\", \"STR MARE 3\")");
    // Records the files that would be opened, so no outside program starts.
    platform::OpenRecorder opened;
    TDetAutoF &w = TDetAutoF::instance();
    w.Open(QString::number(idgos), true, "12");
    w.ListPVDClick();
    // Read straight after its click, because the next minutes replace it.
    const QString in = w.lastMinutes();
    w.ListPVVClick();
    const QString out = w.lastMinutes();
    ASSERT_EQ(opened.opened(), QStringList({in, out}));
    EXPECT_TRUE(w.ListPVD->isEnabled());

    QTemporaryDir dir;
    const QStringList txt = testsupport::convertOnce({in, out}, "txt:Text", dir.filePath("txt"));
    ASSERT_EQ(txt.size(), 2);
    const QString a = QString::fromUtf8(testsupport::readFile(txt[0])),
                  b = QString::fromUtf8(testsupport::readFile(txt[1]));
    for (const QString &t : {a, b}) {
        // A placeholder is a name in capitals within square brackets; one that is left means a
        // field was not filled in.
        EXPECT_FALSE(t.contains(QRegularExpression("\\[[A-Z]+\\]"))) << t.toStdString();
        // Values common to both minutes. The acquisition date was stored as 44550 and must be
        // printed as 20.12.2021.
        for (const char *v : {"PRIMARIA BIRLOVA", "POPESCU ION", "FIAT", "DIESEL", "SER123", "MOT456", "1999", "4500",
                              "D77", "20.12.2021"})
            EXPECT_TRUE(t.contains(QLatin1String(v))) << v << "\n" << t.toStdString();
    }
    // What the taking-in minutes show besides: their date and number and the acquisition paper.
    for (const char *v : {"01.01.2022", "31", "FACTURA", "F9"}) EXPECT_TRUE(a.contains(QLatin1String(v))) << v;
    // What the removal minutes show besides: dates, transfer paper, certificate and the new owner
    // with his address.
    for (const char *v : {"01.03.2022", "40", "25.02.2022", "CONTRACT", "C5", "R1", "02.03.2022", "IONESCU DAN", "ARAD",
                          "LIPOVA", "STR MARE 3"})
        EXPECT_TRUE(b.contains(QLatin1String(v))) << v;
}

TEST_F(VehicleFiles, AfterAFailedStatementTheListIsReadAgain)
{
    exec("INSERT INTO " + path("AutoDet.dbf") + " (IDGOS, IDDETA, NrDos, TipAuto, DataIn) VALUES ("
         + QString::number(idgos) + ", 3, \"A1\", \"Autobuz\", 44562)");
    TDetAutoF &w = TDetAutoF::instance();
    w.Open(QString::number(idgos), true, "12");
    ASSERT_EQ(w.files().size(), 1);
    // A capacity wider than its column: the engine refuses the change.
    QTimer::singleShot(0, [] {
        TDetaliiAutoF &d = TDetaliiAutoF::instance();
        // The dialog's own checks let this through for a bus, so the failure comes from the
        // statement and not from a balloon.
        d.CapacitE->setText("12345678");
        d.MemoBut->click();
    });
    MessageBoxRecorder boxes;
    w.EditAutoClick();
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);
    ASSERT_EQ(w.files().size(), 1);
    // The insert gave no capacity, which reads as 0. Seeing 0 and not the typed number shows that
    // the list holds what is stored.
    EXPECT_EQ(w.files()[0].capacit, 0);
    EXPECT_TRUE(w.EditAuto->isEnabled());
}

// Without its template the print must end in a message: no file is opened and the button can be
// used again.
TEST_F(VehicleFiles, AMissingMinutesTemplateSaysSo)
{
    exec("INSERT INTO " + path("AutoDet.dbf") + " (IDGOS, IDDETA, NrDos, TipAuto, DataIn) VALUES ("
         + QString::number(idgos) + ", 3, \"A1\", \"Tractor\", 44562)");
    // The result is not checked: the test needs the template to be absent, whether or not it was
    // there before.
    QFile::remove(core::dataFile("PVAutoIn.rtf"));
    platform::OpenRecorder opened;
    MessageBoxRecorder boxes;
    TDetAutoF &w = TDetAutoF::instance();
    w.Open(QString::number(idgos), false);
    w.ListPVDClick();
    EXPECT_TRUE(opened.opened().isEmpty());
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().text, "\rNu gasesc modelul PVAutoIn.rtf in folderul de date!");
    EXPECT_TRUE(w.ListPVD->isEnabled());
}

} // namespace
