// Payment notes and the payment notice of the hand-worked taxpayers: every
// line and account, the block totals equal to the recorded SUMA, the page
// break between blocks, the numbering; which taxpayers a batch selects.
#include "../../NoticeFixture.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/notes/PaymentNotes.h"
#include "enforcement/documents/notes/PaymentNotice.h"
#include "support/TestSupport.h"
#include "core/AppState.h"
#include "data/records/Gospodar.h"
#include "data/records/RowIO.h"
#include <QDir>
#include <QFile>

namespace {

using enforcement::NotesChoice;
using enforcement::TFInstiintari;

// Most tests start from choice(), change the fields they are about, run the batch and then compare
// three traces of it: the recorded rows, the stored NRINS and the workbook handed over for
// opening.
class PaymentNotes : public enftest::NoticeFixture {
protected:
    // Rolls "0" and "0" set no interval, so the whole village is taken. The two dates differ on
    // purpose: increases are computed at dataAzi, while dataInreg is the one printed beside the
    // number.
    NotesChoice choice(const QString &rol0 = "0", const QString &rol1 = "0")
    {
        NotesChoice c;
        c.village = "Vale";
        c.rol0 = rol0;
        c.rol1 = rol1;
        c.dataAzi = QDate(2022, 5, 15);
        c.nrInreg = 7;
        c.dataInreg = QDate(2022, 5, 16);
        return c;
    }
    // Leaves out the sixth column, the line's total, which is checked on the sheet recalculated by
    // LibreOffice. A shorter row simply gives fewer cells.
    static std::string first5(const QString &row) { return enftest::cells(row).mid(0, 5).join('|').toStdString(); }
    // Each break is given by the index, from 0, of the first row after it, and xlrd loads breaks
    // only with formatting_info.
    QList<int> pageBreaks(const QString &xls)
    {
        const auto r = testsupport::runPython(
            "import sys, xlrd\n"
            "s = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0)\n"
            "print(' '.join(str(b[0]) for b in s.horizontal_page_breaks))\n",
            {xls});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        QList<int> out;
        // With no breaks the script prints an empty line; without SkipEmptyParts that would be
        // read as a break at row 0.
        for (const QString &p : QString::fromUtf8(r.out).trimmed().split(' ', Qt::SkipEmptyParts))
            out << p.trimmed().toInt();
        return out;
    }
    QString nrins() { return core::Settings::ReadSetting("Ioana", "NRINS"); }
};

TEST_F(PaymentNotes, TwoTaxpayersOneBlockEachWithTheirLinesAndTotals)
{
    const enforcement::NotesOutcome out = enforcement::MakePaymentNotes(TFInstiintari::instance(), choice());
    ASSERT_TRUE(out.ran);
    // All three taxpayers of the village are counted, but only the two who owe get a note and a
    // number, so NRINS goes from 7 to 9.
    EXPECT_EQ(out.taxpayers, 3);
    EXPECT_EQ(out.notes, 2); // Dan owes nothing
    EXPECT_EQ(nrins(), "9");
    ASSERT_EQ(opened.opened().size(), 1);
    const enftest::SheetDump d = produced();
    EXPECT_EQ(d.name, "Nota de plata");
    // A block with one line takes 20 rows and each further line adds one: Ana's six lines make 25,
    // Bogdan's one makes 20.
    ASSERT_EQ(d.rows.size(), 45) << d.rows.join("\n").toStdString();
    EXPECT_TRUE(enftest::noMarkerLeft(d.rows));
    EXPECT_EQ(d.rows[0].toStdString(), "Primaria Vale");
    EXPECT_EQ(d.rows[1].toStdString(), "Cod de identificare fiscala: 4321");
    EXPECT_EQ(d.rows[2].toStdString(), "Localitatea: Vale");
    EXPECT_EQ(d.rows[5].toStdString(), "Nr.7 / 16.05.2022");
    EXPECT_EQ(d.rows[7].toStdString(), "Contribuabil:|Ana Pop - C.N.P.2900101123456");
    EXPECT_EQ(d.rows[8].toStdString(), "Rol nr.:|3");
    EXPECT_EQ(d.rows[9].toStdString(), "Adresa:|Vale, str.Morii nr. 4");
    // Ana's six lines: the land credit is a credit, the sale a credit line,
    // the purchase with the increase computed at the note's date.
    EXPECT_EQ(first5(d.rows[12]), "Impozit pe cladiri|07.02.01.01|200|1000|20");
    EXPECT_EQ(first5(d.rows[13]), "Impozit pe teren intravilan|07.02.02.01||-40");
    EXPECT_EQ(first5(d.rows[14]), "Salubrizare|36.02.06|30|90");
    EXPECT_EQ(first5(d.rows[15]), "Amenzi|-|50");
    EXPECT_EQ(first5(d.rows[16]), "Impozit pe cladiri-Contract 12|07.02.01.01||300|9");
    EXPECT_EQ(first5(d.rows[17]), "Impozit pe mijloace de transport-Vanzare auto|16.02.02.01||-200");
    EXPECT_EQ(d.rows[23].toStdString(), "Nota de plata Nr.7 / 16.05.2022");
    EXPECT_EQ(d.rows[25].toStdString(), "Primaria Vale");
    EXPECT_EQ(d.rows[30].toStdString(), "Nr.8 / 16.05.2022");
    EXPECT_EQ(d.rows[32].toStdString(), "Contribuabil:|Bogdan SRL - C.F.RO998");
    EXPECT_EQ(first5(d.rows[37]), "Impozit pe cladiri|07.02.01.02||2000|20");
    // Row 25 is the first of Bogdan's block, so the break falls exactly between the two notes.
    EXPECT_EQ(pageBreaks(opened.opened().last()), QList<int>({25}));

    // The block totals as a spreadsheet computes them equal the recorded SUMA.
    const QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 45);
    EXPECT_EQ(lo[12].toStdString(), "Impozit pe cladiri|07.02.01.01|200|1000|20|1220");
    // Credits lower the totals: 200+30+50 = 280 in the first column, 1000-40+90+300-200 = 1150 in
    // the second, 20+9 = 29 in the third, and together 1459.
    EXPECT_EQ(lo[18].toStdString(), "TOTAL DE PLATA||280|1150|29|1459");
    EXPECT_EQ(lo[38].toStdString(), "TOTAL DE PLATA||0|2000|20|2020");
    // SUMA is written by the program while the totals above are worked out by the sheet's own
    // formulas, so 1459 and 2020 are reached in two ways.
    EXPECT_EQ(dbfRows("Instiintari.dbf",
                      {"IDGOS", "NR", "DINDATA", "SUMA", "ROL", "NUMEP", "CNP", "STRADA", "ADRESA", "OPERAT"}),
              QStringList({QString::number(ana) + "|7|16.05.2022|1459|3|Ana Pop|2900101123456|Morii|nr. 4|Ioana",
                           QString::number(bogdan) + "|8|16.05.2022|2020|5|Bogdan SRL|RO998|||Ioana"}));
}

TEST_F(PaymentNotes, SelectionByRollInterval)
{
    // Village Sat: numeric rolls, "10" after "5" as a number, a roll that is no number.
    for (const char *rol : {"5", "7", "10", "12", "13", "x", "4"}) {
        const qint64 id = addTaxpayer(QString("T") + rol, rol, "Sat");
        fee(id, "Salubrizare", 100, 0, 0, QDate(2022, 1, 1));
    }
    struct Case {
        const char *rol0, *rol1;
        QStringList rolls;
    };
    // A lower bound of 0 takes everyone, whatever the upper one is. Equal bounds take that roll
    // alone, without "x". A true interval such as 5 to 12 compares numbers, so 10 is in, 4 and 13
    // are out, and "x" is kept.
    const Case cases[] = {
        {"0", "0", {"x", "4", "5", "7", "10", "12", "13"}},
        {"0", "1", {"x", "4", "5", "7", "10", "12", "13"}},
        {"7", "7", {"7"}},
        {"5", "12", {"x", "5", "7", "10", "12"}},
    };
    for (const Case &c : cases) {
        // The recorded rows outlive a run, so they are removed before each case; otherwise the
        // dump would mix in the rolls of the case before.
        exec("DELETE FROM " + path("Instiintari.dbf"));
        opened.clear();
        NotesChoice ch = choice(c.rol0, c.rol1);
        ch.village = "Sat";
        const enforcement::NotesOutcome out = enforcement::MakePaymentNotes(TFInstiintari::instance(), ch);
        QStringList rolls;
        // Drops the four characters "ROL=" that dump puts before the value.
        for (const QString &r : dump("Instiintari.dbf", "ROL", "", "NR")) rolls << r.mid(4);
        EXPECT_EQ(out.notes, c.rolls.size()) << c.rol0 << "/" << c.rol1;
        // The non-numeric roll sorts first (no number), then by number.
        QStringList expected = c.rolls;
        // Equal sizes together with the search for each expected roll leave no room for an extra
        // or a missing one.
        EXPECT_EQ(rolls.size(), expected.size()) << c.rol0 << "/" << c.rol1;
        for (const QString &r : expected)
            EXPECT_TRUE(rolls.contains(r)) << r.toStdString() << " " << c.rol0 << "/" << c.rol1;
    }
}

TEST_F(PaymentNotes, OnlyTheSecondQualifiesOrNone)
{
    // Range 1000..1500: Ana only (1459), the second of the three.
    NotesChoice c = choice();
    // Bogdan's 2020 is above the range and Dan's 0 below it. Taxpayers passed over use up no
    // number, so one note moves NRINS from 7 to 8.
    c.sumLim = true;
    c.sumMin = 1000;
    c.sumMax = 1500;
    enforcement::NotesOutcome out = enforcement::MakePaymentNotes(TFInstiintari::instance(), c);
    EXPECT_EQ(out.notes, 1);
    EXPECT_EQ(nrins(), "8");
    EXPECT_EQ(produced().rows.size(), 25);
    // A single block has nothing to be parted from, even when the taxpayer before or after it was
    // left out.
    EXPECT_EQ(pageBreaks(opened.opened().last()), QList<int>());

    // A range with 0: Dan's note with SUMA 0.
    opened.clear();
    // Both bounds belong to the range, so 0 to 0 selects exactly those who owe nothing, who get no
    // note when no limit is set.
    c.sumMin = 0;
    c.sumMax = 0;
    c.nrInreg = 20;
    out = enforcement::MakePaymentNotes(TFInstiintari::instance(), c);
    EXPECT_EQ(out.notes, 1);
    // Ana's row from the first run is still in the table, hence the filter on Dan's id.
    EXPECT_EQ(dump("Instiintari.dbf", "NR,SUMA", "IDGOS=" + QString::number(dan), "NR"), QStringList({"NR=20|SUMA=0"}));

    // None qualifies: the workbook is shown empty and NRINS keeps the number.
    opened.clear();
    c.sumMin = 5000;
    c.sumMax = 6000;
    c.nrInreg = 30;
    out = enforcement::MakePaymentNotes(TFInstiintari::instance(), c);
    EXPECT_EQ(out.notes, 0);
    EXPECT_EQ(nrins(), "30");
    EXPECT_TRUE(produced().rows.isEmpty());
}

TEST_F(PaymentNotes, NoTaxpayerInTheSelection)
{
    // No taxpayer has roll 77. An empty selection ends with a message and no workbook, unlike a
    // selection in which nobody's sum qualifies, which still shows an empty one.
    NotesChoice c = choice("77", "77");
    const enforcement::NotesOutcome out = enforcement::MakePaymentNotes(TFInstiintari::instance(), c);
    EXPECT_EQ(out.notes, 0);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().text, "\rNu exista nici un ROL in conditiile alese!");
    EXPECT_TRUE(opened.opened().isEmpty());
}

TEST_F(PaymentNotes, OneTaxpayerWithoutANoteIsTold)
{
    NotesChoice c = choice("4", "4");
    // Roll 4 is Dan, whom a batch passes over in silence. With this flag the user is told instead,
    // and no workbook is opened.
    c.oneTaxpayer = true;
    const enforcement::NotesOutcome out = enforcement::MakePaymentNotes(TFInstiintari::instance(), c);
    EXPECT_EQ(out.notes, 0);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith("Contribuabilul nu are de plata"));
    EXPECT_TRUE(opened.opened().isEmpty());
    EXPECT_EQ(count("Instiintari.dbf"), 0);
}

TEST_F(PaymentNotes, TheNoticeListsEveryLineAndItsTotalsAddUp)
{
    // A fee line with only an increase is a credit of nothing but still shows:
    // Bogdan's land with only recorded increases of 5.
    addBalance(bogdan, "Impozit pe teren intravilan", {{"MAJOR", 5}});
    // The first date is the one increases are computed at; the second is printed beside the
    // number, as with the notes.
    enforcement::NoticeChoice n{"Vale", "3", QDate(2022, 5, 15), "12", QDate(2022, 5, 16)};
    ASSERT_TRUE(enforcement::MakePaymentNotice(TFInstiintari::instance(), core::dataFile("Formular1.xls"), n));
    const enftest::SheetDump d = produced();
    EXPECT_EQ(d.name, "Formular1");
    EXPECT_TRUE(enftest::noMarkerLeft(d.rows));
    EXPECT_EQ(d.rows[1].toStdString(), "Judetul DOLJ");
    EXPECT_EQ(d.rows[6].toStdString(), "Nr.12 / 16.05.2022");
    EXPECT_EQ(d.rows[8].toStdString(), "Catre: Ana Pop - C.N.P.2900101123456");
    const QStringList lo = producedByLibreOffice();
    ASSERT_GE(lo.size(), 24);
    // The notice joins what the note keeps in two columns: 200 and 1000 become 1200 here, and 30
    // and 90 become 120 for Salubrizare.
    EXPECT_EQ(lo[15].toStdString(), "1|Impozit pe cladiri|07.02.01.01|1200|0|20");
    EXPECT_EQ(lo[16].toStdString(), "2|Impozit pe teren intravilan|07.02.02.01|-40|0");
    EXPECT_EQ(lo[17].toStdString(), "3|Salubrizare|36.02.06|120|0");
    EXPECT_EQ(lo[18].toStdString(), "4|Amenzi|-|50|0");
    EXPECT_EQ(lo[19].toStdString(), "5|Impozit pe cladiri-Contract 12|07.02.01.01|300|0|9");
    EXPECT_EQ(lo[20].toStdString(), "6|Impozit pe mijloace de transport-Vanzare auto|16.02.02.01|-200|0");
    // 1200-40+120+50+300-200 = 1430, and with the 29 of increases 1459, the same sum as on Ana's
    // note.
    EXPECT_EQ(lo[21].toStdString(), "|TOTAL||1430|0|29");
    EXPECT_EQ(lo[22].toStdString(), "|Total general (debit si majorari):||1459");

    // Forgets Ana's notice before Bogdan's is made, so that the dump below is of his.
    opened.clear();
    enforcement::NoticeChoice b{"Vale", "5", QDate(2022, 5, 15), "13", QDate(2022, 5, 16)};
    ASSERT_TRUE(enforcement::MakePaymentNotice(TFInstiintari::instance(), core::dataFile("Formular1.xls"), b));
    const QStringList lb = producedByLibreOffice();
    EXPECT_EQ(lb[15].toStdString(), "1|Impozit pe cladiri|07.02.01.02|2000|0|20");
    // The line has no debit, yet it is numbered, and its 5 enters the total of increases: 20+5 =
    // 25.
    EXPECT_EQ(lb[16].toStdString(), "2|Impozit pe teren intravilan|07.02.02.02||0|5");
    EXPECT_EQ(lb[17].toStdString(), "|TOTAL||2000|0|25");
}

TEST_F(PaymentNotes, ANoticeOfNothingOpensNothing)
{
    enforcement::NoticeChoice n{"Vale", "4", QDate(2022, 5, 15), "12", QDate(2022, 5, 16)};
    // Roll 4 owes nothing, so the call returns false after its message and leaves no workbook to
    // open.
    EXPECT_FALSE(enforcement::MakePaymentNotice(TFInstiintari::instance(), core::dataFile("Formular1.xls"), n));
    EXPECT_TRUE(opened.opened().isEmpty());
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith("Contribuabilul nu are nimic de plata"));
}

// Every work-table name I0.dbf .. I100.dbf is open elsewhere.
void takeEveryWorkTableName()
{
    const QString temp = core::folders().temp;
    // The folder may not exist yet, and without it none of the files below could be created.
    QDir().mkpath(temp);
    for (int n = 0; n <= 100; ++n) {
        QFile f(temp + QString("/I%1.dbf").arg(n));
        f.open(QIODevice::WriteOnly);
        // Both files are closed again at the end of each pass but stay on disk, so it is the lock
        // file beside each table, not an open handle, that marks the name as taken.
        QFile lock(temp + QString("/.~lock.I%1.dbf#").arg(n));
        lock.open(QIODevice::WriteOnly);
    }
}

TEST_F(PaymentNotes, ABatchStoppedByAnErrorKeepsTheNumbersItUsed)
{
    // The first note is written, then its lines cannot be.
    takeEveryWorkTableName();
    const enforcement::NotesOutcome out = enforcement::MakePaymentNotes(TFInstiintari::instance(), choice());
    EXPECT_FALSE(out.ran);
    // The row of note 7 stays although no workbook is shown, so NRINS must move to 8 or the next
    // batch would give the same number again.
    EXPECT_EQ(count("Instiintari.dbf"), 1);
    EXPECT_EQ(nrins().toStdString(), "8");
    EXPECT_TRUE(boxes.last().text.contains("(I 0..100 .dbf)")) << boxes.last().text.toStdString();
    EXPECT_TRUE(opened.opened().isEmpty());
}

// The notices of a batch are written together: the same rows, ids and
// NRINS as notes written one at a time.
TEST_F(PaymentNotes, ABatchWritesTheRowsIdsAndNumbersOfOneNoteAtATime)
{
    // A known starting id lets the rows be checked exactly: three notes take 40, 41 and 42, and
    // the setting ends at 43.
    core::Settings::WriteSetting("SERVER", "IDINS", "40");
    const qint64 eva = addTaxpayer("Eva Rus", "6", "Vale");
    fee(eva, "Salubrizare", 100, 0, 0, QDate(2022, 1, 1));
    const enforcement::NotesOutcome out = enforcement::MakePaymentNotes(TFInstiintari::instance(), choice());
    ASSERT_TRUE(out.ran);
    EXPECT_EQ(out.notes, 3);
    // The outcome and the stored NRINS agree on the next free number, 7+3 = 10.
    EXPECT_EQ(out.nextNumber, 10);
    EXPECT_EQ(nrins().toStdString(), "10");
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDINS").trimmed().toStdString(), "43");
    const QString ida = QString::number(ana), idb = QString::number(bogdan), ide = QString::number(eva);
    EXPECT_EQ(dbfRows("Instiintari.dbf", {"IDINS", "IDGOS", "NR", "DINDATA", "SUMA", "ROL", "NUMEP", "CNP", "OPERAT"}),
              QStringList({"40|" + ida + "|7|16.05.2022|1459|3|Ana Pop|2900101123456|Ioana",
                           "41|" + idb + "|8|16.05.2022|2020|5|Bogdan SRL|RO998|Ioana",
                           "42|" + ide + "|9|16.05.2022|100|6|Eva Rus|1234567890123|Ioana"}));
}

// Stopped at its first note (no work-table name free), a batch of three
// keeps that note's row, id and number, and no other id is used up.
TEST_F(PaymentNotes, AStoppedBatchWritesOnlyTheNoteItMadeAndItsId)
{
    core::Settings::WriteSetting("SERVER", "IDINS", "40");
    // Eva is the third who owes, so two notes are still to come when the batch stops.
    fee(addTaxpayer("Eva Rus", "6", "Vale"), "Salubrizare", 100, 0, 0, QDate(2022, 1, 1));
    takeEveryWorkTableName();
    const enforcement::NotesOutcome out = enforcement::MakePaymentNotes(TFInstiintari::instance(), choice());
    EXPECT_FALSE(out.ran);
    EXPECT_EQ(dbfRows("Instiintari.dbf", {"IDINS", "IDGOS", "NR", "SUMA"}),
              QStringList({"40|" + QString::number(ana) + "|7|1459"}));
    EXPECT_EQ(nrins().toStdString(), "8");
    // Only id 40 was used; ids set aside for the whole batch would have left 43 here.
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDINS").trimmed().toStdString(), "41");
}

TEST_F(PaymentNotes, ASelectionPastTheSheetStopsBeforeAnythingIsWritten)
{
    // 3,277 taxpayers x 20 rows = 65,540 rows: one more than a sheet holds.
    QVector<records::TaxpayerRecord> many;
    // One taxpayer fewer would fit, as 3276 x 20 = 65,520. None of them is given a debt, so the
    // limit is applied to the taxpayers selected, at the 20 rows of the smallest block, before it
    // is known who owes.
    for (int i = 0; i < 3277; ++i) {
        records::TaxpayerRecord t;
        t.idgos = 1000 + i;
        t.satul = "Lunca";
        t.rol = QString::number(i + 1);
        t.numep = "T";
        many << t;
    }
    records::append(core::dataFile<records::TaxpayerRecord>(), many);
    NotesChoice c = choice();
    c.village = "Lunca";
    const enforcement::NotesOutcome out = enforcement::MakePaymentNotes(TFInstiintari::instance(), c);
    EXPECT_EQ(out.notes, 0);
    EXPECT_TRUE(boxes.last().text.contains("65536")) << boxes.last().text.toStdString();
    EXPECT_TRUE(boxes.last().text.contains("interval de ROL"));
    EXPECT_EQ(count("Instiintari.dbf"), 0);
    EXPECT_TRUE(opened.opened().isEmpty());
    // NRINS was never written, not even with the starting number, unlike a batch that runs and
    // finds nobody to bill.
    EXPECT_TRUE(nrins().isEmpty());
}

} // namespace

namespace {

TEST_F(PaymentNotes, QuotesAndApostrophesAreStoredAsTyped)
{
    // The quotes stand in the village as well as in the name, so they must survive the selection
    // by village, the recorded row and the sheet.
    const qint64 id = addTaxpayer("O'Brien \"Junior\"", "8", "Sat \"Nou\"");
    fee(id, "Salubrizare", 100, 0, 0, QDate(2022, 1, 1));
    NotesChoice c = choice();
    c.village = "Sat \"Nou\"";
    const enforcement::NotesOutcome out = enforcement::MakePaymentNotes(TFInstiintari::instance(), c);
    EXPECT_EQ(out.notes, 1);
    EXPECT_EQ(dbfRows("Instiintari.dbf", {"NUMEP", "SUMA"}), QStringList({"O'Brien \"Junior\"|100"}));
    EXPECT_EQ(produced().rows[7].toStdString(), "Contribuabil:|O'Brien \"Junior\" - C.N.P.1234567890123");
}

} // namespace
