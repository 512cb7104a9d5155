// The summons export's rows.
#include "taxes/SummonsDetail.h"
#include "taxes/LatePaymentIncrease.h"

namespace taxes {

QVector<SummonsDetailRow> SummonsDetailRows(const QVector<MainTaxDue> &mainTaxes, const QVector<FeeDue> &fees,
                                            const DueContext &today)
{
    QVector<SummonsDetailRow> out;
    const QDate first = today.firstDue(), second = today.secondDue();
    auto increase = [&](qint64 lei, const QDate &due) -> qint64 {
        if (today.noIncrease || today.at <= due || lei <= 0) return 0;
        return LatePaymentIncrease(Currency::fromLei(lei), today.at, due, false, today.fiscalYear).wholeLei();
    };
    for (const MainTaxDue &r : mainTaxes) {
        // Instalments of the year: above 50 lei the first is half, rounded
        // half away from zero (101 gives 51 and 50).
        const qint64 half = r.suma > 50 ? (r.suma + 1) / 2 : r.suma;
        const qint64 parts[2] = {half, r.suma - half};
        qint64 paid = r.suma - r.cur1;
        qint64 unpaid[2];
        for (int i = 0; i < 2; ++i) {
            const qint64 settled = qMin(qMax<qint64>(paid, 0), parts[i]);
            unpaid[i] = parts[i] - settled;
            paid -= settled;
        }
        // A credit goes to the first instalment, then the second.
        qint64 arrears = r.ram1;
        for (qint64 &u : unpaid) {
            if (arrears >= 0) break;
            const qint64 used = qMin(u, -arrears);
            u -= used;
            arrears += used;
        }
        const qint64 inc1 = increase(unpaid[0], first), inc2 = increase(unpaid[1], second);
        const qint64 others = today.noIncrease ? 0 : r.major1 - inc1 - inc2;
        if (arrears + others > 0) out.append({r.grupa, today.arrearsDue(), arrears, 0, others, {}});
        if (today.at > first && unpaid[0] > 0) out.append({r.grupa, first, 0, unpaid[0], inc1, {}});
        if (today.at > second && unpaid[1] > 0) out.append({r.grupa, second, 0, unpaid[1], inc2, {}});
    }
    for (const FeeDue &f : fees) out.append({f.grupa, f.dindata, f.rest, f.suma, 0, f.docjus});
    return out;
}

} // namespace taxes
