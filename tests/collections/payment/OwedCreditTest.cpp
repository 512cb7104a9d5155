// A credit given back beyond what it was (a DEPOZ below 0) is owed with the
// arrears, and every page a clerk or a taxpayer reads says so as the
// payment window does: the split dialog shows its payment among the
// arrears, the document's line holds it in RESTANTA, and the receipt
// prints it under "Restante". Date 10.03.2022; the building tax of a
// person, no tax for the year.
//
// DEPOZ -30 alone: the window owes 30, all arrears. DEPOZ -30 beside
// arrears of 100: the arrears bear 3 % (January to March), 3 lei, and the
// credit given back none: owed 100 + 3 + 30 = 133, arrears 130.
#include "../CollectionsFixture.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "collections/payment/TFModificare.h"
#include "collections/print/ReceiptPrint.h"
#include "core/AppState.h"
#include "core/ui/Errori.h"
#include "data/records/RowIO.h"
#include "widgets/NumericEdit.h"
#include <QTimer>

using namespace collections;

namespace {

const QString &Cladiri = core::TaxKindNames[0];

struct Case {
    const char *name;
    qint64 dator;
    qint64 owed, arrears;           // the window's DEPLATA and RAM1
    qint64 restanta, major;         // the document's line, as the split dialog shows it
    QString tooMuch, refusal;       // a Ramasita beyond what is owed, and its refusal
    QMap<QString, QString> receipt; // the receipt's labels
};

class OwedCreditTest : public coltest::CollectionsFixture {
protected:
    // clang-format off
    const QVector<Case> cases = {
        {"DEPOZ -30", 0, 30, 30, 30, 0, "31", "Ramasita 31 este mai mare decat ramasita datorata 30!",
         {{"CUR11", "0"}, {"RES11", "30"}, {"DOB11", "0"}, {"TOT11", "30"}, {"TCUR1", "0"}, {"TRES1", "30"}}},
        {"DEPOZ -30 beside arrears of 100", 100, 133, 130, 130, 3, "131",
         "Ramasita 131 este mai mare decat ramasita datorata 130!",
         {{"CUR11", "0"}, {"RES11", "130"}, {"DOB11", "3"}, {"TOT11", "133"}, {"TCUR1", "0"}, {"TRES1", "130"}}},
    };
    // clang-format on

    // The case's taxpayer in a window that owes it as arrears, paid in full.
    qint64 taxpayer(const Case &c, PaymentSession &s)
    {
        const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
        addBalance(id, Cladiri, 0, 0, 0, c.dator, -30, 0);
        EXPECT_TRUE(s.Open(id, QDate(2022, 3, 10)));
        EXPECT_EQ(s.rowCount(Grid::MainTaxes), 1);
        EXPECT_EQ(s.mainTaxes().value(0).deplata, c.owed);
        EXPECT_EQ(s.mainTaxes().value(0).ram1, c.arrears);
        s.TogglePaid(Grid::MainTaxes, 0);
        return id;
    }
    // The document written; the balance settled, the window owes nothing.
    WrittenDocument write(CollectionOperation &op, qint64 id)
    {
        WrittenDocument w;
        EXPECT_EQ(op.Write({QStringLiteral("CHITANTA"), 0, QDate(2022, 3, 10), QStringLiteral("POPESCU ION")}, w),
                  CollectionOperation::Outcome::Written);
        EXPECT_TRUE(
            dbfRows("SoldCalc.dbf", "IDGOS,DATOR,DEPOZ").contains(QStringLiteral("IDGOS=%1|DATOR=0|DEPOZ=0").arg(id)));
        PaymentSession after;
        EXPECT_TRUE(after.Open(id, QDate(2022, 3, 10)));
        EXPECT_EQ(after.TotalDue(), 0);
        return w;
    }
};

} // namespace

// Paid in full, the document's line holds it in RESTANTA and the receipt
// prints it under "Restante", nothing under "Curente".
TEST_F(OwedCreditTest, TheReceiptPrintsItsPaymentUnderTheArrears)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PaymentSession s;
        const qint64 id = taxpayer(c, s);
        CollectionOperation op(s);
        ASSERT_EQ(op.Prepare(), QString());
        const WrittenDocument w = write(op, id);
        const QVector<records::ReceiptLine> lines =
            records::select<records::ReceiptLine>(core::dataFile<records::ReceiptLine>(), QStringLiteral("IDCHIT=?"),
                                                  {db::Value::fromNumber(double(w.idchit))});
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].restanta, c.restanta);
        EXPECT_EQ(lines[0].depozit, 0);
        EXPECT_EQ(lines[0].major, c.major);
        const ReceiptLabels labels = FillReceiptLabels(SummariseReceipt(lines));
        for (auto it = c.receipt.begin(); it != c.receipt.end(); ++it)
            EXPECT_EQ(labels.text.value(it.key()), it.value()) << it.key().toStdString();
    }
}

// The split dialog shows it under "Ramasita" with nothing under
// "Plusuri", refuses a Ramasita above what is owed with the arrears, and
// a Ramasita of all of it settles the balance.
TEST_F(OwedCreditTest, TheSplitDialogShowsItAmongTheArrears)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PaymentSession s;
        const qint64 id = taxpayer(c, s);
        CollectionOperation op(s);
        ASSERT_EQ(op.Prepare(), QString());
        CollectionDocument &doc = op.document();
        ASSERT_EQ(doc.rows.size(), 1);

        TFModificare d;
        Split seen;
        MessageBoxRecorder boxes;
        QTimer::singleShot(0, [&] {
            seen = d.split();
            d.Restanta->SetInitial(c.tooMuch);
            d.Depozit->SetInitial("-1");
            d.MemoButClick();
            d.Restanta->SetInitial(QString::number(c.restanta));
            d.Depozit->SetInitial("0");
            d.MemoButClick();
            if (d.isVisible()) d.reject();
        });
        const bool accepted = d.Execute(doc, 0);
        EXPECT_EQ(seen.restanta, c.restanta);
        EXPECT_EQ(seen.depozit, 0);
        EXPECT_EQ(seen.curent, 0);
        EXPECT_EQ(seen.major, c.major);
        ASSERT_FALSE(boxes.calls().isEmpty());
        EXPECT_EQ(boxes.calls()[0].text, c.refusal);
        ASSERT_TRUE(accepted);
        EXPECT_EQ(boxes.calls().size(), 1);
        doc.ApplySplit(0, d.split());
        EXPECT_EQ(doc.balances[0].now.dator, 0);
        EXPECT_EQ(doc.balances[0].now.depoz, 0);
        write(op, id);
    }
}
