// The buildings of a taxpayer in Pag2.dbf: the list with its calculated
// columns, adding (id from the counter IDCLAD), changing and deleting rows,
// and the operations of the buildings page with their messages.
#pragma once
#include "register/BuildingForm.h"
#include "taxes/BuildingTax.h"
#include <QVector>

class QWidget;

namespace reg {

// One row of the buildings list with its calculated columns.
struct BuildingListRow {
    taxes::BuildingRow row;
    QString destinaties, codmats, anuls, dataevals, dataouts;
    long double valimpoz = 0;
    qint64 impozit = 0;
};

class BuildingStore {
public:
    // The taxpayer's rows ordered by IDMANUAL.
    static QVector<taxes::BuildingRow> rows(qint64 idgos);
    static QVector<BuildingListRow> list(qint64 idgos, const QString &personType, const taxes::BuildingTaxRates &rates);
    // Distinct IDMANUAL of the owner's mixed-use parts, ascending.
    static QVector<qint64> mixedIds(qint64 idgos);
    // Inserts the row with a new IDCLAD; returns it.
    static qint64 add(const BuildingForm &form, qint64 idgos, const QString &defaultZone, int defaultRank);
    // Rewrites a row (a company's page leaves APT8 as it is).
    static void update(qint64 idclad, qint64 idgos, const BuildingForm &form, const QString &defaultZone,
                       int defaultRank);
    static void remove(qint64 idclad);
};

// The buttons of the buildings page, for the register window.
class BuildingsPage {
public:
    // "Adauga Cladire": the dialog, the row, and the reminder for a
    // building taken in before the working year. Returns the new IDCLAD, 0
    // when cancelled.
    static qint64 AddBuilding(QWidget *parent, qint64 idgos, const QString &personType);
    // "Modifica Cladire"; false when cancelled.
    static bool EditBuilding(QWidget *parent, const taxes::BuildingRow &row, const QString &personType);
    // "Sterge Cladire" with its question and confirmation.
    static bool DeleteBuilding(const taxes::BuildingRow &row);
    // "Fisa de calcul"; returns the sheet's path.
    static QString ShowSheet(const taxes::BuildingRow &row, const QString &personType, const QString &village,
                             const QString &name, const QString &rol);
    // "Cumparare" and "Vanzare" come later: the "not yet available" message.
    static void Purchase();
    static void Sale();
    static QString notYetAvailableText();
};

} // namespace reg
