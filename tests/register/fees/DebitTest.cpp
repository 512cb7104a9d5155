// In-year debits: BuildDebitRow for every tax and category and for each of
// the 137 vehicle rows against the table of the debit dialog written out by
// hand, PENDATA, the acceptance checks, and the change and delete of
// collected debits from the register page.
#include "../RegisterFixture.h"
#include "core/AppState.h"
#include "core/MainActions.h"
#include "core/Settings.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "platform/db/Engine.h"
#include "register/RegisterActions.h"
#include "register/fees/DebitStore.h"
#include "register/fees/TAddImpozit.h"
#include "register/taxpayers/TGospodarii.h"
#include "widgets/NumericF.h"
#include <QComboBox>
#include <QFile>
#include "widgets/DateEdit.h"
#include "support/records/MoneyFixturePass.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

using namespace reg;

namespace {

// Row, list text, FISIER, CAMP1 and its source, CAMP2 and its source
// ('a' capacity, 'n' count, '-' none).
struct HandRow {
    // The row's position in the vehicle box, used to select it. The remaining fields describe what
    // that position has to produce.
    int row;
    // The text must match the box to the last character, including the tab at the end of rows 0 to
    // 3 and the blanks at the end of row 56. fisier and camp1 name the table and the column that
    // the debit refers to.
    const char *text, *fisier, *camp1;
    // Tells which input ends up as the value beside camp1: the capacity for 'a', the number of
    // pieces for 'n'.
    char from1;
    const char *camp2;
    // '-' goes with an empty camp2, and both the name and its value then stay blank in the built
    // row.
    char from2;
};
// Written out by hand so that it does not lean on the table it checks. The position does not
// follow the number in the column name: row 8 is AUTO15, row 13 is AUTO1 and row 22 is AUTO16. In
// rows 48 to 125 the B column (without air suspension) comes before the A column. Two columns are
// filled for rows 4 to 7 and 43 to 46. Rows 126 to 136 refer to PAG6, the ones before them to
// PAG5.
const HandRow Vehicles[] = {
    {0, "Alte autovehicule cu masa pana in 12 t (1)\t", "PAG5", "ALTE1", 'a', "", '-'},
    {1, "Alte autovehicule cu masa pana in 12 t (2)\t", "PAG5", "ALTE2", 'a', "", '-'},
    {2, "Alte autovehicule cu masa pana in 12 t (3)\t", "PAG5", "ALTE3", 'a', "", '-'},
    {3, "Alte autovehicule cu masa pana in 12 t (4)\t", "PAG5", "ALTE4", 'a', "", '-'},
    {4, "Autobuze,autocare,microbuze (1)", "PAG5", "ATB1", 'a', "ATBNR1", 'n'},
    {5, "Autobuze,autocare,microbuze (2)", "PAG5", "ATB2", 'a', "ATBNR2", 'n'},
    {6, "Autobuze,autocare,microbuze (3)", "PAG5", "ATB3", 'a', "ATBNR3", 'n'},
    {7, "Autobuze,autocare,microbuze (4)", "PAG5", "ATB4", 'a', "ATBNR4", 'n'},
    {8, "Autoturisme cap.cil.   201 -   400 cmc", "PAG5", "AUTO15", 'n', "", '-'},
    {9, "Autoturisme cap.cil.   401 -   600 cmc", "PAG5", "AUTO14", 'n', "", '-'},
    {10, "Autoturisme cap.cil.   601 -   800 cmc", "PAG5", "AUTO13", 'n', "", '-'},
    {11, "Autoturisme cap.cil.   801 - 1000 cmc", "PAG5", "AUTO12", 'n', "", '-'},
    {12, "Autoturisme cap.cil. 1001 - 1200 cmc", "PAG5", "AUTO11", 'n', "", '-'},
    {13, "Autoturisme cap.cil. 1201 - 1400 cmc", "PAG5", "AUTO1", 'n', "", '-'},
    {14, "Autoturisme cap.cil. 1401 - 1600 cmc", "PAG5", "AUTO2", 'n', "", '-'},
    {15, "Autoturisme cap.cil. 1601 - 1800 cmc", "PAG5", "AUTO3", 'n', "", '-'},
    {16, "Autoturisme cap.cil. 1801 - 2000 cmc", "PAG5", "AUTO4", 'n', "", '-'},
    {17, "Autoturisme cap.cil. 2001 - 2200 cmc", "PAG5", "AUTO5", 'n', "", '-'},
    {18, "Autoturisme cap.cil. 2201 - 2400 cmc", "PAG5", "AUTO6", 'n', "", '-'},
    {19, "Autoturisme cap.cil. 2401 - 2600 cmc", "PAG5", "AUTO7", 'n', "", '-'},
    {20, "Autoturisme cap.cil. 2601 - 2800 cmc", "PAG5", "AUTO8", 'n', "", '-'},
    {21, "Autoturisme cap.cil. 2801 - 3000 cmc", "PAG5", "AUTO9", 'n', "", '-'},
    {22, "Autoturisme cap.cil. pana in  200 cmc", "PAG5", "AUTO16", 'n', "", '-'},
    {23, "Autoturisme cap.cil.peste 3000 cmc (1)", "PAG5", "P30001", 'a', "", '-'},
    {24, "Autoturisme cap.cil.peste 3000 cmc (2)", "PAG5", "P30002", 'a', "", '-'},
    {25, "Autoturisme cap.cil.peste 3000 cmc (3)", "PAG5", "P30003", 'a', "", '-'},
    {26, "Autoturisme cap.cil.peste 3000 cmc (4)", "PAG5", "P30004", 'a', "", '-'},
    {27, "Barca cu motor", "PAG5", "APA3", 'n', "", '-'},
    {28, "Barca fara motor", "PAG5", "APA2", 'n', "", '-'},
    {29, "Ceam,slep,barja 1500-3000to", "PAG5", "APA12", 'n', "", '-'},
    {30, "Ceam,slep,barja pana la 1500to", "PAG5", "APA11", 'n', "", '-'},
    {31, "Ceam,slep,barja peste 3000to", "PAG5", "APA13", 'n', "", '-'},
    {32, "Luntre,barca,scuter,uz personal", "PAG5", "APA1", 'n', "", '-'},
    {33, "Nave de sport si agrement", "PAG5", "APA4", 'n', "", '-'},
    {34, "Remorcher pana la 2000CP", "PAG5", "APA7", 'n', "", '-'},
    {35, "Remorcher pana la 4000CP", "PAG5", "APA8", 'n', "", '-'},
    {36, "Remorcher pana la 500CP", "PAG5", "APA6", 'n', "", '-'},
    {37, "Remorcher peste 4000CP", "PAG5", "APA9", 'n', "", '-'},
    {38, "Remorci, rulote pana la 1 tona inclusiv", "PAG5", "REM1", 'n', "", '-'},
    {39, "Remorci, rulote peste 1 tona - pana la 3 tone", "PAG5", "REM2", 'n', "", '-'},
    {40, "Remorci, rulote peste 3 tone - pana la 5 tone", "PAG5", "REM3", 'n', "", '-'},
    {41, "Remorci, rulote peste 5 tone", "PAG5", "REM4", 'n', "", '-'},
    {42, "Scutere de apa", "PAG5", "APA5", 'n', "", '-'},
    {43, "Tractoare inmatriculate (1)", "PAG5", "TRAC1", 'a', "TBUC1", 'n'},
    {44, "Tractoare inmatriculate (2)", "PAG5", "TRAC2", 'a', "TBUC2", 'n'},
    {45, "Tractoare inmatriculate (3)", "PAG5", "TRAC3", 'a', "TBUC3", 'n'},
    {46, "Tractoare inmatriculate (4)", "PAG5", "TRAC4", 'a', "TBUC4", 'n'},
    {47, "Vapoare", "PAG5", "APA10", 'a', "", '-'},
    {48, "Vehicule 2 axe,12-13t,fara susp.pneum.", "PAG5", "G1B", 'n', "", '-'},
    {49, "Vehicule 2 axe,12-13t,susp.pneum.", "PAG5", "G1A", 'n', "", '-'},
    {50, "Vehicule 2 axe,13-14t,fara susp.pneum.", "PAG5", "G2B", 'n', "", '-'},
    {51, "Vehicule 2 axe,13-14t,susp.pneum.", "PAG5", "G2A", 'n', "", '-'},
    {52, "Vehicule 2 axe,14-15t,fara susp.pneum.", "PAG5", "G3B", 'n', "", '-'},
    {53, "Vehicule 2 axe,14-15t,susp.pneum.", "PAG5", "G3A", 'n', "", '-'},
    {54, "Vehicule 2 axe,peste 15t,fara susp.pneum.", "PAG5", "G4B", 'n', "", '-'},
    {55, "Vehicule 2 axe,peste 15t,susp.pneum.", "PAG5", "G4A", 'n', "", '-'},
    {56, "Vehicule 2+1 axe,12-14t,fara susp.pneum.          ", "PAG5", "GC1B", 'n', "", '-'},
    {57, "Vehicule 2+1 axe,12-14t,susp.pneum.", "PAG5", "GC1A", 'n', "", '-'},
    {58, "Vehicule 2+1 axe,14-16t,fara susp.pneum.", "PAG5", "GC2B", 'n', "", '-'},
    {59, "Vehicule 2+1 axe,14-16t,susp.pneum.", "PAG5", "GC2A", 'n', "", '-'},
    {60, "Vehicule 2+1 axe,16-18t,fara susp.pneum.", "PAG5", "GC3B", 'n', "", '-'},
    {61, "Vehicule 2+1 axe,16-18t,susp.pneum.", "PAG5", "GC3A", 'n', "", '-'},
    {62, "Vehicule 2+1 axe,18-20t,fara susp.pneum.", "PAG5", "GC4B", 'n', "", '-'},
    {63, "Vehicule 2+1 axe,18-20t,susp.pneum.", "PAG5", "GC4A", 'n', "", '-'},
    {64, "Vehicule 2+1 axe,20-22t,fara susp.pneum.", "PAG5", "GC5B", 'n', "", '-'},
    {65, "Vehicule 2+1 axe,20-22t,susp.pneum.", "PAG5", "GC5A", 'n', "", '-'},
    {66, "Vehicule 2+1 axe,22-23t,fara susp.pneum.", "PAG5", "GC6B", 'n', "", '-'},
    {67, "Vehicule 2+1 axe,22-23t,susp.pneum.", "PAG5", "GC6A", 'n', "", '-'},
    {68, "Vehicule 2+1 axe,23-25t,fara susp.pneum.", "PAG5", "GC7B", 'n', "", '-'},
    {69, "Vehicule 2+1 axe,23-25t,susp.pneum.", "PAG5", "GC7A", 'n', "", '-'},
    {70, "Vehicule 2+1 axe,peste 25t,fara susp.pneum.", "PAG5", "GC8B", 'n', "", '-'},
    {71, "Vehicule 2+1 axe,peste 25t,susp.pneum.", "PAG5", "GC8A", 'n', "", '-'},
    {72, "Vehicule 2+2 axe,23-25t,fara susp.pneum.", "PAG5", "GC9B", 'n', "", '-'},
    {73, "Vehicule 2+2 axe,23-25t,susp.pneum.", "PAG5", "GC9A", 'n', "", '-'},
    {74, "Vehicule 2+2 axe,25-26t,fara susp.pneum.", "PAG5", "GC10B", 'n', "", '-'},
    {75, "Vehicule 2+2 axe,25-26t,susp.pneum.", "PAG5", "GC10A", 'n', "", '-'},
    {76, "Vehicule 2+2 axe,26-28t,fara susp.pneum.", "PAG5", "GC11B", 'n', "", '-'},
    {77, "Vehicule 2+2 axe,26-28t,susp.pneum.", "PAG5", "GC11A", 'n', "", '-'},
    {78, "Vehicule 2+2 axe,28-29t,fara susp.pneum.", "PAG5", "GC12B", 'n', "", '-'},
    {79, "Vehicule 2+2 axe,28-29t,susp.pneum.", "PAG5", "GC12A", 'n', "", '-'},
    {80, "Vehicule 2+2 axe,29-31t,fara susp.pneum.", "PAG5", "GC13B", 'n', "", '-'},
    {81, "Vehicule 2+2 axe,29-31t,susp.pneum.", "PAG5", "GC13A", 'n', "", '-'},
    {82, "Vehicule 2+2 axe,31-33t,fara susp.pneum.", "PAG5", "GC14B", 'n', "", '-'},
    {83, "Vehicule 2+2 axe,31-33t,susp.pneum.", "PAG5", "GC14A", 'n', "", '-'},
    {84, "Vehicule 2+2 axe,33-36t,fara susp.pneum.", "PAG5", "GC15B", 'n', "", '-'},
    {85, "Vehicule 2+2 axe,33-36t,susp.pneum.", "PAG5", "GC15A", 'n', "", '-'},
    {86, "Vehicule 2+2 axe,peste 36t,fara susp.pneum.", "PAG5", "GC16B", 'n', "", '-'},
    {87, "Vehicule 2+2 axe,peste 36t,susp.pneum.", "PAG5", "GC16A", 'n', "", '-'},
    {88, "Vehicule 2+3 axe,36-38t,fara susp.pneum.", "PAG5", "GC17B", 'n', "", '-'},
    {89, "Vehicule 2+3 axe,36-38t,susp.pneum.", "PAG5", "GC17A", 'n', "", '-'},
    {90, "Vehicule 2+3 axe,peste 38t,fara susp.pneum.", "PAG5", "GC18B", 'n', "", '-'},
    {91, "Vehicule 2+3 axe,peste 38t,susp.pneum.", "PAG5", "GC18A", 'n', "", '-'},
    {92, "Vehicule 3 axe,15-17t,fara susp.pneum.", "PAG5", "G5B", 'n', "", '-'},
    {93, "Vehicule 3 axe,15-17t,susp.pneum.", "PAG5", "G5A", 'n', "", '-'},
    {94, "Vehicule 3 axe,17-19t,fara susp.pneum.", "PAG5", "G6B", 'n', "", '-'},
    {95, "Vehicule 3 axe,17-19t,susp.pneum.", "PAG5", "G6A", 'n', "", '-'},
    {96, "Vehicule 3 axe,19-21t,fara susp.pneum.", "PAG5", "G7B", 'n', "", '-'},
    {97, "Vehicule 3 axe,19-21t,susp.pneum.", "PAG5", "G7A", 'n', "", '-'},
    {98, "Vehicule 3 axe,21-23t,fara susp.pneum.", "PAG5", "G8B", 'n', "", '-'},
    {99, "Vehicule 3 axe,21-23t,susp.pneum.", "PAG5", "G8A", 'n', "", '-'},
    {100, "Vehicule 3 axe,23-25t,fara susp.pneum.", "PAG5", "G9B", 'n', "", '-'},
    {101, "Vehicule 3 axe,23-25t,susp.pneum.", "PAG5", "G9A", 'n', "", '-'},
    {102, "Vehicule 3 axe,peste 25t,fara susp.pneum.", "PAG5", "G10B", 'n', "", '-'},
    {103, "Vehicule 3 axe,peste 25t,susp.pneum.", "PAG5", "G10A", 'n', "", '-'},
    {104, "Vehicule 3+2 axe,36-38t,fara susp.pneum.", "PAG5", "GC19B", 'n', "", '-'},
    {105, "Vehicule 3+2 axe,36-38t,susp.pneum.", "PAG5", "GC19A", 'n', "", '-'},
    {106, "Vehicule 3+2 axe,38-40t,fara susp.pneum.", "PAG5", "GC20B", 'n', "", '-'},
    {107, "Vehicule 3+2 axe,38-40t,susp.pneum.", "PAG5", "GC20A", 'n', "", '-'},
    {108, "Vehicule 3+2 axe,peste 40t,fara susp.pneum.", "PAG5", "GC21B", 'n', "", '-'},
    {109, "Vehicule 3+2 axe,peste 40t,susp.pneum.", "PAG5", "GC21A", 'n', "", '-'},
    {110, "Vehicule 3+3 axe,36-38t,fara susp.pneum.", "PAG5", "GC22B", 'n', "", '-'},
    {111, "Vehicule 3+3 axe,36-38t,susp.pneum.", "PAG5", "GC22A", 'n', "", '-'},
    {112, "Vehicule 3+3 axe,38-40t,fara susp.pneum.", "PAG5", "GC23B", 'n', "", '-'},
    {113, "Vehicule 3+3 axe,38-40t,susp.pneum.", "PAG5", "GC23A", 'n', "", '-'},
    {114, "Vehicule 3+3 axe,peste 40t,fara susp.pneum.", "PAG5", "GC24B", 'n', "", '-'},
    {115, "Vehicule 3+3 axe,peste 40t,susp.pneum.", "PAG5", "GC24A", 'n', "", '-'},
    {116, "Vehicule 4 axe,23-25t,fara susp.pneum.", "PAG5", "G11B", 'n', "", '-'},
    {117, "Vehicule 4 axe,23-25t,susp.pneum.", "PAG5", "G11A", 'n', "", '-'},
    {118, "Vehicule 4 axe,25-27t,fara susp.pneum.", "PAG5", "G12B", 'n', "", '-'},
    {119, "Vehicule 4 axe,25-27t,susp.pneum.", "PAG5", "G12A", 'n', "", '-'},
    {120, "Vehicule 4 axe,27-29t,fara susp.pneum.", "PAG5", "G13B", 'n', "", '-'},
    {121, "Vehicule 4 axe,27-29t,susp.pneum.", "PAG5", "G13A", 'n', "", '-'},
    {122, "Vehicule 4 axe,29-31t,fara susp.pneum.", "PAG5", "G14B", 'n', "", '-'},
    {123, "Vehicule 4 axe,29-31t,susp.pneum.", "PAG5", "G14A", 'n', "", '-'},
    {124, "Vehicule 4 axe,peste 31t,fara susp.pneum.", "PAG5", "G15B", 'n', "", '-'},
    {125, "Vehicule 4 axe,peste 31t,susp.pneum.", "PAG5", "G15A", 'n', "", '-'},
    {126, "Vehicule neinmatriculate pana la 4800 cmc(1)", "PAG6", "VN1", 'a', "", '-'},
    {127, "Vehicule neinmatriculate pana la 4800 cmc(2)", "PAG6", "VN2", 'a', "", '-'},
    {128, "Vehicule neinmatriculate pana la 4800 cmc(3)", "PAG6", "VN3", 'a', "", '-'},
    {129, "Vehicule neinmatriculate pana la 4800 cmc(4)", "PAG6", "VN4", 'a', "", '-'},
    {130, "Vehicule neinmatriculate pana la 4800 cmc(5)", "PAG6", "VN5", 'a', "", '-'},
    {131, "Vehicule neinmatriculate peste 4800 cmc(1)", "PAG6", "VN6", 'a', "", '-'},
    {132, "Vehicule neinmatriculate peste 4800 cmc(2)", "PAG6", "VN7", 'a', "", '-'},
    {133, "Vehicule neinmatriculate peste 4800 cmc(3)", "PAG6", "VN8", 'a', "", '-'},
    {134, "Vehicule neinmatriculate peste 4800 cmc(4)", "PAG6", "VN9", 'a', "", '-'},
    {135, "Vehicule neinmatriculate peste 4800 cmc(5)", "PAG6", "VN10", 'a', "", '-'},
    {136, "Vehicule neinmatriculate cu cap.neevidentiata", "PAG6", "VN11", 'n', "", '-'},
};

// Base for the debit tests: one taxpayer, a dialog filled with common values, and helpers that
// accept it or build its row without writing to the table.
class Debits : public regtest::RegisterFixture {
protected:
    void SetUp() override
    {
        idgos = addTaxpayer("POPESCU ION", "12", "BIRLOVA");
        // Puts the register's actions into the shared MainActions.
        reg::installRegisterActions(core::MainActions::instance());
    }
    // Returns the shared dialog with the tax and category chosen and the common fields filled. As
    // it is one instance for the whole process, Prepare runs first, so that a test does not start
    // from the input of the one before it.
    static TAddImpozit &dialog(int tax, const char *categ)
    {
        TAddImpozit &d = TAddImpozit::instance();
        d.Prepare();
        // The tax is chosen before the category. Its index also selects the kind of debit: 0
        // buildings, 1 land inside, 2 land outside, 3 vehicles.
        d.ImpozitBox->setCurrentIndex(tax);
        d.CategBox->setCurrentText(categ);
        d.DINDATA->setDate(QDate(2022, 5, 20));
        // The extra blanks are deliberate: the built row is expected to hold "CONTRACT 12".
        d.DOCJUS->setText(" CONTRACT   12 ");
        d.Nr->setText("7");
        // Called last, once the tax, the category and the common fields are set.
        d.BeforeShow("Adaugare Debit");
        return d;
    }
    // Tries to accept the dialog and returns the first problem as "control: text", or an empty
    // string when there is none. A refusal shown in a message box instead of a balloon also gives
    // an empty string, so accepted() has to be checked as well.
    static QString problem(TAddImpozit &d)
    {
        ProblemRecorder problems;
        d.MemoButClick();
        if (problems.calls().isEmpty()) return {};
        // Takes for granted that a reported problem comes with a control; its name shows which
        // field was refused.
        return problems.calls()[0].control->objectName() + ": " + problems.calls()[0].text;
    }
    // Collects the texts of the debit row without storing anything. The tests expect 24 entries:
    // the heading fields at 0 to 6, pairs of column name and value from 7 on, and the sum at 23.
    static QStringList built(TAddImpozit &d)
    {
        QStringList out;
        d.BuildDebitRow(out);
        return out;
    }
    // The taxpayer that the debits belong to; set in SetUp, before a test body runs.
    qint64 idgos = 0;
};

// Goes through the whole vehicle box and compares the text, the visible fields and the built row
// with the hand-written table.
TEST_F(Debits, EveryVehicleRowNamesItsCellsAsTheTableSays)
{
    // Guards the table itself: a line lost or doubled by mistake would otherwise just test fewer
    // or wrong rows.
    ASSERT_EQ(int(std::size(Vehicles)), 137);
    for (const HandRow &h : Vehicles) {
        SCOPED_TRACE(h.row);
        TAddImpozit &d = dialog(3, "Cumparare");
        d.ITMCategBox->setCurrentIndex(h.row);
        EXPECT_EQ(d.ITMCategBox->currentText(), QString::fromUtf8(h.text));
        // Capacity and pieces are both filled in for each row, with different values, so a row
        // that takes the wrong one, or one it should ignore, shows up in the comparison.
        d.Capac->setText("1950");
        d.BucE->setText("3");
        d.SUMA->setText("80");
        // A field is shown when the row uses it in either of its two places. Row 4 shows both, row
        // 8 only the pieces and row 0 only the capacity.
        EXPECT_EQ(d.Capac->isVisibleTo(&d), h.from1 == 'a' || h.from2 == 'a');
        EXPECT_EQ(d.BucE->isVisibleTo(&d), h.from1 == 'n' || h.from2 == 'n');
        // Row 47 (Vapoare) measures its capacity in tonnes, while the other rows keep the label
        // "cmc".
        EXPECT_EQ(d.UM5->text(), h.row == 47 ? "total tdw" : "cmc");
        // Accepted before the row is built, so each row is also shown to pass the checks with this
        // input.
        EXPECT_EQ(problem(d), "");
        const QStringList t = built(d);
        ASSERT_EQ(t.size(), 24);
        // Turns the source letter into the text that was typed. Row 4 therefore expects ATB1 with
        // 1950 and ATBNR1 with 3, and row 8 expects AUTO15 with 3 and an empty second pair.
        const auto value = [](char from) { return from == 'a' ? "1950" : from == 'n' ? "3" : ""; };
        EXPECT_EQ(t[5], QString::fromUtf8(h.text));
        EXPECT_EQ(t[6], h.fisier);
        EXPECT_EQ(t[7], h.camp1);
        EXPECT_EQ(t[8], value(h.from1));
        EXPECT_EQ(t[9], h.camp2);
        EXPECT_EQ(t[10], value(h.from2));
        // Entries 11 to 22 are the unused pairs. They have to be present but blank, so that the
        // sum keeps its place at 23.
        for (int i = 11; i < 23; ++i) EXPECT_EQ(t[i], "");
        EXPECT_EQ(t[23], "80");
    }
}

// Fills in the fields of the land and vehicle pages for each case, so the result also proves that
// the row takes values from the chosen tax alone.
TEST_F(Debits, EachTaxAndCategory)
{
    // The sum is typed as 120 throughout, and the category decides its sign: minus for Vanzare and
    // Reducere, plus for Cumparare, Majorare and Taxa. Quantities go in for a purchase or a sale.
    // Majorare on land inside and Taxa on vehicles write 0 in their place, while Reducere on land
    // outside keeps its 0.5.
    struct Case {
        int tax;
        const char *categ;
        // Entries 0 to 10 followed by the sum, joined with bars. A building has no column or
        // value, which is why five bars stand between PAG2 and its sum.
        const char *expect;
    };
    // Land inside: yard of 250 m2 in zone C; land outside: 0.5 ha arable in zone B.
    // clang-format off
    const Case cases[] = {
        {0, "Reducere", "Impozit pe cladiri|CONTRACT 12|Reducere|20.05.2022|01.05.2022|Cladiri|PAG2|||||-120"},
        {0, "Majorare", "Impozit pe cladiri|CONTRACT 12|Majorare|20.05.2022|01.05.2022|Cladiri|PAG2|||||120"},
        {0, "Taxa", "Impozit pe cladiri|CONTRACT 12|Taxa|20.05.2022|01.05.2022|Cladiri|PAG2|||||120"},
        {1, "Cumparare", "Impozit pe teren intravilan|CONTRACT 12|Cumparare|20.05.2022|01.05.2022|Curti-constructii|PAG4|CCC|250|||120"},
        {1, "Vanzare", "Impozit pe teren intravilan|CONTRACT 12|Vanzare|20.05.2022|01.05.2022|Curti-constructii|PAG4|CCC|250|||-120"},
        {1, "Majorare", "Impozit pe teren intravilan|CONTRACT 12|Majorare|20.05.2022|01.05.2022|Curti-constructii|PAG4|CCC|0|||120"},
        {2, "Vanzare", "Impozit pe teren extravilan|CONTRACT 12|Vanzare|20.05.2022|01.05.2022|Teren arabil|PAG1|L1B|0.5|||-120"},
        {2, "Cumparare", "Impozit pe teren extravilan|CONTRACT 12|Cumparare|20.05.2022|01.05.2022|Teren arabil|PAG1|L1B|0.5|||120"},
        {2, "Reducere", "Impozit pe teren extravilan|CONTRACT 12|Reducere|20.05.2022|01.05.2022|Teren arabil|PAG1|L1B|0.5|||-120"},
        {3, "Cumparare", "Impozit pe mijloace de transport|CONTRACT 12|Cumparare|20.05.2022|01.05.2022|Autobuze,autocare,microbuze (3)|PAG5|ATB3|9000|ATBNR3|2|120"},
        {3, "Taxa", "Impozit pe mijloace de transport|CONTRACT 12|Taxa|20.05.2022|01.05.2022|Autobuze,autocare,microbuze (3)|PAG5|ATB3|0|ATBNR3|0|120"},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.categ) + " " + std::to_string(c.tax));
        TAddImpozit &d = dialog(c.tax, c.categ);
        d.TICategBox->setCurrentIndex(0);
        // The zone ends up in the column name: C gives CCC for the yard, and B below gives L1B for
        // arable land.
        d.Zona3->setCurrentText("C");
        d.Supraf3->setText("250");
        d.TECategBox->setCurrentIndex(0);
        d.Zona4->setCurrentText("B");
        // The trailing zeros are dropped in the built row, which holds 0.5.
        d.Supraf4->setText("0.5000");
        // Row 6 has two columns, so both pairs are filled: ATB3 with 9000 and ATBNR3 with 2.
        d.ITMCategBox->setCurrentIndex(6);
        d.Capac->setText("9000");
        d.BucE->setText("2");
        d.SUMA->setText("120");
        EXPECT_EQ(problem(d), "");
        EXPECT_TRUE(d.accepted());
        QStringList t = built(d);
        ASSERT_EQ(t.size(), 24);
        // The empty pairs in the middle are all blank.
        for (int i = 11; i < 23; ++i) EXPECT_EQ(t[i], "");
        // Entries 11 to 22 were checked as blank just before and are left out here, which keeps
        // the expected texts short.
        QString joined = t.mid(0, 7).join('|');
        for (int i = 7; i < 11; ++i) joined += '|' + t[i];
        joined += '|' + t[23];
        EXPECT_EQ(joined, c.expect);
    }
}

// Entry 4 is the start of the period, taken from the typed date by setting the day to 1.
TEST_F(Debits, PeriodStartsOnTheFirstOfTheMonth)
{
    // A day in the middle of a month, the first day itself, which must stay as it is, and the last
    // day of the year, which must not slip into another month.
    for (auto [day, first] : {std::pair{QDate(2022, 5, 20), "01.05.2022"}, std::pair{QDate(2022, 5, 1), "01.05.2022"},
                              std::pair{QDate(2022, 12, 31), "01.12.2022"}}) {
        // dialog() has already set 20.05.2022; the date of the case replaces it before the row is
        // built.
        TAddImpozit &d = dialog(0, "Taxa");
        d.DINDATA->setDate(day);
        EXPECT_EQ(built(d)[4], first);
    }
}

// Each case spoils at most one input and names the control and the message expected. An empty
// message means that the debit must be accepted.
TEST_F(Debits, AcceptanceChecks)
{
    struct Case {
        int tax;
        const char *categ;
        // Area for land inside, area for land outside, capacity and pieces, given as typed text so
        // that zero and negative input can be tried.
        const char *area3, *area4, *capac, *buc;
        // Position in the vehicle box; -1 means that nothing is selected.
        int row;
        const char *suma;
        const char *problem;
    };
    // Quantities are required for a purchase or a sale: an area of 0 is refused for Cumparare but
    // passes for Taxa and Majorare. A negative area counts as missing. Row 6 needs both capacity
    // and pieces, row 12 just the pieces. A vehicle category is required even for Reducere. A sum
    // of 0 passes, a negative one does not, because the sign comes from the category.
    const Case cases[] = {
        {1, "Cumparare", "0", "1", "1", "1", 0, "10", "Supraf3: Lipseste Suprafata!"},
        {1, "Taxa", "0", "1", "1", "1", 0, "10", ""},
        {2, "Vanzare", "1", "0", "1", "1", 0, "10", "Supraf4: Lipseste Suprafata!"},
        {2, "Cumparare", "1", "-2", "1", "1", 0, "10", "Supraf4: Lipseste Suprafata!"},
        {2, "Majorare", "1", "0", "1", "1", 0, "10", ""},
        {3, "Cumparare", "1", "1", "0", "1", 6, "10", "Capac: Lipseste Capacitatea!"},
        {3, "Vanzare", "1", "1", "100", "0", 6, "10", "BucE: Lipseste Cantitatea (buc.)!"},
        {3, "Vanzare", "1", "1", "0", "2", 12, "10", ""}, // a car row has no capacity
        {3, "Reducere", "1", "1", "1", "1", -1, "10", "ITMCategBox: Lipseste Categoria!"},
        {0, "Taxa", "1", "1", "1", "1", 0, "-5", "SUMA: Valoarea Impozitului (Debitului) nu poate fi negativa!"},
        {0, "Taxa", "1", "1", "1", "1", 0, "0", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.categ) + " " + std::to_string(c.tax) + " " + c.problem);
        TAddImpozit &d = dialog(c.tax, c.categ);
        d.Supraf3->setText(c.area3);
        d.Supraf4->setText(c.area4);
        d.ITMCategBox->setCurrentIndex(c.row);
        d.Capac->setText(c.capac);
        d.BucE->setText(c.buc);
        d.SUMA->setText(c.suma);
        EXPECT_EQ(problem(d), c.problem);
        // Checked beside the message, so a debit cannot be refused without a word or accepted in
        // spite of a problem.
        EXPECT_EQ(d.accepted(), QString(c.problem).isEmpty());
    }
    // Purchases and sales of buildings are not entered as debits here. The dialog explains this in
    // a message box instead of a balloon, so problem() would not see it and a different recorder
    // is needed.
    MessageBoxRecorder boxes;
    TAddImpozit &d = dialog(0, "Cumparare");
    EXPECT_TRUE(d.CladExplic->isVisibleTo(&d));
    EXPECT_EQ(d.Label18->text(), "BD");
    d.MemoButClick();
    EXPECT_FALSE(d.accepted());
    EXPECT_EQ(boxes.last().heading, "Cumparari/Vanzari Cladiri");
    // Changing the category on the open dialog has to update the explanation and the label at
    // once, without another BeforeShow.
    d.CategBox->setCurrentText("Reducere");
    EXPECT_FALSE(d.CladExplic->isVisibleTo(&d));
    EXPECT_EQ(d.Label18->text(), "BS");
}

// A debit that cannot be written gives its IDDEB back.
TEST_F(Debits, AFailedAddGivesItsIdBack)
{
    // A known starting value, so a number that was taken and not returned would show as 31.
    core::Settings::SetCounterValue("SERVER", "IDDEB", "30");
    // Closes the tables before the file is overwritten, so that the engine has to open the damaged
    // file afresh instead of going on with a table it already holds open.
    db::Engine::global().closeAll();
    {
        // The inner block closes the file and so flushes its content before the add tries to read
        // it.
        QFile f(core::dataFile("Debit.dbf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a table");
    }
    records::DebitRow row;
    row.sumaini = 50;
    // The kind of exception is left open; what matters is that the failure reaches the caller and
    // that the counter is back at 30.
    EXPECT_ANY_THROW(DebitStore::add(idgos, row));
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDDEB"), "30");
}

// Adds the taxpayer window, opened at its debits page, so that the tests below work through its
// buttons.
class DebitsPage : public Debits {
protected:
    void SetUp() override
    {
        // The base part comes first: the taxpayer has to exist before the window is prepared and
        // loads its lists.
        Debits::SetUp();
        window.setLocalities({"BIRLOVA"});
        window.Prepare();
        // Page 11 holds the debits with their add, change and delete buttons.
        window.LoadDeclarationPage(11);
    }
    // Finish runs while the fixture is still whole, before the window member is destroyed.
    void TearDown() override { window.Finish(); }
    // The whole debit table in the order of IDDEB, so a row left over or written twice changes the
    // size that the tests check.
    QStringList rows() const
    {
        return dump("Debit.dbf",
                    "IDDEB, IDGOS, GRUPA, NR, CATEG, DENUM, FISIER, CAMP1, VAL1, CAMP2, VAL2, SUMAINI, SUMAC", "",
                    "IDDEB");
    }
    TGospodarii window;
};

// Adds a debit, marks part of it as collected, changes it and then tries to delete it, checking
// each time how the sum still owed (SUMAC) follows the initial sum (SUMAINI).
TEST_F(DebitsPage, ACollectedDebitKeepsItsCollectedPart)
{
    // The next debit receives number 5, which the direct update below relies on.
    core::Settings::SetCounterValue("SERVER", "IDDEB", "5");
    // Queued before the click, since the button waits in the modal dialog until it is closed.
    QTimer::singleShot(0, [] {
        TAddImpozit &d = TAddImpozit::instance();
        d.ImpozitBox->setCurrentIndex(3);
        d.CategBox->setCurrentText("Cumparare");
        // Row 56 is the one whose text ends in blanks. It is stored without them, so it also tests
        // finding the category again later.
        d.ITMCategBox->setCurrentIndex(56);
        d.BucE->setText("1");
        d.SUMA->setText("300");
        d.Nr->setText("9");
        d.MemoBut->click();
    });
    window.AddDebB->click();
    ASSERT_EQ(rows().size(), 1);
    // A new debit has nothing collected on it, so SUMAC equals SUMAINI. The number of pieces is
    // the value beside GC1B.
    EXPECT_EQ(rows()[0], QString("IDDEB=5|IDGOS=%1|GRUPA=Impozit pe mijloace de transport|NR=9|CATEG=Cumparare|"
                                 "DENUM=Vehicule 2+1 axe,12-14t,fara susp.pneum.|FISIER=PAG5|CAMP1=GC1B|VAL1=1|"
                                 "CAMP2=|VAL2=|SUMAINI=300|SUMAC=300")
                             .arg(idgos));
    EXPECT_TRUE(window.EditDebB->isEnabled());

    // 100 collected; the change to 250 leaves 150 owed.
    {
        // The scope covers just the direct change of the money column and ends before the window
        // works with the row again.
        const testsupport::MoneyFixtureScope fixture;
        exec("UPDATE " + path("Debit.dbf") + " SET SUMAC=200 WHERE IDDEB=5");
    }
    // The table was changed behind the window's back, so its list has to be read again before the
    // button uses it.
    window.ReloadYearLists(0, 5);
    // Answers yes to the question asked because something has already been collected on this
    // debit.
    MessageBoxRecorder boxes(mrDa);
    QTimer::singleShot(0, [] {
        TAddImpozit &d = TAddImpozit::instance();
        // The stored row (its DENUM read back without the trailing blanks) is found again.
        EXPECT_EQ(d.ITMCategBox->currentIndex(), 56);
        EXPECT_EQ(d.BucE->text(), "1");
        // The dialog shows the initial sum of 300, not the 200 still owed, so the user changes the
        // debit itself and not its remainder.
        EXPECT_EQ(d.SUMA->text(), "300");
        d.SUMA->setText("250");
        d.MemoBut->click();
    });
    window.EditDebB->click();
    EXPECT_EQ(boxes.last().text, "La acest debit s-a taiat chitanta/OP/N.C.!\rSunteti sigur ca doriti modificarea?");
    // The collected part is 300 - 200 = 100 and is kept by the change: 250 - 100 = 150 stays owed.
    EXPECT_TRUE(rows()[0].endsWith("|CAMP1=GC1B|VAL1=1|CAMP2=|VAL2=|SUMAINI=250|SUMAC=150")) << rows()[0].toStdString();

    // It cannot be deleted while something is collected on it.
    window.DelDebB->click();
    // 250 and 150 differ, so something is collected and the delete stops with a message. The row
    // count confirms that the earlier answer of yes did not let it through.
    EXPECT_EQ(boxes.last().text, "La debitul selectat s-a operat o incasare!\rAnulati mai intai chitanta sau N.C.!");
    EXPECT_EQ(rows().size(), 1);
}

// Here too the initial sum and the remainder differ (-80 and -50), but for a negative debit that
// does not block the delete; the plain question is asked instead.
TEST_F(DebitsPage, ANegativeDebitCanGoAfterTheQuestion)
{
    addDebit(idgos, "Impozit pe cladiri",
             {{"IDDEB", 3},
              {"CATEG", "Reducere"},
              {"DENUM", "Cladiri"},
              {"FISIER", "PAG2"},
              {"SUMAINI", -80},
              {"SUMAC", -50}},
             Write::NamedOnly);
    window.ReloadYearLists();
    // The first answer is no, which must leave the row in place. The second click, answered with
    // yes, removes it.
    MessageBoxRecorder boxes(mrNu);
    window.DelDebB->click();
    EXPECT_EQ(boxes.last().text, "\rDoriti sa stergem debitul selectat?");
    EXPECT_EQ(rows().size(), 1);
    boxes.setAnswers({mrDa});
    window.DelDebB->click();
    EXPECT_TRUE(rows().isEmpty());
    // The list is empty after the delete, so there is no debit left for the button to act on.
    EXPECT_FALSE(window.DelDebB->isEnabled());
}

// Opens a stored sale of land outside and accepts it unchanged; what was written must come out
// again exactly.
TEST_F(DebitsPage, LandOutsideLoadsBackIntoItsCategoryAndZone)
{
    addDebit(idgos, "Impozit pe teren extravilan",
             {{"IDDEB", 3},
              {"CATEG", "Vanzare"},
              {"DENUM", "Teren cu apa, fara amenajari piscicole"},
              {"FISIER", "PAG1"},
              {"CAMP1", "L10D"},
              {"VAL1", "1.25"},
              {"SUMAINI", -40},
              {"SUMAC", -40}},
             Write::NamedOnly);
    // The row was written straight into the table, so the window's list has to be read before the
    // change button can use it.
    window.ReloadYearLists();
    QTimer::singleShot(0, [] {
        TAddImpozit &d = TAddImpozit::instance();
        EXPECT_EQ(d.PageControl1->currentIndex(), 2);
        // The column L10D is taken apart again: 10 is the tenth category, at index 9, and D is the
        // zone.
        EXPECT_EQ(d.TECategBox->currentIndex(), 9);
        EXPECT_EQ(d.Zona4->currentText(), "D");
        EXPECT_EQ(d.Supraf4->text(), "1.25");
        // The stored -40 is shown as 40, because a typed sum may not be negative. On accepting,
        // the category Vanzare gives it the minus sign again.
        EXPECT_EQ(d.SUMA->text(), "40");
        d.MemoBut->click();
    });
    window.EditDebB->click();
    // Sum and remainder are both -40 after the round trip, so the sign was put back once and
    // nothing was counted as collected.
    EXPECT_TRUE(rows()[0].endsWith("|FISIER=PAG1|CAMP1=L10D|VAL1=1.25|CAMP2=|VAL2=|SUMAINI=-40|SUMAC=-40"))
        << rows()[0].toStdString();
}

TEST_F(DebitsPage, NothingIsAddedForNobody)
{
    // The fixture's taxpayer lives in another locality, so after this choice the window has nobody
    // selected.
    window.setLocalities({"NICIUNA"});
    window.Prepare();
    MessageBoxRecorder boxes;
    window.AddDebB->click();
    EXPECT_EQ(boxes.last().text, "\rNu ati ales contribuabilul!");
    window.AddTaxaB->click();
    // One message from each of the two buttons, so both refuse before opening their dialog.
    EXPECT_EQ(boxes.calls().size(), 2);
}

} // namespace
