// The table of the administration pages: built once, page by page. The
// captions of the settings come from the settings themselves.
#include "app/AdminPageLayout.h"
#include "core/AdminSettings.h"

namespace app {

namespace {

using K = AdminItemKind;

// A cell of a grid.
struct At {
    int row = 0, col = 0, span = 1;
    Qt::Alignment align = {};
};
constexpr Qt::Alignment Centre = Qt::AlignCenter;

QString captionOf(const QString &setting) { return core::AdminSettings::instance().find(setting)->caption; }

class PageItems {
public:
    PageItems(const char *sheet, const char *title) : m_page{QLatin1String(sheet), QLatin1String(title), {}} {}
    AdminPage page() const { return m_page; }

    void box(K kind, const QString &key, const QString &in, At at = {}, int stretch = 0, int spacing = 0)
    {
        AdminPageItem &i = add(kind, key, {}, in, at);
        i.stretch = stretch;
        i.size = spacing;
    }
    void group(const QString &key, const QString &title, const QString &in, int stretch = 0)
    {
        add(K::Group, key, title, in, {}).stretch = stretch;
    }
    void caption(const QString &text, const QString &in, At at = {}) { add(K::Caption, {}, text, in, at); }
    void bold(const QString &text, const QString &in, At at = {}) { add(K::Bold, {}, text, in, at); }
    void boldLeft(const QString &text, const QString &in, At at = {}) { add(K::BoldLeft, {}, text, in, at); }
    void control(const QString &name, const QString &in, At at = {}, const char *tip = nullptr)
    {
        add(K::Control, name, {}, in, at).tip = QLatin1String(tip);
    }
    void button(const QString &name, const char *text, const QString &in, At at = {}, const char *tip = nullptr)
    {
        add(K::Button, name, QLatin1String(text), in, at).tip = QLatin1String(tip);
    }
    void list(const QString &name, const QString &band, const QString &in, int minHeight = 0, int stretch = 0)
    {
        AdminPageItem &i = add(K::List, name, band, in, {});
        i.size = minHeight;
        i.stretch = stretch;
    }
    void field(const QString &list, const char *field, const char *title, int width, int band = -1)
    {
        add(K::Field, QLatin1String(field), QLatin1String(title), list, {0, band}).size = width;
    }
    void stretch(const QString &in) { add(K::Stretch, {}, {}, in, {}); }
    void stretchColumn(const QString &grid, int col) { add(K::Stretch, {}, {}, grid, {0, col}); }
    void stretchRow(const QString &grid, int row) { add(K::Stretch, {}, {}, grid, {row, -1}); }
    void gap(const QString &in, int pixels, int col = 0) { add(K::Gap, {}, {}, in, {0, col}).size = pixels; }

    // "<caption of the setting> [its edit] <unit>" on a line of its own.
    QString unitLine(const QString &setting, const QString &unit, const QString &in, At at = {})
    {
        const QString line = setting + QLatin1String("Line");
        box(K::Row, line, in, at);
        caption(captionOf(setting), line);
        control(setting, line);
        caption(unit, line);
        stretch(line);
        return line;
    }

private:
    AdminPageItem &add(K kind, const QString &name, const QString &text, const QString &in, At at)
    {
        AdminPageItem i;
        i.kind = kind;
        i.name = name;
        i.text = text;
        i.box = in;
        i.row = at.row;
        i.col = at.col;
        i.span = at.span;
        i.align = at.align;
        m_page.items.append(i);
        return m_page.items.back();
    }
    AdminPage m_page;
};

const QString Page; // the page's own column

AdminPage general()
{
    PageItems b("PGen", "Date generale");
    b.box(K::Row, "columns", Page, {}, 1);
    b.box(K::Column, "left", "columns", {}, 1);
    b.group("idBox", "Unitatea administrativ teritoriala", "left");
    b.box(K::Grid, "id", "idBox");
    int r = 0;
    for (const char *name : {"PrimariaLab", "LocalitateaLab", "CUILab", "JudetulLab", "PrimarLab", "ContabilLab"}) {
        b.caption(captionOf(name), "id", {r, 0});
        b.control(name, "id", {r++, 1});
    }
    b.group("optBox", "Optiuni", "left");
    b.box(K::Column, "opt", "optBox");
    for (const char *name : {"PreviewC", "FormatPDF", "InExcel", "Bonificatie50", "BonifPJ"}) b.control(name, "opt");
    b.unitLine("RataInfE", "%", "opt");
    b.stretch("left");

    b.box(K::Column, "right", "columns", {}, 1);
    b.group("usersBox", "Utilizatori", "right", 1);
    b.box(K::Column, "users", "usersBox");
    b.list("ExtDBGrid2", "Chitantier", "users", 150, 1);
    b.field("ExtDBGrid2", "NUME", "Numele", 110);
    b.field("ExtDBGrid2", "GRAD", "Rangul", 124);
    b.field("ExtDBGrid2", "LEGIT", "Legitim.", 84);
    b.field("ExtDBGrid2", "SERIA", "Seria", 50, 0);
    b.field("ExtDBGrid2", "NR", "Nr. chitanta", 90, 0);
    b.box(K::Row, "userButtons", "users");
    b.button("AddUser", "Adaugare", "userButtons");
    b.button("ModUser", "Modificare", "userButtons");
    b.button("DelUser", "Stergere", "userButtons");
    b.stretch("userButtons");

    b.group("foldersBox", "Cai de acces", "right");
    b.box(K::Grid, "folders", "foldersBox");
    struct Folder {
        const char *text, *label, *set, *setTip, *clear, *clearTip;
    };
    static const Folder folders[] = {{"Cale Server :", "CaleServer", "BitBtn1", "Modificare cale server.", "BitBtn2",
                                      "Stergere cale server. Lucru local."},
                                     {"Cale Salvari :", "CaleSalvari", "BitBtn3", "Modificare cale salvari automate.",
                                      "BitBtn4", "Stergere cale salvari automate."},
                                     {"Cale Data Reg.Agr. :", "CaleRA", "BitBtn6", "Modificare cale Registru Agricol.",
                                      "BitBtn7", "Stergere cale Registru Agricol."}};
    r = 0;
    for (const Folder &f : folders) {
        b.caption(QLatin1String(f.text), "folders", {r, 0});
        b.control(QLatin1String(f.label), "folders", {r, 1});
        b.button(QLatin1String(f.set), "Modificare", "folders", {r, 2}, f.setTip);
        b.button(QLatin1String(f.clear), "Stergere", "folders", {r++, 3}, f.clearTip);
    }
    b.stretchColumn("folders", 1);
    return b.page();
}

AdminPage zones()
{
    PageItems b("PdefZ", "Definirea zonelor");
    b.box(K::Row, "defaults", Page);
    b.caption(captionOf("ComboBox2"), "defaults");
    b.control("ComboBox2", "defaults");
    b.gap("defaults", 24);
    b.caption(captionOf("ComboBox3"), "defaults");
    b.control("ComboBox3", "defaults");
    b.stretch("defaults");
    b.list("ExtDBGrid1", {}, Page, 0, 1);
    b.field("ExtDBGrid1", "LOCALIT", "Localitatea", 240);
    b.field("ExtDBGrid1", "ZONA", "Zona", 50);
    b.field("ExtDBGrid1", "RANG", "Rangul", 60);
    b.box(K::Row, "buttons", Page);
    b.button("AddBut", "Adauga", "buttons");
    b.button("ModBut", "Modifica", "buttons");
    b.button("DelBut", "Sterge", "buttons");
    b.stretch("buttons");
    b.button("CoduriBut", "Coduri clasificare", "buttons");
    return b.page();
}

AdminPage landOutside()
{
    // clang-format off
    static const char *categories[] = {"Teren arabil", "Pasuni - fanete", "Vie pe rod", "Vie pana la intrarea pe rod",
                                       "Livada pe rod", "Livada pana la intrarea pe rod",
                                       "Fond forestier sau alt teren cu vegetatie forestiera", "Teren de constructii",
                                       "Teren neproductiv", "Teren cu apa, fara amenajari piscicole",
                                       "Teren cu amenajari piscicole"};
    // clang-format on
    PageItems b("Pag1", "Impozit pentru terenul extravilan");
    b.caption("Nivel impozit pe categorii  - lei / ha", Page);
    b.box(K::Grid, "g", Page);
    b.bold("Incadrare", "g", {0, 0});
    for (int k = 1; k <= 5; ++k) b.bold(QStringLiteral("%1.").arg(k), "g", {0, k});
    b.caption("Zona", "g", {1, 0});
    b.caption("Rang", "g", {2, 0});
    for (int k = 1; k <= 5; ++k) {
        b.control(QStringLiteral("TEZ%1").arg(k), "g", {1, k, 1, Centre});
        b.control(QStringLiteral("TER%1").arg(k), "g", {2, k, 1, Centre});
    }
    for (int c = 1; c <= 11; ++c) {
        b.caption(QStringLiteral("%1. %2").arg(c).arg(QLatin1String(categories[c - 1])), "g", {c + 2, 0});
        for (int k = 0; k < 5; ++k)
            b.control(QStringLiteral("EC%1Z%2").arg(c).arg(QChar('A' + k)), "g", {c + 2, k + 1, 1, Centre});
    }
    b.stretchColumn("g", 6);
    b.button("Explicatii1", "Explicatii", b.unitLine("ERED", "%", Page));
    b.stretch(Page);
    return b.page();
}

AdminPage buildings()
{
    PageItems b("Pag2", "Impozit pe cladiri");
    b.caption("Cote stabilite prin H.C.L.", Page);
    auto group = [&](const QString &key, const char *title, const char *residential, const char *other) {
        b.group(key, QLatin1String(title), Page);
        b.box(K::Grid, key + "Grid", key);
        int r = 0;
        for (const char *name : {residential, other}) {
            b.caption(captionOf(name), key + "Grid", {r, 0});
            b.control(name, key + "Grid", {r, 1});
            b.caption("%", key + "Grid", {r++, 2});
        }
        b.stretchColumn(key + "Grid", 3);
    };
    group("pf", "PERSOANE FIZICE", "CotaCRPF", "CotaCNPF");
    b.control("RataInfPFR", "pfGrid", {2, 0, 4});
    b.control("RataInfPFN", "pfGrid", {3, 0, 4});
    group("pj", "PERSOANE JURIDICE", "CotaCRPJ", "CotaCNPJ");
    b.control("RataInfPJ", "pjGrid", {2, 0, 4});
    b.unitLine("EvalPJAni", "ani.", "pjGrid", {3, 0, 4});
    b.unitLine("MajHCL", "%", Page);
    b.unitLine("RedC", "%", Page);
    b.stretch(Page);
    return b.page();
}

AdminPage landInside()
{
    static const char *categories[] = {"Teren arabil", "Pasune",      "Faneata", "Vie",
                                       "Livada",       "Neproductiv", "Padure",  "Teren cu ape"};
    PageItems b("Pag4", "Impozit pe teren intravilan");
    b.caption("Nivel impozit stabilit", Page);
    b.box(K::Grid, "g", Page);
    for (int k = 1; k <= 6; ++k) b.bold(QStringLiteral("%1.").arg(k), "g", {0, k});
    b.caption("Zona", "g", {1, 0});
    b.caption("Rang", "g", {2, 0});
    for (int k = 1; k <= 6; ++k) {
        b.control(QStringLiteral("TIZ%1").arg(k), "g", {1, k, 1, Centre});
        b.control(QStringLiteral("TIR%1").arg(k), "g", {2, k, 1, Centre});
    }
    b.caption("Curti cu constructii  - lei / mp", "g", {3, 0});
    for (int k = 0; k < 6; ++k) b.control(QStringLiteral("ICC%1").arg(QChar('A' + k)), "g", {3, k + 1, 1, Centre});
    b.boldLeft("Alte categorii de folosinta  - lei / ha", "g", {4, 0, 7});
    for (int c = 1; c <= 8; ++c) {
        b.caption(QStringLiteral("%1. %2").arg(c).arg(QLatin1String(categories[c - 1])), "g", {c + 4, 0});
        for (int k = 1; k <= 6; ++k) b.control(QStringLiteral("IA%1%2").arg(c).arg(k), "g", {c + 4, k, 1, Centre});
    }
    b.stretchColumn("g", 7);
    b.button("Explicatii2", "Explicatii", b.unitLine("IIRED", "%", Page));
    b.stretch(Page);
    return b.page();
}

AdminPage vehicles()
{
    struct Line {
        int n;
        const char *text;
    };
    static const Line cars[] = {
        {23, "cap. cil. pana in 200"},       {22, "cap. cil.   201 -   400"}, {21, "cap. cil.   401 -   600"},
        {20, "cap. cil.   601 -   800"},     {19, "cap. cil.   801 - 1000"},  {18, "cap. cil. 1001 - 1200"},
        {1, "cap. cil. 1201 - 1400"},        {2, "cap. cil. 1401 - 1600"},    {3, "cap. cil. 1601 - 1800"},
        {4, "cap. cil. 1801 - 2000"},        {5, "cap. cil. 2001 - 2200"},    {6, "cap. cil. 2201 - 2400"},
        {7, "cap. cil. 2401 - 2600"},        {8, "cap. cil. 2601 - 2800"},    {9, "cap. cil. 2801 - 3000"},
        {10, "peste 3000 cmc (lei/200 cmc)"}};
    static const Line others[] = {{11,
                                   "Alte autovehicule cu masa totala maxima\nautorizata de pana la 12 tone inclusiv,\n"
                                   "precum si autoturisme de\nteren din productia interna"},
                                  {12, "Autobuze, autocare, microbuze"},
                                  {13, "Tractoare inmatriculate"}};
    static const Line trailers[] = {{14, "pana la 1 tona inclusiv"},
                                    {15, "peste 1 tona - pana la 3 tone"},
                                    {16, "peste 3 tone - pana la 5 tone"},
                                    {17, "peste 5 tone"}};
    PageItems b("Pag5", "Impozit pe mijloacele de transport");
    b.box(K::Grid, "g", Page);
    b.bold("Autoturisme si\nmotociclete - cmc", "g", {0, 0});
    b.bold("Valoare impozit\ncalculat - lei", "g", {0, 1});
    auto lines = [&](const auto &list, int r, int col) {
        for (const Line &l : list) {
            b.caption(QLatin1String(l.text), "g", {r, col});
            b.control(QStringLiteral("AUTO%1").arg(l.n), "g", {r++, col + 1});
        }
    };
    lines(cars, 1, 0);
    b.gap("g", 24, 2);
    b.bold("Impozit lei/200cmc", "g", {0, 4});
    lines(others, 1, 3);
    b.bold(" Remorci, semiremorci, rulote ", "g", {5, 3, 2});
    b.bold("Masa totala max.", "g", {6, 3});
    b.bold("impozit - lei", "g", {6, 4});
    lines(trailers, 7, 3);
    b.stretchColumn("g", 5);
    b.unitLine("NumericEdit3", "%", Page);
    b.stretch(Page);
    return b.page();
}

AdminPage unregistered()
{
    struct Line {
        const char *name, *unit, *hint;
    };
    static const Line lines[] = {{"VN1", "Tarif lei/200 cmc", "Intre 2 si 4 lei / 200 cmc sau fractiune."},
                                 {"VN2", "Tarif lei/200 cmc", "Intre 4 si 6 lei / 200 cmc sau fractiune."},
                                 {"VN3", "Tarif lei/buc.", "Intre 50 si 150 lei/an."}};
    PageItems b("Pag6", "Auto neinmatriculate");
    b.box(K::Grid, "g", Page);
    int r = 0;
    for (const Line &l : lines) {
        b.caption(captionOf(l.name), "g", {r, 0});
        b.control(l.name, "g", {r, 1}, l.hint);
        b.caption(QLatin1String(l.unit), "g", {r++, 2});
    }
    b.stretchColumn("g", 3);
    b.stretch(Page);
    return b.page();
}

AdminPage otherFees()
{
    PageItems b("Pag7", "Alte taxe");
    b.box(K::Grid, "g", Page);
    for (int n = 1; n <= 6; ++n) {
        const QString name = QStringLiteral("Alte%1").arg(n);
        b.caption(captionOf(name), "g", {n - 1, 0});
        b.control(name, "g", {n - 1, 1});
    }
    b.stretchColumn("g", 2);
    b.stretch(Page);
    return b.page();
}

AdminPage heavy()
{
    struct Line {
        int n;
        const char *text;
        const char *group;
    };
    static const Line lines[] = {{1, "Masa peste 12 tone, dar nu mai mult de 13 tone", "Vehicule cu doua axe"},
                                 {2, "Masa peste 13 tone, dar nu mai mult de 14 tone", nullptr},
                                 {3, "Masa peste 14 tone, dar nu mai mult de 15 tone", nullptr},
                                 {4, "Masa peste 15 tone", nullptr},
                                 {5, "Masa peste 15 tone, dar nu mai mult de 17 tone", "Vehicule cu trei axe"},
                                 {6, "Masa peste 17 tone, dar nu mai mult de 19 tone", nullptr},
                                 {7, "Masa peste 19 tone, dar nu mai mult de 21 tone", nullptr},
                                 {8, "Masa peste 21 tone, dar nu mai mult de 23 tone", nullptr},
                                 {9, "Masa peste 23 tone, dar nu mai mult de 25 tone", nullptr},
                                 {10, "Masa peste 25 tone", nullptr},
                                 {11, "Masa peste 23 tone, dar nu mai mult de 25 tone", "Vehicule cu patru axe"},
                                 {12, "Masa peste 25 tone, dar nu mai mult de 27 tone", nullptr},
                                 {13, "Masa peste 27 tone, dar nu mai mult de 29 tone", nullptr},
                                 {14, "Masa peste 29 tone, dar nu mai mult de 31 tone", nullptr},
                                 {15, "Masa peste 31 tone", nullptr}};
    PageItems b("Pag8", "Mijloace de transport peste 12 t");
    b.box(K::Grid, "g", Page);
    b.bold("Impozit - lei", "g", {0, 1, 2});
    b.bold("Cu sistem de\nde suspensie\npneumatic", "g", {1, 1});
    b.bold("Fara suspensie\npneumatica", "g", {1, 2});
    int r = 2;
    for (const Line &l : lines) {
        if (l.group) b.bold(QLatin1String(l.group), "g", {r++, 0, 1, Qt::AlignLeft});
        b.caption(QLatin1String(l.text), "g", {r, 0});
        b.control(QStringLiteral("G%1A").arg(l.n), "g", {r, 1, 1, Centre});
        b.control(QStringLiteral("G%1B").arg(l.n), "g", {r++, 2, 1, Centre});
    }
    b.stretchColumn("g", 3);
    b.stretch(Page);
    return b.page();
}

AdminPage combinations()
{
    struct Group {
        const char *title;
        int from, to;
        const char *limits[8];
    };
    // clang-format off
    static const Group groups[] = {
        {"Vehicule cu 2+1 axe", 1, 8,
         {"peste 12 t, dar nu mai mult de 14 t", "peste 14 t, dar nu mai mult de 16 t",
          "peste 16 t, dar nu mai mult de 18 t", "peste 18 t, dar nu mai mult de 20 t",
          "peste 20 t, dar nu mai mult de 22 t", "peste 22 t, dar nu mai mult de 23 t",
          "peste 23 t, dar nu mai mult de 25 t", "peste 25 t"}},
        {"Vehicule cu 2+2 axe", 9, 16,
         {"peste 23 t, dar nu mai mult de 25 t", "peste 25 t, dar nu mai mult de 26 t",
          "peste 26 t, dar nu mai mult de 28 t", "peste 28 t, dar nu mai mult de 29 t",
          "peste 29 t, dar nu mai mult de 31 t", "peste 31 t, dar nu mai mult de 33 t",
          "peste 33 t, dar nu mai mult de 36 t", "peste 36 t"}},
        {"Vehicule cu 2+3 axe", 17, 18, {"peste 36 t, dar nu mai mult de 38 t", "peste 38 t"}},
        {"Vehicule cu 3+2 axe", 19, 21,
         {"peste 36 t, dar nu mai mult de 38 t", "peste 38 t, dar nu mai mult de 40 t", "peste 40 t"}},
        {"Vehicule cu 3+3 axe", 22, 24,
         {"peste 36 t, dar nu mai mult de 38 t", "peste 38 t, dar nu mai mult de 40 t", "peste 40 t"}}};
    // clang-format on
    PageItems b("Pag9", "Combinatii autovehicule marfa peste 12 tone");
    // Two columns of groups, each with its own heading row.
    b.box(K::Row, "columns", Page);
    for (const char *grid : {"left", "right"}) {
        b.box(K::Grid, grid, "columns", {}, 0, 10); // the two headings apart
        b.bold("Axa motoare\ncu suspensie\npneumatica", grid, {0, 1});
        b.bold("Axa motoare\nfara suspensie\npneumatica", grid, {0, 2});
        b.stretchRow(grid, 40);
    }
    b.stretch("columns");
    int rows[2] = {1, 1};
    for (const Group &grp : groups) {
        const int side = grp.from < 17 ? 0 : 1;
        const QString grid = QLatin1String(side ? "right" : "left");
        int &r = rows[side];
        b.bold(QLatin1String(grp.title), grid, {r++, 0, 1, Qt::AlignLeft});
        for (int n = grp.from; n <= grp.to; ++n) {
            b.caption(QStringLiteral("Masa ") + QLatin1String(grp.limits[n - grp.from]), grid, {r, 0});
            b.control(QStringLiteral("GC%1A").arg(n), grid, {r, 1, 1, Centre});
            b.control(QStringLiteral("GC%1B").arg(n), grid, {r++, 2, 1, Centre});
        }
    }
    b.stretch(Page);
    return b.page();
}

AdminPage water()
{
    struct Line {
        int n;
        const char *text;
        const char *before;
    };
    static const Line lines[] = {
        {1, "1. Luntre, barci fara motor, scutere de apa, folosite\npentru uz si agrement personal", nullptr},
        {2, "2. Barci fara motor, folosite in alte scopuri", nullptr},
        {3, "3. Barci cu motor", nullptr},
        {4, "4. Nave de sport si agrement", nullptr},
        {5, "5. Scutere de apa", nullptr},
        {6, "a) Pana la 500 CP inclusiv", "6. Remorchere si impingatoare"},
        {7, "b) Peste 500 CP, dar nu peste 2.000 CP", nullptr},
        {8, "c) Peste 2.000 CP, dar nu peste 4.000 CP", nullptr},
        {9, "d) Peste 4.000 CP", nullptr},
        {10, "7. Vapoare - pt.fiecare tdw sau fractiune din acesta", nullptr},
        {11, "a) Cu cap.de incarcare pana la 1.500 t inclusiv", "8. Ceamuri, slepuri si barje fluviale:"},
        {12, "b) Cu cap.de incarcare peste 1.500 t, dar nu peste 3.000 t", nullptr},
        {13, "c) Cu capacitate de incarcare de peste 3.000 tone", nullptr}};
    PageItems b("Pag10", "Mijloace de transport pe apa");
    b.box(K::Grid, "g", Page);
    b.bold("Impozit - lei", "g", {0, 1});
    int r = 1;
    for (const Line &l : lines) {
        if (l.before) b.caption(QLatin1String(l.before), "g", {r++, 0});
        b.caption(QLatin1String(l.text), "g", {r, 0});
        b.control(QStringLiteral("APA%1").arg(l.n), "g", {r++, 1});
    }
    b.stretchColumn("g", 2);
    b.stretch(Page);
    return b.page();
}

} // namespace

const QVector<AdminPage> &AdminPages()
{
    static const QVector<AdminPage> pages = {general(),    zones(),        landOutside(),  buildings(),
                                             landInside(), vehicles(),     unregistered(), otherFees(),
                                             heavy(),      combinations(), water()};
    return pages;
}

} // namespace app
