// The refusal and report boxes of the payments and receipts, each reached
// through its own code path: heading, text, kind and buttons as the cashier
// sees them.
#include "CollectionsFixture.h"
#include "collections/ReceiptPrint.h"
#include "collections/TFChitAnul.h"
#include "collections/TGospodarieF.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/ui/Errori.h"
#include "data/records/RowIO.h"
#include "platform/ShellOpen.h"
#include <QDir>
#include <QFile>
#include <functional>

using namespace collections;

namespace {

class MessageBoxKinds : public coltest::CollectionsFixture {};

TEST_F(MessageBoxKinds, EveryBoxHasTheKindAndButtonsOfItsPlace)
{
    platform::OpenRecorder opened;
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, "Impozit pe cladiri", 200, 200, 20, 100, 0, 10);
    core::AdminSettings::instance().setChecked("FormatPDF", true);
    const MsgButtons ok = MsgButton::OK;
    struct Case {
        const char *heading, *text;
        MsgKind kind;
        MsgButtons buttons;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Chitante anulate", "Nu exista chitante anulate!", MsgKind::Information, ok, [] {
             TFChitAnul empty;
             empty.prepare();
         }},
        {"Operare", "Nu aveti nimic operat!", MsgKind::Error, ok, [&] {
             TGospodarieF w;
             w.Open(id, "BELCUTA");
             w.OperButClick();
         }},
        {"Listare chitanta",
         "Imprimanta nu este pregatita sau nu este instalata!\r\nIntrati la istoric chitante si listati din nou!",
         MsgKind::Error, ok, [] {
             records::ReceiptLine l;
             l.idchit = 5;
             l.idgos = 1;
             l.seria = "BV";
             l.nr = 58;
             l.datai = QDate(2022, 3, 10);
             l.tip = "C";
             l.total = 10;
             l.curent = 10;
             records::append(core::dataFile<records::ReceiptLine>(), QVector<records::ReceiptLine>{l});
             // The PDF cannot be written: Temp is a file.
             QDir(core::folders().temp).removeRecursively();
             QFile blocker(core::folders().temp);
             blocker.open(QIODevice::WriteOnly);
             blocker.close();
             PrintReceipt(5, core::dataFile("Chitante.dbf"));
         }},
    };
    MessageBoxRecorder boxes;
    for (const Case &c : cases) {
        const int before = int(boxes.calls().size());
        c.run();
        ASSERT_EQ(int(boxes.calls().size()), before + 1) << c.heading << " / " << c.text;
        const MessageBoxCall &got = boxes.last();
        EXPECT_EQ(got.heading.toStdString(), c.heading);
        EXPECT_EQ(got.text.toStdString(), c.text) << c.heading;
        EXPECT_EQ(int(got.kind), int(c.kind)) << c.heading << " / " << c.text;
        EXPECT_EQ(got.buttons, c.buttons) << c.heading << " / " << c.text;
    }
}

} // namespace
