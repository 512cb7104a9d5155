// Line texts of the assessed debt lines.
#include "taxes/AssessmentTexts.h"
#include <QVector>

namespace taxes::texts {

// Built on the first call and kept for the life of the program, so callers may hold the reference.
// The position is the meaning: c = 3 is "Vie pe rod" at index 2, and an entry put in the middle
// would shift every later category.
const QStringList &LandOutside()
{
    // clang-format off
    static const QStringList t = {
        "Teren arabil", "Pasuni - fanete", "Vie pe rod", "Vie pana la intrarea pe rod", "Livada pe rod",
        "Livada pana la intrarea pe rod", "Fond forestier sau alt teren", "Teren de constructii",
        "Teren neproductiv", "Teren cu apa, fara amenajari piscicole", "Teren cu amenajari piscicole"};
    // clang-format on
    return t;
}

const QStringList &LandInside()
{
    // "Teren arabil" stands in both land lists, so the text alone does not tell land inside from
    // land outside.
    static const QStringList t = {"Teren arabil", "Pasune",      "Faneata", "Vie",
                                  "Livada",       "Neproductiv", "Padure",  "Teren cu ape"};
    return t;
}

const QVector<CarClass> &CarClasses()
{
    // Control and column names part ways after AUTO9: control AUTO14 fills column REM1, while
    // column AUTO14 belongs to control AUTO21. Never look one up by the other. The runs of spaces
    // in the last texts belong to the keys; collapsing them would stop an existing line from being
    // found.
    static const QVector<CarClass> t = {
        {"AUTO1", "AUTO1", "Autoturisme cap.cil. 1201 - 1400 cmc"},
        {"AUTO2", "AUTO2", "Autoturisme cap.cil. 1401 - 1600 cmc"},
        {"AUTO3", "AUTO3", "Autoturisme cap.cil. 1601 - 1800 cmc"},
        {"AUTO4", "AUTO4", "Autoturisme cap.cil. 1801 - 2000 cmc"},
        {"AUTO5", "AUTO5", "Autoturisme cap.cil. 2001 - 2200 cmc"},
        {"AUTO6", "AUTO6", "Autoturisme cap.cil. 2201 - 2400 cmc"},
        {"AUTO7", "AUTO7", "Autoturisme cap.cil. 2401 - 2600 cmc"},
        {"AUTO8", "AUTO8", "Autoturisme cap.cil. 2601 - 2800 cmc"},
        {"AUTO9", "AUTO9", "Autoturisme cap.cil. 2801 - 3000 cmc"},
        {"AUTO14", "REM1", "Remorci, rulote max.1 t"},
        {"AUTO15", "REM2", "Remorci, rulote >1..3 t"},
        {"AUTO16", "REM3", "Remorci, rulote >3 t .. 5 t"},
        {"AUTO17", "REM4", "Remorci, rulote >5 t"},
        {"AUTO18", "AUTO11", "Autoturisme cap.cil. 1001 - 1200 cmc"},
        {"AUTO19", "AUTO12", "Autoturisme cap.cil.   801 - 1000 cmc"},
        {"AUTO20", "AUTO13", "Autoturisme cap.cil.   601 -   800 cmc"},
        {"AUTO21", "AUTO14", "Autoturisme cap.cil.   401 -   600 cmc"},
        {"AUTO22", "AUTO15", "Autoturisme cap.cil.   201 -   400 cmc"},
        {"AUTO23", "AUTO16", "Autoturisme cap.cil. pana in  200 cmc"},
    };
    return t;
}

const QStringList &TruckClasses()
{
    // Two axles take n = 1..4, three axles 5..10, four axles 11..15. The closing comma is part of
    // each text, which says nothing of the suspension.
    static const QStringList t = {"Vehicule 2 axe,12-13t,",    "Vehicule 2 axe,13-14t,", "Vehicule 2 axe,14-15t,",
                                  "Vehicule 2 axe,peste 15t,", "Vehicule 3 axe,15-17t,", "Vehicule 3 axe,17-19t,",
                                  "Vehicule 3 axe,19-21t,",    "Vehicule 3 axe,21-23t,", "Vehicule 3 axe,23-25t,",
                                  "Vehicule 3 axe,peste 25t,", "Vehicule 4 axe,23-25t,", "Vehicule 4 axe,25-27t,",
                                  "Vehicule 4 axe,27-29t,",    "Vehicule 4 axe,29-31t,", "Vehicule 4 axe,peste 31t,"};
    return t;
}

const QStringList &RoadTrainClasses()
{
    // 2+1 axles take n = 1..8, 2+2 take 9..16, 2+3 take 17..18, 3+2 take 19..21 and 3+3 take
    // 22..24. Weight bands repeat between axle layouts (23-25t is both n = 7 and n = 9), so a
    // class is known only by axles and weight together.
    static const QStringList t = {
        "Vehicule 2+1 axe,12-14t,",    "Vehicule 2+1 axe,14-16t,",    "Vehicule 2+1 axe,16-18t,",
        "Vehicule 2+1 axe,18-20t,",    "Vehicule 2+1 axe,20-22t,",    "Vehicule 2+1 axe,22-23t,",
        "Vehicule 2+1 axe,23-25t,",    "Vehicule 2+1 axe,peste 25t,", "Vehicule 2+2 axe,23-25t,",
        "Vehicule 2+2 axe,25-26t,",    "Vehicule 2+2 axe,26-28t,",    "Vehicule 2+2 axe,28-29t,",
        "Vehicule 2+2 axe,29-31t,",    "Vehicule 2+2 axe,31-33t,",    "Vehicule 2+2 axe,33-36t,",
        "Vehicule 2+2 axe,peste 36t,", "Vehicule 2+3 axe,36-38t,",    "Vehicule 2+3 axe,peste 38t,",
        "Vehicule 3+2 axe,36-38t,",    "Vehicule 3+2 axe,38-40t,",    "Vehicule 3+2 axe,peste 40t,",
        "Vehicule 3+3 axe,36-38t,",    "Vehicule 3+3 axe,38-40t,",    "Vehicule 3+3 axe,peste 40t,"};
    return t;
}

const QStringList &WaterVehicles()
{
    // clang-format off
    static const QStringList t = {
        "Luntre,barca,scuter,uz personal", "Barca fara motor", "Barca cu motor", "Nave de sport si agrement",
        "Scutere de apa", "Remorcher pana la 500CP", "Remorcher pana la 2000CP", "Remorcher pana la 4000CP",
        "Remorcher peste 4000CP", "Vapoare", "Ceam,slep,barja pana la 1500to", "Ceam,slep,barja 1500-3000to",
        "Ceam,slep,barja peste 3000to"};
    // clang-format on
    return t;
}

const QStringList &Fees()
{
    // Not in the order of FeeArrears, which also has "Taxa pe pasune": "Salubritate" is index 2
    // here and index 4 there. Match the two lists by text, never by index.
    static const QStringList t = {"Concesionari", "Iluminat", "Salubritate", "PSI", "Paza", "Vehicule lente"};
    return t;
}

const QStringList &FeeArrears()
{
    // Index i belongs to LIN(5 + i), so "Salubritate" at index 4 is LIN9.
    static const QStringList t = {
        "Vehicule lente", "Taxa pe pasune", "Concesionari", "Iluminat", "Salubritate", "PSI", "Paza"};
    return t;
}

} // namespace taxes::texts
