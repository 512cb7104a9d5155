// The payment window as the notices read it, over a fixture's taxpayer:
// its row, labels and date; the summons detail from given lines.
#pragma once
#include "collections/payment/PaymentWindowView.h"
#include "data/records/RowIO.h"
#include "data/records/SomDet.h"
#include "core/AppState.h"
#include "core/TextServices.h"
#include "data/TableMaintenance.h"

namespace enftest {

// Plays the payment window for code that reads a taxpayer and the amounts due from it. The
// constructor loads the taxpayer's row once from the data folder, so the row must exist before the
// window is built, and the labels are derived from that copy. The lists of amounts are empty
// unless a subclass overrides them.
class FakePaymentWindow : public collections::PaymentWindowView {
public:
    std::optional<records::TaxpayerRecord> taxpayer;
    QDate laData;
    QVector<records::SummonsLineRow> detail; // what FillSummonsDetail writes

    explicit FakePaymentWindow(qint64 idgos, const QDate &at) : laData(at)
    {
        const QVector<records::TaxpayerRecord> rows = records::select<records::TaxpayerRecord>(
            core::dataFile<records::TaxpayerRecord>(), "IDGOS=?", {db::Value::fromNumber(double(idgos))});
        // An unknown IDGOS leaves taxpayer empty, and Labels() then returns its default labels
        // instead of reading a missing row.
        if (!rows.isEmpty()) taxpayer = rows.first();
    }
    std::optional<records::TaxpayerRecord> AOm() const override { return taxpayer; }
    collections::PaymentWindowLabels Labels() const override
    {
        collections::PaymentWindowLabels l;
        if (taxpayer) {
            l.numePL = taxpayer->numep;
            l.cnpL = taxpayer->cnp;
            l.rolL = taxpayer->rol;
            l.locCombo = taxpayer->satul;
            l.adresaL = core::FormatAddress(taxpayer->strada, taxpayer->adresa);
            l.tipPersL = taxpayer->tip;
        }
        return l;
    }
    QDate LaData() const override { return laData; }
    QVector<taxes::MainTaxDue> Ti() const override { return {}; }
    QVector<taxes::FeeDue> Tt() const override { return {}; }
    QVector<taxes::DebitDue> Td() const override { return {}; }
    qint64 FillSummonsDetail(const QString &tablePath) override;
};

inline qint64 FakePaymentWindow::FillSummonsDetail(const QString &tablePath)
{
    // Runs before the inserts, and also when detail is empty; the total is then 0.
    data::CreateSummonsDetailTable(tablePath);
    qint64 total = 0;
    for (const records::SummonsLineRow &r : detail) {
        records::insert(tablePath, r);
        // A line with arrears 100, current 50 and increases 8 adds 158 to the total returned.
        total += r.arrears + r.current + r.increases;
    }
    return total;
}

} // namespace enftest
