// The program's windows as a clerk meets them on a small screen: every date
// field takes "dd.MM.yyyy", "d.M.yyyy" and eight digits and refuses anything
// else at the field; every window opens wholly on the available area of a
// 1366x768 and a 1280x720 screen with a task bar.
#include "admin/TANAFF.h"
#include "admin/TForm21.h"
#include "admin/TNetF.h"
#include "app/TFAddUser.h"
#include "app/TFVerificari.h"
#include "app/TForm3.h"
#include "app/TForm4.h"
#include "app/TForm5.h"
#include "app/TLogView.h"
#include "collections/search/TAddListDeInc.h"
#include "collections/search/TAvansatSearch.h"
#include "collections/payment/TChitantaF.h"
#include "collections/confirmations/TConfDeb.h"
#include "collections/cashregister/TFAddOper.h"
#include "collections/receipts/TFChitAnul.h"
#include "collections/payment/TFDetaliiDebite.h"
#include "collections/payment/TFFaraDebit.h"
#include "collections/receipts/TFIstoricChit.h"
#include "collections/receipts/TFModiChit.h"
#include "collections/payment/TFModificare.h"
#include "collections/cashregister/TFRegCasa.h"
#include "collections/payment/TGospodarieF.h"
#include "core/AppState.h"
#include "core/ui/TFAlegePerioada.h"
#include "core/ui/TSelPerPF.h"
#include "core/ui/TSelSat.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "enforcement/documents/notes/TAddInsF.h"
#include "enforcement/documents/notes/TAddInstiintari.h"
#include "enforcement/documents/garnishments/TAddNrTitlu.h"
#include "enforcement/documents/confirmation/TAlegeROLF.h"
#include "enforcement/documents/certificate/TCFiscDet.h"
#include "enforcement/documents/summonses/TConfirmareF.h"
#include "enforcement/documents/garnishments/TPopriri.h"
#include "enforcement/documents/notes/TSelectPer.h"
#include "enforcement/documents/summonses/TSomTitList.h"
#include "enforcement/reports/slips/TBordSelect.h"
#include "enforcement/reports/TFAlegeROL.h"
#include "enforcement/reports/TSelGrupa.h"
#include "platform/Clock.h"
#include "platform/WindowPlace.h"
#include "platform/db/Engine.h"
#include "register/taxpayers/TAddGosF.h"
#include "register/fees/TAddImpozit.h"
#include "register/buildings/TCladAddF.h"
#include "register/buildings/TCladVanzF.h"
#include "register/vehicles/TDetAutoF.h"
#include "register/vehicles/TDetaliiAutoF.h"
#include "register/fees/TFAddTaxaFixa.h"
#include "register/nomenclators/TFClasificare.h"
#include "register/fees/TFTaxe.h"
#include "register/taxpayers/TGospodarii.h"
#include "support/TestSupport.h"
#include "widgets/DateEdit.h"
#include <QApplication>
#include <QDateEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

using Make = std::function<QWidget *()>;
// A window's name with the function that builds it. The name is more than a label for failures:
// the date test looks windows up by it, so it has to agree with the names written there.
struct Window {
    const char *name;
    Make make;
};

// Wraps the construction of T without carrying it out; each call of the result builds a new
// window, which the caller owns. T has to derive from QWidget and have a constructor that needs no
// arguments.
template <class T>
Make make()
{
    return [] { return static_cast<QWidget *>(new T); };
}

// The one list both tests walk through, built at the first call. It holds makers and no widgets,
// so each check starts from a fresh window with nothing left over from the check before. A window
// missing here is checked by neither test.
const QList<Window> &windows()
{
    static const QList<Window> all{
        {"TForm3", make<app::TForm3>()},
        {"TForm4", make<app::TForm4>()},
        {"TForm5", make<app::TForm5>()},
        {"TFAddUser", make<app::TFAddUser>()},
        {"TLogView", make<TLogView>()},
        {"TFVerificari", make<app::TFVerificari>()},
        {"TForm21", make<admin::TForm21>()},
        {"TNetF", make<admin::TNetF>()},
        {"TANAFF", make<admin::TANAFF>()},
        {"TFAlegePerioada", make<core::TFAlegePerioada>()},
        {"TSelPerPF", make<core::TSelPerPF>()},
        {"TSelSat", make<core::TSelSat>()},
        {"TGospodarii", make<reg::TGospodarii>()},
        {"TAddGosF", make<reg::TAddGosF>()},
        {"TCladAddF", make<reg::TCladAddF>()},
        {"TCladVanzF", make<reg::TCladVanzF>()},
        {"TFTaxe", make<reg::TFTaxe>()},
        {"TAddImpozit", make<reg::TAddImpozit>()},
        {"TDetAutoF", make<reg::TDetAutoF>()},
        {"TDetaliiAutoF", make<reg::TDetaliiAutoF>()},
        {"TFAddTaxaFixa", make<reg::TFAddTaxaFixa>()},
        {"TFClasificare", make<reg::TFClasificare>()},
        {"TAvansatSearch", make<collections::TAvansatSearch>()},
        {"TGospodarieF", make<collections::TGospodarieF>()},
        {"TChitantaF", make<collections::TChitantaF>()},
        {"TFRegCasa", make<collections::TFRegCasa>()},
        {"TFAddOper", make<collections::TFAddOper>()},
        {"TFIstoricChit", make<collections::TFIstoricChit>()},
        {"TFModiChit", make<collections::TFModiChit>()},
        {"TFChitAnul", make<collections::TFChitAnul>()},
        {"TFFaraDebit", make<collections::TFFaraDebit>()},
        {"TFDetaliiDebite", make<collections::TFDetaliiDebite>()},
        {"TFModificare", make<collections::TFModificare>()},
        {"TAddListDeInc", make<collections::TAddListDeInc>()},
        {"TConfDeb", make<collections::TConfDeb>()},
        {"TFAlegeROL", make<enforcement::TFAlegeROL>()},
        {"TBordSelect", make<enforcement::TBordSelect>()},
        {"TSelGrupa", make<enforcement::TSelGrupa>()},
        {"TAddInsF", make<enforcement::TAddInsF>()},
        {"TAddNrTitlu", make<enforcement::TAddNrTitlu>()},
        {"TAlegeROLF", make<enforcement::documents::TAlegeROLF>()},
        {"TCFiscDet", make<enforcement::documents::TCFiscDet>()},
        {"TConfirmareF", make<enforcement::documents::TConfirmareF>()},
        {"TSelectPer", make<enforcement::TSelectPer>()},
        {"TSomTitList", make<enforcement::documents::TSomTitList>()},
        {"TPopriri", make<enforcement::TPopriri>()},
        {"TAddInstiintari", make<enforcement::TAddInstiintari>()},
    };
    return all;
}

// Gives each test its own scratch home, a fixed day and the tables of the data folder. Members are
// built before the constructor's body and destroyed after the destructor's body, so the home
// exists for as long as the engine may hold tables in it.
class DesktopWindows : public ::testing::Test {
protected:
    DesktopWindows()
    {
        // Comes before the loop below, which takes the data folder's path from core::folders().
        core::initFolders();
        // The engine is shared by the whole process, so tables left open by an earlier test are
        // closed before new ones are made.
        db::Engine::global().closeAll();
        for (const data::TableLayout &t : data::dataFolderTables())
            data::createIfMissing(core::folders().data, t.fileName);
    }
    ~DesktopWindows() override
    {
        // The area set by the screen test is global and would otherwise carry over into later
        // tests.
        platform::setAvailableArea({});
        db::Engine::global().closeAll();
    }
    testsupport::ScratchHome home;
    // Today is held at 15 June 2022, so nothing here depends on the day the tests are run; the
    // valid dates typed below, 1 and 10 June, lie shortly before it.
    platform::ScopedToday day{QDate(2022, 6, 15)};
};

// Types text into the field and leaves it with Tab.
void typeAndLeave(widgets::TDateEdit *d, const QString &text)
{
    // A widget gets the keyboard focus only in the active window, so the caller has to show and
    // activate the window first.
    d->setFocus();
    d->selectAll();
    // The old text goes first, so that the new characters are not mixed with what the field held.
    QTest::keyClick(d, Qt::Key_Delete);
    QTest::keyClicks(d, text);
    // Leaving the field is part of the check: the date and the refusal are looked at only after
    // this key.
    QTest::keyClick(d, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

TEST_F(DesktopWindows, EveryDateFieldTakesTheTypedFormsAndRefusesTheRest)
{
    // Each window of the payment and cash desk with a date field has one.
    const QStringList withDates{"TFAlegePerioada", "TSelPerPF",  "TGospodarieF", "TChitantaF",  "TFRegCasa",
                                "TFAddOper",       "TCladVanzF", "TFTaxe",       "TAddImpozit", "TDetaliiAutoF",
                                "TFAddTaxaFixa",   "TFAlegeROL", "TBordSelect",  "TCladAddF"};
    for (const Window &w : windows()) {
        SCOPED_TRACE(w.name);
        std::unique_ptr<QWidget> window(w.make());
        // A stock QDateEdit would escape the loop below, which finds only widgets::TDateEdit, so
        // none may be present.
        EXPECT_TRUE(window->findChildren<QDateEdit *>().isEmpty());
        // This window is prepared before it is shown, and it is among those that must offer a
        // usable date field. The cast relies on the name and the type being paired correctly in
        // windows().
        if (QString(w.name) == "TFAlegeROL")
            static_cast<enforcement::TFAlegeROL *>(window.get())->Prepare("Lista", {}, true, false, false, false);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Counts the fields really typed into, so that a window whose date fields are all hidden
        // or locked cannot pass unnoticed.
        int tried = 0;
        for (widgets::TDateEdit *d : window->findChildren<widgets::TDateEdit *>()) {
            // A clerk cannot type into such fields, so they are neither tested nor counted.
            if (!d->isVisible() || !d->isEnabled() || d->isReadOnly()) continue;
            SCOPED_TRACE(d->objectName().toStdString());
            ++tried;
            // The dates go from 10 June to 1 June and back to 10 June, so a field that ignored the
            // second or third text would still show the previous date and fail. "10062022" is read
            // as day 10, month 06, year 2022.
            const struct {
                const char *text;
                QDate date;
            } typed[] = {
                {"10.06.2022", QDate(2022, 6, 10)}, {"1.6.2022", QDate(2022, 6, 1)}, {"10062022", QDate(2022, 6, 10)}};
            for (const auto &t : typed) {
                typeAndLeave(d, t.text);
                EXPECT_EQ(d->date(), t.date) << t.text;
            }
            // Created after the accepted texts, so its count covers only the two wrong ones below.
            QSignalSpy refused(d, &widgets::TDateEdit::refused);
            // The first has the right form but names a day that does not exist; the second is too
            // short to be a date. Both must leave the field without a date while the typed text
            // stays for correction.
            for (const char *wrong : {"31.02.2022", "20"}) {
                typeAndLeave(d, wrong);
                EXPECT_FALSE(d->hasDate()) << wrong;
                EXPECT_EQ(d->text(), wrong); // never turned into another date
            }
            // One signal for each wrong text: a field that refused twice on a single leaving would
            // fail too.
            EXPECT_EQ(refused.count(), 2);
            // Puts a valid date back, so the refused text does not linger while the next field is
            // tried or the window is hidden.
            d->setDate(QDate(2022, 6, 10));
        }
        // Other windows may have no usable date field in this state, so only the listed ones must
        // have had at least one tried.
        if (withDates.contains(w.name)) {
            EXPECT_GT(tried, 0);
        }
        window->hide();
    }
}

TEST_F(DesktopWindows, EveryWindowOpensWhollyOnTheScreen)
{
    // 1366x768 and 1280x720, each with a task bar of 40 pixels.
    for (const QRect area : {QRect(0, 0, 1366, 728), QRect(0, 0, 1280, 680)}) {
        // Set before the window is made and shown, so that it already applies when the window
        // chooses its place. The heights are those of the screens less the bar: 768 - 40 = 728 and
        // 720 - 40 = 680.
        platform::setAvailableArea(area);
        for (const Window &w : windows()) {
            SCOPED_TRACE(std::string(w.name) + " " + std::to_string(area.width()));
            std::unique_ptr<QWidget> window(w.make());
            window->show();
            // Lets pending moves and resizes take effect before the geometry is read.
            QCoreApplication::processEvents();
            // geometry() leaves out the title bar and borders, so they are added here. A window at
            // y = 0 with a title bar of, say, 30 pixels would have its frame at y = -30 and fail.
            const QRect frame = window->geometry().marginsAdded(platform::FrameMargins(window.get()));
            // Edges may touch: a frame of exactly 1280x680 at 0,0 fits the smaller area, while one
            // of 681 pixels in height does not.
            EXPECT_TRUE(area.contains(frame))
                << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
            window->hide();
        }
    }
}

} // namespace
