// The buttons of the buildings page of the register window: the building
// dialog, the questions and messages around the store's writes, the
// calculation sheet.
#pragma once
#include "data/records/Pag2.h"
#include <QString>

class QWidget;

namespace reg {

class BuildingsPage {
public:
    // "Adauga Cladire": the dialog, the row, and the reminder for a
    // building taken in before the working year. Returns the new IDCLAD, 0
    // when cancelled.
    static qint64 AddBuilding(QWidget *parent, qint64 idgos, const QString &personType);
    // "Modifica Cladire"; false when cancelled.
    static bool EditBuilding(QWidget *parent, const records::BuildingRow &row, const QString &personType);
    // "Sterge Cladire" with its question and confirmation.
    static bool DeleteBuilding(const records::BuildingRow &row);
    // "Fisa de calcul"; returns the sheet's path.
    static QString ShowSheet(const records::BuildingRow &row, const QString &personType, const QString &village,
                             const QString &name, const QString &rol);
    // "Cumparare": a building sold since 1 January copied to the buyer;
    // returns its new IDCLAD, 0 when none was taken.
    static qint64 Purchase(QWidget *parent, qint64 buyer);
    // "Vanzare": the sale dialog and the row marked as sold; false when
    // cancelled.
    static bool Sale(QWidget *parent, const records::BuildingRow &row);
};

} // namespace reg
