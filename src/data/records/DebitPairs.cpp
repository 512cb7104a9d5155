// The pair format of in-year debits and the vehicle table of the debit dialog.
#include "data/records/DebitPairs.h"
#include "data/records/TaxGroups.h"

namespace records::debit {

// Turns what a debit shows (tax, category, list item) into the stored file codes and column names,
// and back. Land cells are built and parsed by matching pairs of functions. Vehicles go through
// one table built on first use, where the row position itself carries meaning: fileOf,
// capacityShown and countShown test bare row numbers, so they must agree with the order in which
// buildVehicleRows appends. The tax list follows the order of the Tax enum, so an index found in
// it is also the enum's value.
const QStringList &Taxes()
{
    static const QStringList t = {BuildingTax, InnerLandTax, OuterLandTax, VehicleTax};
    return t;
}

// The match is exact, letter case included, so -1 has to be ruled out before the result is taken
// as a Tax.
int taxIndex(const QString &grupa) { return int(Taxes().indexOf(grupa)); }

const QStringList &Categories()
{
    static const QStringList c = {"Cumparare", "Vanzare", "Reducere", "Majorare", "Taxa"};
    return c;
}

// The comparison is exact; a text outside the category list, or an empty one, counts as +1.
int amountSign(const QString &categ)
{
    return categ == QLatin1String("Vanzare") || categ == QLatin1String("Reducere") ? -1 : 1;
}

// Differs from amountSign for "Reducere": its amount is negative, but it moves no quantity and
// gives 0 here.
int quantityDirection(const QString &categ)
{
    if (categ == Purchase) return 1;
    if (categ == Sale) return -1;
    return 0;
}

QString fileOf(Tax tax, int vehicleRow)
{
    switch (tax) {
    case Tax::Buildings: return QStringLiteral("PAG2");
    case Tax::LandInside: return QStringLiteral("PAG4");
    case Tax::LandOutside: return QStringLiteral("PAG1");
    case Tax::Vehicles: break;
    }
    // Row 125 is the last heavy-vehicle row (G15A) and row 126 the first unregistered one (VN1).
    // The default row -1 gives "PAG5".
    return vehicleRow > 125 ? QStringLiteral("PAG6") : QStringLiteral("PAG5");
}

const QStringList &LandInsideCategories()
{
    // The position is the number written into the cell name by landInsideCell, so a new order
    // would make stored cells name other categories.
    static const QStringList c = {"Curti-constructii", "Teren arabil", "Pasune",      "Faneata", "Vie", "Livada",
                                  "Neproductiv",       "Padure",       "Teren cu ape"};
    return c;
}

const QStringList &LandOutsideCategories()
{
    // Cell names hold the position plus one; items may not be moved without changing what stored
    // "L" cells mean.
    static const QStringList c = {"Teren arabil",
                                  "Pasuni - fanete",
                                  "Vie pe rod",
                                  "Vie pana la intrarea pe rod",
                                  "Livada pe rod",
                                  "Livada pana la intrarea pe rod",
                                  "Fond forestier sau alt teren",
                                  "Teren de constructii",
                                  "Teren neproductiv",
                                  "Teren cu apa, fara amenajari piscicole",
                                  "Teren cu amenajari piscicole"};
    return c;
}

// Category 0 with zone "A" gives "CCA", category 3 with zone "B" gives "AL3B". The category is not
// checked against the list.
QString landInsideCell(int category, const QString &zone)
{
    return category == 0 ? QStringLiteral("CC") + zone : QStringLiteral("AL%1").arg(category) + zone;
}

QString landOutsideCell(int category, const QString &zone) { return QStringLiteral("L%1").arg(category + 1) + zone; }

LandCell parseLandInsideCell(const QString &camp)
{
    LandCell out;
    if (camp.startsWith(QLatin1String("CC"))) {
        out.category = 0;
        out.zone = camp.mid(2);
    } else if (camp.startsWith(QLatin1String("AL")) && camp.size() >= 3 && camp[2].isDigit()) {
        // One digit is enough because the categories end at 8. "AL3B" gives category 3 and zone
        // "B"; "AL9B" keeps category -1 though its zone is still filled, so callers must test the
        // category.
        const int k = camp[2].digitValue();
        if (k >= 1 && k <= 8) out.category = k;
        out.zone = camp.mid(3);
    }
    return out;
}

// The number may have two digits, so the zone is taken as the last character and the number as all
// between it and the "L": "L11A" gives category 10 and zone "A". This holds only for zones of one
// character. An inside cell such as "AL3B" fails the first test and comes back empty.
LandCell parseLandOutsideCell(const QString &camp)
{
    LandCell out;
    if (!camp.startsWith(QLatin1Char('L')) || camp.size() < 3) return out;
    bool ok = false;
    const int n = camp.mid(1, camp.size() - 2).toInt(&ok);
    if (ok && n >= 1 && n <= LandOutsideCategories().size()) out.category = n - 1;
    out.zone = camp.right(1);
    return out;
}

QString quantityText(Currency quantity) { return quantity.toPlainString(); }

std::optional<Currency> parseQuantity(const QString &text) { return Currency::parse(text); }

namespace {

// Appends the rows in blocks whose places are fixed: 0-3 other vehicles, 4-7 buses, 8-22 cars by
// engine size, 23-26 cars over 3000 cmc, 27-42 boats and trailers, 43-46 tractors, 47 ships,
// 48-125 heavy vehicles, 126-136 unregistered ones. Adding or moving a row shifts those after it
// and breaks the ranges in fileOf, capacityShown and countShown.
QVector<VehicleRow> buildVehicleRows()
{
    using Q = Quantity;
    QVector<VehicleRow> r;
    const QString tab = QStringLiteral("\t");
    for (int i = 1; i <= 4; ++i)
        r.append({QStringLiteral("Alte autovehicule cu masa pana in 12 t (%1)").arg(i) + tab,
                  QStringLiteral("ALTE%1").arg(i),
                  Q::Capacity,
                  {},
                  Q::None});
    // Buses, like the tractors below, fill two cells: the capacity in the first and the count in
    // the second.
    for (int i = 1; i <= 4; ++i)
        r.append({QStringLiteral("Autobuze,autocare,microbuze (%1)").arg(i), QStringLiteral("ATB%1").arg(i),
                  Q::Capacity, QStringLiteral("ATBNR%1").arg(i), Q::Count});
    struct Simple {
        const char *text, *camp;
    };
    const Simple cars[] = {
        {"Autoturisme cap.cil.   201 -   400 cmc", "AUTO15"}, {"Autoturisme cap.cil.   401 -   600 cmc", "AUTO14"},
        {"Autoturisme cap.cil.   601 -   800 cmc", "AUTO13"}, {"Autoturisme cap.cil.   801 - 1000 cmc", "AUTO12"},
        {"Autoturisme cap.cil. 1001 - 1200 cmc", "AUTO11"},   {"Autoturisme cap.cil. 1201 - 1400 cmc", "AUTO1"},
        {"Autoturisme cap.cil. 1401 - 1600 cmc", "AUTO2"},    {"Autoturisme cap.cil. 1601 - 1800 cmc", "AUTO3"},
        {"Autoturisme cap.cil. 1801 - 2000 cmc", "AUTO4"},    {"Autoturisme cap.cil. 2001 - 2200 cmc", "AUTO5"},
        {"Autoturisme cap.cil. 2201 - 2400 cmc", "AUTO6"},    {"Autoturisme cap.cil. 2401 - 2600 cmc", "AUTO7"},
        {"Autoturisme cap.cil. 2601 - 2800 cmc", "AUTO8"},    {"Autoturisme cap.cil. 2801 - 3000 cmc", "AUTO9"},
        {"Autoturisme cap.cil. pana in  200 cmc", "AUTO16"},
    };
    for (const Simple &s : cars) r.append({QLatin1String(s.text), QLatin1String(s.camp), Q::Count, {}, Q::None});
    for (int i = 1; i <= 4; ++i)
        r.append({QStringLiteral("Autoturisme cap.cil.peste 3000 cmc (%1)").arg(i),
                  QStringLiteral("P3000%1").arg(i),
                  Q::Capacity,
                  {},
                  Q::None});
    const Simple counted[] = {
        {"Barca cu motor", "APA3"},
        {"Barca fara motor", "APA2"},
        {"Ceam,slep,barja 1500-3000to", "APA12"},
        {"Ceam,slep,barja pana la 1500to", "APA11"},
        {"Ceam,slep,barja peste 3000to", "APA13"},
        {"Luntre,barca,scuter,uz personal", "APA1"},
        {"Nave de sport si agrement", "APA4"},
        {"Remorcher pana la 2000CP", "APA7"},
        {"Remorcher pana la 4000CP", "APA8"},
        {"Remorcher pana la 500CP", "APA6"},
        {"Remorcher peste 4000CP", "APA9"},
        {"Remorci, rulote pana la 1 tona inclusiv", "REM1"},
        {"Remorci, rulote peste 1 tona - pana la 3 tone", "REM2"},
        {"Remorci, rulote peste 3 tone - pana la 5 tone", "REM3"},
        {"Remorci, rulote peste 5 tone", "REM4"},
        {"Scutere de apa", "APA5"},
    };
    for (const Simple &s : counted) r.append({QLatin1String(s.text), QLatin1String(s.camp), Q::Count, {}, Q::None});
    for (int i = 1; i <= 4; ++i)
        r.append({QStringLiteral("Tractoare inmatriculate (%1)").arg(i), QStringLiteral("TRAC%1").arg(i), Q::Capacity,
                  QStringLiteral("TBUC%1").arg(i), Q::Count});
    r.append({QStringLiteral("Vapoare"), QStringLiteral("APA10"), Q::Capacity, {}, Q::None});

    // Heavy vehicles and road trains: one row per mass class and suspension.
    struct Series {
        const char *axles;
        QStringList masses;
        bool train;
    };
    // The 39 mass classes listed here give two rows each, 78 in all, which fill rows 48 to 125.
    const Series series[] = {
        {"2", {"12-13t", "13-14t", "14-15t", "peste 15t"}, false},
        {"2+1", {"12-14t", "14-16t", "16-18t", "18-20t", "20-22t", "22-23t", "23-25t", "peste 25t"}, true},
        {"2+2", {"23-25t", "25-26t", "26-28t", "28-29t", "29-31t", "31-33t", "33-36t", "peste 36t"}, true},
        {"2+3", {"36-38t", "peste 38t"}, true},
        {"3", {"15-17t", "17-19t", "19-21t", "21-23t", "23-25t", "peste 25t"}, false},
        {"3+2", {"36-38t", "38-40t", "peste 40t"}, true},
        {"3+3", {"36-38t", "38-40t", "peste 40t"}, true},
        {"4", {"23-25t", "25-27t", "27-29t", "29-31t", "peste 31t"}, false},
    };
    // Single vehicles and road trains are numbered apart, and both counters run on across the
    // series: "2" takes G1 to G4, so the first class of "3" is G5, while the trains run from GC1
    // to GC24.
    int single = 0, train = 0;
    for (const Series &s : series)
        for (const QString &mass : s.masses) {
            const QString code = s.train ? QStringLiteral("GC%1").arg(++train) : QStringLiteral("G%1").arg(++single);
            const QString head =
                QStringLiteral("Vehicule ") + QLatin1String(s.axles) + QStringLiteral(" axe,") + mass + ',';
            QString plain = head + QStringLiteral("fara susp.pneum.");
            // Row 56 is the first "2+1" class without air suspension; its text carries ten
            // trailing blanks, which sameItem ignores when matching.
            if (r.size() == 56) plain += QString(10, QLatin1Char(' '));
            // The "B" row (no air suspension) comes before the "A" row of the same class.
            r.append({plain, code + 'B', Q::Count, {}, Q::None});
            r.append({head + QStringLiteral("susp.pneum."), code + 'A', Q::Count, {}, Q::None});
        }
    // Cells VN1 to VN5 are the rows up to 4800 cmc and VN6 to VN10 those above it, with the shown
    // number starting again at 1: VN7 reads "peste 4800 cmc(2)".
    for (int i = 1; i <= 10; ++i)
        r.append({QStringLiteral("Vehicule neinmatriculate %1 4800 cmc(%2)")
                      .arg(i <= 5 ? QStringLiteral("pana la") : QStringLiteral("peste"))
                      .arg(i <= 5 ? i : i - 5),
                  QStringLiteral("VN%1").arg(i),
                  Q::Capacity,
                  {},
                  Q::None});
    r.append({QStringLiteral("Vehicule neinmatriculate cu cap.neevidentiata"),
              QStringLiteral("VN11"),
              Q::Count,
              {},
              Q::None});
    return r;
}

} // namespace

const QVector<VehicleRow> &VehicleRows()
{
    static const QVector<VehicleRow> rows = buildVehicleRows();
    return rows;
}

// The ranges repeat by number the rows that buildVehicleRows gives a Capacity cell. Rows 4-7 and
// 43-46 are also in countShown, as they have both cells.
bool capacityShown(int row)
{
    return (row >= 0 && row <= 7) || (row >= 23 && row <= 26) || (row >= 43 && row <= 47) || (row >= 126 && row <= 135);
}

// Together with capacityShown this covers rows 0 to 136; a row outside the table, such as -1,
// gives false in both.
bool countShown(int row)
{
    return (row >= 4 && row <= 22) || (row >= 27 && row <= 46) || (row >= 48 && row <= 125) || row == 136;
}

// Strips only spaces and tabs, and only at the end; a text of nothing else becomes empty.
QString withoutTrailingBlanks(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && (text[n - 1] == QLatin1Char(' ') || text[n - 1] == QLatin1Char('\t'))) --n;
    return text.left(n);
}

// Needed because the first four vehicle texts end in a tab and row 56 in blanks, which a stored
// value may lack.
bool sameItem(const QString &a, const QString &b)
{
    return withoutTrailingBlanks(a).compare(withoutTrailingBlanks(b), Qt::CaseInsensitive) == 0;
}

// Scans from the top and returns the first match. An empty text gives -1, since no row's text is
// blank.
int vehicleRowOf(const QString &denum)
{
    const QVector<VehicleRow> &rows = VehicleRows();
    for (int i = 0; i < rows.size(); ++i)
        if (sameItem(rows[i].text, denum)) return i;
    return -1;
}

} // namespace records::debit
