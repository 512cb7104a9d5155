// ScVeterani.dbf, the amounts a taxpayer was exempted of in whole lei: the
// row and its columns.
#pragma once
#include "data/records/Row.h"

namespace records {

struct ExemptionRow {
    static constexpr const char *Table = "ScVeterani.dbf";
    static constexpr bool WholeRow = true;

    qint64 idscut = 0;
    qint64 idgos = 0;
    qint64 scclad = 0, sccc = 0, scti = 0, scauto = 0, scte = 0;

    qint64 total() const { return scclad + sccc + scti + scauto + scte; }
    bool sameAmounts(const ExemptionRow &o) const
    {
        return scclad == o.scclad && sccc == o.sccc && scti == o.scti && scauto == o.scauto && scte == o.scte;
    }
};

template <class Row, class Visit>
    requires RowOf<Row, ExemptionRow>
void columns(Row &r, Visit &&v)
{
    v("IDSCUT", r.idscut);
    v("IDGOS", r.idgos);
    v("SCCLAD", r.scclad);
    v("SCCC", r.sccc);
    v("SCTI", r.scti);
    v("SCAUTO", r.scauto);
    v("SCTE", r.scte);
}

} // namespace records
