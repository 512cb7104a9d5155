// The pair format of Debit.dbf, which every reader of in-year debits shares:
// the taxes and categories of a debit, the declaration cell each land or
// vehicle item names, the canonical quantity text, and the 137-row vehicle
// table of the debit dialog. A quantity is never signed: the category says
// whether a purchase adds it or a sale takes it away.
#pragma once
#include "platform/Currency.h"
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace records::debit {

// The four taxes of a debit, in list order (the dialog's page index).
enum class Tax { Buildings = 0, LandInside = 1, LandOutside = 2, Vehicles = 3 };
const QStringList &Taxes();
// The index of a GRUPA among Taxes(), -1 when none.
int taxIndex(const QString &grupa);

// "Cumparare", "Vanzare", "Reducere", "Majorare", "Taxa".
const QStringList &Categories();
inline const QString Purchase = QStringLiteral("Cumparare");
inline const QString Sale = QStringLiteral("Vanzare");
// -1 for "Vanzare" and "Reducere" (the amount is a credit), else +1.
int amountSign(const QString &categ);
// What a row's quantities do to the declaration cells: +1 for a purchase,
// -1 for a sale, 0 for the other categories.
int quantityDirection(const QString &categ);

// The declaration table of each tax: "PAG2", "PAG4", "PAG1"; vehicles
// "PAG5", or "PAG6" for rows 126 to 136.
QString fileOf(Tax tax, int vehicleRow = -1);
inline const QString BuildingsItem = QStringLiteral("Cladiri");

// Land inside: 0 "Curti-constructii" (m2) then 1..8 in hectares; zones A-E.
const QStringList &LandInsideCategories();
// Land outside: 0..10; zones A-D.
const QStringList &LandOutsideCategories();
// "CC" + zone for category 0, else "AL" + category + zone.
QString landInsideCell(int category, const QString &zone);
// "L" + (category + 1) + zone.
QString landOutsideCell(int category, const QString &zone);
struct LandCell {
    int category = -1;
    QString zone;
};
// The category and zone a stored cell names (no category when it names
// none of the list).
LandCell parseLandInsideCell(const QString &camp);
LandCell parseLandOutsideCell(const QString &camp);

// The quantity of a cell as stored: a point, no thousands separator, no
// trailing zeros, at most four decimals ("1600", "0.25", "12.5").
QString quantityText(Currency quantity);
// A stored quantity back; nullopt when the text is not a number.
std::optional<Currency> parseQuantity(const QString &text);

// The vehicle table: 137 rows in list order.
enum class Quantity { None, Capacity, Count };
struct VehicleRow {
    QString text; // the list item, trailing tab or blanks included
    QString camp1;
    Quantity from1 = Quantity::None;
    QString camp2;
    Quantity from2 = Quantity::None;
};
constexpr int VehicleRowCount = 137;
const QVector<VehicleRow> &VehicleRows();
// Whether the row names a cell of capacity (cm3, or tdw for row 47) / a count.
bool capacityShown(int row);
bool countShown(int row);

// A stored DENUM against a list item: trailing blanks and tabs ignored on
// both sides (the engine reads CHAR values without trailing blanks),
// letter case ignored.
QString withoutTrailingBlanks(const QString &text);
bool sameItem(const QString &a, const QString &b);
// The vehicle row whose text matches, -1 when none.
int vehicleRowOf(const QString &denum);

} // namespace records::debit
