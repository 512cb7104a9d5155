// The building dialog's values and checks.
#include "register/buildings/BuildingForm.h"

namespace reg {

namespace {

// Holds the dialog's values between a stored row and the row to store. The order is prepare for a
// new form, load over it for an existing building, check on acceptance, then toRow. The use and
// the kind of owner select one of four pages, and check and toRow look only at that page's fields.
// check also changes the form, and toRow copies what it left without testing it again.
QString normalized(const QString &s) { return s.simplified(); }

} // namespace

const QStringList &RankItems()
{
    static const QStringList r = {"0", "I", "II", "III", "IV", "V"};
    return r;
}

const QStringList &ZoneItems()
{
    static const QStringList z = {"A", "B", "C", "D"};
    return z;
}

// The match is exact: "iv" gives -1, which check later refuses as a rank.
int RankIndex(const QString &text) { return int(RankItems().indexOf(text)); }

BuildingPage BuildingForm::page() const
{
    if (individual) return residential() ? BuildingPage::PFR : BuildingPage::PFN;
    return residential() ? BuildingPage::PJR : BuildingPage::PJN;
}

void BuildingForm::prepare(bool naturalPerson, const QString &defaultZone, int defaultRank, const QDate &today,
                           int workingYear)
{
    *this = BuildingForm();
    individual = naturalPerson;
    // Both pages get the defaults, because a change of use switches between them.
    for (NaturalPage &p : pf) {
        p.zona = defaultZone;
        p.rang = defaultRank;
    }
    dataDob = QDate(workingYear, 1, 1);
    dataIn = today;
    dataVanz = today;
    dataOut = today;
}

// Fills the fields of all four pages from the one row, so that each has values if the use is
// changed. The kind of owner is not in what is read here: `individual` keeps what prepare set, as
// do the sale dates of an unsold building.
void BuildingForm::load(const records::BuildingRow &r)
{
    adresa = r.adresa;
    const int use = r.tipc == QLatin1String("R") ? 0 : 1;
    if (r.mixta == QLatin1String("X")) {
        tipC1 = 2;
        tipC2 = use;
        idManual = r.idmanual;
    } else {
        tipC1 = use;
    }
    actAgr2 = actAgr4 = r.actagr == QLatin1String("DA") ? QStringLiteral("DA") : QStringLiteral("NU");
    dataEval2 = dataEval3 = dataEval4 = r.dataeval;
    // The 1 January 2000 that check sets for a building without evaluation comes back here as
    // neeval2.
    neeval2 = !r.dataeval.isValid() || r.dataeval <= QDate(2000, 1, 2);
    valoareN2 = valoareN4 = r.valoaren;
    // Stored destinations count from 1 and list items from 0: a stored 3 is item 2, and toRow adds
    // the 1 again.
    destinatie3 = destinatie4 = r.destinatie - 1;
    for (NaturalPage &p : pf) {
        p.destinatie = r.destinatie - 1;
        p.apt8 = r.apt8 == QLatin1String("DA");
        p.zona = r.zona;
        p.rang = r.rang;
        p.suprafd = r.suprafd;
        p.anul = r.anul;
        p.codmat = r.codmat;
        p.cuutil = r.cuutil == QLatin1String("DA") ? QStringLiteral("DA") : QStringLiteral("NU");
    }
    valoareJR3 = r.valoarejr;
    dataDob = r.datadob;
    dataIn = r.datain;
    obsIn = r.obsin;
    // check gives an unsold building the date 1 January 1900, which falls below this limit and so
    // loads as not sold.
    sold = r.datavanz.isValid() && r.datavanz > QDate(1900, 4, 9);
    if (sold) {
        dataVanz = r.datavanz;
        dataOut = r.dataout;
        obsOut = r.obsout;
    }
}

// Stops at the first problem and names the control it belongs to. Changes made before that point,
// such as the tidied address, stay in the form even when it is refused.
std::optional<InputProblem> BuildingForm::check(const QDate &today, int workingYear, const QString &defaultZone,
                                                int defaultRank)
{
    adresa = normalized(adresa);
    auto problem = [](const char *control, const char *text) {
        return std::optional<InputProblem>(InputProblem{QString::fromLatin1(control), QString::fromLatin1(text)});
    };
    const BuildingPage p = page();
    if (p == BuildingPage::PFR || p == BuildingPage::PFN) {
        const int k = p == BuildingPage::PFR ? 0 : 1;
        // Control names end in the page number: the area is "SuprafD1" on PFR and "SuprafD2" on
        // PFN.
        const QString n = QString::number(k + 1);
        const NaturalPage &f = pf[k];
        if (f.suprafd < 1) return InputProblem{"SuprafD" + n, QStringLiteral("Suprafata incorecta!")};
        if (f.anul > workingYear || f.anul < 1200)
            return InputProblem{"Anul" + n, QStringLiteral("Anul este incorect!")};
        // The tax tables have coefficients only for zones A-D and ranks 0-V.
        if (!ZoneItems().contains(f.zona))
            return InputProblem{"Zona" + n, QStringLiteral("Zona trebuie sa fie una din A, B, C, D!")};
        if (f.rang < 0 || f.rang > 5)
            return InputProblem{"Rang" + n, QStringLiteral("Rangul trebuie sa fie unul din 0, I, II, III, IV, V!")};
        if (p == BuildingPage::PFN) {
            // Without an evaluation, date and value get fixed contents in place of the checks, so
            // old input is not stored.
            if (neeval2) {
                dataEval2 = QDate(2000, 1, 1);
                valoareN2 = 0;
            } else {
                if (dataEval2 > today || dataEval2 < QDate(2000, 1, 1))
                    return problem("DataEval2", "Data evaluarii este incorecta!");
                if (valoareN2 < 1) return problem("ValoareN2", "Valoare incorecta!");
            }
        }
    } else {
        // The pages of legal persons have no zone or rank of their own; toRow stores these
        // defaults, so they must be valid too.
        if (!ZoneItems().contains(defaultZone) || defaultRank < 0 || defaultRank > 5)
            return problem("TipC1", "Zona si rangul implicit din Administrare nu sunt alese!");
        if (p == BuildingPage::PJR) {
            if (dataEval3 > today) return problem("DataEval3", "Data evaluarii este incorecta!");
            if (valoareJR3 < 1) return problem("ValoareJR3", "Valoare incorecta!");
        } else {
            if (dataEval4 > today) return problem("DataEval4", "Data evaluarii este incorecta!");
            if (valoareN4 < 1) return problem("ValoareN4", "Valoare incorecta!");
        }
    }
    if (dataIn > today) return problem("DataIn", "Valoare incorecta!");
    // Together with the line above: acquired no later than entered, entered no later than today.
    if (dataDob > dataIn) return problem("DataDob", "Data incorecta!");
    if (sold) {
        if (dataVanz > today) return problem("DataVanz", "Data incorecta!");
        if (dataOut < dataVanz) return problem("DataOut", "Data incorecta!");
        // With working year 2024, a sale on 15 November 2023 with exit on 10 January 2024 passes,
        // while an exit on 20 December 2023 is refused.
        if (dataOut < QDate(workingYear, 1, 1)) return problem("DataOut", "Data incorecta!");
    } else {
        // This date is how a stored row says "not sold"; load recognises it.
        dataVanz = dataOut = QDate(1900, 1, 1);
        obsOut.clear();
    }
    obsIn = normalized(obsIn);
    obsOut = normalized(obsOut);
    return std::nullopt;
}

records::BuildingRow BuildingForm::toRow(qint64 idgos, qint64 idclad, const QString &defaultZone, int defaultRank) const
{
    records::BuildingRow r;
    r.idgos = idgos;
    r.idclad = idclad;
    r.adresa = adresa;
    if (tipC1 == 2) {
        r.mixta = QStringLiteral("X");
        // A mixed building with no counterpart chosen takes its own id: idclad 57 with idManual 0
        // stores 57, with idManual 41 it stores 41.
        r.idmanual = idManual > 0 ? idManual : idclad;
    } else {
        r.idmanual = idclad;
    }
    r.tipc = residential() ? QStringLiteral("R") : QStringLiteral("N");
    const BuildingPage p = page();
    if (p == BuildingPage::PFR || p == BuildingPage::PFN) {
        const NaturalPage &f = pf[p == BuildingPage::PFR ? 0 : 1];
        // PFR has no fields for evaluation or agricultural activity, so fixed values are stored
        // whatever the other page holds.
        r.actagr = p == BuildingPage::PFR ? QStringLiteral("NU") : actAgr2;
        r.dataeval = p == BuildingPage::PFR ? QDate(2000, 1, 1) : dataEval2;
        r.valoaren = p == BuildingPage::PFR ? 0 : valoareN2;
        r.destinatie = f.destinatie + 1;
        r.apt8 = f.apt8 ? QStringLiteral("DA") : QStringLiteral("NU");
        r.zona = f.zona;
        r.rang = f.rang;
        r.suprafd = f.suprafd;
        r.anul = f.anul;
        r.codmat = f.codmat;
        r.cuutil = f.cuutil;
        r.valoarejr = 0;
    } else {
        const bool res = p == BuildingPage::PJR;
        r.actagr = res ? QStringLiteral("NU") : actAgr4;
        r.dataeval = res ? dataEval3 : dataEval4;
        r.valoaren = res ? 0 : valoareN4;
        r.destinatie = (res ? destinatie3 : destinatie4) + 1;
        r.apt8 = QStringLiteral("NU");
        // From here on, fields that the legal person's pages lack get the defaults or fixed
        // fillers.
        r.zona = defaultZone;
        r.rang = defaultRank;
        r.suprafd = 0;
        r.anul = 1500;
        r.codmat = 0;
        r.cuutil = QStringLiteral("NU");
        r.valoarejr = res ? valoareJR3 : 0;
    }
    r.datadob = dataDob;
    r.datain = dataIn;
    r.obsin = obsIn;
    // Copied even when `sold` is false; it is the reset in check that makes them mean "not sold".
    r.datavanz = dataVanz;
    r.dataout = dataOut;
    r.obsout = obsOut;
    return r;
}

} // namespace reg
