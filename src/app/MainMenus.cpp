// The main window's menus.
#include "app/MainMenus.h"
#include "core/AppState.h"

namespace app {
using namespace core;

namespace {

MenuNode item(const char *caption, const char *handler, const QString &arg = {}, const char *name = "")
{
    return MenuNode{caption, handler, arg, name, {}};
}
MenuNode sub(const char *caption, QList<MenuNode> children, const char *name = "")
{
    return MenuNode{caption, {}, {}, name, std::move(children)};
}
MenuNode separator() { return MenuNode{QStringLiteral("-"), {}, {}, {}, {}}; }

// "Editare model" and "Refa modelul initial" of one template file.
QList<MenuNode> editRestore(const char *file)
{
    return {item("Editare model", "ModelEdit", file), item("Refa modelul initial", "RefaModel", file)};
}

void collect(const QList<MenuNode> &menu, QList<const MenuNode *> &out)
{
    for (const MenuNode &n : menu) {
        if (!n.handler.isEmpty()) out << &n;
        collect(n.children, out);
    }
}

} // namespace

QList<const MenuNode *> MainMenus::leaves(const QList<MenuNode> &menu)
{
    QList<const MenuNode *> out;
    collect(menu, out);
    return out;
}

const QList<MenuNode> &MainMenus::utilitare()
{
    static const QList<MenuNode> m = {
        item("Salvare - Restaurare Baza de date", "SalvareRestaurareBazadedate1Click", {},
             "SalvareRestaurareBazadedate1"),
        item("Preluare date din Registru Agricol 2020-2024", "PreluareRA2020Click", {}, "PreluareRA2020"),
        item("Compara Terenurile cu Registrul Agricol", "ComparaTerenClick", {}, "ComparaTeren"),
        separator(),
        sub("Modele listare - Editare",
            {sub("Model Declaratie de impunere", {sub("Persoane fizice", editRestore("DeclImpPF.rtf")),
                                                  sub("Persoane juridice", editRestore("DeclImpPJ.rtf"))}),
             sub("Model Nota de plata", editRestore("NotaPlata.xls")),
             sub("Model Borderou Note de plata", editRestore("BordInstiintari.xls")),
             sub("Modele Executare silita", {item("Somatie - Titlu executoriu", "ModelEdit", "Titlu.rtf"),
                                             item("Poprire Angajator", "ModelEdit", "PopAngaj2.rtf"),
                                             item("Poprire Banca", "ModelEdit", "PopBanca2.rtf")}),
             sub("Model Borderou Somatii si Titluri", editRestore("BordSomatii.xls")),
             sub("Model Certificat Fiscal", {sub("Persoane fizice", editRestore("CFiscal4.rtf")),
                                             sub("Persoane juridice", editRestore("CFiscalPJ.rtf"))}),
             item("Model Confirmarea de primire a debitelor", "ModelEdit", "ConfirmareD.rtf"),
             item("Model Lista plati - Registrul de casa", "ModelEdit", "ListPlat.xls"),
             item("Model Registru de casa", "ModelEdit", "RegCasa.xls"),
             sub("Modele alte formulare", {sub("Instiintare de plata", editRestore("Formular1.xls")),
                                           sub("Aviz Control fiscal", editRestore("Aviz.rtf")),
                                           sub("Angajament de plata", editRestore("Angajament.rtf"))}),
             sub("Detalii Auto", {sub("Declaratie/PV luare in evidenta Auto", editRestore("PVAutoIn.rtf")),
                                  sub("Declaratie/PV scoatere din evidenta Auto", editRestore("PVAutoOut.rtf"))})}),
        item("Contul meu", "Contulmeu1Click", {}, "Contulmeu1"),
        // An ordinary item without an action.
        MenuNode{QStringLiteral("-"), {}, {}, QStringLiteral("N2"), {}},
        item("Verificare baze", "Verificarebaze1Click", {}, "Verificarebaze1"),
        sub("Istoric modificari",
            {item("General", "IstModGen", "General"), item("De pe acest calculator", "IstModGen", "Local")}),
    };
    return m;
}

const QList<MenuNode> &MainMenus::liste()
{
    static const QList<MenuNode> m = {
        item("Declaratii de impunere", "Declaratiideimpunere1Click"),
        sub("Note de plata", {item("Adaugare Note de plata", "AddInstiintariClick"),
                              item("Listare Borderou note de plata", "ListeazaBorderouinstiintari1Click")}),
        sub("Somatii - Titluri executorii", {item("Evidenta centralizata", "SomCentraliz"),
                                             item("Listare Borderou somatii", "ListareBorderousomatii1Click"),
                                             item("F.2201 - ANAF", "F2201ANAF1Click")}),
        item("Confirmare de primire debite", "ConfirmareDebiteClick"),
        item("Situatia executarilor silite", "Situatiaexecutarilorsilite1Click"),
        sub("Amenzi / Taxe", {item("Lista amenzi / taxe", "Listaamenzilor1Click")}),
        sub("Registrul de ROL", {item("Listare directa", "Ramasite1Click", "Listare directa"),
                                 item("Export in Excel", "Ramasite1Click", "Export in Excel")}),
        sub("Registrul Matricol", {item("Terenuri", "Terenuri1Click"), item("Cladiri", "LocuinteAnexe1Click"),
                                   item("Mijloace de transport", "Mijloacedetransport1Click"),
                                   item("Cumulat", "Cumulat1Click"), item("PSI / Paza", "PSIPaza1Click")}),
        sub("Lista cu Ramasite / Plusuri", {item("Lista cu Ramasite", "ListaRamasiteClick", "Ramasite"),
                                            item("Lista cu Plusuri", "ListaRamasiteClick", "Plusuri"),
                                            item("Lista Ramasite - Adresa", "ListaRamasiteAdresa1Click")}),
        sub("Lista de incasat",
            {item("Detaliata", "ListadeincasatDet"), item("Rezumat", "rezumat1Click"),
             MenuNode{QStringLiteral("Pe conturi la 01.01.") + FiscalYear,
                      QStringLiteral("ListaInc2Click"),
                      {},
                      QStringLiteral("ListaInc2"),
                      {}},
             item("Gradul de colectare impozite", "GradRec"), item("Plusuri pe conturi", "Plusuripeconturi1Click")}),
        sub("Borderouri Debite / Scadere",
            {item("Lista Scutiri impozit", "ScutiriVeterani1Click"), item("Lista borderouri", "BordDetClick"),
             item("Centralizator", "CentrBordClick"), item("Borderouri cumulate", "Listacompleta1Click")}),
        item("Centralizator compensari", "CentralizatorNC1Click"),
        item("Lista Auto", "ListaAuto1Click"),
        sub("Alte Centralizatoare",
            {item("Terenuri Intrari-Iesiri", "TEMiscClick"), item("Auto peste 12t pentru C.J.", "Autopeste12tCJ1Click"),
             sub("Lista persoane fizice/juridice",
                 {item("Fizice", "Fizice1Click", "Fizice"), item("Juridice", "Fizice1Click", "Juridice")}),
             item("Lista numar persoane", "Listanumarpersoane1Click"),
             item("Situatie analitica conturi pe ROL", "SituatieanaliticaconturipeROL1Click")}),
        sub("Rapoarte Control", {sub("Registru Partizi", {item("Persoane Fizice", "PartiziPFClick", "1"),
                                                          item("Persoane Juridice", "PartiziPFClick", "2"),
                                                          item("Cumulat", "PartiziPFClick", "3")}),
                                 sub("Cladiri neevaluate", {item("Persoane Fizice", "NeevPFClick", "1"),
                                                            item("Persoane Juridice", "NeevPFClick", "2")})}),
        item("XML Z2000 - ANAF", "XMLRizevaZuzANAF1Click"),
        item("Chitante anulate", "Listediverse1Click"),
        sub("Legislatie", {item("Legea 277 / 2015", "Legea27720151Click"),
                           item("Adresa M.F.2021 - Reevaluare cladiri PJ", "Adresa1Click")}),
    };
    return m;
}

} // namespace app
