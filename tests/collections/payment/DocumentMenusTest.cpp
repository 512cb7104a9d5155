// The payment window's document menus: the notices' entries through the
// dispatch table (summonses and garnishments after the amounts were computed
// at today's date), and the two RTF documents filled from their templates,
// read back through LibreOffice, or none on a full disk.
#include "../CollectionsFixture.h"
#include "collections/payment/DocumentMenus.h"
#include "collections/payment/TGospodarieF.h"
#include "core/AppState.h"
#include "core/MainActions.h"
#include "core/ui/Errori.h"
#include "platform/Clock.h"
#include "platform/ShellOpen.h"
#include "support/Files.h"
#include "support/LibreOfficeCache.h"
#include "support/datafolder/FullTemp.h"
#include "widgets/DateEdit.h"
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace collections;

namespace {

// The settings filled here are the issuer's details that the document test later looks for in the
// printed text.
class DocumentMenusTest : public coltest::CollectionsFixture {
protected:
    DocumentMenusTest()
    {
        core::AdminSettings &s = core::AdminSettings::instance();
        s.setTypedText("PrimariaLab", "PRIMARIA COMUNEI BELCUTA");
        s.setTypedText("CUILab", "4384206");
        s.setTypedText("JudetulLab", "Brasov");
        s.setTypedText("LocalitateaLab", "Belcuta");
    }
    ~DocumentMenusTest() override
    {
        // The dispatch table is a singleton that outlives the test, and the handlers set below
        // capture locals by reference. Removing them here covers a test that stops early on a
        // failed ASSERT.
        for (const QString &h : DocumentMenuHandlers()) core::MainActions::instance().remove(h);
    }
};

} // namespace

TEST_F(DocumentMenusTest, SummonsAndGarnishmentsReadTheAmountsOfToday)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    // 200 for the year, all still to pay, and 100 of arrears with no surcharge recorded, so
    // whatever major1 shows below was computed from the date.
    addBalance(id, QStringLiteral("Impozit pe cladiri"), 200, 200, 0, 100, 0, 0);
    TGospodarieF w;
    ASSERT_TRUE(w.Open(id, QStringLiteral("BELCUTA")));
    ASSERT_EQ(w.session().LaData(), QDate(2022, 3, 10));

    // Today moves only after the window has opened on 10.03, so the two dates differ and show
    // which entries compute the amounts again.
    platform::ScopedToday later(QDate(2022, 10, 15));
    struct Seen {
        QString argument;
        QDate date;
        qint64 major1 = 0;
    };
    // Filled while each handler runs, because a later entry changes the session's date and
    // amounts.
    QMap<QString, Seen> seen;
    for (const QString &h : {QStringLiteral("SomatiiP"), QStringLiteral("PopririP"), QStringLiteral("NotePlataP")})
        core::MainActions::instance().set(h, [&seen, &w, h](core::MainActionContext &c) {
            seen[h] = {c.argument, w.session().LaData(), w.session().mainTaxes().first().major1};
        });
    // The payment notes run first: the summons entry moves the window's own date, after which the
    // March date could not be checked.
    RunEnforcementEntry(w, 0);
    EXPECT_EQ(seen["NotePlataP"].date, QDate(2022, 3, 10)) << "payment notes keep the window's date";
    RunEnforcementEntry(w, 1);
    EXPECT_EQ(seen["SomatiiP"].argument, QString::number(id));
    EXPECT_EQ(seen["SomatiiP"].date, QDate(2022, 10, 15));
    EXPECT_EQ(w.LaData->date(), QDate(2022, 10, 15));
    // The 10 is 1 % a month on the arrears of 100, January to October; the other 8 come from the
    // year's 200, which bears nothing yet in March.
    EXPECT_EQ(seen["SomatiiP"].major1, 18); // 10 + 7 + 1, as at 15.10
    // Moves the date off October again; otherwise the date left by the summonses would satisfy the
    // next check even if garnishments recomputed nothing.
    w.LaData->setDate(QDate(2022, 5, 1));
    RunEnforcementEntry(w, 2);
    EXPECT_EQ(seen["PopririP"].date, QDate(2022, 10, 15));

    // Without the notices' windows the entries say so.
    for (const QString &h : DocumentMenuHandlers()) core::MainActions::instance().remove(h);
    MessageBoxRecorder boxes;
    RunEnforcementEntry(w, 0);
    RunOtherFormEntry(w, 0);
    RunOtherFormEntry(w, 2);
    ASSERT_EQ(boxes.calls().size(), 3);
    EXPECT_EQ(boxes.last().text, "\rFunctia nu este disponibila in aceasta versiune a programului.");
}

TEST_F(DocumentMenusTest, TheInspectionNoticeAndTheCommitmentAreFilled)
{
    // The entries read their templates from the data folder. QFile::copy does not overwrite, so
    // neither file may be there already.
    for (const char *t : {"Aviz.rtf", "Angajament.rtf"})
        ASSERT_TRUE(QFile::copy(testsupport::templatePath(QLatin1String(t)), core::dataFile(QLatin1String(t)))) << t;
    // Letters outside ASCII, so the name must survive both the RTF encoding and the conversion
    // back to text.
    const qint64 id = addTaxpayer(QString::fromUtf8("ŞTEFĂNESCU ŢICU"));
    addBalance(id, QStringLiteral("Impozit pe cladiri"), 200, 200, 0, 0, 0, 0);
    TGospodarieF w;
    ASSERT_TRUE(w.Open(id, QStringLiteral("BELCUTA")));
    // Confirms in place of the window that the commitment entry asks for; with no handler that
    // entry only shows the box checked in the test above.
    core::MainActions::instance().set("AngajamentNrP", [](core::MainActionContext &c) { c.confirmed = true; });

    platform::OpenRecorder opened;
    RunOtherFormEntry(w, 1);
    RunOtherFormEntry(w, 2);
    ASSERT_EQ(opened.opened().size(), 2);

    QTemporaryDir dir;
    // The texts come back in the order the documents were opened: the notice first, then the
    // commitment.
    const QStringList txt = testsupport::convertOnce(opened.opened(), "txt:Text", dir.filePath("txt"));
    ASSERT_EQ(txt.size(), 2);
    const QString aviz = QString::fromUtf8(testsupport::readFile(txt[0]));
    const QString angaj = QString::fromUtf8(testsupport::readFile(txt[1]));
    for (const QString &t : {aviz, angaj}) {
        // A placeholder the filling missed would remain as capitals in square brackets.
        EXPECT_FALSE(t.contains(QRegularExpression("\\[[A-Z]+\\]"))) << t.toStdString();
        // The county and the locality come as the settings keep them, the
        // address as FormatAddress writes it.
        for (const char *v : {"PRIMARIA COMUNEI BELCUTA", "4384206", "ŞTEFĂNESCU ŢICU", "JUDETUL BRASOV", "BELCUTA",
                              "STR.MORII NR. 5", "1800101123456"})
            EXPECT_TRUE(t.toUpper().contains(QString::fromUtf8(v))) << v << "\n" << t.toStdString();
    }
    EXPECT_TRUE(angaj.contains("10.03.2022"));
    EXPECT_TRUE(angaj.contains(w.TotPlata1->text())) << w.TotPlata1->text().toStdString();
    // Pins the total, since the contains check above would also pass on an empty text.
    EXPECT_EQ(w.TotPlata1->text(), "200");
}

// A Temp that fills: the window's box names the document and the reason,
// nothing is left under its name and nothing opens.
TEST_F(DocumentMenusTest, AFullTempWritesNoDocumentAndOpensNothing)
{
    ASSERT_TRUE(QFile::copy(testsupport::templatePath("Aviz.rtf"), core::dataFile("Aviz.rtf")));
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    TGospodarieF w;
    ASSERT_TRUE(w.Open(id, QStringLiteral("BELCUTA")));
    // Temp fills only once the window is open, so the document is the first thing to meet the full
    // disk.
    testsupport::FullTemp temp;
    if (!temp.available()) GTEST_SKIP() << temp.why().toStdString();
    MessageBoxRecorder boxes;
    platform::OpenRecorder opened;
    RunOtherFormEntry(w, 1);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().text.toStdString(),
              ("\rDocumentul nu a fost scris:\rcannot write " + temp.path() + "/Aviz0.rtf: No space left on device")
                  .toStdString());
    EXPECT_TRUE(opened.opened().isEmpty());
    EXPECT_EQ(temp.leftovers(), QStringList());
}
