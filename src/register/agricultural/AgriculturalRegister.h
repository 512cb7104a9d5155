// The agricultural register's tables as this program reads them, from an
// unpacked backup or from that program's live folder: households with their
// volume's locality and kind, land of a year by register column, building
// lines of a year; and the conversions the import makes of them.
#pragma once
#include "platform/Currency.h"
#include <QHash>
#include <QString>
#include <QVector>
#include <array>

namespace reg::ra {

struct Household {
    qint64 idid = 0;
    QString rol, localit;
    int tipra = 0;
    QString nume, cnp, strada, nr; // by the volume kind
};

struct LandYear {
    qint64 idid = 0;
    std::array<double, 16> extra{}, intra{}; // EXTRA1..16, INTRA1..16
};

struct BuildingLine {
    qint64 idid = 0;
    int rand = 0;
    double supraf = 0;
    QString tip;
    int anult = 0;
};

// The register's table in a folder, whatever the case of its name.
QString table(const QString &folder, const QString &name);

// Identificare.dbf joined to Volume.dbf on IDVOL, in file order.
QVector<Household> households(const QString &folder);
// Cap2A.dbf rows of the year.
QVector<LandYear> land(const QString &folder, int year);
// CAP11.dbf lines with the columns of the year (n = year − 2019), by IDID
// and RAND.
QVector<BuildingLine> buildings(const QString &folder, int year);

// A register area in square metres as hectares: rounded to a whole square
// metre (halves to even), then divided by 10 000 (exact in Currency's
// ten-thousandths).
Currency hectares(double squareMetres);
// A yard area kept in square metres, to four decimals.
Currency squareMetres(double value);

// Pag1.dbf's land columns of one zone, L1..L11 (outside the built-up area):
//   L1 = E1 + E9, L2 = E2 + E3, L3 = E5, L4 = E4 − E5 − E6, L5 = E8,
//   L6 = E7 − E8, L7 = E11, L8 = E14, L9 = E15, L10 = 0, L11 = E16.
std::array<Currency, 11> outsideColumns(const LandYear &l);
// Pag4.dbf's columns of one zone: [0] the yard CC = I14 (m²), then
//   AL1 = I1 + I9, AL2 = I2, AL3 = I3, AL4 = I5, AL5 = I8, AL6 = I15,
//   AL7 = I12, AL8 = I16.
std::array<Currency, 9> insideColumns(const LandYear &l);

// The building columns a kind code gives (padded with blanks to six):
// DESTINATIE 1 when its first character sorts before "C", else 2; CODMAT 0
// when it begins with "A" or "C", else 1; CUUTIL "DA" when its third
// character is "1".
struct BuildingKind {
    int destinatie = 2;
    int codmat = 1;
    QString cuutil;
};
BuildingKind buildingKind(const QString &code);

} // namespace reg::ra
