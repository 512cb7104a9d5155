// The land comparison with the agricultural register's live folder: the
// tax side (Pag1.dbf, Pag4.dbf and the year's purchases and sales in
// Debit.dbf) and the register side (Identificare.dbf with Cap2a.dbf of the
// year) summed per roll, kind and category; the differences listed; and the
// debit and deduction lists made from them.
#pragma once
#include "platform/Currency.h"
#include <QDate>
#include <QString>
#include <QVector>

namespace reg {

struct LandDifference {
    qint64 idgos = -1; // -1: a roll only the register holds
    QString localit, numep, zona, rol;
    QString tip; // "extravilan" / "intravilan"
    QString categ;
    int nrlin = 0;            // category number (0: the yards inside)
    Currency tsup, rsup, dif; // hectares (the yards in square metres)
    int holders = 0;          // taxpayers of the register with this roll
    // A list may write a debit for it: a whole roll above 0 held by
    // exactly one taxpayer.
    bool listable() const;
};

struct LandComparisonSettings {
    QString dataFolder;
    QString registerFolder; // CALERA2020
    int fiscalYear = 2022;
    QString defaultZone; // ComboBox2
};

class LandComparison {
public:
    explicit LandComparison(LandComparisonSettings s);

    // The folder's message ("\rAlegeti de la Adminitrare ..." or "\rCalea
    // Data Reg.Agr. ... nu este corecta! ..."), empty when it can be read.
    QString checkFolder() const;
    // Every (roll, kind, category) whose two sides differ, by roll, kind and
    // category number. Throws db::DbError.
    QVector<LandDifference> differences() const;

    // The categories: kind, number and text, in the order of the list.
    struct Category {
        QString tip;
        int nrlin;
        QString text;
    };
    static const QVector<Category> &categories();

    // Writes one Debit.dbf row per listable difference of the list's sign
    // (debits "BD": DIF < 0, purchases of -DIF; deductions "BS": DIF > 0,
    // sales of DIF) with the list's line in the activity log ("A fost
    // adaugat BD <number> ..."), in one engine transaction, this computer's
    // line after it, and removes exactly those rows from `rows`. Returns how
    // many were written; none written, nothing is logged.
    enum class List { Debits, Deductions };
    int writeList(QVector<LandDifference> &rows, List list, qint64 number, const QDate &today) const;

private:
    LandComparisonSettings m_s;
};

} // namespace reg
