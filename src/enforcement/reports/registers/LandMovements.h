// The land movements of a period ("Terenuri Intrari-Iesiri"): every
// purchase or sale of land recorded as an in-year debit, in intravilan and
// extravilan columns by land category.
#pragma once
#include <QDate>
#include <QString>

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

// The column digit of a land category text (1 arable, 2 vineyards,
// 3 pasture and hay fields, 4 forest, 5 orchards), 0 for none.
int LandCategoryColumn(const QString &denum);

// The list of the debits dated from `from` to `to`, both included.
bool ReportLandMovements(TFInstiintari &w, const QDate &from, const QDate &to);

} // namespace enforcement::reports
