// Pag8.dbf, the balances a taxpayer brings into the year: arrears of the
// four main taxes and seven fees, their increases and the credits.
#pragma once
#include "data/records/Row.h"

namespace records {

struct CarriedBalanceRow {
    static constexpr const char *Table = "Pag8.dbf";
    static constexpr bool WholeRow = true;

    qint64 idgos = 0;
    std::array<qint64, 11> lin{}; // LIN1..LIN11
    std::array<qint64, 4> pen{};  // PEN1..PEN4
    std::array<qint64, 4> sold{}; // SOLD1..SOLD4

    bool operator==(const CarriedBalanceRow &) const = default;
};

template <class Row, class Visit>
    requires RowOf<Row, CarriedBalanceRow>
void columns(Row &r, Visit &&v)
{
    static constexpr const char *Lin[11] = {"LIN1", "LIN2", "LIN3", "LIN4",  "LIN5", "LIN6",
                                            "LIN7", "LIN8", "LIN9", "LIN10", "LIN11"};
    static constexpr const char *Pen[4] = {"PEN1", "PEN2", "PEN3", "PEN4"};
    static constexpr const char *Sold[4] = {"SOLD1", "SOLD2", "SOLD3", "SOLD4"};
    v("IDGOS", r.idgos);
    for (size_t i = 0; i < 11; ++i) v(Lin[i], r.lin[i]);
    for (size_t i = 0; i < 4; ++i) v(Pen[i], r.pen[i]);
    for (size_t i = 0; i < 4; ++i) v(Sold[i], r.sold[i]);
}

} // namespace records
