// The table of the declaration pages: built once, page by page, from the
// captions and the control-to-column pairs of each page.
#include "register/pages/DeclarationLayout.h"
#include <QHash>

namespace reg {

namespace {

// Produces a flat list of items describing the declaration pages: titles, headings, captions,
// input cells and buttons, with grid positions. One function per page, or per pair of similar
// pages, feeds a PageBuilder, which stamps the page number on each item and appends it. buildItems
// joins the pages into one list, built at the first use and constant from then on. The lookups at
// the end return pointers into that list or into the separate page table. An input cell ties a
// control name to a table column, and the two often differ in numbering, so neither may be derived
// from the other.
class PageBuilder {
public:
    PageBuilder(QVector<PageItem> &out, int page) : m_out(out), m_page(page) {}

    // Defaults to the top row across eight columns, which is why the pages below start their own
    // content at row 1.
    void title(const QString &text, int row = 0, int span = 8)
    {
        add(PageItemKind::Title, {}, text, {}, 0, row, 0, span);
    }
    void heading(const QString &text, int row, int col, int span = 1, const QString &name = {})
    {
        add(PageItemKind::Heading, name, text, {}, 0, row, col, span);
    }
    void caption(const QString &text, int row, int col, int span = 1, const QString &name = {})
    {
        add(PageItemKind::Caption, name, text, {}, 0, row, col, span);
    }
    // The caption is stored as the item's text although the visible label is a separate Caption
    // item, so a value can be described without searching for its label.
    void value(const QString &name, const QString &column, const QString &caption, int width, int row, int col)
    {
        add(PageItemKind::Value, name, caption, column, width, row, col, 1);
    }
    // Row -1 marks a button as having no row in the page's grid.
    void button(const QString &name, const QString &text) { add(PageItemKind::Button, name, text, {}, 0, -1, 0, 1); }

private:
    // The single place where items are made; the public methods differ just in the kind and in the
    // fields they leave empty or zero.
    void add(PageItemKind kind, const QString &name, const QString &text, const QString &column, int width, int row,
             int col, int span)
    {
        PageItem i;
        i.page = m_page;
        i.kind = kind;
        i.name = name;
        i.text = text;
        i.column = column;
        i.width = width;
        i.row = row;
        i.col = col;
        i.span = span;
        m_out.append(i);
    }
    // A reference to the caller's list, which must outlive the builder; several builders append to
    // the same list in turn.
    QVector<PageItem> &m_out;
    int m_page;
};

// Zones are counted from 1 in the loops, so the letter is Letters[z - 1]: zone 1 gives A and zone
// 6 gives F.
const QString Letters = QStringLiteral("ABCDEF");

void landOutside(QVector<PageItem> &out)
{
    PageBuilder b(out, 1);
    b.title(QStringLiteral("Teren Extravilan"));
    b.heading(QStringLiteral("Categoria de folosinta"), 1, 0);
    b.heading(QStringLiteral("Suprafata detinuta - ha"), 1, 1, 5);
    b.heading(QStringLiteral("Incadrarea"), 2, 0);
    // These headings have no text, just a name such as TEZR3, through which FindPageItem can reach
    // them.
    for (int z = 1; z <= 5; ++z) b.heading({}, 2, z, 1, QStringLiteral("TEZR%1").arg(z));
    // clang-format off
    static const char *const captions[] = {"Teren arabil", "Pasuni - fanete", "Vie pe rod",
                                           "Vie pana la intrarea pe rod", "Livada pe rod",
                                           "Livada pana la intrarea pe rod", "Fond forestier sau alt teren",
                                           "Teren de constructii", "Teren neproductiv",
                                           "Teren cu apa, fara amenajari piscicole", "Teren cu amenajari piscicole"};
    // clang-format on
    int row = 3;
    // Row and category are counted apart because category 7 takes two rows: categories 1 to 7
    // stand on rows 3 to 9, the continuation on row 10, and categories 8 to 11 on rows 11 to 14.
    for (int c = 1; c <= 11; ++c, ++row) {
        const QString caption = QLatin1String(captions[c - 1]);
        b.caption(caption, row, 0, 1, QStringLiteral("C1L%1Lab").arg(c));
        // Category 3 in zone 2 gives the control EC3ZB and the column L3B.
        for (int z = 1; z <= 5; ++z)
            b.value(QStringLiteral("EC%1Z%2").arg(c).arg(Letters[z - 1]),
                    QStringLiteral("L%1%2").arg(c).arg(Letters[z - 1]), caption, 8, row, z);
        // Second line of the long caption of category 7; it has no name and no values. The
        // increment comes first, so the line takes the next row and the loop then moves past it.
        if (c == 7) b.caption(QStringLiteral("cu vegetatie forestiera"), ++row, 0);
    }
    b.button(QStringLiteral("FisaCTE"), QStringLiteral("Fisa de calcul"));
}

// Two blocks on one grid: the building plots in square metres on row 3, and eight other land uses
// in hectares on rows 6 to 13. Both have six zones, against five on the page for land outside the
// locality.
void landInside(QVector<PageItem> &out)
{
    PageBuilder b(out, 3);
    b.title(QStringLiteral("Teren intravilan"));
    b.heading(QStringLiteral("Curti cu constructii  - suprafata in mp"), 1, 0, 7);
    b.heading(QStringLiteral("Incadrarea"), 2, 0);
    for (int z = 1; z <= 6; ++z) b.heading({}, 2, z, 1, QStringLiteral("TICCZR%1").arg(z));
    b.caption(QStringLiteral("Suprafata in mp"), 3, 0);
    // Here the letter is used on both sides: zone 2 is the control ICCB and the column CCB.
    for (int z = 1; z <= 6; ++z)
        b.value(QStringLiteral("ICC%1").arg(Letters[z - 1]), QStringLiteral("CC%1").arg(Letters[z - 1]),
                QStringLiteral("Suprafata in mp"), 9, 3, z);
    b.heading(QStringLiteral("Alte categorii de folosinta - suprafata in ha"), 4, 0, 7);
    b.heading(QStringLiteral("Incadrarea"), 5, 0);
    for (int z = 1; z <= 6; ++z) b.heading({}, 5, z, 1, QStringLiteral("TIZR%1").arg(z));
    static const char *const captions[] = {"Teren arabil", "Pasune",      "Faneata", "Vie",
                                           "Livada",       "Neproductiv", "Padure",  "Teren cu ape"};
    for (int c = 1; c <= 8; ++c) {
        const QString caption = QLatin1String(captions[c - 1]);
        b.caption(caption, 5 + c, 0, 1, QStringLiteral("IntraLab%1").arg(c));
        // Controls carry the zone as a digit and columns as a letter: land use 2 in zone 3 is the
        // control IA23 over the column AL2C.
        for (int z = 1; z <= 6; ++z)
            b.value(QStringLiteral("IA%1%2").arg(c).arg(z), QStringLiteral("AL%1%2").arg(c).arg(Letters[z - 1]),
                    caption, 9, 5 + c, z);
    }
    b.button(QStringLiteral("FisaCTI"), QStringLiteral("Fisa de calcul"));
}

// Two independent halves share the grid: the cars in columns 0 and 1 with a running row, and the
// other vehicles from column 4 on with fixed rows. An added row in the right half means moving the
// fixed rows of the blocks below it by hand.
void vehicles(QVector<PageItem> &out)
{
    PageBuilder b(out, 4);
    b.title(QStringLiteral("Mijloace de transport"));
    // Left: cars and motorcycles by cylinder capacity.
    b.heading(QStringLiteral("  Autoturisme si motociclete "), 1, 0, 2);
    b.heading(QStringLiteral("Capacitatea cilindrica"), 2, 0);
    b.heading(QStringLiteral("Bucati"), 2, 1);
    // label is the number used in the control names; the column is given in full because its
    // number can differ. The control AUTO23 is stored in AUTO16, while AUTO1 is stored in AUTO1.
    struct Car {
        int label;
        const char *caption;
        const char *column;
    };
    static const Car cars[] = {
        {23, "pana in  200 cmc", "AUTO16"},  {22, "  201 -   400 cmc", "AUTO15"}, {21, "  401 -   600 cmc", "AUTO14"},
        {20, "  601 -   800 cmc", "AUTO13"}, {19, "  801 - 1000 cmc", "AUTO12"},  {18, "1001 - 1200 cmc", "AUTO11"},
        {1, "1201 - 1400 cmc", "AUTO1"},     {2, "1401 - 1600 cmc", "AUTO2"},     {3, "1601 - 1800 cmc", "AUTO3"},
        {4, "1801 - 2000 cmc", "AUTO4"},     {5, "2001 - 2200 cmc", "AUTO5"},     {6, "2201 - 2400 cmc", "AUTO6"},
        {7, "2401 - 2600 cmc", "AUTO7"},     {8, "2601 - 2800 cmc", "AUTO8"},     {9, "2801 - 3000 cmc", "AUTO9"}};
    int row = 3;
    // The fifteen capacity bands fill rows 3 to 17 in the order of the array, which runs by
    // capacity and not by label.
    for (const Car &c : cars) {
        b.caption(QLatin1String(c.caption), row, 0, 1, QStringLiteral("AUTOLAB%1").arg(c.label));
        b.value(QStringLiteral("AUTO%1").arg(c.label), QLatin1String(c.column), QLatin1String(c.caption), 3, row, 1);
        ++row;
    }
    // Takes row 18 and steps on, so the four lines for larger engines stand on rows 19 to 22.
    // Their cells hold the capacity itself, not a number of vehicles, and are therefore wider.
    b.caption(QStringLiteral("peste 3000 cmc: Capacit.(cmc)"), row++, 0, 2, QStringLiteral("AUTOLAB10"));
    for (int k = 1; k <= 4; ++k, ++row) {
        b.caption(QStringLiteral("%1.").arg(k), row, 0);
        b.value(QStringLiteral("P3000%1").arg(k), QStringLiteral("P3000%1").arg(k), QStringLiteral("%1.").arg(k), 6,
                row, 1);
    }
    // Right: other vehicles up to 12 t, trailers and tractors, buses.
    b.caption(QStringLiteral("Alte autovehicule cu masa totala maxima autorizata de pana la 12 tone"), 1, 4, 4,
              QStringLiteral("AUTOLAB11"));
    b.caption(QStringLiteral("inclusiv, precum si autoturisme de teren din productia interna:"), 2, 4, 4);
    b.heading(QStringLiteral("CAPACITATEA (cmc)"), 3, 4, 4);
    for (int k = 1; k <= 12; ++k) {
        const QString cell = k == 12 ? QStringLiteral("12") : QStringLiteral("%1.").arg(k);
        // Twelve cells in two columns of six: k = 6 lands on row 9, column 4, and k = 7 starts
        // again on row 4, column 6. The value stands one column to the right of its number.
        const int r = 4 + (k - 1) % 6, c = k <= 6 ? 4 : 6;
        b.caption(cell, r, c);
        b.value(QStringLiteral("ALTEA%1").arg(k), QStringLiteral("ALTE%1").arg(k), cell, 6, r, c + 1);
    }
    b.heading(QStringLiteral(" Remorci, semiremorci, rulote "), 11, 4, 2);
    b.heading(QStringLiteral("Masa"), 12, 4);
    b.heading(QStringLiteral("Bucati"), 12, 5);
    static const char *const trailers[] = {"max.1 t", ">1..3 t", ">3 t .. 5 t", ">5 t"};
    for (int k = 0; k < 4; ++k) {
        const QString caption = QLatin1String(trailers[k]);
        b.caption(caption, 13 + k, 4, 1, QStringLiteral("AUTOLAB%1").arg(14 + k));
        // The control continues the AUTO numbering while the column has its own: k = 0 gives the
        // control AUTO14 over REM1. The column named AUTO14 belongs to a different control,
        // AUTO21, so a control name must not be used as a column name here.
        b.value(QStringLiteral("AUTO%1").arg(14 + k), QStringLiteral("REM%1").arg(k + 1), caption, 3, 13 + k, 5);
    }
    b.heading(QStringLiteral(" Tractoare inamtriculate "), 11, 6, 3);
    b.heading(QStringLiteral("Cap.cilindrica-cmc"), 12, 7);
    b.heading(QStringLiteral("Bucati"), 12, 8);
    for (int k = 1; k <= 4; ++k) {
        const QString cell = QStringLiteral("%1.").arg(k);
        b.caption(cell, 12 + k, 6);
        b.value(QStringLiteral("TRACCAP%1").arg(k), QStringLiteral("TRAC%1").arg(k), cell, 6, 12 + k, 7);
        b.value(QStringLiteral("TRACBUC%1").arg(k), QStringLiteral("TBUC%1").arg(k), cell, 3, 12 + k, 8);
    }
    b.caption(QStringLiteral(" Autobuze, autocare,microbuze"), 18, 4, 4, QStringLiteral("AUTOLAB12"));
    b.heading(QStringLiteral("Cap.cilindrica-cmc"), 19, 5);
    b.heading(QStringLiteral("Bucati"), 19, 6);
    for (int k = 1; k <= 4; ++k) {
        const QString cell = QStringLiteral("%1.").arg(k);
        b.caption(cell, 19 + k, 4);
        b.value(QStringLiteral("ATBCAP%1").arg(k), QStringLiteral("ATB%1").arg(k), cell, 6, 19 + k, 5);
        b.value(QStringLiteral("ATBCANT%1").arg(k), QStringLiteral("ATBNR%1").arg(k), cell, 3, 19 + k, 6);
    }
    b.button(QStringLiteral("DetAutoB"), QStringLiteral("Detalii Auto / P.V."));
    b.button(QStringLiteral("FisaCalcAutoB"), QStringLiteral("Fisa de calcul"));
}

// Two blocks of five vehicles, below and above 4800 cmc, followed by a single count. The running
// row puts the first block's cells on rows 3 to 7, the second's on rows 10 to 14 and the count on
// row 16.
void unregisteredVehicles(QVector<PageItem> &out)
{
    PageBuilder b(out, 5);
    b.title(QStringLiteral("Impozit pe vehicule neinmatriculate"));
    int row = 1;
    for (int block = 0; block < 2; ++block) {
        b.heading(block == 0 ? QStringLiteral("Vehicule cu capacitatea cilindrica pana la 4800 cmc")
                             : QStringLiteral("Vehicule cu capacitatea cilindrica peste 4800 cmc"),
                  row++, 0, 3);
        // Both column headings share a row, so only the second one steps on.
        b.heading(QStringLiteral("Nr. vehicul"), row, 0);
        b.heading(QStringLiteral("Cap. cilindrica (cmc)"), row++, 1);
        for (int k = 1; k <= 5; ++k, ++row) {
            const QString cell = QStringLiteral("%1.").arg(k);
            const int n = block * 5 + k;
            b.caption(cell, row, 0);
            b.value(QStringLiteral("VN%1").arg(n), QStringLiteral("VN%1").arg(n), cell, 10, row, 1);
        }
    }
    b.heading(QStringLiteral("Vehicule cu capacitatea cilindrica neevidentiata"), row++, 0, 3);
    b.caption(QStringLiteral("Numar de bucati"), row, 0);
    // Follows VN1 to VN10 in name, yet holds a number of vehicles where those hold a capacity.
    b.value(QStringLiteral("VN11"), QStringLiteral("VN11"), QStringLiteral("Numar de bucati"), 10, row, 1);
}

void otherFees(QVector<PageItem> &out)
{
    PageBuilder b(out, 6);
    b.title(QStringLiteral("Alte taxe"));
    b.heading(QStringLiteral("Denumire"), 1, 0);
    b.heading(QStringLiteral("Cantitate"), 1, 1);
    struct Fee {
        const char *caption;
        int width;
    };
    static const Fee fees[] = {{"Concesionari", 9}, {"Iluminat", 9}, {"Salubritate", 9},
                               {"PSI", 5},          {"Paza", 5},     {"Vehicule lente", 5}};
    for (int k = 1; k <= 6; ++k) {
        const QString caption = QLatin1String(fees[k - 1].caption);
        b.caption(caption, 1 + k, 0, 1, QStringLiteral("AlteLab%1").arg(k));
        // Fee k is the control Alte followed by k over the column LIN followed by k. The arrears
        // page also has LIN columns, but in another table, so a LIN name identifies a column only
        // together with its page.
        b.value(QStringLiteral("Alte%1").arg(k), QStringLiteral("LIN%1").arg(k), caption, fees[k - 1].width, 1 + k, 1);
    }
}

// One weight band of the axle pages. group is set just on the first band of an axle group and null
// on the others; a set group puts a heading row before the band.
struct AxleRow {
    const char *group;
    const char *caption;
};

// Lays out a page with two counts per weight band, A for headA and B for headB. The caller must
// pass count equal to the length of rows, because the loop reads that many entries. The control
// and the column have the same name here, made of the prefix, the band's number and the letter.
void axlePage(QVector<PageItem> &out, int page, const QString &title, const QString &prefix, const QString &headA,
              const QString &headB, const AxleRow *rows, int count)
{
    PageBuilder b(out, page);
    b.title(title);
    b.heading(QStringLiteral("Numarul axelor si masa totala"), 1, 0);
    b.heading(headA, 1, 1);
    b.heading(headB, 1, 2);
    int row = 2;
    for (int n = 1; n <= count; ++n) {
        const AxleRow &r = rows[n - 1];
        // The heading uses up a row but no number, so row and n drift apart: on the goods page
        // band 4 is on row 6, the next heading on row 7 and band 5 on row 8.
        if (r.group) b.heading(QLatin1String(r.group), row++, 0, 3);
        const QString caption = QLatin1String(r.caption);
        b.caption(caption, row, 0);
        b.value(QStringLiteral("%1%2A").arg(prefix).arg(n), QStringLiteral("%1%2A").arg(prefix).arg(n), caption, 4, row,
                1);
        b.value(QStringLiteral("%1%2B").arg(prefix).arg(n), QStringLiteral("%1%2B").arg(prefix).arg(n), caption, 4, row,
                2);
        ++row;
    }
}

// The captions restart at 1 in each axle group while the numbering of the cells runs on: the first
// band for three axles is band 5, with the cells G5A and G5B. Inserting a band in the middle would
// shift the columns of all later ones.
void goodsVehicles(QVector<PageItem> &out)
{
    static const AxleRow rows[] = {{"Vehicule cu doua axe", "1. Masa peste 12 tone, dar nu mai mult de 13 tone"},
                                   {nullptr, "2. Masa peste 13 tone, dar nu mai mult de 14 tone"},
                                   {nullptr, "3. Masa peste 14 tone, dar nu mai mult de 15 tone"},
                                   {nullptr, "4. Masa peste 15 tone"},
                                   {"Vehicule cu trei axe", "1. Masa peste 15 tone, dar nu mai mult de 17 tone"},
                                   {nullptr, "2. Masa peste 17 tone, dar nu mai mult de 19 tone"},
                                   {nullptr, "3. Masa peste 19 tone, dar nu mai mult de 21 tone"},
                                   {nullptr, "4. Masa peste 21 tone, dar nu mai mult de 23 tone"},
                                   {nullptr, "5. Masa peste 23 tone, dar nu mai mult de 25 tone"},
                                   {nullptr, "6. Masa peste 25 tone"},
                                   {"Vehicule cu patru axe", "1. Masa peste 23 tone, dar nu mai mult de 25 tone"},
                                   {nullptr, "2. Masa peste 25 tone, dar nu mai mult de 27 tone"},
                                   {nullptr, "3. Masa peste 27 tone, dar nu mai mult de 29 tone"},
                                   {nullptr, "4. Masa peste 29 tone, dar nu mai mult de 31 tone"},
                                   {nullptr, "5. Masa peste 31 tone"}};
    axlePage(out, 7, QStringLiteral("Autovechicule transport marfa peste 12 tone / bucati"), QStringLiteral("G"),
             QStringLiteral("Cu sistem de\nde suspensie\npneumatic"), QStringLiteral("Fara suspensie\npneumatica"),
             rows, 15);
}

// Same scheme with the prefix GC, which keeps these names apart from the G names of the goods
// page. The first band of the 2+2 group is band 9, so its cells are GC9A and GC9B.
void combinations(QVector<PageItem> &out)
{
    static const AxleRow rows[] = {{"Vehicule cu 2+1 axe", "1. Masa peste 12 tone, dar nu mai mult de 14 tone"},
                                   {nullptr, "2. Masa peste 14 tone, dar nu mai mult de 16 tone"},
                                   {nullptr, "3. Masa peste 16 tone, dar nu mai mult de 18 tone"},
                                   {nullptr, "4. Masa peste 18 tone, dar nu mai mult de 20 tone"},
                                   {nullptr, "5. Masa peste 20 tone, dar nu mai mult de 22 tone"},
                                   {nullptr, "6. Masa peste 22 tone, dar nu mai mult de 23 tone"},
                                   {nullptr, "7. Masa peste 23 tone, dar nu mai mult de 25 tone"},
                                   {nullptr, "8. Masa peste 25 tone"},
                                   {"Vehicule cu 2+2 axe", "1. Masa peste 23 tone, dar nu mai mult de 25 tone"},
                                   {nullptr, "2. Masa peste 25 tone, dar nu mai mult de 26 tone"},
                                   {nullptr, "3. Masa peste 26 tone, dar nu mai mult de 28 tone"},
                                   {nullptr, "4. Masa peste 28 tone, dar nu mai mult de 29 tone"},
                                   {nullptr, "5. Masa peste 29 tone, dar nu mai mult de 31 tone"},
                                   {nullptr, "6. Masa peste 31 tone, dar nu mai mult de 33 tone"},
                                   {nullptr, "7. Masa peste 33 tone, dar nu mai mult de 36 tone"},
                                   {nullptr, "8. Masa peste 36 tone"},
                                   {"Vehicule cu 2+3 axe", "1. Masa peste 36 tone, dar nu mai mult de 38 tone"},
                                   {nullptr, "2. Masa peste 38 tone"},
                                   {"Vehicule cu 3+2 axe", "1. Masa peste 36 tone, dar nu mai mult de 38 tone"},
                                   {nullptr, "2. Masa peste 38 tone, dar nu mai mult de 40 tone"},
                                   {nullptr, "3. Masa peste 40 tone"},
                                   {"Vehicule cu 3+3 axe", "1. Masa peste 36 tone, dar nu mai mult de 38 tone"},
                                   {nullptr, "2. Masa peste 38 tone, dar nu mai mult de 40 tone"},
                                   {nullptr, "3. Masa peste 40 tone"}};
    axlePage(out, 8, QStringLiteral("Combinatii autovehicule peste 12 tone / bucati"), QStringLiteral("GC"),
             QStringLiteral("Axa motoare\ncu suspensie\npneumatica"),
             QStringLiteral("Axa motoare\nfara suspensie\npneumatica"), rows, 24);
}

void waterVehicles(QVector<PageItem> &out)
{
    PageBuilder b(out, 9);
    b.title(QStringLiteral("Mijloace de transport pe apa"));
    b.heading(QStringLiteral("Bucati"), 1, 1);
    int row = 2;
    // Adds one caption with its cell and moves the shared row on. n is the number in the control
    // and column name, not the one printed in the caption: item 7, the ships, is APA10 because
    // item 6 takes four cells.
    auto boat = [&](int n, const char *caption, int width = 4) {
        b.caption(QLatin1String(caption), row, 0);
        b.value(QStringLiteral("APA%1").arg(n), QStringLiteral("APA%1").arg(n), QLatin1String(caption), width, row, 1);
        ++row;
    };
    boat(1, "1. Luntre, barci fara motor, scutere de apa, folosite");
    // Continuation of the caption above; it takes a row of its own without a cell.
    b.caption(QStringLiteral("pentru uz si agrement personal"), row++, 0);
    boat(2, "2. Barci fara motor, folosite in alte scopuri");
    boat(3, "3. Barci cu motor");
    boat(4, "4. Nave de sport si agrement");
    boat(5, "5. Scutere de apa");
    b.heading(QStringLiteral("6. Remorchere si impingatoare"), row++, 0);
    boat(6, "a) Pana la 500 CP inclusiv");
    boat(7, "b) Peste 500 CP, dar nu peste 2.000 CP");
    boat(8, "c) Peste 2.000 CP, dar nu peste 4.000 CP");
    boat(9, "d) Peste 4.000 CP");
    // A total tonnage instead of a number of vessels, hence the wider cell.
    boat(10, "7. Vapoare - total tdw", 6);
    b.heading(QStringLiteral("8. Ceamuri, slepuri si barje fluviale:"), row++, 0);
    boat(11, "a) Cu cap.de incarcare pana la 1.500 t inclusiv");
    boat(12, "b) Cu cap.de incarcare peste 1.500 t, dar nu peste 3.000 t");
    boat(13, "c) Cu capacitate de incarcare de peste 3.000 tone");
}

void openingArrears(QVector<PageItem> &out)
{
    PageBuilder b(out, 10);
    b.title(QStringLiteral("Restante din evidentele anterioare"));
    b.heading(QStringLiteral("Valoare totala restante, majorari si solduri la initializarea programului"), 1, 0, 4);
    b.heading(QStringLiteral("Plus"), 2, 1);
    b.heading(QStringLiteral("Restanta"), 2, 2);
    b.heading(QStringLiteral("Majorari"), 2, 3);
    b.heading(QStringLiteral("Restante impozite"), 3, 0, 4);
    static const char *const taxes[] = {"Teren extravilan", "Cladiri", "Teren intravilan", "Mijloace de transport"};
    int row = 4;
    // The control numbers are shifted against the columns: i = 1 gives NumericEdit12 over LIN1 and
    // Pen12 over PEN1, while Sold1 over SOLD1 keeps the plain number.
    for (int i = 1; i <= 4; ++i, ++row) {
        const QString caption = QLatin1String(taxes[i - 1]);
        b.caption(caption, row, 0);
        b.value(QStringLiteral("Sold%1").arg(i), QStringLiteral("SOLD%1").arg(i), caption, 5, row, 1);
        b.value(QStringLiteral("NumericEdit%1").arg(11 + i), QStringLiteral("LIN%1").arg(i), caption, 5, row, 2);
        b.value(QStringLiteral("Pen%1").arg(11 + i), QStringLiteral("PEN%1").arg(i), caption, 5, row, 3);
    }
    b.heading(QStringLiteral("Restante taxe"), row++, 0, 4);
    static const char *const fees[] = {
        "Vehicule lente", "Taxa pe pasune", "Concesionari", "Iluminat", "Salubritate", "PSI", "Paza"};
    // Fees have an arrears cell only, with no surplus or penalty cell. i runs from 0, giving
    // NumericEdit17 over LIN5 up to NumericEdit23 over LIN11; the number 16 is not used.
    for (int i = 0; i < 7; ++i, ++row) {
        const QString caption = QLatin1String(fees[i]);
        b.caption(caption, row, 0);
        b.value(QStringLiteral("NumericEdit%1").arg(17 + i), QStringLiteral("LIN%1").arg(5 + i), caption, 5, row, 2);
    }
}

// The order of the calls and of the items within them is the order in which PageValueItems returns
// a page's cells.
QVector<PageItem> buildItems()
{
    QVector<PageItem> out;
    landOutside(out);
    landInside(out);
    vehicles(out);
    unregisteredVehicles(out);
    otherFees(out);
    goodsVehicles(out);
    combinations(out);
    waterVehicles(out);
    openingArrears(out);
    return out;
}

// Page number, sheet name and table number are three separate numberings: page 3 is the sheet Pag4
// over Pag4.dbf, and page 10 is the sheet Pag11 over Pag8.dbf. Pages 4, 7, 8 and 9 all use
// Pag5.dbf, so their column names must not collide. There is no page 2.
const QVector<DeclarationPageInfo> &pages()
{
    auto info = [](int page, const char *sheet, const char *table, bool floating, bool whole) {
        // Drops "Pag" and keeps the sheet's number, from which the three button names are made:
        // Pag10 gives Modi10, Memorare10 and Anulare10.
        const QString n = QString::fromLatin1(sheet).mid(3);
        return DeclarationPageInfo{
            page, QLatin1String(sheet), QLatin1String(table), "Modi" + n, "Memorare" + n, "Anulare" + n, floating,
            whole};
    };
    static const QVector<DeclarationPageInfo> p = {
        info(1, "Pag1", "Pag1.dbf", false, false),  info(3, "Pag4", "Pag4.dbf", false, false),
        info(4, "Pag5", "Pag5.dbf", false, false),  info(5, "Pag6", "Pag6.dbf", true, false),
        info(6, "Pag7", "Pag7.dbf", false, false),  info(7, "Pag8", "Pag5.dbf", false, true),
        info(8, "Pag9", "Pag5.dbf", false, true),   info(9, "Pag10", "Pag5.dbf", false, true),
        info(10, "Pag11", "Pag8.dbf", false, false)};
    return p;
}

} // namespace

// Built once and const afterwards, so the pointers handed out by the two functions below stay
// valid until the program ends.
const QVector<PageItem> &DeclarationItems()
{
    static const QVector<PageItem> items = buildItems();
    return items;
}

// The pointers belong to the shared table and must not be deleted. A page without values, or an
// unknown number, gives an empty list.
QVector<const PageItem *> PageValueItems(int page)
{
    QVector<const PageItem *> out;
    for (const PageItem &i : DeclarationItems())
        if (i.page == page && i.kind == PageItemKind::Value) out << &i;
    return out;
}

const PageItem *FindPageItem(const QString &name)
{
    // The index is filled at the first call, with names in capitals so that case does not matter.
    // Names must be unique across all pages even when case is ignored, as a later item would
    // replace an earlier one. Headings and captions without a name are left out.
    static const QHash<QString, const PageItem *> byName = [] {
        QHash<QString, const PageItem *> h;
        for (const PageItem &i : DeclarationItems())
            if (!i.name.isEmpty()) h.insert(i.name.toUpper(), &i);
        return h;
    }();
    // An unknown name gives a null pointer, the default value of the hash, so callers have to test
    // the result.
    return byName.value(name.toUpper());
}

// Searches by page number, not by position in the table, since the numbers have a gap; page 2, for
// one, gives null.
const DeclarationPageInfo *DeclarationPage(int page)
{
    for (const DeclarationPageInfo &p : pages())
        if (p.page == page) return &p;
    return nullptr;
}

// Gives 1 and then 3 to 10, in table order; a plain count from 1 would hit the missing page 2.
QVector<int> DeclarationPageNumbers()
{
    QVector<int> out;
    for (const DeclarationPageInfo &p : pages()) out << p.page;
    return out;
}

} // namespace reg
