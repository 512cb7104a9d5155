// The refusal and report boxes of the payments and receipts, each reached
// through its own code path: heading, text, kind and buttons as the cashier
// sees them.
#include "CollectionsFixture.h"
#include "collections/print/ReceiptPrint.h"
#include "collections/receipts/TFChitAnul.h"
#include "collections/payment/TGospodarieF.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/ui/Errori.h"
#include "platform/ShellOpen.h"
#include "support/datafolder/MoneyRows.h"
#include "support/datafolder/MessageBoxCases.h"
#include <QDir>
#include <QFile>
#include <functional>

using namespace collections;

namespace {

// Brings three collection screens to the point where each shows a message box, and compares what
// was recorded with the expected heading, text, kind and button. Each table entry pairs a box with
// the lambda that provokes it, and expectBoxes gets the whole table with the recorder. The entries
// share one data folder, and the receipt case leaves Temp replaced by a file.
class MessageBoxKinds : public coltest::CollectionsFixture {};

TEST_F(MessageBoxKinds, EveryBoxHasTheKindAndButtonsOfItsPlace)
{
    platform::OpenRecorder opened;
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, "Impozit pe cladiri", 200, 200, 20, 100, 0, 10);
    core::AdminSettings::instance().setChecked("FormatPDF", true);
    const MsgButtons ok = MsgButton::OK;
    MessageBoxRecorder boxes;
    testsupport::expectBoxes(
        boxes,
        {
            {"Chitante anulate", "Nu exista chitante anulate!", MsgKind::Information, ok,
             [] {
                 // The test has added a taxpayer and a balance but no cancelled receipt, so
                 // prepare() finds nothing to list.
                 TFChitAnul empty;
                 empty.prepare();
             }},
            {"Operare", "Nu aveti nimic operat!", MsgKind::Error, ok,
             [&] {
                 // No amount is typed between Open and the click, so there is nothing to record
                 // although the taxpayer owes money.
                 TGospodarieF w;
                 w.Open(id, "BELCUTA");
                 w.OperButClick();
             }},
            {"Listare chitanta",
             "Chitanta nu a fost scrisa ca PDF. Intrati la istoric chitante si listati din nou!\rcannot write "
                 + core::folders().temp + "/Chit0.pdf: Not a directory",
             MsgKind::Error, ok,
             [] {
                 // IDCHIT 5 is the id handed to PrintReceipt below, so printing finds a receipt
                 // and gets as far as writing the PDF.
                 testsupport::appendRow<records::ReceiptLine>(core::dataFile<records::ReceiptLine>(), 1, {},
                                                              {{"IDCHIT", 5},
                                                               {"SERIA", "BV"},
                                                               {"NR", 58},
                                                               {"DATAI", QDate(2022, 3, 10)},
                                                               {"TIP", "C"},
                                                               {"TOTAL", 10},
                                                               {"CURENT", 10}});
                 // The PDF cannot be written: Temp is a file.
                 QDir(core::folders().temp).removeRecursively();
                 // Opening for writing creates an ordinary file under the folder's name, which
                 // works only once the folder is gone. Chit0.pdf then has a file as its parent,
                 // hence "Not a directory" in the expected text.
                 QFile blocker(core::folders().temp);
                 blocker.open(QIODevice::WriteOnly);
                 blocker.close();
                 PrintReceipt(5, core::dataFile("Chitante.dbf"));
             }},
        },
        testsupport::BoxShown::LastOfOne);
}

} // namespace
