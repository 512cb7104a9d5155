// The summons export's rows.
#include "taxes/SummonsDetail.h"

namespace taxes {

QVector<SummonsDetailRow> SummonsDetailRows(const QVector<MainTaxDue> &mainTaxes, const QVector<FeeDue> &fees,
                                            const DueContext &today)
{
    QVector<SummonsDetailRow> out;
    const QDate first = today.firstDue(), second = today.secondDue();
    auto increase = [&](qint64 lei, const QDate &due) -> qint64 {
        return IncreaseDue(lei, due, today.at, today.fiscalYear, today.noIncrease);
    };
    for (const MainTaxDue &r : mainTaxes) {
        // Instalments of the year: above 50 lei the first is half, rounded
        // half away from zero (101 gives 51 and 50).
        const qint64 suma = r.rec.suma;
        const qint64 half = suma > 50 ? FirstInstalmentRoundedUp(suma) : suma;
        const qint64 parts[2] = {half, suma - half};
        // What is owed as the one rule parts it: the arrears net of every
        // credit, money paid beyond the year's tax among it.
        const OwedParts owed = PartsOf(r, today.noIncrease);
        qint64 paid = suma - owed.current;
        qint64 unpaid[2];
        for (int i = 0; i < 2; ++i) {
            const qint64 settled = qMin(qMax<qint64>(paid, 0), parts[i]);
            unpaid[i] = parts[i] - settled;
            paid -= settled;
        }
        // A credit pays the recorded increases, then goes to the first
        // instalment, then the second, as the distribution sets it off.
        qint64 arrears = owed.arrears;
        const qint64 onRecorded = arrears < 0 ? qMin(owed.recorded, -arrears) : 0;
        arrears += onRecorded;
        for (qint64 &u : unpaid) {
            if (arrears >= 0) break;
            const qint64 used = qMin(u, -arrears);
            u -= used;
            arrears += used;
        }
        const qint64 inc1 = increase(unpaid[0], first), inc2 = increase(unpaid[1], second);
        const qint64 others = today.noIncrease ? 0 : r.major1 - onRecorded - inc1 - inc2;
        if (arrears + others > 0) out.append({r.rec.grupa, today.arrearsDue(), arrears, 0, others, {}});
        if (today.at > first && unpaid[0] > 0) out.append({r.rec.grupa, first, 0, unpaid[0], inc1, {}});
        if (today.at > second && unpaid[1] > 0) out.append({r.rec.grupa, second, 0, unpaid[1], inc2, {}});
    }
    for (const FeeDue &f : fees) out.append({f.rec.grupa, f.rec.dindata, f.rec.rest, f.rec.suma, 0, f.rec.docjus});
    return out;
}

} // namespace taxes
