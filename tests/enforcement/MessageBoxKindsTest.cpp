// Every refusal and report box of notices, enforcement and the report
// lists, each reached through its own code path: heading, text, kind and
// buttons as the office sees them.
#include "FakePaymentWindow.h"
#include "NoticeFixture.h"
#include "core/AppState.h"
#include "data/records/RowIO.h"
#include "data/records/Somatii.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/confirmation/DebtConfirmation.h"
#include "enforcement/documents/summonses/F2201.h"
#include "enforcement/documents/notes/PaymentNotes.h"
#include "enforcement/documents/notes/PaymentNotice.h"
#include "enforcement/documents/notes/TAddInstiintari.h"
#include "enforcement/documents/garnishments/TPopriri.h"
#include "enforcement/documents/summonses/TSomTitList.h"
#include "enforcement/reports/tocollect/CreditsPerAccount.h"
#include "enforcement/reports/tocollect/DetailedToCollect.h"
#include "enforcement/reports/tocollect/Remainders.h"
#include "enforcement/reports/registers/RolSheets.h"
#include "support/datafolder/MessageBoxCases.h"
#include <QDir>
#include <QFile>

namespace {

using namespace enforcement;

// Drives notices, summonses, garnishments and report lists into the one message box each case
// expects, then compares its heading, text, kind and buttons. Each case pairs the expected box
// with a lambda that sets up the data and calls the real entry point. The cases share one scratch
// data folder, so rows added or deleted by one are still there for those after it, and their order
// matters.
class MessageBoxKinds : public enftest::NoticeFixture {};

TEST_F(MessageBoxKinds, EveryBoxHasTheKindAndButtonsOfItsPlace)
{
    const MsgButtons ok = MsgButton::OK;
    // A fixed moment handed to both F2201 calls, so they do not depend on the clock.
    const QDateTime noon(QDate(2022, 3, 10), QTime(12, 0));
    testsupport::expectBoxes(
        boxes,
        {
            {"Listare Formular", "\rNu exista nici un ROL in conditiile alese!", MsgKind::Error, ok,
             [&] {
                 NotesChoice c;
                 c.village = "Vale";
                 // Equal bounds narrow the range to the single rol 77, which must stay unused in
                 // the fixture for the refusal to appear.
                 c.rol0 = c.rol1 = "77";
                 c.dataAzi = QDate(2022, 5, 15);
                 MakePaymentNotes(TFInstiintari::instance(), c);
             }},
            {"Listare Formular", "\rNu exista nici un ROL in conditiile alese!", MsgKind::Error, ok,
             [&] {
                 NoticeChoice c;
                 c.village = "Vale";
                 // The single notice takes one rol instead of a range, and the template path as an
                 // argument, but refuses with the same heading and text.
                 c.rol = "77";
                 c.dataAzi = QDate(2022, 5, 15);
                 MakePaymentNotice(TFInstiintari::instance(), core::dataFile(QStringLiteral("Formular1.xls")), c);
             }},
            {"Somatie - Titlu", "Nu exista restante la acest ROL!", MsgKind::Error, ok,
             [&] {
                 enftest::FakePaymentWindow window(dan, QDate(2022, 3, 10));
                 // Declared after window, so it is destroyed first and does not outlast the window
                 // it was given. Prepare and the click must both run inside this scope.
                 collections::PaymentWindowView::Open open(window);
                 TAddInstiintari::instance().Prepare(0, dan);
                 TAddInstiintari::instance().AddInsBClick();
             }},
            {"Adaugare Somatie si Titlu", "La acest ROL mai este Somatia 7 / 10.03.2022 nesolutionata!", MsgKind::Error,
             ok,
             [&] {
                 // An earlier summons of the same taxpayer that is not annulled blocks a new one.
                 // Its number and date reappear in the expected text as 7 / 10.03.2022, so change
                 // them together.
                 records::SummonsRow r;
                 r.id = 90;
                 r.taxpayerId = ana;
                 r.number = 7;
                 r.date = QDate(2022, 3, 10);
                 r.confirmedDay = 44650;
                 r.annulled = "NU";
                 records::insert(core::dataFile<records::SummonsRow>(), r);
                 enftest::FakePaymentWindow window(ana, QDate(2022, 3, 10));
                 collections::PaymentWindowView::Open open(window);
                 TAddInstiintari::instance().Prepare(0, ana);
                 TAddInstiintari::instance().AddInsBClick();
             }},
            {"Poprire", "\rNu exista restante la acest ROL!", MsgKind::Error, ok,
             [&] {
                 // Same taxpayer and date as in the summons case, but the garnishment box has its
                 // own heading and a leading carriage return in the text.
                 enftest::FakePaymentWindow window(dan, QDate(2022, 3, 10));
                 collections::PaymentWindowView::Open open(window);
                 TPopriri::instance().Prepare(dan);
                 TPopriri::instance().AddBClick();
             }},
            {"Listare Confirmare de primire a debitelor",
             "Fisierul \\DATA\\ConfirmareD.rtf nu exista!\rActualizati programul!", MsgKind::Error, ok,
             [&] {
                 // Removes the template from the scratch data folder so that the call reaches the
                 // missing file message.
                 QFile::remove(core::dataFile(QStringLiteral("ConfirmareD.rtf")));
                 documents::MakeDebtConfirmation(5);
             }},
            {"Anulare Somatie", "Nu aveti ce anula!", MsgKind::Error, ok,
             [&] {
                 // Clears the summons stored by the earlier case, so the register loads without
                 // rows and there is nothing to annul.
                 exec("DELETE FROM " + path("Somatii.dbf"));
                 documents::TSomTitList w;
                 w.LoadRegister();
                 w.AnuleazaClick();
             }},
            {"Confirmare Somatie", "Alegeti mai intai o somatie!", MsgKind::Error, ok,
             [&] {
                 // Repeated so that this case does not lean on the one before. With the same empty
                 // register, confirming asks for a summons to be chosen, where annulling reports
                 // that there is nothing to annul.
                 exec("DELETE FROM " + path("Somatii.dbf"));
                 documents::TSomTitList w;
                 w.LoadRegister();
                 w.ConfirmareClick();
             }},
            {"F.2201", "\rNu aveti nicio somatie in perioada aleasa!", MsgKind::Error, ok,
             [&] {
                 // May 2021 lies before the dates of the summonses used here, so the period is
                 // empty whatever the register holds.
                 documents::MakeF2201Xml(
                     QDate(2021, 5, 1), QDate(2021, 5, 31), [] { return QString(); }, noon);
             }},
            {"ANAF F2201", "\rXML a fost creat!\rIncarcati-l in DuckIntegrator!", MsgKind::Information, ok,
             [&] {
                 // Added after the deletions above, so it is the summons the export finds. Its
                 // date, 10.03.2022, must stay within the March period passed below.
                 records::SummonsRow r;
                 r.id = 91;
                 r.taxpayerId = ana;
                 r.number = 8;
                 r.date = QDate(2022, 3, 10);
                 r.annulled = "NU";
                 r.personalCode = "1800101123450";
                 r.personType = "FIZICA";
                 r.name = "Ana";
                 records::insert(core::dataFile<records::SummonsRow>(), r);
                 const QString folder = home.file("xml");
                 // The folder is created before the export is given its path.
                 QDir().mkpath(folder);
                 // The inner lambda holds folder by reference, which works because the call ends
                 // before folder goes out of scope.
                 documents::MakeF2201Xml(
                     QDate(2022, 3, 1), QDate(2022, 3, 31), [&] { return folder; }, noon);
             }},
            {"Selectare ROL-uri", "Nu exista nici un ROL in intervalul specificat!", MsgKind::Error, ok,
             [&] {
                 RolChoice c;
                 // No rol of the fixture may fall between 100 and 200, here or in the remainders
                 // case below, or a report would be made instead of the refusal.
                 c.rol0 = 100;
                 c.rol1 = 200;
                 reports::PrintRolSheets(TFInstiintari::instance(), c, false);
             }},
            {"Lista cu Ramasite", "Nu exista nici un ROL in intervalul specificat!", MsgKind::Error, ok,
             [&] {
                 RolChoice c;
                 c.rol0 = 100;
                 c.rol1 = 200;
                 reports::ReportRemainders(TFInstiintari::instance(), c, {});
             }},
            {"Lista de incasat", "Nu exista nici un ROL in Munte!", MsgKind::Error, ok,
             [&] {
                 reports::CollectionListParams p;
                 p.villageIndex = 1;
                 // The village name is repeated in the expected text, so the two must change
                 // together.
                 p.village = "Munte";
                 reports::ReportDetailedToCollect(TFInstiintari::instance(), p);
             }},
            {"Lista de plusuri", "Nu exista nici un ROL cu plusuri!", MsgKind::Error, ok,
             [&] {
                 // Empties the taxpayers table, so this case has to stay last: the ones above look
                 // up taxpayers of the fixture.
                 exec("DELETE FROM " + path("Gospodar.dbf"));
                 reports::ReportCreditsPerAccount(TFInstiintari::instance());
             }},
        },
        testsupport::BoxShown::LastOfOne);
}

} // namespace
