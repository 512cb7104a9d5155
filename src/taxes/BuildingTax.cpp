// Building tax: fixed tables, the four branches and the sheet lines.
#include "taxes/BuildingTax.h"
#include "core/AdminSettings.h"
#include "core/Computation.h"
#include "platform/Dates.h"
#include <cmath>

namespace taxes {

using records::BuildingRow;

namespace {

// Closes the sheet, after either the final tax or the note on a building acquired this year. The
// two cases exclude each other, so it is written at most once.
const QString Stars = QString(67, QLatin1Char('*'));

// Missing dates count as day 0 (30.12.1899).
QDate orZero(const QDate &d) { return d.isValid() ? d : dates::epoch(); }

QString dateText(const QDate &d) { return dates::format(orZero(d)); }

QString f2(long double v) { return sheetNumber(v, 2); }
QString f0(long double v) { return sheetNumber(v, 0); }

// Rows are zones A to D, columns ranks 0 to 5: zone B with rank 2 is ZoneRank[1][2] = 2.30.
const long double ZoneRank[4][6] = {
    {2.60L, 2.50L, 2.40L, 2.30L, 1.10L, 1.05L},
    {2.50L, 2.40L, 2.30L, 2.20L, 1.05L, 1.00L},
    {2.40L, 2.30L, 2.20L, 2.10L, 1.00L, 0.95L},
    {2.30L, 2.20L, 2.10L, 2.00L, 0.95L, 0.90L},
};

// Only the first letter counts, in either case, so " b2" gives 1. An empty zone counts as A, the
// row with the highest coefficients; anything outside A to D gives -1, which callers must check
// before indexing the table.
int zoneIndex(const QString &zone)
{
    const QString z = zone.trimmed().toUpper();
    if (z.isEmpty()) return 0;
    const int i = z.at(0).unicode() - 'A';
    return i >= 0 && i < 4 ? i : -1;
}

} // namespace

// Rounds with the same function as the sheet's final line, so the printed tax and the one taken
// from the result agree.
qint64 BuildingTaxResult::roundedTax() const { return core::RoundHalfAway(tax); }

QString sheetNumber(long double value, int decimals)
{
    long double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // Noise below a millionth of the last digit is removed before rounding.
    const long double scaled = roundl(value * scale * 1000000.0L) / 1000000.0L;
    // Halves go away from zero. With two decimals 1.00499999999999 was first lifted to 100.5
    // hundredths, becomes 101 here and prints as 1.01.
    const long long n = llroundl(scaled);
    // The sign is taken from the rounded number, so -0.004 with two decimals prints 0.00 and not
    // -0.00.
    const bool negative = n < 0;
    // Padding to one digit more than the decimals keeps a digit before the point: 5 hundredths
    // become "005", then "0.05".
    const QString digits = QString::number(negative ? -n : n).rightJustified(decimals + 1, QLatin1Char('0'));
    QString out =
        decimals > 0 ? digits.left(digits.size() - decimals) + QLatin1Char('.') + digits.right(decimals) : digits;
    return negative ? QLatin1Char('-') + out : out;
}

long double BuildingValuePerSqm(int destination, int material, const QString &utilities)
{
    // Only the exact text "DA" counts as having all utilities; an empty or lower-case value takes
    // the lower figure.
    const bool all = utilities == QLatin1String("DA");
    const bool treated = material == 0;
    long double v;
    // Annexes (2) have their own base values. All other destinations start from the main
    // building's values and are reduced below: a loft used as a dwelling (3), with material 0 and
    // all utilities, gives 1000 × 0.75 = 750. A destination outside 1..4 takes the same half as 4.
    if (destination == 2) v = treated ? (all ? 200 : 175) : (all ? 125 : 75);
    else v = treated ? (all ? 1000 : 600) : (all ? 300 : 200);
    if (destination == 3) v *= 0.75L;
    else if (destination != 1 && destination != 2) v *= 0.5L;
    return v;
}

// The same test as in ZoneRankCoefficient, for asking beforehand; the two must change together.
bool ZoneRankKnown(const QString &zone, int rank) { return zoneIndex(zone) >= 0 && rank >= 0 && rank <= 5; }

long double ZoneRankCoefficient(const QString &zone, int rank, bool inBlock, bool *ok)
{
    const int z = zoneIndex(zone);
    const bool known = z >= 0 && rank >= 0 && rank <= 5;
    if (ok) *ok = known;
    // The 0 stands for "not in the table", which `ok` tells apart; the block reduction must not be
    // applied to it, or the result would be negative.
    if (!known) return 0;
    return ZoneRank[z][rank] - (inBlock ? 0.10L : 0.0L);
}

long double BuildingAgeCoefficient(int yearBuilt, int workingYear)
{
    // Year 0 means the year is not known. Without this test the age would be about two thousand
    // years and the building would get the largest reduction.
    if (yearBuilt == 0) return 1;
    const int age = workingYear - yearBuilt;
    // The oldest band is tested first and the limits are inclusive: built in 1974 and taxed for
    // 2024, the age is 50 and the coefficient 0.7. A construction year after the working year
    // gives a negative age and falls through to 1.
    if (age >= 100) return 0.5L;
    if (age >= 50) return 0.7L;
    if (age >= 30) return 0.9L;
    return 1;
}

QString DestinationText(int destination)
{
    switch (destination) {
    case 1: return QStringLiteral("Cladire");
    case 2: return QStringLiteral("Cladire-Anexa");
    case 3: return QStringLiteral("Mansarda loc.");
    case 4: return QStringLiteral("Mansarda neloc.");
    default: return {};
    }
}

QString MaterialText(int material, bool naturalPerson)
{
    // The dash comes before any look at the material, since the companies' branches tax the
    // evaluated value and never use the material.
    if (!naturalPerson) return QStringLiteral("-");
    if (material == 0) return QStringLiteral("beton...");
    if (material == 1) return QStringLiteral("lemn...");
    return {};
}

// Kind and person type choose one of four branches. Each sets the taxable value V and the
// unrounded tax T and writes its own part of the sheet; the tail then overrides T for a building
// acquired this year. A null `sheet` gives the same numbers without text.
BuildingTaxResult ComputeBuildingTax(const QString &personType, const BuildingRow &row, const BuildingTaxRates &rates,
                                     QStringList *sheet, const BuildingSheetTexts &texts)
{
    auto line = [&](const QString &text) {
        if (sheet) sheet->append(text);
    };
    if (sheet) {
        line(QStringLiteral("FISA DE CALCUL CLADIRE"));
        line(QStringLiteral("***********************"));
        line(QStringLiteral(" "));
        line(texts.village);
        line(texts.heading);
        line(QStringLiteral(" "));
    }

    BuildingTaxResult result;
    const int wy = rates.workingYear;
    const QDate yearStart(wy, 1, 1);
    // An empty kind is taxed as residential. Only the first letter is compared, and it must be a
    // capital.
    const QString kind = row.tipc.isEmpty() ? QStringLiteral("R") : row.tipc;
    const QChar k = kind.at(0);
    // Every person type other than the exact text "FIZICA" goes to the companies' branches.
    const bool natural = personType == QLatin1String("FIZICA");
    const bool inBlock = row.apt8 == QLatin1String("DA");
    const bool agricultural = row.actagr == QLatin1String("DA");
    const bool bought = orZero(row.datain).year() == wy;
    // A missing entry date becomes 1899 and so counts as acquired before the working year: taxed
    // in full, with the final line. A date after the working year sets neither this flag nor
    // `bought`.
    const bool finalLine = orZero(row.datain).year() < wy;
    long double R = rates.inflation;
    long double V = 0, T = 0;

    // The area method of the natural persons' branches.
    long double vps = 0, z = 0, age = 1;
    // Fills vps, z, age and V, which areaLine and the sheet texts read afterwards, so it must run
    // before them. For an unknown zone or rank it records the issue, sets V to 0 and returns
    // false; the caller must then make the tax 0.
    auto areaMethod = [&](long double infl) -> bool {
        vps = BuildingValuePerSqm(row.destinatie, row.codmat, row.cuutil);
        bool ok = true;
        z = ZoneRankCoefficient(row.zona, row.rang, inBlock, &ok);
        age = BuildingAgeCoefficient(row.anul, wy);
        if (!ok) {
            result.issue = BuildingTaxIssue::ZoneRankOutside;
            V = 0;
            return false;
        }
        // 100 mp × 1000 × 2.50 × 0.9 with 2 % inflation gives 225000 × 1.02 = 229500.
        V = vps * row.suprafd * z * age * (1 + infl / 100);
        return true;
    };
    // Prints R itself and not the argument areaMethod was given, so the two agree only as long as
    // the branches pass R to it.
    auto areaLine = [&]() {
        return QStringLiteral(" = ") + f2(row.suprafd) + " X " + f0(vps) + " X " + f2(1 + R / 100) + " X " + f2(z)
               + " X " + f2(age) + " = " + f2(V) + " lei";
    };
    auto finalTax = [&](long double t) {
        if (!finalLine) return;
        line(QStringLiteral("IMPOZIT FINAL (stabilit prin rotunjire) = ") + QString::number(core::RoundHalfAway(t))
             + " lei");
        line(Stars);
    };

    if (k == QLatin1Char('R') && natural) {
        // R must be settled before areaMethod runs. Setting it to 0 also drops the inflation lines
        // from the sheet, which are written only for R > 0.
        if (!rates.inflationResidentialPF) R = 0;
        const bool ok = areaMethod(R);
        // The rate is held as a percent: 0.1 on a value of 225000 gives 225 lei.
        T = ok ? rates.cotaCRPF * V / 100 : 0;
        line(QStringLiteral("Tip persoana           : FIZICA"));
        line(QStringLiteral("Tip cladire            : REZIDENTIALA"));
        if (R > 0) line(QStringLiteral("Rata inflatiei         : ") + f2(R) + " %");
        line(QStringLiteral("Suprafata              : ") + f2(row.suprafd) + " mp");
        line(QStringLiteral("Destinatia cladirii    : ") + texts.destination);
        line(QStringLiteral("Cod material           : ") + texts.material);
        line(QStringLiteral("Cu toate utilitatile   : ") + row.cuutil);
        line(QStringLiteral("Situata in Zona        : ") + row.zona);
        line(QStringLiteral("                Rangul    : ") + QString::number(row.rang));
        line(QStringLiteral("Anul terminarii constructiei : ") + QString::number(row.anul)
             + (row.anul == 0 ? QStringLiteral(" ????") : QString()));
        line(QStringLiteral(" "));
        line(QStringLiteral("Coeficient cf.Art.457 alin(2)    = ") + f0(vps));
        if (R > 0)
            line(QStringLiteral("  corectat cu Rata inflatiei per.2017-") + QString::number(wy - 2) + " = "
                 + f2(vps * (1 + R / 100)));
        if (!inBlock) {
            line(QStringLiteral("Coeficient cf.Art.457 alin(6)    = ") + f2(z));
        } else {
            // z already holds the reduced coefficient, so 0.10 is added back to show the table's
            // value first: 2.60, then 2.50.
            line(QStringLiteral("Coeficient cf.Art.457 alin(6)    = ") + f2(z + 0.10L));
            line(QStringLiteral(
                     "Fiind bloc cu peste 3 niveluri si 8 apt., coeficientul scade cu 0.10 cf. Art.457 art.(7) = ")
                 + f2(z));
        }
        line(QStringLiteral("Coeficient reducere dupa vechime Art.457 alin.(8)"));
        line(QStringLiteral("   - vechime : ") + QString::number(wy - row.anul) + " ani");
        line(QStringLiteral("   - coeficient de reducere = ") + f0((1 - age) * 100) + "%");
        line(QStringLiteral(" "));
        line(QStringLiteral(" "));
        line(
            QStringLiteral("Calculul valorii impozabile : Suprafata X CoefArt457alin2 X (1+RataInflatiei/100) * "
                           "CoefArt457alin6 X (1-CoefVechime/100) ="));
        line(areaLine());
        line(QStringLiteral(" "));
        line(QStringLiteral("Cota stabilita prin H.C.L.       = ") + f2(rates.cotaCRPF) + " %");
        line(QStringLiteral("IMPOZIT CALCULAT : ValoareImpozabila X CotaHCL = ") + f2(V) + " X " + f2(rates.cotaCRPF)
             + " / 100 = " + f2(T) + " lei");
        line(QStringLiteral(" "));
        finalTax(T);
    } else if (k == QLatin1Char('R')) {
        if (!rates.inflationPJ) R = 0;
        long double P = rates.cotaCRPJ / 100;
        const QDate E = orZero(row.dataeval).addMonths(12 * rates.evalYears);
        // An evaluation that runs out on 1 January itself still holds. With 5 years and working
        // year 2024, one dated 01.01.2019 is valid and one dated 31.12.2018 has expired. A missing
        // date is counted from 1899, so with a period of ordinary length it has expired too.
        const bool expired = yearStart > E;
        // Only the rate changes here; the tax still rests on the evaluated value, unlike the
        // natural persons' non-residential branch. The sheet shows the council's rate first and
        // the rate applied in the calculation line.
        if (expired) P = 0.05L;
        V = row.valoarejr * (1 + R / 100);
        T = V * P;
        line(QStringLiteral("Tip persoana           : JURIDICA"));
        line(QStringLiteral("Tip cladire            : REZIDENTIALA"));
        line(QStringLiteral("Valoare evaluata   = ") + f2(row.valoarejr) + " lei");
        if (R > 0) line(QStringLiteral("Rata inflatiei         : ") + f2(R) + " %");
        line(QStringLiteral("Valoare evaluata corectata cu Rata inflatiei  = ") + f2(V) + " lei");
        line(QStringLiteral("Cota stabilita prin H.C.L. = ") + f2(rates.cotaCRPJ) + " %");
        line(QStringLiteral("Data evaluarii           = ") + dateText(row.dataeval));
        line(QStringLiteral("Data expirarii evaluarii = ") + dates::format(E));
        if (expired) line(QStringLiteral(" - Evaluare expirata! Cota devine 5%  cf. Art.460 Alin.(8)"));
        line(QStringLiteral(" "));
        line(QStringLiteral("Calculul impozitului : ValoareEvaluata X Cota ="));
        line(QStringLiteral(" = ") + f2(V) + " X " + f2(P * 100) + " / 100 = " + f2(T) + " lei");
        line(QStringLiteral(" "));
        finalTax(T);
    } else if (k == QLatin1Char('N') && natural) {
        if (!rates.inflationNonResidentialPF) R = 0;
        long double P = rates.cotaCNPF / 100;
        // Always five years for natural persons; rates.evalYears governs only the companies'
        // branches.
        const QDate E = orZero(row.dataeval).addMonths(60);
        const bool expired = yearStart > E;
        V = row.valoaren * (1 + R / 100);
        bool ok = true;
        if (expired) {
            P = 0.02L;
            // Replaces the V just taken from the evaluation with the area value, so zone and rank
            // matter in this branch only once the evaluation has expired. Expiry is tested first,
            // so an agricultural building with an expired evaluation pays 2 %, not 0.4 %.
            ok = areaMethod(R);
        } else if (agricultural) {
            P = 0.004L;
        }
        T = ok ? V * P : 0;
        line(QStringLiteral("Tip persoana           : FIZICA"));
        line(QStringLiteral("Tip cladire            : NEREZIDENTIALA"));
        line(QStringLiteral("Rata inflatiei     = ") + f2(R) + " %");
        line(QStringLiteral("Valoare evaluata   = ") + f2(row.valoaren) + " lei");
        // Worked out again from the evaluated value, because after expiry V holds the area value.
        line(QStringLiteral(" corectie cu Rata inflatiei = ") + f2(row.valoaren * (1 + R / 100)) + " lei");
        line(QStringLiteral("Cota stabilita prin H.C.L. = ") + f2(rates.cotaCNPF) + " %");
        if (expired) {
            line(QStringLiteral("Cladire neevaluata in ultimii 5 ani."));
            line(QStringLiteral("  - Cota devine cf.Art.458 alin(4) = 2%"));
            line(QStringLiteral("    si Valoarea impozabila se calculeaza cf.Art.457 :"));
            if (inBlock)
                line(QStringLiteral(
                    "(este bloc cu peste 3 niveluri si 8 apt.: cf.Art.457(7), CoefArt457alin6 scade cu 0.10)"));
            line(
                QStringLiteral("Suprafata X CoefArt457alin2 X (1+RataInflatiei/100) X CoefArt457alin6 X "
                               "(1-CoefVechime/100) ="));
            line(areaLine());
        } else {
            line(QStringLiteral("Data evaluarii           = ") + dateText(row.dataeval));
            line(QStringLiteral("Data expirarii evaluarii = ") + dates::format(E));
            if (agricultural) {
                line(QStringLiteral("Se desfasoara activitati agricole :"));
                line(QStringLiteral("  - Cota devine cf.Art.458 alin(3) = 0.4%"));
            }
        }
        line(QStringLiteral(" "));
        line(QStringLiteral("Calculul impozitului : ValoareImpozabila X Cota% ="));
        line(QStringLiteral(" = ") + f2(V) + " X " + f2(P * 100) + " / 100 = " + f2(T) + " lei");
        line(QStringLiteral(" "));
        finalTax(T);
    } else if (k == QLatin1Char('N')) {
        if (!rates.inflationPJ) R = 0;
        long double P = rates.cotaCNPJ / 100;
        const QDate E = orZero(row.dataeval).addMonths(12 * rates.evalYears);
        const bool expired = yearStart > E;
        const long double M = rates.majHCL;
        V = row.valoaren * (1 + R / 100);
        // Expiry outranks agricultural use, and the texts below test the two in the same order.
        if (expired) P = 0.05L;
        else if (agricultural) P = 0.004L;
        // Kept apart from T because the sheet shows the tax before the increase and then the
        // increase: T0 = 1300 with M = 10 gives T = 1430.
        const long double T0 = V * P;
        T = T0 * (1 + M / 100);
        if (M > 0) line(QStringLiteral("Majorare conf.H.C.L.   : ") + f2(M) + " %");
        line(QStringLiteral("Tip persoana           : JURIDICA"));
        line(QStringLiteral("Tip cladire            : NEREZIDENTIALA"));
        line(QStringLiteral("Rata inflatiei         : ") + f2(R) + " %");
        line(QStringLiteral("Valoare evaluata   = ") + f2(row.valoaren) + " lei");
        line(QStringLiteral(" corectata cu Rata inflatiei  = ") + f2(V) + " lei");
        line(QStringLiteral("Cota stabilita prin H.C.L. = ") + f2(rates.cotaCNPJ) + " %");
        line(QStringLiteral("Data evaluarii           = ") + dateText(row.dataeval));
        line(QStringLiteral("Data expirarii evaluarii = ") + dates::format(E));
        if (expired) {
            // The text comes from evalYearsText while the expiry date is computed from evalYears,
            // so the two must be set to the same period.
            line(QStringLiteral("Cladire neevaluata in ultimii ") + rates.evalYearsText + " ani.");
            line(QStringLiteral("  - Cota devine cf.Art.460 alin(8) = 5%"));
        } else if (agricultural) {
            line(QStringLiteral("Se desfasoara activitati agricole :"));
            line(QStringLiteral("  - Cota devine cf.Art.460 alin(3) = 0.4%"));
        }
        line(QStringLiteral(" "));
        line(QStringLiteral("Calculul impozitului : ValoareImpozabila X Cota% ="));
        line(QStringLiteral(" = ") + f2(V) + " X " + f2(P * 100) + " / 100 = " + f2(T0) + " lei");
        line(QStringLiteral(" "));
        // Governs only the printed lines; T already contains the increase whether or not they are
        // written.
        if (finalLine && M > 0) {
            line(QStringLiteral("Se aplica Majorare cf.H.C.L. ") + f2(M) + " %");
            line(QStringLiteral("IMPOZIT : Impozit Calculat X ") + core::floatText(1 + M / 100) + " = " + f2(T));
        }
        finalTax(T);
    } else {
        // A use the register never stores (older data: "M" mixed): taxed 0.
        result.issue = BuildingTaxIssue::UnknownKind;
    }

    // Must come after the branches, because it overrides their tax. The calculation stays on the
    // sheet and V stays in the result, so a building acquired this year has a taxable value with a
    // tax of 0.
    if (bought) {
        T = 0;
        line(QStringLiteral(" "));
        line(QStringLiteral("CONSTRUCTIA ESTE DOBANDITA IN ANUL CURENT."));
        line(QStringLiteral("Valoare Impozit = 0"));
        line(Stars);
    }
    // Stored unrounded; whole lei come from roundedTax(). The taxable value, by contrast, is
    // rounded to two decimals here.
    result.tax = T;
    result.taxableValue = roundl(V * 100) / 100;
    return result;
}

// For callers that hold loose values instead of a record: packs them into a row and runs the
// calculation above without a sheet. The tax comes back unrounded through `Tax`, the taxable value
// as the return value.
long double ComputeBuildingTax(long double &Tax, const QString &PersonType, const QString &Kind,
                               const QString &Utilities, const QString &Zone, const QString &Agricultural,
                               long double Area, long double CompanyResidentialValue, long double NonResidentialValue,
                               int Destination, int Material, int Rank, int YearBuilt, const QDate &EvaluationDate,
                               const QDate &EntryDate, bool InBlockOfFlats, const BuildingTaxRates &rates)
{
    BuildingRow row;
    row.tipc = Kind;
    row.cuutil = Utilities;
    row.zona = Zone;
    row.actagr = Agricultural;
    row.suprafd = Area;
    row.valoarejr = CompanyResidentialValue;
    row.valoaren = NonResidentialValue;
    row.destinatie = Destination;
    row.codmat = Material;
    row.rang = Rank;
    row.anul = YearBuilt;
    row.dataeval = EvaluationDate;
    row.datain = EntryDate;
    // The row keeps this flag as text, and the calculation recognises only "DA".
    row.apt8 = InBlockOfFlats ? QStringLiteral("DA") : QStringLiteral("NU");
    // The issue in the result is not handed on. An unknown kind, or an unknown zone or rank where
    // the area method is used, reaches the caller only as a value and tax of 0.
    const BuildingTaxResult r = ComputeBuildingTax(PersonType, row, rates);
    Tax = r.tax;
    return r.taxableValue;
}

} // namespace taxes
