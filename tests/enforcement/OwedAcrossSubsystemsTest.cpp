// What a natural person owes at a date is the same sum in the payment
// window and on the payment note, once the bonus is over (the note grants
// none): the one rule under its two policies, read by two subsystems.
#include "NoticeFixture.h"
#include "collections/payment/PaymentSession.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/notes/PaymentNotes.h"

namespace {

using OwedAcrossSubsystems = enftest::NoticeFixture;

TEST_F(OwedAcrossSubsystems, PaymentWindowTotalEqualsThePaymentNote)
{
    // 15.05: worked by hand in the fixture (1459); 15.11: both instalments
    // and the purchase increased further; 31.12: the year's last day.
    const struct {
        QDate at;
        qint64 total;
    } cases[] = {
        {QDate(2022, 5, 15), 1459},
        {QDate(2022, 11, 15), -1},
        {QDate(2022, 12, 31), -1},
    };
    qint64 number = 1;
    for (const auto &c : cases) {
        collections::PaymentSession window;
        ASSERT_TRUE(window.Open(ana, c.at));
        enforcement::NotesChoice n;
        n.village = "Vale";
        n.rol0 = n.rol1 = "3";
        n.oneTaxpayer = true;
        n.dataAzi = c.at;
        n.nrInreg = number;
        n.dataInreg = c.at;
        const enforcement::NotesOutcome out = enforcement::MakePaymentNotes(enforcement::TFInstiintari::instance(), n);
        ASSERT_TRUE(out.ran);
        ASSERT_EQ(out.notes, 1) << c.at.toString("dd.MM.yyyy").toStdString();
        const QStringList notes = dbfRows("Instiintari.dbf", {"NR", "SUMA"});
        const QString note = notes.value(int(number - 1));
        ASSERT_TRUE(note.startsWith(QString::number(number) + "|")) << note.toStdString();
        EXPECT_EQ(note.section('|', 1).toLongLong(), window.TotalDue()) << c.at.toString("dd.MM.yyyy").toStdString();
        if (c.total >= 0) {
            EXPECT_EQ(window.TotalDue(), c.total);
        }
        ++number;
    }
}

} // namespace
