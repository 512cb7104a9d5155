// What the building dialog holds, apart from its widgets: the use, the
// four pages (natural/legal person, residential/non-residential), the
// acquisition and sale fields; the acceptance checks in their order, and
// the Pag2.dbf row the dialog's values make.
#pragma once
#include "taxes/BuildingTax.h"
#include "register/InputProblem.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace reg {

enum class BuildingPage { PFR, PFN, PJR, PJN };

struct BuildingForm {
    // Classification: TipC1 0 "REZIDENTIALA", 1 "NEREZIDENTIALA", 2 "MIXTA";
    // TipC2 0 "REZIDENTIAL", 1 "NEREZIDENTIAL"; IDManual 0 = "nu exista in lista".
    int tipC1 = 0;
    int tipC2 = 0;
    qint64 idManual = 0;
    QString adresa;
    bool individual = true;

    // Pages PFR (index 0) and PFN (index 1).
    struct NaturalPage {
        int destinatie = 0; // item index
        bool apt8 = false;
        QString zona = QStringLiteral("A");
        int rang = 4; // item index of "0", "I" .. "V"
        long double suprafd = 0;
        int anul = 0;
        int codmat = 0;
        QString cuutil = QStringLiteral("NU");
    } pf[2];
    QDate dataEval2 = QDate(2000, 1, 1);
    long double valoareN2 = 0;
    QString actAgr2 = QStringLiteral("NU");
    bool neeval2 = false;
    int destinatie3 = 0;
    QDate dataEval3 = QDate(2000, 1, 1);
    long double valoareJR3 = 0;
    int destinatie4 = 0;
    QDate dataEval4 = QDate(2000, 1, 1);
    long double valoareN4 = 0;
    QString actAgr4 = QStringLiteral("NU");

    QDate dataDob, dataIn;
    QString obsIn;
    bool sold = false;
    QDate dataVanz, dataOut;
    QString obsOut;

    bool residential() const { return tipC1 == 2 ? tipC2 == 0 : tipC1 == 0; }
    BuildingPage page() const;

    // Reset for a new building of the owner (Prepare): default zone and rank
    // of the administration settings.
    void prepare(bool naturalPerson, const QString &defaultZone, int defaultRank, const QDate &today, int workingYear);
    // Loads a stored row (change).
    void load(const records::BuildingRow &row);
    // The checks of "Memoreaza" in order; texts normalised and the dates of
    // an unsold building reset as the dialog does. Empty when accepted.
    std::optional<InputProblem> check(const QDate &today, int workingYear, const QString &defaultZone, int defaultRank);
    // The row to store (IDGOS and IDCLAD given; IDMANUAL/MIXTA by the use).
    records::BuildingRow toRow(qint64 idgos, qint64 idclad, const QString &defaultZone, int defaultRank) const;
};

// "0", "I" .. "V" and the zone letters as the dialog offers them.
const QStringList &RankItems();
const QStringList &ZoneItems();
// Index of a rank text ("IV" -> 4), -1 when unknown.
int RankIndex(const QString &text);

} // namespace reg
