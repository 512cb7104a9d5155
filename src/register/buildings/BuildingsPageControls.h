// The buildings page of the register window at work: the buildings of the
// taxpayer on the list read into the grid, the buttons enabled by the
// current building, and each button run through BuildingsPage, the grid
// read again on the building it changed. A failed table operation ends in
// the error box.
#pragma once
#include "register/buildings/BuildingStore.h"
#include <QVector>

class QPushButton;
class QWidget;
namespace widgets {
class TExtDBGrid;
}

namespace reg {

class BuildingListModel;
class RegisterList;

class BuildingsPageControls {
public:
    struct Widgets {
        widgets::TExtDBGrid *grid = nullptr;
        QPushButton *edit = nullptr, *remove = nullptr, *sheet = nullptr, *sell = nullptr;
    };
    // The grid shows the model; window is the dialogs' parent.
    BuildingsPageControls(QWidget *window, const Widgets &widgets, const RegisterList &taxpayers);

    const QVector<BuildingListRow> &rows() const;
    // The current taxpayer's buildings read again, on the building
    // selectIdclad (else the first; last: the last one).
    void reload(qint64 selectIdclad, bool last = false);
    void clear();
    // The building of the grid's current line; nullptr when none.
    const BuildingListRow *current() const;
    // Change, delete and sheet need a building; sale one still in the register.
    void updateButtons();

    // "Adauga Cladire", "Modifica Cladire", "Sterge Cladire", "Fisa de calcul".
    void add();
    void edit();
    void remove();
    void showSheet();
    // "Vanzare" of the current building, "Cumparare" of one another taxpayer sold.
    void sell();
    void buy();

private:
    QWidget *m_window;
    Widgets m_widgets;
    const RegisterList &m_taxpayers;
    BuildingListModel *m_model;
};

} // namespace reg
