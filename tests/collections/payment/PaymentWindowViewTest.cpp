// The view of the payment window that the notices read, implemented over a
// fixture as the notices' tests do.
#include "collections/payment/PaymentWindowView.h"
#include <gtest/gtest.h>

using namespace collections;

namespace {

// Answers with constants, so a test can read a payment window without a folder, a database or a
// form; the tax of 100 is the one amount owed, as fees and debits are empty.
class FixtureView : public PaymentWindowView {
public:
    std::optional<records::TaxpayerRecord> AOm() const override
    {
        records::TaxpayerRecord r;
        r.idgos = 7;
        r.rol = QStringLiteral("12");
        r.numep = QStringLiteral("POPESCU ION");
        return r;
    }
    PaymentWindowLabels Labels() const override
    {
        return {QStringLiteral("POPESCU ION"), {}, QStringLiteral("12"), {}, {}, QStringLiteral("FIZICA")};
    }
    QDate LaData() const override { return QDate(2022, 5, 15); }
    QVector<taxes::MainTaxDue> Ti() const override
    {
        taxes::MainTaxDue r;
        r.rec.grupa = QStringLiteral("Impozit pe cladiri");
        r.cur1 = 100;
        return {r};
    }
    QVector<taxes::FeeDue> Tt() const override { return {}; }
    QVector<taxes::DebitDue> Td() const override { return {}; }
    // Ignores the path and writes no table; the 100 matches cur1 of the single row from Ti().
    qint64 FillSummonsDetail(const QString &) override { return 100; }
};

} // namespace

TEST(PaymentWindowView, TheOpenWindowIsCurrentWhileItLasts)
{
    // current() is static, so this also requires that nothing run earlier in the process left a
    // window open.
    EXPECT_EQ(PaymentWindowView::current(), nullptr);
    // Declared outside both scopes, so the views outlive the Open objects that refer to them.
    FixtureView outer, inner;
    {
        PaymentWindowView::Open a(outer);
        EXPECT_EQ(PaymentWindowView::current(), &outer);
        {
            PaymentWindowView::Open b(inner);
            EXPECT_EQ(PaymentWindowView::current(), &inner);
        }
        // The end of b must bring back outer, not null: windows nest, and the last one opened is
        // current.
        EXPECT_EQ(PaymentWindowView::current(), &outer);
        EXPECT_EQ(PaymentWindowView::current()->Ti().first().cur1, 100);
        EXPECT_EQ(PaymentWindowView::current()->AOm()->idgos, 7);
    }
    EXPECT_EQ(PaymentWindowView::current(), nullptr);
}
