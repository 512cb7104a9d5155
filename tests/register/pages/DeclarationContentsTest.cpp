// The declaration pages of the register window against their contents
// written out by hand: every value control with its table column and the
// caption of its cell (read from the page's own layout), the widths, and
// the named row captions that the assessment reads.
#include "../RegisterFixture.h"
#include "register/taxpayers/TGospodarii.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

namespace {

// Page, caption of the cell, "control=column" pairs of that caption.
struct HandRow {
    // Index of the sheet in PageControl1, not a position in this table.
    int page;
    // Compared exactly, including leading blanks and the full stop, so it has to be typed as the
    // label shows it.
    const char *caption;
    // Pairs are separated by one blank, with the control's name before the equals sign and its
    // column after it. Two blanks in a row would yield an empty pair, which the test cannot split
    // into name and column.
    const char *pairs;
};
// The list is complete for pages 1 to 10: a value control that is not named here fails the test as
// unexpected, so page 2, which has no rows, must have none. Control and column numbers need not
// agree. On page 4 AUTO14 is stored in REM1, while the column AUTO14 belongs to control AUTO21. A
// column name can also return on another page, as LIN1 does on pages 6 and 10, and a caption can
// return within one, as the three rows for 36 to 38 tons on page 8 do. Only page, control, column
// and caption together identify an entry.
const HandRow Contents[] = {
    {1, "Teren arabil", "EC1ZA=L1A EC1ZB=L1B EC1ZC=L1C EC1ZD=L1D EC1ZE=L1E"},
    {1, "Pasuni - fanete", "EC2ZA=L2A EC2ZB=L2B EC2ZC=L2C EC2ZD=L2D EC2ZE=L2E"},
    {1, "Vie pe rod", "EC3ZA=L3A EC3ZB=L3B EC3ZC=L3C EC3ZD=L3D EC3ZE=L3E"},
    {1, "Vie pana la intrarea pe rod", "EC4ZA=L4A EC4ZB=L4B EC4ZC=L4C EC4ZD=L4D EC4ZE=L4E"},
    {1, "Livada pe rod", "EC5ZA=L5A EC5ZB=L5B EC5ZC=L5C EC5ZD=L5D EC5ZE=L5E"},
    {1, "Livada pana la intrarea pe rod", "EC6ZA=L6A EC6ZB=L6B EC6ZC=L6C EC6ZD=L6D EC6ZE=L6E"},
    {1, "Fond forestier sau alt teren", "EC7ZA=L7A EC7ZB=L7B EC7ZC=L7C EC7ZD=L7D EC7ZE=L7E"},
    {1, "Teren de constructii", "EC8ZA=L8A EC8ZB=L8B EC8ZC=L8C EC8ZD=L8D EC8ZE=L8E"},
    {1, "Teren neproductiv", "EC9ZA=L9A EC9ZB=L9B EC9ZC=L9C EC9ZD=L9D EC9ZE=L9E"},
    {1, "Teren cu apa, fara amenajari piscicole", "EC10ZA=L10A EC10ZB=L10B EC10ZC=L10C EC10ZD=L10D EC10ZE=L10E"},
    {1, "Teren cu amenajari piscicole", "EC11ZA=L11A EC11ZB=L11B EC11ZC=L11C EC11ZD=L11D EC11ZE=L11E"},
    {3, "Suprafata in mp", "ICCA=CCA ICCB=CCB ICCC=CCC ICCD=CCD ICCE=CCE ICCF=CCF"},
    {3, "Teren arabil", "IA11=AL1A IA12=AL1B IA13=AL1C IA14=AL1D IA15=AL1E IA16=AL1F"},
    {3, "Pasune", "IA21=AL2A IA22=AL2B IA23=AL2C IA24=AL2D IA25=AL2E IA26=AL2F"},
    {3, "Faneata", "IA31=AL3A IA32=AL3B IA33=AL3C IA34=AL3D IA35=AL3E IA36=AL3F"},
    {3, "Vie", "IA41=AL4A IA42=AL4B IA43=AL4C IA44=AL4D IA45=AL4E IA46=AL4F"},
    {3, "Livada", "IA51=AL5A IA52=AL5B IA53=AL5C IA54=AL5D IA55=AL5E IA56=AL5F"},
    {3, "Neproductiv", "IA61=AL6A IA62=AL6B IA63=AL6C IA64=AL6D IA65=AL6E IA66=AL6F"},
    {3, "Padure", "IA71=AL7A IA72=AL7B IA73=AL7C IA74=AL7D IA75=AL7E IA76=AL7F"},
    {3, "Teren cu ape", "IA81=AL8A IA82=AL8B IA83=AL8C IA84=AL8D IA85=AL8E IA86=AL8F"},
    {4, "pana in  200 cmc", "AUTO23=AUTO16"},
    {4, "  201 -   400 cmc", "AUTO22=AUTO15"},
    {4, "  401 -   600 cmc", "AUTO21=AUTO14"},
    {4, "  601 -   800 cmc", "AUTO20=AUTO13"},
    {4, "  801 - 1000 cmc", "AUTO19=AUTO12"},
    {4, "1001 - 1200 cmc", "AUTO18=AUTO11"},
    {4, "1201 - 1400 cmc", "AUTO1=AUTO1"},
    {4, "1401 - 1600 cmc", "AUTO2=AUTO2"},
    {4, "1601 - 1800 cmc", "AUTO3=AUTO3"},
    {4, "1801 - 2000 cmc", "AUTO4=AUTO4"},
    {4, "2001 - 2200 cmc", "AUTO5=AUTO5"},
    {4, "2201 - 2400 cmc", "AUTO6=AUTO6"},
    {4, "2401 - 2600 cmc", "AUTO7=AUTO7"},
    {4, "2601 - 2800 cmc", "AUTO8=AUTO8"},
    {4, "2801 - 3000 cmc", "AUTO9=AUTO9"},
    {4, "1.", "P30001=P30001 TRACCAP1=TRAC1 TRACBUC1=TBUC1 ATBCAP1=ATB1 ATBCANT1=ATBNR1"},
    {4, "2.", "P30002=P30002 TRACCAP2=TRAC2 TRACBUC2=TBUC2 ATBCAP2=ATB2 ATBCANT2=ATBNR2"},
    {4, "3.", "P30003=P30003 TRACCAP3=TRAC3 TRACBUC3=TBUC3 ATBCAP3=ATB3 ATBCANT3=ATBNR3"},
    {4, "4.", "P30004=P30004 TRACCAP4=TRAC4 TRACBUC4=TBUC4 ATBCAP4=ATB4 ATBCANT4=ATBNR4"},
    {4, "1.", "ALTEA1=ALTE1"},
    {4, "2.", "ALTEA2=ALTE2"},
    {4, "3.", "ALTEA3=ALTE3"},
    {4, "4.", "ALTEA4=ALTE4"},
    {4, "5.", "ALTEA5=ALTE5"},
    {4, "6.", "ALTEA6=ALTE6"},
    {4, "7.", "ALTEA7=ALTE7"},
    {4, "8.", "ALTEA8=ALTE8"},
    {4, "9.", "ALTEA9=ALTE9"},
    {4, "10.", "ALTEA10=ALTE10"},
    {4, "11.", "ALTEA11=ALTE11"},
    {4, "12", "ALTEA12=ALTE12"},
    {4, "max.1 t", "AUTO14=REM1"},
    {4, ">1..3 t", "AUTO15=REM2"},
    {4, ">3 t .. 5 t", "AUTO16=REM3"},
    {4, ">5 t", "AUTO17=REM4"},
    {5, "1.", "VN1=VN1 VN6=VN6"},
    {5, "2.", "VN2=VN2 VN7=VN7"},
    {5, "3.", "VN3=VN3 VN8=VN8"},
    {5, "4.", "VN4=VN4 VN9=VN9"},
    {5, "5.", "VN5=VN5 VN10=VN10"},
    {5, "Numar de bucati", "VN11=VN11"},
    {6, "Concesionari", "Alte1=LIN1"},
    {6, "Iluminat", "Alte2=LIN2"},
    {6, "Salubritate", "Alte3=LIN3"},
    {6, "PSI", "Alte4=LIN4"},
    {6, "Paza", "Alte5=LIN5"},
    {6, "Vehicule lente", "Alte6=LIN6"},
    {7, "1. Masa peste 12 tone, dar nu mai mult de 13 tone", "G1A=G1A G1B=G1B"},
    {7, "2. Masa peste 13 tone, dar nu mai mult de 14 tone", "G2A=G2A G2B=G2B"},
    {7, "3. Masa peste 14 tone, dar nu mai mult de 15 tone", "G3A=G3A G3B=G3B"},
    {7, "4. Masa peste 15 tone", "G4A=G4A G4B=G4B"},
    {7, "1. Masa peste 15 tone, dar nu mai mult de 17 tone", "G5A=G5A G5B=G5B"},
    {7, "2. Masa peste 17 tone, dar nu mai mult de 19 tone", "G6A=G6A G6B=G6B"},
    {7, "3. Masa peste 19 tone, dar nu mai mult de 21 tone", "G7A=G7A G7B=G7B"},
    {7, "4. Masa peste 21 tone, dar nu mai mult de 23 tone", "G8A=G8A G8B=G8B"},
    {7, "5. Masa peste 23 tone, dar nu mai mult de 25 tone", "G9A=G9A G9B=G9B"},
    {7, "6. Masa peste 25 tone", "G10A=G10A G10B=G10B"},
    {7, "1. Masa peste 23 tone, dar nu mai mult de 25 tone", "G11A=G11A G11B=G11B"},
    {7, "2. Masa peste 25 tone, dar nu mai mult de 27 tone", "G12A=G12A G12B=G12B"},
    {7, "3. Masa peste 27 tone, dar nu mai mult de 29 tone", "G13A=G13A G13B=G13B"},
    {7, "4. Masa peste 29 tone, dar nu mai mult de 31 tone", "G14A=G14A G14B=G14B"},
    {7, "5. Masa peste 31 tone", "G15A=G15A G15B=G15B"},
    {8, "1. Masa peste 12 tone, dar nu mai mult de 14 tone", "GC1A=GC1A GC1B=GC1B"},
    {8, "2. Masa peste 14 tone, dar nu mai mult de 16 tone", "GC2A=GC2A GC2B=GC2B"},
    {8, "3. Masa peste 16 tone, dar nu mai mult de 18 tone", "GC3A=GC3A GC3B=GC3B"},
    {8, "4. Masa peste 18 tone, dar nu mai mult de 20 tone", "GC4A=GC4A GC4B=GC4B"},
    {8, "5. Masa peste 20 tone, dar nu mai mult de 22 tone", "GC5A=GC5A GC5B=GC5B"},
    {8, "6. Masa peste 22 tone, dar nu mai mult de 23 tone", "GC6A=GC6A GC6B=GC6B"},
    {8, "7. Masa peste 23 tone, dar nu mai mult de 25 tone", "GC7A=GC7A GC7B=GC7B"},
    {8, "8. Masa peste 25 tone", "GC8A=GC8A GC8B=GC8B"},
    {8, "1. Masa peste 23 tone, dar nu mai mult de 25 tone", "GC9A=GC9A GC9B=GC9B"},
    {8, "2. Masa peste 25 tone, dar nu mai mult de 26 tone", "GC10A=GC10A GC10B=GC10B"},
    {8, "3. Masa peste 26 tone, dar nu mai mult de 28 tone", "GC11A=GC11A GC11B=GC11B"},
    {8, "4. Masa peste 28 tone, dar nu mai mult de 29 tone", "GC12A=GC12A GC12B=GC12B"},
    {8, "5. Masa peste 29 tone, dar nu mai mult de 31 tone", "GC13A=GC13A GC13B=GC13B"},
    {8, "6. Masa peste 31 tone, dar nu mai mult de 33 tone", "GC14A=GC14A GC14B=GC14B"},
    {8, "7. Masa peste 33 tone, dar nu mai mult de 36 tone", "GC15A=GC15A GC15B=GC15B"},
    {8, "8. Masa peste 36 tone", "GC16A=GC16A GC16B=GC16B"},
    {8, "1. Masa peste 36 tone, dar nu mai mult de 38 tone", "GC17A=GC17A GC17B=GC17B"},
    {8, "2. Masa peste 38 tone", "GC18A=GC18A GC18B=GC18B"},
    {8, "1. Masa peste 36 tone, dar nu mai mult de 38 tone", "GC19A=GC19A GC19B=GC19B"},
    {8, "2. Masa peste 38 tone, dar nu mai mult de 40 tone", "GC20A=GC20A GC20B=GC20B"},
    {8, "3. Masa peste 40 tone", "GC21A=GC21A GC21B=GC21B"},
    {8, "1. Masa peste 36 tone, dar nu mai mult de 38 tone", "GC22A=GC22A GC22B=GC22B"},
    {8, "2. Masa peste 38 tone, dar nu mai mult de 40 tone", "GC23A=GC23A GC23B=GC23B"},
    {8, "3. Masa peste 40 tone", "GC24A=GC24A GC24B=GC24B"},
    {9, "1. Luntre, barci fara motor, scutere de apa, folosite", "APA1=APA1"},
    {9, "2. Barci fara motor, folosite in alte scopuri", "APA2=APA2"},
    {9, "3. Barci cu motor", "APA3=APA3"},
    {9, "4. Nave de sport si agrement", "APA4=APA4"},
    {9, "5. Scutere de apa", "APA5=APA5"},
    {9, "a) Pana la 500 CP inclusiv", "APA6=APA6"},
    {9, "b) Peste 500 CP, dar nu peste 2.000 CP", "APA7=APA7"},
    {9, "c) Peste 2.000 CP, dar nu peste 4.000 CP", "APA8=APA8"},
    {9, "d) Peste 4.000 CP", "APA9=APA9"},
    {9, "7. Vapoare - total tdw", "APA10=APA10"},
    {9, "a) Cu cap.de incarcare pana la 1.500 t inclusiv", "APA11=APA11"},
    {9, "b) Cu cap.de incarcare peste 1.500 t, dar nu peste 3.000 t", "APA12=APA12"},
    {9, "c) Cu capacitate de incarcare de peste 3.000 tone", "APA13=APA13"},
    {10, "Teren extravilan", "Sold1=SOLD1 NumericEdit12=LIN1 Pen12=PEN1"},
    {10, "Cladiri", "Sold2=SOLD2 NumericEdit13=LIN2 Pen13=PEN2"},
    {10, "Teren intravilan", "Sold3=SOLD3 NumericEdit14=LIN3 Pen14=PEN3"},
    {10, "Mijloace de transport", "Sold4=SOLD4 NumericEdit15=LIN4 Pen15=PEN4"},
    {10, "Vehicule lente", "NumericEdit17=LIN5"},
    {10, "Taxa pe pasune", "NumericEdit18=LIN6"},
    {10, "Concesionari", "NumericEdit19=LIN7"},
    {10, "Iluminat", "NumericEdit20=LIN8"},
    {10, "Salubritate", "NumericEdit21=LIN9"},
    {10, "PSI", "NumericEdit22=LIN10"},
    {10, "Paza", "NumericEdit23=LIN11"},
};

// A label that can be found by name. An empty caption means that only its existence is checked.
struct HandLabel {
    const char *name;
    const char *caption;
};
// These names are a contract with the code that looks the labels up, so renaming one in the page
// breaks more than this test. The last three have no fixed text, since their headings are put
// together from settings in Prepare. AUTOLAB10 to AUTOLAB12 are named labels whose captions do not
// occur in the contents table above.
const HandLabel Labels[] = {
    {"C1L1Lab", "Teren arabil"},
    {"C1L2Lab", "Pasuni - fanete"},
    {"C1L3Lab", "Vie pe rod"},
    {"C1L4Lab", "Vie pana la intrarea pe rod"},
    {"C1L5Lab", "Livada pe rod"},
    {"C1L6Lab", "Livada pana la intrarea pe rod"},
    {"C1L7Lab", "Fond forestier sau alt teren"},
    {"C1L8Lab", "Teren de constructii"},
    {"C1L9Lab", "Teren neproductiv"},
    {"C1L10Lab", "Teren cu apa, fara amenajari piscicole"},
    {"C1L11Lab", "Teren cu amenajari piscicole"},
    {"IntraLab1", "Teren arabil"},
    {"IntraLab2", "Pasune"},
    {"IntraLab3", "Faneata"},
    {"IntraLab4", "Vie"},
    {"IntraLab5", "Livada"},
    {"IntraLab6", "Neproductiv"},
    {"IntraLab7", "Padure"},
    {"IntraLab8", "Teren cu ape"},
    {"AUTOLAB23", "pana in  200 cmc"},
    {"AUTOLAB22", "  201 -   400 cmc"},
    {"AUTOLAB21", "  401 -   600 cmc"},
    {"AUTOLAB20", "  601 -   800 cmc"},
    {"AUTOLAB19", "  801 - 1000 cmc"},
    {"AUTOLAB18", "1001 - 1200 cmc"},
    {"AUTOLAB1", "1201 - 1400 cmc"},
    {"AUTOLAB2", "1401 - 1600 cmc"},
    {"AUTOLAB3", "1601 - 1800 cmc"},
    {"AUTOLAB4", "1801 - 2000 cmc"},
    {"AUTOLAB5", "2001 - 2200 cmc"},
    {"AUTOLAB6", "2201 - 2400 cmc"},
    {"AUTOLAB7", "2401 - 2600 cmc"},
    {"AUTOLAB8", "2601 - 2800 cmc"},
    {"AUTOLAB9", "2801 - 3000 cmc"},
    {"AUTOLAB10", "peste 3000 cmc: Capacit.(cmc)"},
    {"AUTOLAB11", "Alte autovehicule cu masa totala maxima autorizata de pana la 12 tone"},
    {"AUTOLAB12", " Autobuze, autocare,microbuze"},
    {"AUTOLAB14", "max.1 t"},
    {"AUTOLAB15", ">1..3 t"},
    {"AUTOLAB16", ">3 t .. 5 t"},
    {"AUTOLAB17", ">5 t"},
    {"AlteLab1", "Concesionari"},
    {"AlteLab2", "Iluminat"},
    {"AlteLab3", "Salubritate"},
    {"AlteLab4", "PSI"},
    {"AlteLab5", "Paza"},
    {"AlteLab6", "Vehicule lente"},
    {"TEZR1", ""},
    {"TICCZR6", ""},
    {"TIZR6", ""},
};

// Width of every value control of a page, with the exceptions.
struct HandWidth {
    // Sheet index in PageControl1, as in the contents table.
    int page;
    // The greatest number of characters the controls of the page accept, compared with maxLength
    // and not with the size on screen.
    int width;
    // Pairs of control name and width, separated by blanks, for the controls that differ from the
    // page's usual width. May be empty.
    const char *exceptions;
};
// Page 4 mixes two kinds: most of its controls take 3 characters, and the 24 listed ones take 6.
// TRACCAP1 takes 6, for example, while TRACBUC1 beside it is not listed and so takes 3.
const HandWidth Widths[] = {
    {1, 8, ""},
    {3, 9, ""},
    {4, 3,
     "P30001=6 P30002=6 P30003=6 P30004=6 ALTEA1=6 ALTEA2=6 ALTEA3=6 ALTEA4=6 ALTEA5=6 ALTEA6=6 ALTEA7=6 "
     "ALTEA8=6 ALTEA9=6 ALTEA10=6 ALTEA11=6 ALTEA12=6 TRACCAP1=6 TRACCAP2=6 TRACCAP3=6 TRACCAP4=6 "
     "ATBCAP1=6 ATBCAP2=6 ATBCAP3=6 ATBCAP4=6"},
    {5, 10, ""},
    {6, 9, "Alte4=5 Alte5=5 Alte6=5"},
    {7, 4, ""},
    {8, 4, ""},
    {9, 4, "APA10=6"},
    {10, 5, ""},
};

// Fixture that reads the pages back from the live widgets. The hand-written tables are the
// reference, and the window's own definitions are never used to build the expected side.
class DeclarationContentsTest : public regtest::RegisterFixture {
protected:
    // The first two tests use the window just as its constructor leaves it, without Prepare.
    // Controls, columns, widths and fixed captions must therefore exist before any data or setting
    // is read.
    reg::TGospodarii window;

    // The caption of a value control: the nearest label to its left in
    // the same row of the page grid.
    static QString captionOf(QLineEdit *edit)
    {
        // Takes the first grid found under the control's direct parent, so a value control and its
        // caption label have to sit in the same grid. Without a grid the marker text below ends up
        // in the caption and shows as an unexpected entry.
        auto *grid = edit->parentWidget()->findChild<QGridLayout *>();
        if (!grid) return QStringLiteral("<no grid>");
        int row = 0, col = 0, rs = 0, cs = 0;
        // Qt hands back the position through four references. Only row and column matter here, and
        // the two spans are received because the call requires them.
        grid->getItemPosition(grid->indexOf(edit), &row, &col, &rs, &cs);
        QString best;
        // Starts below the first column, so that a label in column 0 can still win.
        int bestCol = -1;
        for (int i = 0; i < grid->count(); ++i) {
            // An item that holds a spacer or a nested layout has no widget. The cast then gives
            // null and the item is skipped, just like one that holds another kind of widget.
            auto *label = qobject_cast<QLabel *>(grid->itemAt(i)->widget());
            if (!label) continue;
            int r = 0, c = 0;
            grid->getItemPosition(i, &r, &c, &rs, &cs);
            // Keeps the label with the highest column that is still left of the control. With
            // labels in columns 0 and 3 and the control in column 4, the one in column 3 wins.
            // Other edits in between are ignored, which is how several controls in one row come to
            // share a caption, as Sold1, NumericEdit12 and Pen12 do.
            if (r == row && c < col && c > bestCol) {
                bestCol = c;
                best = label->text();
            }
        }
        // Empty when no label stands to the left in that row, which then shows as a mismatch in
        // the comparison.
        return best;
    }

    // (page, control, column, caption) of every value control on screen.
    QStringList dump()
    {
        QStringList out;
        // The bounds match the page numbers used in the tables. Sheet 0 and sheets after 10 are
        // not looked at.
        for (int page = 1; page <= 10; ++page) {
            QWidget *sheet = window.PageControl1->widget(page);
            // The search goes through all levels below the sheet, so edits inside panels or groups
            // are found too.
            for (QLineEdit *e : sheet->findChildren<QLineEdit *>()) {
                // The dynamic property "column" is what makes an edit a value control. Edits
                // without it are left out and need no entry in the contents table.
                if (!e->property("column").isValid()) continue;
                // The page goes in first and the three texts together in one pass, so a percent
                // sign in a caption could not be taken for a placeholder.
                out << QStringLiteral("%1|%2|%3|%4")
                           .arg(page)
                           .arg(e->objectName(), e->property("column").toString(), captionOf(e));
            }
        }
        // The order is that of text and not of page numbers: "10|" sorts before "1|". The test
        // looks entries up by content, so nothing depends on it.
        out.sort();
        return out;
    }
};

TEST_F(DeclarationContentsTest, EveryControlHasTheColumnAndCaptionOfThePage)
{
    QStringList expected;
    // Each pair becomes an entry of the same form as dump gives. The first pair of the first row,
    // for example, gives 1|EC1ZA|L1A|Teren arabil.
    for (const HandRow &r : Contents)
        for (const QString &pair : QString::fromLatin1(r.pairs).split(' ')) {
            const QStringList cc = pair.split('=');
            expected << QStringLiteral("%1|%2|%3|%4").arg(r.page).arg(cc[0], cc[1], QString::fromLatin1(r.caption));
        }
    expected.sort();
    const QStringList actual = dump();
    // Catches what the two loops below cannot: an entry that occurs twice on one side would still
    // be found by contains.
    EXPECT_EQ(actual.size(), expected.size());
    // Looking in both directions tells a missing control from an extra one. A control with a wrong
    // column or caption shows up in both lists, once as missing and once as unexpected. The checks
    // do not stop the test, so one run reports every difference.
    for (const QString &e : expected) EXPECT_TRUE(actual.contains(e)) << "missing " << e.toStdString();
    for (const QString &a : actual) EXPECT_TRUE(expected.contains(a)) << "unexpected " << a.toStdString();
}

TEST_F(DeclarationContentsTest, WidthsAndNamedCaptions)
{
    for (const HandWidth &w : Widths) {
        // Built anew for each page, so an exception applies only to the page it is listed for.
        QHash<QString, int> exceptions;
        // An empty list would otherwise split into one empty part and put a nameless entry of
        // width 0 into the table.
        for (const QString &e : QString::fromLatin1(w.exceptions).split(' ', Qt::SkipEmptyParts))
            exceptions.insert(e.section('=', 0, 0), e.section('=', 1).toInt());
        // Goes through the controls actually on the page, not the ones in the tables, so a new
        // value control is checked against the page's usual width without being named here.
        for (QLineEdit *e : window.PageControl1->widget(w.page)->findChildren<QLineEdit *>()) {
            if (!e->property("column").isValid()) continue;
            // Falls back to the page's width when the control is not an exception: on page 9 APA10
            // must take 6 characters and APA1 must take 4.
            EXPECT_EQ(e->maxLength(), exceptions.value(e->objectName(), w.width)) << e->objectName().toStdString();
            // A fresh window shows a zero in each value control, not an empty text.
            EXPECT_EQ(e->text(), "0");
        }
    }
    for (const HandLabel &l : Labels) {
        // Collects all labels of that name instead of taking the first, so a name used twice fails
        // as well as a missing one.
        auto label = window.findChildren<QLabel *>(QLatin1String(l.name));
        // Stops the test, because the caption check reads element 0. The uniqueness check of the
        // controls at the end is not reached in that case.
        ASSERT_EQ(label.size(), 1) << l.name;
        // Skips the headings listed without a caption; the test after this one covers their text.
        if (*l.caption) {
            EXPECT_EQ(label[0]->text(), QLatin1String(l.caption)) << l.name;
        }
    }
    // Every control name exists exactly once in the window.
    for (const HandRow &r : Contents)
        for (const QString &pair : QString::fromLatin1(r.pairs).split(' '))
            EXPECT_EQ(window.findChildren<QWidget *>(pair.section('=', 0, 0)).size(), 1) << pair.toStdString();
}

TEST_F(DeclarationContentsTest, LandHeadingsComeFromTheAdministrationSettings)
{
    settings().setText("TEZ1", "A");
    settings().setText("TER1", "I");
    // Position 6 is set as well because it feeds two headings on different labels, TICCZR6 and
    // TIZR6, which must show the same text.
    settings().setText("TIZ6", "B");
    settings().setText("TIR6", "III");
    // The settings have to be stored before this call, since Prepare is what puts them into the
    // labels.
    window.Prepare();
    // findChild gives null for an unknown name and the result is used at once, so these three
    // names must stay in step with the label table, where their existence is checked.
    EXPECT_EQ(window.findChild<QLabel *>("TEZR1")->text(), "A I");
    EXPECT_EQ(window.findChild<QLabel *>("TICCZR6")->text(), "B III");
    EXPECT_EQ(window.findChild<QLabel *>("TIZR6")->text(), "B III");
    // Pairs with the Prepare above. The other two tests never prepare the window and so have
    // nothing to finish.
    window.Finish();
}

} // namespace
