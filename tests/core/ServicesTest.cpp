// Computation and text services: rounding, due dates, words, code checks,
// text helpers, temp names, the control helpers and the payment-note row.
#include "core/AmountInWords.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/CodeChecks.h"
#include "core/Computation.h"
#include "core/ui/FormHelpers.h"
#include "core/Notices.h"
#include "core/TempFiles.h"
#include "core/TextServices.h"
#include "core/Settings.h"
#include "data/TableMaintenance.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "platform/db/dataset/TTable.h"
#include "support/TestSupport.h"
#include <QComboBox>
#include "widgets/DateEdit.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace core;

namespace {

// Both RoundHalfAway overloads must agree on the same table, and the due dates are checked for
// years that follow different rules.
TEST(Computation, RoundingDatesAndKinds)
{
    // Ties go away from zero, on both sides: 2.5 gives 3 and -2.5 gives -3, where rounding to even
    // would give 2 and -2. 2.4999 is below the tie and gives 2.
    struct R {
        const char *in;
        qint64 out;
    } rounds[] = {{"0.5", 1}, {"-0.5", -1}, {"149.49", 149}, {"2.5", 3}, {"-2.5", -3}, {"2.4999", 2}};
    for (const auto &r : rounds) {
        EXPECT_EQ(RoundHalfAway(Currency::fromText(r.in)), r.out) << r.in;
        // This path goes through a binary double, which cannot hold 149.49 exactly, and must still
        // give 149 as the Currency path does.
        EXPECT_EQ(RoundHalfAway((long double)QString(r.in).toDouble()), r.out) << r.in;
    }
    // The first due date depends on the year: 30 June for 2016 and 2020, but 31 March for 2021.
    EXPECT_EQ(FirstDueDate(2020), QDate(2020, 6, 30));
    EXPECT_EQ(FirstDueDate(2016), QDate(2016, 6, 30));
    EXPECT_EQ(FirstDueDate(2021), QDate(2021, 3, 31));
    EXPECT_EQ(SecondDueDate(2020), QDate(2020, 9, 30));
    EXPECT_EQ(YearStartText(), "01.01.2022");
    // The kind is matched without regard to case.
    EXPECT_EQ(TaxKindIndex("impozit pe CLADIRI"), 1);
    EXPECT_EQ(TaxKindIndex("Impozit pe mijloace de transport"), 4);
    EXPECT_EQ(TaxKindIndex("Alte taxe"), 5);
}

// The words are joined without spaces and the decimals are cut, not rounded: 45.99 reads as 45 and
// .75 as zero. Empty text also reads as zero, and a space between digits is skipped. "de" comes
// before the thousands when their last two digits call for it: 20000 has it, while 12000 and
// 101000 do not.
TEST(AmountInWords, CorrectRomanian)
{
    // clang-format off
    struct Case { const char *in, *out; } cases[] = {
        {"0", "zero"}, {"", "zero"}, {".75", "zero"}, {"1", "unu"}, {"2", "doi"},
        {"12", "doisprezece"}, {"14", "paisprezece"}, {"16", "saisprezece"}, {"21", "douazecisiunu"},
        {"60", "saizeci"}, {"100", "osuta"}, {"250", "douasutecincizeci"}, {"1000", "omie"},
        {"2002", "douamiidoi"}, {"12000", "douasprezecemii"}, {"20000", "douazecidemii"},
        {"21500", "douazecisiunademiicincisute"}, {"101000", "osutaunamii"},
        {"1000000", "unmilion"}, {"2000000", "douamilioane"}, {"45.99", "patruzecisicinci"},
        {"1 234", "omiedouasutetreizecisipatru"}, {"1000000000", "unmiliard"}, {"-3", "minustrei"},
    };
    // clang-format on
    for (const auto &k : cases) EXPECT_EQ(AmountInWords(k.in), QString(k.out)) << k.in;
}

// Each code is tried with a right control digit, a wrong one, a wrong length and a stray letter,
// so a change to one check shows up in its own rows.
TEST(CodeChecks, IbanCuiCnp)
{
    struct Case {
        const char *in;
        bool ok;
    };
    // Spaces and lower case are accepted. The third text has 23 characters where a Romanian IBAN
    // has 24. RO48 differs from the valid RO49 only in the check digits: the remainder modulo 97
    // becomes 0 where 1 is required.
    for (const auto &k : std::initializer_list<Case>{{"RO49AAAA1B31007593840000", true},
                                                     {"ro49 aaaa 1b31 0075 9384 0000", true},
                                                     {"RO49AAAA1B3100759384000", false},
                                                     {"DE49AAAA1B31007593840000", false},
                                                     {"RO48AAAA1B31007593840000", false},
                                                     {"ROXXAAAA1B31007593840000", false},
                                                     {"", false}})
        EXPECT_EQ(IsValidIban(k.in), k.ok) << k.in;
    // The last digit is a control digit. For 18547290 the weighted sum of the digits before it is
    // 111; 1110 modulo 11 is 10, which counts as 0, so the final 0 is right and 18547291 fails.
    // Leading zeros do no harm, but a leading space is refused, unlike in an IBAN.
    for (const auto &k : std::initializer_list<Case>{{"18547290", true},
                                                     {"14245620", true},
                                                     {"0014245620", true},
                                                     {"18547291", false},
                                                     {"12", false},
                                                     {"12345678901", false},
                                                     {"1854729A", false},
                                                     {" 18547290", false}})
        EXPECT_EQ(IsValidCui(k.in), k.ok) << k.in;
    // The thirteenth digit is the control digit. For 1800101221144 the weighted sum of the first
    // twelve is 136, and 136 modulo 11 is 4, so a final 4 passes and a final 5 fails.
    for (const auto &k : std::initializer_list<Case>{{"1800101221144", true},
                                                     {"2851231400028", true},
                                                     {"5010215123455", true},
                                                     {"1800101221145", false},
                                                     {"1801301221144", false},
                                                     {"180010122114", false},
                                                     {"0800101221144", false},
                                                     {"18001012211a4", false}})
        EXPECT_EQ(IsValidCnp(k.in), k.ok) << k.in;
}

TEST(TextServices, Helpers)
{
    // The "str." prefix appears only when there is a street, and an empty part leaves no stray
    // space at either end.
    EXPECT_EQ(FormatAddress("", " nr. 5 "), "nr. 5");
    EXPECT_EQ(FormatAddress("Morii", "nr. 5"), "str.Morii nr. 5");
    EXPECT_EQ(FormatAddress(" Morii ", ""), "str.Morii");
    EXPECT_EQ(FirstWord("ION POP"), "ION");
    EXPECT_EQ(FirstWord("ION"), "ION");
    EXPECT_EQ(FirstWord(""), "");
    // The run of spaces after the first word and the space at the end both go; text of a single
    // word leaves nothing.
    EXPECT_EQ(AfterFirstWord("ION  POP VASILE "), "POP VASILE");
    EXPECT_EQ(AfterFirstWord("ION"), "");
    EXPECT_EQ(NormalizeSpaces("  A   B  C "), "A B C");
    // Conditions written back to back are joined with AND, and the outer spaces are dropped.
    EXPECT_EQ(JoinFilters(" (A)(B)(C) "), "(A) AND (B) AND (C)");
}

// Names are numbered from 0, and a number is passed over only while its file is in use, so
// temporary files do not pile up.
TEST(TempFiles, FreeNamesSkipFilesInUse)
{
    testsupport::ScratchHome home;
    initFolders();
    const QString t = folders().temp;
    const QString first = TempFileName("Rap", ".xls");
    EXPECT_EQ(first, t + "/Rap0.xls");
    // The unnamed QFile closes at the end of the statement, so the file exists but nobody holds it
    // open.
    QFile(first).open(QIODevice::WriteOnly);
    // A file not in use is deleted and its name given again.
    EXPECT_EQ(TempFileName("Rap", ".xls"), first);
    EXPECT_FALSE(QFile::exists(first));
    // A file open in an office program (its lock file beside it) is kept.
    QFile(first).open(QIODevice::WriteOnly);
    // The use is recognised from this neighbour's name, built around the file's own; Rap0.xls
    // itself is not open here.
    QFile(t + "/.~lock.Rap0.xls#").open(QIODevice::WriteOnly);
    EXPECT_EQ(TempFileName("Rap", ".xls"), t + "/Rap1.xls");
    EXPECT_TRUE(QFile::exists(first));

    const QString folder = MakeTempFolder("RA");
    EXPECT_EQ(folder, t + "/RA0");
    QFile(folder + "/old.txt").open(QIODevice::WriteOnly);
    // A folder left from before is emptied and given again under the same name, so a caller must
    // be done with its content before asking for the same prefix.
    EXPECT_EQ(MakeTempFolder("RA"), folder);
    EXPECT_TRUE(QDir(folder).isEmpty());

    QFile(t + "/a.txt").open(QIODevice::WriteOnly);
    EXPECT_TRUE(MoveFile(t + "/a.txt", t + "/RA0/b.txt"));
    EXPECT_FALSE(QFile::exists(t + "/a.txt"));
    EXPECT_TRUE(QFile::exists(t + "/RA0/b.txt"));
    // A missing source is reported by the return value, not by an exception.
    EXPECT_FALSE(MoveFile(t + "/missing", t + "/c"));
    // The folder still holds files and the subfolder RA0, so the delete has to be recursive.
    EXPECT_TRUE(DeleteFolder(t));
    EXPECT_FALSE(QDir(t).exists());
}

TEST(FormHelpers, CombosPickersAndResets)
{
    testsupport::ScratchHome home;
    initFolders();
    const QString path = folders().temp + "/Sate.dbf";
    // The table takes the layout of DefZone.dbf under another file name; the helper is given path,
    // filter and column, and depends on no fixed table.
    data::createTable(*data::layout("DefZone.dbf"), path);
    // The list holds an empty name, a duplicate and a name with quotes, one for each thing the
    // combo fill must handle.
    const char *names[] = {"VALEA", "", "DEALU", "SAT \"NOU\"", "DEALU", "POIENI"};
    for (int i = 0; i < 6; ++i) {
        db::TQuery q;
        // Only the last row, POIENI, gets zone B, so the filter has something to leave out.
        q.SQL.Add(QString("INSERT INTO %1 (ID, LOCALIT, ZONA) VALUES (%2, %3, %4)")
                      .arg(db::quote(path))
                      .arg(i + 1)
                      .arg(db::quote(names[i]), db::quote(i == 5 ? "B" : "A")));
        q.ExecSQL();
    }
    QComboBox combo;
    // An item is already there, to show that filling does not list VALEA twice.
    combo.addItem("VALEA");
    FillComboDistinct(&combo, path, "ZONA=\"A\"", "LOCALIT");
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    // The empty name, the second DEALU and POIENI of zone B are gone, and the names are not
    // sorted.
    EXPECT_EQ(items, QStringList({"VALEA", "DEALU", "SAT \"NOU\""}));
    SelectComboText(&combo, "DEALU");
    EXPECT_EQ(combo.currentIndex(), 1);
    SelectComboText(&combo, "NICIUNUL");
    // An unknown text clears the selection; it does not leave DEALU selected from the call before.
    EXPECT_EQ(combo.currentIndex(), -1);

    widgets::TDateEdit picker;
    SetPickerDate(&picker, QDate(2022, 3, 10));
    EXPECT_EQ(picker.date(), QDate(2022, 3, 10));
    SetPickerDate(&picker, QDate());
    // A null date is held as 31.12.1899, so code that reads the picker back gets that day and not
    // a null QDate.
    EXPECT_EQ(picker.date(), QDate(1899, 12, 31));

    db::TQuery q;
    q.SQL.Add("SELECT * FROM " + db::quote(path));
    q.Open();
    // The query is open when it is reset: the reset must both close it and empty its SQL, because
    // Add would otherwise append to the old text.
    ResetQuery(q);
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.SQL.Count(), 0);
    db::TTable t;
    t.setTableName(path);
    t.setFilter("(ZONA=\"A\")");
    t.setFiltered(true);
    t.Open();
    // A filter left behind would also apply to the next table opened through the same object, so
    // it goes together with the name.
    ResetTable(t);
    EXPECT_FALSE(t.Active());
    EXPECT_FALSE(t.Filtered());
    EXPECT_EQ(t.Filter(), "");
    EXPECT_EQ(t.TableName(), "");
    db::Engine::global().closeAll();
}

// The counter holds the next free id. Starting at 5, two rows take 5 and 6 and leave 7; a failed
// append must put 5 back, or the numbering would have a gap.
TEST(Notices, InsertNoticesTakesOneBlockOfIdsAndGivesItBackWhenTheAppendFails)
{
    testsupport::ScratchHome home;
    initFolders();
    setUserName("CASIER");
    Settings::WriteSetting("SERVER", "IDINS", "5");
    const QVector<records::NoticeRow> rows = {
        {57, 12, QDate(2022, 3, 10), Currency::fromText("149.5"), "1234", "POP ION", "", "", "", 0, {}},
        {58, 13, QDate(2022, 3, 10), Currency::fromText("20.49"), "1235", "RUS ANA", "", "", "", 0, {}}};
    // No table yet: nothing written, the ids given back.
    EXPECT_ANY_THROW(InsertNotices(rows));
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDINS").trimmed(), "5");

    data::createIfMissing(folders().data, "Instiintari.dbf");
    // The return value is the first id of the block; the rows follow in the order given.
    EXPECT_EQ(InsertNotices(rows), 5);
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDINS").trimmed(), "7");
    // The user changes only after the insert, so CASIER read back below comes from the rows.
    setUserName("ADMIN");
    db::TQuery q;
    q.SQL.Add("SELECT IDINS, IDGOS, NR, SUMA, OPERAT FROM " + db::quote(dataFile("Instiintari.dbf")));
    q.Open();
    QStringList got;
    for (q.First(); !q.Eof(); q.Next())
        got << QString("%1|%2|%3|%4|%5")
                   .arg(q.FieldByName("IDINS").AsInteger())
                   .arg(q.FieldByName("IDGOS").AsInteger())
                   .arg(q.FieldByName("NR").AsInteger())
                   .arg(q.FieldByName("SUMA").AsInteger())
                   .arg(q.FieldByName("OPERAT").AsString().trimmed());
    // Amounts are stored as whole numbers, rounded: 149.5 becomes 150 and 20.49 becomes 20.
    EXPECT_EQ(got, QStringList({"5|57|12|150|CASIER", "6|58|13|20|CASIER"}));
    q.Close();
    db::Engine::global().closeAll();
}

TEST(Notices, InsertNoticeStoresTheRowAsTyped)
{
    testsupport::ScratchHome home;
    initFolders();
    data::createIfMissing(folders().data, "Instiintari.dbf");
    // Quotes in the operator's name, and in the payer's name below, would end an SQL text early if
    // they were not escaped.
    setUserName("CASIER \"1\"");
    records::NoticeRow row{57,
                           12,
                           QDate(2022, 3, 10),
                           Currency::fromText("149.5"),
                           "1234",
                           "POP \"ZIS\" ION",
                           "1800101221144",
                           "Morii",
                           "nr. 5",
                           0,
                           {}};
    // No counter has been set in this home, so the ids start at 1.
    EXPECT_EQ(InsertNotice(row), 1);
    // The second row gets another number so that the query on NR=12 finds exactly one.
    row.number = 13;
    EXPECT_EQ(InsertNotice(row), 2);
    setUserName("ADMIN");
    db::TQuery q;
    q.SQL.Add("SELECT * FROM " + db::quote(dataFile("Instiintari.dbf")) + " WHERE NR=12");
    q.Open();
    // Stops the test here on a wrong count, since the field checks below need a current row.
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("IDINS").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("IDGOS").AsInteger(), 57);
    EXPECT_EQ(q.FieldByName("SUMA").AsInteger(), 150);
    EXPECT_EQ(q.FieldByName("DINDATA").AsDateTime(), QDate(2022, 3, 10));
    EXPECT_EQ(q.FieldByName("NUMEP").AsString(), "POP \"ZIS\" ION");
    EXPECT_EQ(q.FieldByName("OPERAT").AsString(), "CASIER \"1\"");
    q.Close();
    db::Engine::global().closeAll();
}

TEST(ClassificationCodes, DefaultGroupsAndBudgetCode)
{
    testsupport::ScratchHome home;
    initFolders();
    EXPECT_TRUE(ClassificationCodes::EnsureTable());
    EXPECT_FALSE(ClassificationCodes::EnsureTable()); // only when missing
    // The twelve default groups took ids 1 to 12, so the next free one is 13.
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDCOD"), "13");
    const QString codcl = db::quote(dataFile("CODCL.dbf"));
    db::TQuery q;
    // The two codes differ in their last part only, which shows that the flag for a natural person
    // picks CODCLF and its absence CODCLJ. A group without a code, an unknown group and an empty
    // one all give empty text.
    q.SQL.Add("UPDATE " + codcl + " SET CODCLF=\"21.A.07.01.00\", CODCLJ=\"21.A.07.01.02\" WHERE IDCOD=1");
    q.ExecSQL();
    // Without this the INSERT would be added after the UPDATE already in the query.
    q.SQL.Clear();
    q.SQL.Add("INSERT INTO " + codcl + " (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (13, " + db::quote("Taxa \"zi\"")
              + ", \"F13\", \"J13\", \"T\")");
    q.ExecSQL();
    // clang-format off
    struct Case { const char *group; bool natural; const char *code; } cases[] = {
        {"Impozit pe cladiri", true, "21.A.07.01.00"}, {"Impozit pe cladiri", false, "21.A.07.01.02"},
        {"Salubritate", true, ""}, {"Nu exista", true, ""}, {"Taxa \"zi\"", false, "J13"}, {"", true, ""},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(ClassificationCodes::BudgetCode(c.group, c.natural), QString(c.code)) << c.group;
    q.SQL.Clear();
    // The limit leaves out row 13, which the test added itself.
    q.SQL.Add("SELECT GRUPA, TIP FROM " + codcl + " WHERE IDCOD<=12 ORDER BY IDCOD");
    q.Open();
    QStringList groups;
    for (q.First(); !q.Eof(); q.Next())
        groups << q.FieldByName("GRUPA").AsString() + "/" + q.FieldByName("TIP").AsString();
    q.Close();
    EXPECT_EQ(groups.first(), "Impozit pe cladiri/I");
    // Index 3 is the row with IDCOD 4, as the rows come in id order.
    EXPECT_EQ(groups[3], "Impozit pe teren extravilan/I");
    EXPECT_EQ(groups.last(), "Vehicule neinmatriculate/T");
    EXPECT_EQ(groups.size(), 12);
    db::Engine::global().closeAll();
}

} // namespace
