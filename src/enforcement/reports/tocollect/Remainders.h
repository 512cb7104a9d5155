// The list of arrears or credits at 1 January ("Lista cu Ramasite" /
// "Lista cu Plusuri" / "Lista Ramasite - Adresa"): one row per taxpayer,
// one column per receivable group (the four main taxes with their
// increases, further groups inserted before the template column "#"),
// optionally sorted by address with a subtotal per address.
#pragma once
#include "enforcement/RolConditions.h"
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

struct RemaindersOptions {
    bool arrears = true;          // false: credits
    bool onlyWithAmounts = false; // leave out taxpayers without arrears (credit)
    bool addressTotals = false;   // sorted by address with "Total pe adresa"
    bool byVillage = false;       // taxpayers read by village first
    int personType = 0;           // 0 any, 1 "FIZICA", 2 "JURIDICA"
};

// The rows of the list, built in memory in the order the taxpayers are read
// and written into the sheet at once.
class RemaindersSheet {
public:
    // The four main taxes and their first column (increases in the next).
    static const QStringList MainGroups;
    static constexpr int FirstGroupCol = 6;

    struct Row {
        QString rol, name, tipF, address, cnp;
        QMap<QString, qint64> sold, major; // by group
        qint64 sum = 0;                    // of every amount shown
    };

    explicit RemaindersSheet(bool arrears) : m_arrears(arrears) {}
    // A group line of a taxpayer: a new row unless the last row has the same
    // roll number and name. Arrears: a credit counts 0; credits: an amount
    // owed counts 0, a credit its absolute value, no increases.
    void add(const Row &taxpayer, const QString &group, qint64 amount, qint64 increases);
    // The amount and increases a line shows.
    static void shown(bool arrears, qint64 &amount, qint64 &increases);

    const QList<Row> &rows() const { return m_rows; }
    // Groups beyond the four main taxes, in their first appearance.
    const QStringList &extraGroups() const { return m_extra; }
    // Sorted by address, byte by byte in the stored code page; the rows of
    // one address in the order of the sheet (the reverse of reading).
    void sortByAddress();

private:
    bool m_arrears;
    QList<Row> m_rows;
    QStringList m_extra;
};

// The list over the taxpayers of the choice's village and interval; no
// taxpayer there is told and no workbook opens. False when it stopped on an
// error (shown).
bool ReportRemainders(TFInstiintari &worker, const RolChoice &choice, const RemaindersOptions &options);

} // namespace enforcement::reports
