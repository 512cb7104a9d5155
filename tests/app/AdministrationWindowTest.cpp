// The administration window: every setting has its control, the values go
// to the stores and come back, wrong values get the balloon and are not
// saved, and users, localities and folders change at once.
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "core/Localities.h"
#include "core/MainActions.h"
#include "core/ui/FormHelpers.h"
#include "register/nomenclators/TAddZonaF.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "core/SettingsTable.h"
#include "app/TFAddUser.h"
#include "app/TForm4.h"
#include "core/UserFile.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include "support/datafolder/FullFolder.h"
#include "platform/SystemReason.h"
#include "widgets/NumericF.h"
#include "widgets/grid/ExtDBGrid.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace app;
using namespace core;

namespace {

// Drives the administration window TForm4 on real files in a scratch home: the tests set its
// controls, save, and read the stores back through Settings, the settings table and UserFile. The
// fixture lays down default settings, a locality table and three users before each test, and
// open() makes a new window on them. Message boxes and balloons go to recorders, and dialogs and
// folder choosers are replaced through function members of the window. Settings, user name,
// folders and database engine are shared by the process, so the order of set-up and tear-down
// matters.
class Administration : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders come first, because prepare() writes its files into the data folder.
        initFolders();
        prepare();
    }
    // The settings, the localities and three users in the data folder.
    void prepare()
    {
        // The settings in memory are one instance for the whole process and are what the table is
        // made from, so changes left by an earlier test have to go first.
        AdminSettings::instance().resetToDefaults();
        SettingsTable::CreateSettingsTable(AdminSettings::instance());
        data::createTable(*data::layout("DefZone.dbf"), dataFile("DefZone.dbf"));
        // The order counts, because tests address records by position: ADMIN is record 0, OP
        // record 1 and CAS record 2. The users grid has another order, by name.
        writeUsers({{"ADMIN", UserFile::hashPassword("123"), RankAdmin, {}},
                    {"OP", UserFile::hashPassword("PAROLA"), RankRollOperator, "AB 1"},
                    {"CAS", UserFile::hashPassword("X"), RankCashier, {}}});
        setUserName("ADMIN");
        Settings::WriteSetting("OP", "SERIA", "TX");
        Settings::WriteSetting("OP", "CHIT", "41");
    }
    void TearDown() override
    {
        // The window goes before closeAll(), since it works on tables of that engine. Both happen
        // while the scratch home still stands, as the members are destroyed only after TearDown().
        form.reset();
        db::Engine::global().closeAll();
        AdminSettings::instance().resetToDefaults();
    }
    // Replaces the whole user file, as WriteOnly truncates it. The records are written one after
    // another in the order given, without a check for repeated names.
    static void writeUsers(const QList<TUserRecord> &records)
    {
        QFile f(UserFile::path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const TUserRecord &r : records) f.write(UserFile::encode(r));
    }
    // A second call makes the new window first and then destroys the old one, so a reference from
    // an earlier call must not be used after it. Tests that reopen go on through form or take the
    // new reference.
    TForm4 &open()
    {
        form = std::make_unique<TForm4>();
        form->OpenAdministration();
        return *form;
    }
    // Gives null when the name has no control or the control is of another kind. The next two
    // helpers work the same way.
    QLineEdit *edit(const char *name) { return qobject_cast<QLineEdit *>(form->control(name)); }
    QComboBox *combo(const char *name) { return qobject_cast<QComboBox *>(form->control(name)); }
    QCheckBox *box(const char *name) { return qobject_cast<QCheckBox *>(form->control(name)); }
    QString iniValue(const QString &name)
    {
        db::TQuery q;
        q.SQL.Add(QString("SELECT VALOARE FROM %1 WHERE FORMA=\"FORM4\" AND NUME=%2")
                      .arg(db::quote(SettingsTable::path()), db::quote(name)));
        q.Open();
        return q.IsEmpty() ? QString("<none>") : q.FieldByName("VALOARE").AsString();
    }
    // Gives one text for each row in the order of the grid, so a comparison checks the sorting as
    // well. Blanks at the ends are trimmed.
    QStringList gridColumn(widgets::TExtDBGrid *grid, const char *field)
    {
        QStringList out;
        for (int r = 0; r < grid->RecordCount(); ++r) out << grid->FieldText(r, grid->FieldIndexOf(field)).trimmed();
        return out;
    }

    // Stands before form, so it outlives the window: members are destroyed in reverse order.
    testsupport::ScratchHome home;
    // Answers questions with mrDa, which lets the deletions below go ahead.
    MessageBoxRecorder boxes{mrDa};
    ProblemRecorder balloons;
    std::unique_ptr<TForm4> form;
};

TEST_F(Administration, EverySettingHasItsControlAndEveryEntryItsPage)
{
    TForm4 &f = open();
    EXPECT_EQ(f.windowTitle(), "Administrator program");
    // The list of settings itself drives the loop, so a setting added there without a control in
    // the window fails here.
    for (const ControlDef &d : AdminSettings::instance().controls()) {
        QWidget *w = f.control(d.name);
        ASSERT_TRUE(w) << d.name.toStdString();
        EXPECT_EQ(w->objectName(), d.name);
    }
    // The pages by position in ListBox1. The null is entry 2, a heading without a page: choosing
    // it must leave PdefZ, the page of entry 1, in view.
    const char *pages[] = {"PGen", "PdefZ", nullptr, "Pag1", "Pag2", "Pag4",
                           "Pag5", "Pag6",  "Pag7",  "Pag8", "Pag9", "Pag10"};
    ASSERT_EQ(f.ListBox1->count(), 12);
    for (int entry = 0; entry < 12; ++entry) {
        f.ListBox1->setCurrentRow(entry);
        if (pages[entry]) {
            EXPECT_EQ(f.PageControl1->currentWidget()->objectName(), pages[entry]) << entry;
        } else { // the heading shows nothing
            EXPECT_EQ(f.PageControl1->currentWidget()->objectName(), pages[entry - 1]);
        }
    }
    EXPECT_EQ(f.pageOf(f.control("GC24B"))->objectName(), "Pag9");
    EXPECT_EQ(edit("EC1ZA")->text(), "40");
    // Identity texts fit the 40 characters that Ini.dbf keeps; CUILab keeps its 12.
    EXPECT_EQ(edit("PrimariaLab")->maxLength(), 40);
    EXPECT_EQ(edit("CUILab")->maxLength(), 12);
    EXPECT_EQ(combo("TER5")->currentText(), "IV");
    EXPECT_TRUE(box("PreviewC")->isChecked());
}

// Saves through one window, then drops both that window and the values in memory, so that the
// second window can show only what came back from the stores.
TEST_F(Administration, SettingsSavedClosedAndLoadedBackEqual)
{
    TForm4 &f = open();
    // clang-format off
    struct Typed { const char *name, *text; } typed[] = {
        {"PrimariaLab", "PRIMARIA \"DEALU\" MARE"}, {"CUILab", "1234567"}, {"EC1ZA", "55.5"},
        {"GC24B", "1200"}, {"IA86", "12.25"}, {"CotaCRPF", "0.15"}, {"RataInfE", "5"}, {"EvalPJAni", "2.7"},
        {"VN3", "120"}};
    // clang-format on
    for (const Typed &t : typed) edit(t.name)->setText(QString::fromUtf8(t.text));
    combo("JudetulLab")->setCurrentText("CLUJ");
    combo("TIZ2")->setCurrentIndex(combo("TIZ2")->findText("C"));
    box("PreviewC")->setChecked(false);
    box("FormatPDF")->setChecked(true);
    box("RataInfPJ")->setChecked(true);
    int villageLists = 0;
    // A save that succeeds must run this hook once, which the counter proves. The handler sits in
    // a table shared by the process and refers to a local variable, so it is removed right after
    // the save.
    MainActions::instance().set("FillVillageList", [&](MainActionContext &) { ++villageLists; });
    ASSERT_TRUE(f.SaveBClick());
    MainActions::instance().remove("FillVillageList");
    EXPECT_EQ(villageLists, 1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(balloons.calls().isEmpty());
    EXPECT_EQ(iniValue("EC1ZA"), "55.5");
    // The text holds the same double quotes that delimit strings in the SQL, so it would not come
    // back whole if it were stored without proper quoting.
    EXPECT_EQ(iniValue("PrimariaLab"), "PRIMARIA \"DEALU\" MARE");
    // 2.7 was typed. This setting drops its decimals instead of rounding, so 2 is stored, and 2 is
    // what the second window shows.
    EXPECT_EQ(Settings::ReadSetting("SERVER", "EvalPJAni"), "2");
    // Stored under the name of the logged-in user, while EvalPJAni above is under SERVER.
    EXPECT_EQ(Settings::ReadSetting("ADMIN", "FORMATPDF"), "DA");

    // A new start: design values, then the stores.
    form.reset();
    // Without the reset the saved values would still be in memory, and a load that did nothing
    // would pass.
    AdminSettings::instance().resetToDefaults();
    ASSERT_TRUE(SettingsTable::LoadSettings(AdminSettings::instance()));
    open();
    for (const Typed &t : typed)
        EXPECT_EQ(edit(t.name)->text(), t.name == QString("EvalPJAni") ? "2" : QString::fromUtf8(t.text)) << t.name;
    EXPECT_EQ(combo("JudetulLab")->currentText(), "CLUJ");
    EXPECT_EQ(combo("TIZ2")->currentText(), "C");
    EXPECT_FALSE(box("PreviewC")->isChecked());
    EXPECT_TRUE(box("FormatPDF")->isChecked());
    EXPECT_TRUE(box("RataInfPJ")->isChecked());
    EXPECT_EQ(AdminSettings::instance().currency("EC1ZA"), Currency::fromText("55.5"));
}

TEST_F(Administration, DecimalsTypedIntoEachPageAreStoredAsTyped)
{
    // One numeric control of each page, typed from the keyboard: the point
    // or the comma is the separator, a minus is refused.
    struct Case {
        // The keys are what is typed; stored is the text expected both in the control and later in
        // its store. AUTO1 gets "-37.5" and keeps 37.5, VN1 gets "2,5" and keeps 2.5.
        const char *name, *keys, *stored, *page;
    } cases[] = {
        {"RataInfE", "5.1", "5.1", "PGen"}, {"EC1ZA", "37.5", "37.5", "Pag1"},  {"CotaCRPF", "0.15", "0.15", "Pag2"},
        {"ICCA", "0,7", "0.7", "Pag4"},     {"AUTO1", "-37.5", "37.5", "Pag5"}, {"VN1", "2,5", "2.5", "Pag6"},
        {"Alte1", "0.7", "0.7", "Pag7"},    {"G1A", "37.5", "37.5", "Pag8"},    {"GC1A", "1169", "1169", "Pag9"},
        {"APA1", "21,5", "21.5", "Pag10"},
    };
    TForm4 &f = open();
    f.show();
    for (const Case &c : cases) {
        QLineEdit *e = edit(c.name);
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(f.pageOf(e)->objectName(), c.page) << c.name;
        // The first key then replaces the old value. Otherwise the digits would be added to what
        // stands there, such as the 40 of EC1ZA.
        e->selectAll();
        QTest::keyClicks(e, c.keys);
        EXPECT_EQ(e->text(), c.stored) << c.name;
    }
    ASSERT_TRUE(f.SaveBClick());
    EXPECT_TRUE(balloons.calls().isEmpty());
    for (const Case &c : cases) {
        const ControlDef *d = AdminSettings::instance().find(c.name);
        // A setting marked IniThenSetting is read back through Settings by its section and key,
        // any other from the settings table by its name.
        const QString stored =
            d->store == StoreKind::IniThenSetting ? Settings::ReadSetting(d->section, d->key) : iniValue(c.name);
        EXPECT_EQ(stored, c.stored) << c.name;
    }
}

TEST_F(Administration, WrongValueGetsTheBalloonOnItsPageAndIsNotSaved)
{
    // The first three texts are no numbers at all: empty, a lone minus, a lone point. The last
    // three are numbers that break the limits of their own setting.
    struct Case {
        const char *name, *text, *page, *message;
    } cases[] = {
        {"EC3ZB", "", "Pag1", "Valoare numerica incorecta!"},
        {"AUTO10", "-", "Pag5", "Valoare numerica incorecta!"},
        {"IA11", ".", "Pag4", "Valoare numerica incorecta!"},
        {"CotaCRPF", "0.079", "Pag2", "Cota nu se incadreaza in intervalul legal!"},
        {"EvalPJAni", "0.5", "Pag2", "Numar ani incorect!"},
        {"MajHCL", "50.5", "Pag2", "Valoarea maxima este 50% !"},
    };
    for (const Case &k : cases) {
        TForm4 &f = open();
        f.show();
        // Each case starts on PGen, which none of them uses, so ending on the page of the case
        // proves that the refused save switched to it.
        f.ListBox1->setCurrentRow(0);
        const QString stored = iniValue(k.name);
        // setText() goes past the filter on typed keys, so a lone minus gets in and the check made
        // at saving has to find it.
        edit(k.name)->setText(k.text);
        // The recorder gathers the balloons of all cases, so the count is compared with the one
        // before this save.
        const int before = int(balloons.calls().size());
        EXPECT_FALSE(f.SaveBClick()) << k.name;
        EXPECT_TRUE(f.isVisible()) << k.name;
        ASSERT_EQ(balloons.calls().size(), before + 1) << k.name;
        EXPECT_EQ(balloons.calls().last().text, k.message) << k.name;
        EXPECT_EQ(balloons.calls().last().control, f.control(k.name)) << k.name;
        EXPECT_EQ(f.PageControl1->currentWidget()->objectName(), k.page) << k.name;
        EXPECT_EQ(iniValue(k.name), stored) << k.name;
        // "Renunt": the stored value comes back.
        f.RenuntB->click();
        // EvalPJAni is kept through Settings, where iniValue() does not look, so its default of 3
        // is written out.
        EXPECT_EQ(AdminSettings::instance().text(k.name), k.name == QString("EvalPJAni") ? "3" : stored) << k.name;
    }
    // Bounds are accepted.
    open();
    edit("CotaCRPF")->setText("0.2");
    edit("CotaCNPF")->setText("0.2");
    // 50 itself passes, where 50.5 was refused above.
    edit("MajHCL")->setText("50");
    EXPECT_TRUE(form->SaveBClick());
}

// The rate is checked when a box is ticked and is read from its control, as nothing is saved here.
// At 0 the tick is taken back with a balloon; at 2 it stays.
TEST_F(Administration, InflationBoxesNeedARate)
{
    open();
    edit("RataInfE")->setText("0");
    box("RataInfPFN")->setChecked(true);
    // Taking the tick back changes the box a second time, and that change must not bring a second
    // balloon.
    ASSERT_EQ(balloons.calls().size(), 1);
    EXPECT_EQ(balloons.calls()[0].text, "Completati mai intai Rata inflatiei la panoul General!");
    EXPECT_EQ(balloons.calls()[0].control, static_cast<QWidget *>(box("RataInfPFN")));
    for (const char *b : {"RataInfPFR", "RataInfPFN", "RataInfPJ"}) EXPECT_FALSE(box(b)->isChecked()) << b;
    edit("RataInfE")->setText("2");
    box("RataInfPFN")->setChecked(true);
    EXPECT_TRUE(box("RataInfPFN")->isChecked());
}

// Each heading of the users grid shows whole, in bold too.
TEST_F(Administration, TheUsersGridHoldsItsHeadings)
{
    TForm4 &f = open();
    QFont bold = f.ExtDBGrid2->TitleFont();
    bold.setBold(true);
    for (int i = 0; i < f.ExtDBGrid2->Columns().size(); ++i) {
        const auto *c = f.ExtDBGrid2->ExtColumn(i);
        // The width is measured and not fixed, so a longer caption fails here until its column is
        // made wider.
        EXPECT_GE(c->Width, QFontMetrics(bold).horizontalAdvance(c->TitleCaption) + 8) << c->TitleCaption.toStdString();
    }
}

// Adds, refuses, changes and deletes in one run. Each part starts from the records that the part
// before it left, so the parts cannot be reordered or taken out alone.
TEST_F(Administration, UsersAddedChangedAndDeleted)
{
    TForm4 &f = open();
    // The logged-in administrator is not listed; no password is shown.
    EXPECT_EQ(gridColumn(f.ExtDBGrid2, "NUME"), QStringList({"CAS", "OP"}));
    EXPECT_EQ(gridColumn(f.ExtDBGrid2, "PAROLA"), QStringList({"", ""}));
    // CAS has no CHIT setting and shows 1; the 41 of OP was written in prepare().
    EXPECT_EQ(gridColumn(f.ExtDBGrid2, "NR"), QStringList({"1", "41"}));
    EXPECT_EQ(gridColumn(f.ExtDBGrid2, "GRAD"), QStringList({"CASIER", "OPERATOR DE ROL"}));

    QString dialogTitle;
    bool clearPassword = false;
    QString name = "NOU  ION";
    // Takes the place of showing the dialog: it fills a real TFAddUser and gives the result of its
    // save button back to the window. The name and the password choice are captured by reference,
    // so changing those variables steers the later calls.
    f.RunUserDialog = [&](TFAddUser &d, const QString &title) {
        dialogTitle = title;
        d.Prepare(title);
        // The name is read-only when a user is changed, and then stays as the window filled it.
        if (!d.Nume->isReadOnly()) d.Nume->setText(name);
        d.Gradul->setCurrentIndex(1);
        d.Legit->setText("CI 77");
        d.Seria->setText("BV");
        d.Nr->setText("15");
        d.StergeParolaC->setChecked(clearPassword);
        return d.MemoButClick();
    };
    f.AddUserB();
    EXPECT_EQ(dialogTitle, "Adaugare Utilizator");
    QList<TUserRecord> records = UserFile::readAll();
    ASSERT_EQ(records.size(), 4);
    // The two blanks typed between the words become one, and the settings below are stored under
    // this shortened name.
    EXPECT_EQ(records[3].Name, "NOU ION");
    EXPECT_EQ(records[3].Rank, RankCashier);
    // A new user starts with an empty password.
    EXPECT_TRUE(UserFile::passwordMatches(records[3].Password, ""));
    EXPECT_EQ(Settings::ReadSetting("NOU ION", "SERIA"), "BV");
    EXPECT_EQ(Settings::ReadSetting("NOU ION", "CHIT"), "15");
    EXPECT_EQ(gridColumn(f.ExtDBGrid2, "NUME"), QStringList({"CAS", "NOU ION", "OP"}));
    // By name the order is CAS, NOU ION, OP, so the new user is row 1 and the grid has moved
    // there.
    EXPECT_EQ(f.ExtDBGrid2->CurrentRecord(), 1);

    // A name that the file holds, the logged-in user's own included.
    for (const char *taken : {"OP", "ADMIN"}) {
        // ADMIN is the logged-in user and not in the grid, so comparing with the listed rows would
        // not be enough to refuse this name.
        name = taken;
        f.AddUserB();
        EXPECT_EQ(balloons.calls().last().text, "Acest nume mai exista!");
    }
    EXPECT_EQ(UserFile::count(), 4);

    // Changing keeps the password unless "Sterge parola" is ticked.
    f.ExtDBGrid2->setCurrentRecord(2); // OP
    f.ModiUser();
    EXPECT_EQ(dialogTitle, "Modificare utilizator");
    records = UserFile::readAll();
    // OP is row 2 of the grid but record 1 of the file, which also holds ADMIN and keeps its own
    // order.
    EXPECT_EQ(records[1].Rank, RankCashier);
    EXPECT_EQ(records[1].IdCard, "CI 77");
    EXPECT_TRUE(UserFile::passwordMatches(records[1].Password, "PAROLA"));
    clearPassword = true;
    f.ModiUser();
    EXPECT_TRUE(UserFile::passwordMatches(UserFile::readAll()[1].Password, ""));

    // Deleting a user in the middle moves the last record into its place.
    f.ExtDBGrid2->setCurrentRecord(2); // OP
    f.DelUB();
    EXPECT_EQ(boxes.last().heading, "Stergere utilizator");
    EXPECT_EQ(boxes.last().text, "Chiar il stergem pe OP?");
    records = UserFile::readAll();
    ASSERT_EQ(records.size(), 3);
    // The file held ADMIN, OP, CAS, NOU ION; without OP it is ADMIN, NOU ION, CAS.
    EXPECT_EQ(records[1].Name, "NOU ION");
    EXPECT_EQ(records[2].Name, "CAS");
    EXPECT_EQ(gridColumn(f.ExtDBGrid2, "NUME"), QStringList({"CAS", "NOU ION"}));
    // The grid works on a table file of its own. The name is taken while the window is open,
    // because closing it must delete the file.
    const QString table = f.Users.TableName();
    f.reject();
    EXPECT_FALSE(QFile::exists(table));
}

// A user added, changed or deleted on a full disk: each is said with the
// user file and the system's reason, and nothing changes: the file is the
// old one byte for byte, the settings and the grid as they were, and every
// login works as before.
TEST_F(Administration, AFullDiskKeepsTheUserFileAndSaysWhy)
{
    testsupport::FullFolder full(false);
    // SetUp() has already filled the usual data folder, so prepare() runs again to lay the same
    // files into the one that can be filled up.
    folders().data = full.path();
    prepare();
    TForm4 &f = open();
    f.RunUserDialog = [](TFAddUser &d, const QString &title) {
        d.Prepare(title);
        if (!d.Nume->isReadOnly()) d.Nume->setText("NOU");
        d.Legit->setText("CI 77");
        d.StergeParolaC->setChecked(true);
        return d.MemoButClick();
    };
    // Nothing may change in any of the three cases, so one copy taken beforehand serves them all.
    const QByteArray users = testsupport::readFile(UserFile::path());
    const QByteArray settings = testsupport::readFile(Settings::filePath());
    const QStringList names = gridColumn(f.ExtDBGrid2, "NUME");
    // What needs room to write, prepare() and open(), has to come before this.
    full.fill();
    const QList<QPair<QString, std::function<void()>>> cases = {
        {"Adaugare utilizator", [&] { f.AddUserB(); }},
        {"Modificare utilizator",
         [&] {
             // Row 1 is OP; the grid lists CAS before it.
             f.ExtDBGrid2->setCurrentRecord(1);
             f.ModiUser();
         }},
        {"Stergere utilizator",
         [&] {
             f.ExtDBGrid2->setCurrentRecord(1);
             f.DelUB();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        const qsizetype shown = boxes.calls().size();
        c.second();
        // More than one box may come: deleting asks its question first, so the error is the second
        // box. That is why the last one is compared.
        ASSERT_GT(boxes.calls().size(), shown);
        EXPECT_EQ(boxes.last().heading, c.first);
        EXPECT_EQ(boxes.last().kind, MsgKind::Error);
        EXPECT_TRUE(boxes.last().text.contains(UserFile::path())
                    && boxes.last().text.contains(platform::systemReason(ENOSPC)))
            << boxes.last().text.toStdString();
        EXPECT_EQ(testsupport::readFile(UserFile::path()), users);
        EXPECT_EQ(testsupport::readFile(Settings::filePath()), settings);
        EXPECT_EQ(gridColumn(f.ExtDBGrid2, "NUME"), names);
    }
    full.free();
    // The refused change had "Sterge parola" ticked for OP, so a change carried out by half would
    // show here as a login that fails.
    for (const auto &[name, password] : {std::pair{"ADMIN", "123"}, {"OP", "PAROLA"}, {"CAS", "X"}})
        EXPECT_TRUE(Session::CheckUser(name, password)) << name;
}

// A user added to a torn user file, or where a link to nothing stands
// under its name, is refused with the box that names it; what stands there
// stays byte for byte and nothing else changes.
TEST_F(Administration, AUserAddedToADamagedUserFileIsRefused)
{
    // Built once, while the user file is still whole: the second case removes that file.
    const QByteArray torn = testsupport::readFile(UserFile::path()) + QByteArray(30, 'x');
    const QList<QPair<QString, std::function<void()>>> cases = {
        {"a torn file", [&] { testsupport::writeFile(UserFile::path(), torn); }},
        {"a link to nothing",
         [&] {
             // The old file has to go first, because QFile::link() does not replace an existing
             // name.
             QFile::remove(UserFile::path());
             QFile::link(home.file("share/s.mpg"), UserFile::path());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        c.second();
        // Joins the target of the link and the bytes, so one comparison finds both a link replaced
        // by a real file and contents that changed.
        const QByteArray before =
            QFile::symLinkTarget(UserFile::path()).toUtf8() + testsupport::readFile(UserFile::path());
        // Opened after the damage, so the window also has to come up on such a file.
        TForm4 &f = open();
        const QStringList names = gridColumn(f.ExtDBGrid2, "NUME");
        f.RunUserDialog = [](TFAddUser &d, const QString &title) {
            d.Prepare(title);
            d.Nume->setText("NOU");
            return d.MemoButClick();
        };
        const QByteArray settings = testsupport::readFile(Settings::filePath());
        const qsizetype shown = boxes.calls().size();
        f.AddUserB();
        ASSERT_EQ(boxes.calls().size(), shown + 1);
        EXPECT_EQ(boxes.last().heading, "Adaugare utilizator");
        EXPECT_EQ(boxes.last().kind, MsgKind::Error);
        EXPECT_TRUE(boxes.last().text.contains(UserFile::damage())) << boxes.last().text.toStdString();
        EXPECT_EQ(QFile::symLinkTarget(UserFile::path()).toUtf8() + testsupport::readFile(UserFile::path()), before);
        EXPECT_EQ(testsupport::readFile(Settings::filePath()), settings);
        EXPECT_EQ(gridColumn(f.ExtDBGrid2, "NUME"), names);
    }
}

// The backup folder is tried for writing through a name of the program's
// own: a test.txt of the user's there stays byte for byte, and nothing of
// the program's is left.
TEST_F(Administration, ChoosingTheBackupFolderKeepsTheUsersFiles)
{
    TForm4 &f = open();
    const QString folder = home.file("salvari");
    ASSERT_TRUE(QDir().mkpath(folder));
    testsupport::writeFile(folder + "/test.txt", "notele mele");
    f.ChooseFolder = [&](const QString &) { return folder; };
    f.BitBtn3Click();
    ASSERT_FALSE(boxes.calls().isEmpty());
    EXPECT_EQ(boxes.last().heading, "Salvari automate");
    EXPECT_EQ(testsupport::readFile(folder + "/test.txt"), QByteArray("notele mele"));
    // Hidden and system entries are listed too, so a trial file left under a dotted name would be
    // found.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"test.txt"});
}

TEST_F(Administration, UserDialog)
{
    TFAddUser d;
    // The title decides the form of the dialog: this one hides the box that clears the password,
    // while "Modificare utilizator" at the end of the test shows it.
    d.Prepare("Adaugare Utilizator");
    EXPECT_EQ(d.windowTitle(), "Utilizatori");
    EXPECT_TRUE(d.StergeParolaC->isHidden());
    EXPECT_EQ(d.Gradul->currentText(), "OPERATOR DE ROL");
    // Just the two lower ranks are offered, so no administrator can be made through this dialog.
    EXPECT_EQ(d.Gradul->count(), 2);
    d.show();
    // Enter in the number presses "Memoreaza": the empty name is refused.
    d.Nume->setText("  ");
    d.Nr->setFocus();
    QTest::keyClick(d.Nr, Qt::Key_Return);
    ASSERT_FALSE(balloons.calls().isEmpty());
    EXPECT_EQ(balloons.calls().last().text, "Lipseste numele!");
    // The dialog was shown before, so this tells that the refusal kept it open.
    EXPECT_TRUE(d.isVisible());
    // Blanks are normalised and a new name is accepted.
    d.Nume->setText(" ION   POP ");
    d.Seria->setText(" AB  ");
    QTest::keyClick(d.Nr, Qt::Key_Return);
    EXPECT_EQ(d.Nume->text(), "ION POP");
    EXPECT_EQ(d.Seria->text(), "AB");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    d.Prepare("Modificare utilizator");
    EXPECT_FALSE(d.StergeParolaC->isHidden());
}

TEST_F(Administration, AnotherAdministratorCannotChangeOrDeleteTheBuiltInOne)
{
    // Replaces the users of prepare() before the window is opened. With SEF logged in, ADMIN
    // becomes a row of the grid and SEF is the one left out.
    writeUsers({{"ADMIN", UserFile::hashPassword("123"), RankAdmin, {}},
                {"SEF", UserFile::hashPassword(""), RankAdmin, {}},
                {"SEF2", UserFile::hashPassword(""), RankAdmin, {}}});
    setUserName("SEF");
    TForm4 &f = open();
    EXPECT_EQ(gridColumn(f.ExtDBGrid2, "NUME"), QStringList({"ADMIN", "SEF2"}));
    // Changing another administrator keeps his rank: the list offers none for it.
    f.ExtDBGrid2->setCurrentRecord(1);
    f.RunUserDialog = [](TFAddUser &d, const QString &title) {
        d.Prepare(title);
        EXPECT_EQ(d.Gradul->currentIndex(), -1);
        d.Legit->setText("CI 9");
        return d.MemoButClick();
    };
    f.ModiUser();
    // Row 1 of the grid is SEF2, record 2 of the file. The dialog had no rank chosen, index -1,
    // and that must not overwrite the old rank.
    EXPECT_EQ(UserFile::readAll()[2].Rank, RankAdmin);
    EXPECT_EQ(UserFile::readAll()[2].IdCard, "CI 9");
    EXPECT_EQ(gridColumn(f.ExtDBGrid2, "GRAD"), QStringList({"ADMIN", "ADMIN"}));
    f.ExtDBGrid2->setCurrentRecord(0);
    f.ModiUser();
    EXPECT_EQ(balloons.calls().last().text, "Acest utilizator nu poate fi modificat!");
    f.DelUB();
    EXPECT_EQ(balloons.calls().last().text, "Acest utilizator nu poate fi sters!");
    EXPECT_EQ(UserFile::count(), 3);
    // No question was asked either: the refusal comes before the confirmation of the deletion.
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(Administration, LocalitiesAddedChangedAndDeleted)
{
    TForm4 &f = open();
    // The table is still empty here, so the balloon points at the button itself.
    f.ModButClick();
    EXPECT_EQ(balloons.calls().last().text, "Nu aveti ce modifica!");
    EXPECT_EQ(balloons.calls().last().control, static_cast<QWidget *>(f.ModBut));
    // A new locality is proposed with the zone and rank chosen in these two boxes, as the check of
    // the proposed values shows.
    combo("ComboBox2")->setCurrentText("B");
    combo("ComboBox3")->setCurrentText("III");
    QString name;
    records::Locality proposed;
    // Runs the real TAddZonaF without showing it. The values are copied as they come in, before
    // the dialog works on them, and the name is handed back only when the dialog accepts it.
    f.RunLocalityDialog = [&](const QString &title, records::Locality &v) {
        proposed = v;
        reg::TAddZonaF d(&f);
        d.BeforeShow(title, v.id);
        d.TarlaEdit->setText(name);
        SelectComboText(d.ZonaBox, v.zone);
        SelectComboText(d.RangBox, v.rank);
        d.BitBtn1Click();
        if (!d.accepted()) return false;
        v.name = d.TarlaEdit->text();
        return true;
    };
    // Added out of order, to show that the grid sorts them: CODRU comes last, yet stands in row 0
    // and is current.
    for (const char *n : {"VALEA", "DEALU", "CODRU"}) {
        name = n;
        f.AddButClick();
    }
    EXPECT_EQ(proposed.zone, "B");
    EXPECT_EQ(proposed.rank, "III");
    EXPECT_EQ(gridColumn(f.ExtDBGrid1, "LOCALIT"), QStringList({"CODRU", "DEALU", "VALEA"}));
    EXPECT_EQ(f.ExtDBGrid1->CurrentRecord(), 0); // the new one
    name = "DEALU";
    f.AddButClick();
    EXPECT_EQ(balloons.calls().last().text, "Localitatea specificat exista deja!");
    name = "  ";
    f.AddButClick();
    EXPECT_EQ(balloons.calls().last().text, "Nu ati specificat localitatea!");
    // Neither the repeated name nor the blank one has added a row.
    EXPECT_EQ(f.ExtDBGrid1->RecordCount(), 3);

    f.ExtDBGrid1->setCurrentRecord(1); // DEALU, renamed and kept current
    name = "DEALU MARE";
    f.ModButClick();
    EXPECT_EQ(gridColumn(f.ExtDBGrid1, "LOCALIT"), QStringList({"CODRU", "DEALU MARE", "VALEA"}));
    EXPECT_EQ(f.ExtDBGrid1->CurrentRecord(), 1);

    // Deleting keeps the grid near its place: the next row, or the previous at the end.
    f.DelButClick();
    EXPECT_EQ(boxes.last().text, "Sunteti sigur ca vreti sa stergeti localitatea?");
    EXPECT_EQ(gridColumn(f.ExtDBGrid1, "LOCALIT"), QStringList({"CODRU", "VALEA"}));
    // DEALU MARE was row 1, and VALEA has moved up into that row. Deleting VALEA, now the last,
    // leaves row 0 current.
    EXPECT_EQ(f.ExtDBGrid1->CurrentRecord(), 1);
    f.DelButClick();
    EXPECT_EQ(gridColumn(f.ExtDBGrid1, "LOCALIT"), QStringList({"CODRU"}));
    EXPECT_EQ(f.ExtDBGrid1->CurrentRecord(), 0);
    EXPECT_EQ(Settings::ReadSetting("SERVER", "DEFZONE"), "4");
}

// Tries the server, backup and agricultural-register folders in one run. The chooser gives
// whatever the variable holds at the moment of the call, so each step sets the variable first and
// then presses the button.
TEST_F(Administration, Folders)
{
    TForm4 &f = open();
    QString chosen;
    f.ChooseFolder = [&](const QString &) { return chosen; };
    // A server folder without Pag6.dbf is refused; the registry stays.
    QDir(home.path()).mkpath("srv");
    const QString srv = home.file("srv");
    // Empty files are enough for this check. Pag6.dbf is left out here and added at the end, when
    // the same folder is accepted.
    for (const char *t :
         {"Gospodar.dbf", "Pag1.dbf", "Pag2.dbf", "Pag4.dbf", "Pag5.dbf", "Pag7.dbf", "Pag8.dbf", "Datorii.dbf"})
        QFile(srv + "/" + t).open(QIODevice::WriteOnly);
    // The slash at the end is dropped by the window: the message below names the folder without
    // it.
    chosen = srv + "/";
    f.BitBtn1Click();
    EXPECT_EQ(boxes.last().heading, "Conectare server");
    EXPECT_EQ(boxes.last().text,
              "Baza de date " + srv + "\rNU este accesibila!\rVerificati conexiunea si reporniti programul!");
    EXPECT_EQ(Settings::ReadRegistryValue("SERVER"), "");
    EXPECT_FALSE(f.ProgramMustEnd);

    // Clearing a folder that is not set points at it.
    f.BitBtn4Click();
    EXPECT_EQ(balloons.calls().last().text, "Nu aveti ce sterge.");
    EXPECT_EQ(balloons.calls().last().control, static_cast<QWidget *>(f.CaleSalvari));

    // The backup folder is set when it can be written.
    QDir(home.path()).mkpath("bak");
    chosen = home.file("bak");
    f.BitBtn3Click();
    EXPECT_EQ(Settings::ReadRegistryValue("CALESALVARI"), chosen);
    EXPECT_EQ(f.CaleSalvari->text(), chosen);
    EXPECT_EQ(f.CaleSalvari->toolTip(), chosen); // the whole path, however long
    EXPECT_FALSE(QFile::exists(chosen + "/test.txt"));

    // The agricultural-register folder needs Agrodat.set; clearing it lasts.
    QDir(home.path()).mkpath("ra");
    chosen = home.file("ra");
    // Refused while the folder is empty; the second press passes once Agrodat.set is there, even
    // with nothing in it.
    f.BitBtn6Click();
    EXPECT_EQ(boxes.last().text, "Calea indicata nu este corecta!");
    QFile(chosen + "/Agrodat.set").open(QIODevice::WriteOnly);
    f.BitBtn6Click();
    EXPECT_EQ(Settings::ReadSetting("SERVER", "CALERA2020"), chosen);
    f.BitBtn7Click();
    EXPECT_EQ(boxes.last().heading, "Cale Reg.Agr.");
    f.reject();
    // The new window shows what the stores hold: "-" for the folder that was cleared, the path for
    // the one that was set. From here on f refers to a destroyed window, so the test goes on
    // through form.
    open();
    EXPECT_EQ(form->CaleRA->text(), "-");
    EXPECT_EQ(form->CaleSalvari->text(), home.file("bak"));

    // A complete server folder: the registry is set and the program must end.
    QFile(srv + "/Pag6.dbf").open(QIODevice::WriteOnly);
    chosen = srv;
    // The chooser belongs to one window, so the new one needs its own.
    form->ChooseFolder = [&](const QString &) { return chosen; };
    form->show();
    form->BitBtn1Click();
    EXPECT_EQ(boxes.last().text, "Conectarea la server a reusit!\rPorniti programul din nou !");
    EXPECT_EQ(Settings::ReadRegistryValue("SERVER"), srv);
    // The new server counts only from the next start, so the window closes and leaves this flag
    // for its caller.
    EXPECT_TRUE(form->ProgramMustEnd);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Administration, BackupFolderOnlyInLocalMode)
{
    TForm4 &f = open();
    // A data folder other than the local one is what makes the program a client here, and a client
    // may not set the backup folder.
    folders().data = home.file("elsewhere");
    f.ChooseFolder = [](const QString &) { return QString("/tmp"); };
    f.BitBtn3Click();
    EXPECT_EQ(boxes.last().text, "Numai Serverul poate salva automat!");
    // The folder offered by the chooser was not stored.
    EXPECT_EQ(Settings::ReadRegistryValue("CALESALVARI"), "");
    // The folders are shared by the process, so the change is undone before the tear-down.
    folders().data = folders().localData;
}

} // namespace
