// The ROL-interval dialog: its controls as each menu item shows them, the
// refused interval, the village list rebuilt at each use while every other
// control keeps its value, and Enter moving through the fields.
#include "../EnforcementFixture.h"
#include "enforcement/reports/TFAlegeROL.h"
#include "widgets/NumericEdit.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include "widgets/DateEdit.h"
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Opens the dialog with Execute and works its controls from a callback passed to
// enftest::whenShown beforehand, because Execute returns only when the dialog closes. A callback
// therefore has to end with the dialog closed, by its own action or by the CloseBut click at its
// end. After Execute, the tests look at its return value, at choice() and at the problems the
// fixture recorded. One dialog object is also used twice, to show which values pass from one use
// to the next.
class AlegeROL : public enftest::EnforcementFixture {};

void setRol(widgets::TNumericEdit *e, const QString &text) { e->setText(text); }

TEST_F(AlegeROL, ShowsTheControlsEachCallerAsksFor)
{
    // Vale is added before Deal, so the expected list "Deal", "Vale" shows that the villages are
    // sorted and not in order of entry.
    addTaxpayer("Ana", "1", "Vale");
    addTaxpayer("Ion", "2", "Deal");
    enforcement::TFAlegeROL d;
    EXPECT_EQ(d.windowTitle(), "Listare");
    EXPECT_EQ(d.Label2->text(), "Alegeti ROL-urile");
    enftest::whenShown(d, [&] {
        EXPECT_EQ(d.Label2->text(), "Matricola PSI/Paza");
        EXPECT_EQ(d.SiZero->text(), "Inclusiv gospodariile fara datorii");
        EXPECT_TRUE(d.SiZero->isVisible());
        EXPECT_TRUE(d.TipPers->isVisible());
        EXPECT_TRUE(d.Label5->isVisible());
        EXPECT_FALSE(d.AdresaSort->isVisible());
        EXPECT_FALSE(d.DataC->isVisible());
        EXPECT_FALSE(d.DataCLabel->isVisible());
        QStringList items;
        for (int i = 0; i < d.SatulX->count(); ++i) items << d.SatulX->itemText(i);
        EXPECT_EQ(items, (QStringList{" * toate *", "Deal", "Vale"}));
        EXPECT_EQ(d.SatulX->currentIndex(), 0);
        d.CloseBut->click();
    });
    EXPECT_FALSE(d.Execute("Matricola PSI/Paza", "Inclusiv gospodariile fara datorii", false, true, true, false));

    // The date, when shown, is 31 December of the working year.
    d.Prepare("Lista cu Ramasite", "Excludem ROL-urile fara Ramasite", true, true, false, true);
    // Prepare sets up the controls without showing the dialog, so isVisible() would be false for
    // all of them. isHidden() tells whether a control itself was hidden.
    EXPECT_FALSE(d.DataC->isHidden());
    EXPECT_TRUE(d.TipPers->isHidden());
    EXPECT_FALSE(d.AdresaSort->isHidden());
    EXPECT_EQ(d.DataC->date(), QDate(2022, 12, 31));
}

TEST_F(AlegeROL, RefusesAStartAboveTheEndAndKeepsItsValuesForTheNextUse)
{
    addTaxpayer("Ana", "1", "Vale");
    enforcement::TFAlegeROL d;
    enftest::whenShown(d, [&] {
        // Index 0 is the entry for all villages, so 1 is Vale, the only village so far. Person
        // index 2 gives "JURIDICA".
        d.SatulX->setCurrentIndex(1);
        d.TipPers->setCurrentIndex(2);
        setRol(d.ROL0, "30");
        setRol(d.ROL1, "20");
        d.SiZero->setChecked(true);
        d.AdresaSort->setChecked(true);
        // The first click meets 30 > 20 and is refused. The second, after ROL0 becomes 12, meets
        // 12 <= 20 and closes the dialog.
        d.MemoBut->click();
        EXPECT_TRUE(d.isVisible()); // "Interval incorect!" keeps it open
        setRol(d.ROL0, "12");
        d.MemoBut->click();
        // If the second click were refused too, this closes the dialog, so the test fails at the
        // ASSERT_TRUE below instead of hanging in Execute.
        if (d.isVisible()) d.CloseBut->click();
    });
    ASSERT_TRUE(d.Execute("Registrul Matricol", "Inclusiv gospodariile fara patrimoniu", false, true, true, false));
    ASSERT_EQ(problems.calls().size(), 1);
    EXPECT_EQ(problems.calls()[0].text, "Interval incorect!");
    EXPECT_EQ(problems.calls()[0].control, d.ROL0);
    const enforcement::RolChoice c = d.choice();
    EXPECT_EQ(c.villageIndex, 1);
    EXPECT_EQ(c.village, "Vale");
    EXPECT_EQ(c.personType(), "JURIDICA");
    EXPECT_EQ(c.rol0, 12);
    EXPECT_EQ(c.rol1, 20);
    EXPECT_TRUE(c.siZero);
    EXPECT_TRUE(c.adresaSort);

    // The next use rebuilds the villages (" * toate *" again) and keeps the rest.
    addTaxpayer("Ion", "2", "Deal");
    enftest::whenShown(d, [&] {
        // The entry for all villages, Deal and Vale. Index 1 would now mean Deal, so keeping the
        // old index would silently choose another village.
        EXPECT_EQ(d.SatulX->count(), 3);
        d.CloseBut->click();
    });
    EXPECT_FALSE(d.Execute("Registrul Matricol", "Inclusiv gospodariile fara patrimoniu", false, true, true, false));
    EXPECT_FALSE(d.result());
    const enforcement::RolChoice again = d.choice();
    EXPECT_EQ(again.villageIndex, 0);
    EXPECT_EQ(again.personIndex, 2);
    EXPECT_EQ(again.rol0, 12);
    EXPECT_EQ(again.rol1, 20);
    EXPECT_TRUE(again.siZero);
    EXPECT_TRUE(again.adresaSort);
}

TEST_F(AlegeROL, EnterMovesThroughTheFieldsAndBothZeroIsAValidInterval)
{
    enforcement::TFAlegeROL d;
    enftest::whenShown(d, [&] {
        // hasFocus() is true only for a widget in the active window.
        QApplication::setActiveWindow(&d);
        d.ROL0->setFocus();
        setRol(d.ROL0, "0");
        setRol(d.ROL1, "0");
        QTest::keyClick(d.ROL0, Qt::Key_Return);
        EXPECT_TRUE(d.ROL1->hasFocus());
        EXPECT_TRUE(d.isVisible());
        d.DataC->setFocus();
        // The key goes to whichever widget holds the focus after DataC->setFocus(), which need not
        // be DataC itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Enter in the date lists
        if (d.isVisible()) d.CloseBut->click();
    });
    // CloseBut would make Execute return false, so true means that Enter in the date accepted the
    // dialog. The interval 0 to 0 is not refused and counts as no interval.
    EXPECT_TRUE(d.Execute("Lista cu Ramasite", "Excludem ROL-urile fara Ramasite", true, true, true, true));
    EXPECT_FALSE(d.choice().intervalSet());
}

TEST_F(AlegeROL, EscClosesWithoutAResult)
{
    enforcement::TFAlegeROL d;
    enftest::whenShown(d, [&] {
        QApplication::setActiveWindow(&d);
        QTest::keyClick(&d, Qt::Key_Escape);
        if (d.isVisible()) d.CloseBut->click();
    });
    EXPECT_FALSE(d.Execute("Registrul Matricol", "x", false, true, true, false));
}

} // namespace
