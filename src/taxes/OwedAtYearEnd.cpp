// Year-end amounts of the carry-over into the new year's Pag8.dbf.
#include "taxes/OwedAtYearEnd.h"
#include "data/records/TaxGroups.h"
#include "taxes/OwedAtDate.h"
#include <QStringList>
#include <algorithm>

namespace taxes {

namespace {

// At 31 December of the previous year, under the year-end policy.
OwedAt yearEnd(int previousYear, bool noIncrease)
{
    OwedAt a;
    a.at = QDate(previousYear, 12, 31);
    a.fiscalYear = previousYear;
    a.noIncrease = noIncrease;
    return a;
}

} // namespace

YearEndTax OwedAtYearEnd(const records::BalanceRow &b, bool noIncrease, int previousYear)
{
    const OwedMainTax o = OwedOnMainTax(b, yearEnd(previousYear, noIncrease), YearEndPolicy);
    YearEndTax t;
    t.cur1 = o.cur1;
    t.ram1 = o.ram1;
    t.red1 = o.red1;
    t.scut1 = o.scut1;
    t.major1 = o.major1;
    t.deplata = o.deplata;
    return t;
}

int CarriedTaxNumber(const QString &grupa)
{
    static const QStringList order = {records::OuterLandTax, records::BuildingTax, records::InnerLandTax,
                                      records::VehicleTax};
    return int(order.indexOf(grupa)) + 1;
}

int CarriedFeeColumn(const QString &grupa)
{
    static const QStringList fees = {QStringLiteral("Vehicule lente"),
                                     QStringLiteral("Taxa pe pasune"),
                                     QStringLiteral("Concesionari"),
                                     QStringLiteral("Iluminat"),
                                     QStringLiteral("Salubritate"),
                                     QStringLiteral("PSI"),
                                     QStringLiteral("Paza")};
    const int i = int(fees.indexOf(grupa));
    return i < 0 ? 0 : i + 5;
}

bool IsCarriedFeeLine(const records::DebtRow &d)
{
    return CarriedTaxNumber(d.grupa) == 0 && (d.suma != 0 || d.rest != 0 || d.reduc > 0);
}

qint64 FeeOwedAtYearEnd(const records::DebtRow &d) { return OwedOnFee(d, YearEndPolicy).deplata; }

void NormaliseCarried(records::CarriedBalanceRow &r)
{
    for (size_t k = 0; k < 4; ++k) {
        r.lin[k] -= r.sold[k];
        r.sold[k] = 0;
        if (r.lin[k] < 0) {
            r.sold[k] = -r.lin[k];
            r.lin[k] = 0;
        }
        if (r.pen[k] < 0) r.pen[k] = 0;
    }
}

CarriedOver CarryOverTaxpayer(const YearEndRows &rows, bool withFees, int previousYear)
{
    CarriedOver out;
    records::CarriedBalanceRow &p = out.pag8;
    p.idgos = rows.idgos;
    for (const records::BalanceRow &b : rows.balances) {
        const int k = CarriedTaxNumber(b.grupa);
        if (k == 0) continue;
        const YearEndTax t = OwedAtYearEnd(b, rows.noIncrease, previousYear);
        // An exempted year's tax is already out of CUR1 (0 then): taking
        // SCUT1 off again would turn the arrears into a credit.
        qint64 x = t.ram1 + t.cur1 - t.red1;
        qint64 increases = rows.noIncrease ? 0 : t.major1;
        // A credit left after the year's tax and the arrears pays the
        // row's increases, as the payment window sets it off: the row
        // carries their net, so that the new year opens with what the
        // window owed (a credit beside increases would open with the
        // credit alone).
        if (x < 0 && increases > 0) {
            const qint64 paid = std::min(-x, increases);
            x += paid;
            increases -= paid;
        }
        // Two rows of one group add up rather than the last one replacing
        // the first.
        if (x >= 0) p.lin[size_t(k - 1)] += x;
        else p.sold[size_t(k - 1)] += -x;
        p.pen[size_t(k - 1)] += increases;
    }
    if (withFees) {
        for (const records::DebtRow &d : rows.debts) {
            if (!IsCarriedFeeLine(d)) continue;
            const qint64 owed = FeeOwedAtYearEnd(d);
            if (const int col = CarriedFeeColumn(d.grupa)) {
                p.lin[size_t(col - 1)] += owed;
                continue;
            }
            records::DebtRow n;
            n.idgos = rows.idgos;
            n.dindata = d.dindata;
            n.satul = rows.satul;
            n.rol = rows.rol;
            n.grupa = d.grupa;
            n.denum = d.denum;
            n.docjus = d.docjus;
            n.suma = 0;
            n.rest = owed;
            n.reduc = 0;
            n.um = QStringLiteral("buc");
            n.cant = Currency::fromLei(1);
            n.reducp = 0;
            n.scutit = 0;
            n.tip = QStringLiteral("M");
            n.suma2 = 0;
            n.restini = owed;
            n.nr = 0;
            out.newDebts.append(n);
        }
    }
    for (const records::DebitRow &d : rows.debits) {
        const int k = CarriedTaxNumber(d.grupa);
        if (k == 0) continue;
        const OwedDebit o = OwedOnDebit(d, yearEnd(previousYear, rows.noIncrease), YearEndPolicy);
        p.lin[size_t(k - 1)] += d.sumac;
        p.pen[size_t(k - 1)] += o.major;
    }
    NormaliseCarried(p);
    return out;
}

} // namespace taxes
