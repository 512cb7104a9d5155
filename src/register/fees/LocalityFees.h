// LocalityFees: the two operations of the register window on every
// taxpayer of a locality: a fixed quantity of an other fee on the
// declarations (Pag7.dbf), and a manual fee line for every taxpayer that
// passes the chosen filters (age and sex from the personal code, buildings,
// members), written in one engine transaction so that a failure leaves none.
#pragma once
#include "platform/Currency.h"
#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

namespace reg {

// One taxpayer of the locality with its buildings still counted.
struct FeeCandidate {
    qint64 idgos = 0;
    QString rol, cnp, tip;
    qint64 nrpers = 0;
    qint64 nrc = 0;   // buildings not sold before 1 January
    Currency suprafd; // their built area
    bool operator==(const FeeCandidate &) const = default;
};

struct FeeFilters {
    bool withBuildings = false; // CuCase
    bool perArea = false;       // PeMp (only with CuCase)
    bool perMember = false;     // CuMembri
    bool noMembers = false;     // FaraMembri
    bool byAge = false;         // CuVarsta
    QDate bornFrom, bornTo;
    bool bySex = false; // CuSex
    bool female = false;
};

// The progress window's hooks of a fee run: a phase with its caption and
// maximum, a step every 100th row, and the end.
struct FeeProgress {
    std::function<void(const QString &caption, int maximum)> start;
    std::function<void()> step;
    std::function<void()> hide;
};

class LocalityFees {
public:
    // The taxpayers of the locality, with the count and area of their
    // buildings not sold before 1 January of the working year; a taxpayer
    // whose every building was sold before then is not listed.
    static QVector<FeeCandidate> candidates(const QString &locality);
    // The filters in their order.
    static QVector<FeeCandidate> filtered(QVector<FeeCandidate> rows, const FeeFilters &f,
                                          const FeeProgress &progress = {});
    // The fee lines for the rows, in one transaction; returns how many.
    static int addFee(const QString &locality, const QString &fee, Currency value, const QDate &date,
                      const FeeFilters &f, const FeeProgress &progress = {});
    // LIN<k> of Pag7.dbf set to q for every taxpayer of the locality
    // (k = 1 "Concesionari" .. 6 "Vehicule lente").
    static void setFixedQuantity(const QString &locality, int k, qint64 q);
    static const QStringList &OtherFees();
};

} // namespace reg
