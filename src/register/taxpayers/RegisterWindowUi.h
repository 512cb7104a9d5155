// The widgets of the register window and their layout: the page chooser,
// the header of the shown taxpayer, the identification page (filters, list,
// navigator, the taxpayer's data, its buttons), the buildings page, the page
// of the year's taxes and debits, the declaration pages built from the page
// table and the bottom buttons. The window derives from it and wires it.
#pragma once
#include <QHash>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QWidget;
namespace widgets {
class TExtDBGrid;
}

namespace reg {

class RegisterWindowUi {
public:
    static constexpr int PageCount = 12;

    QListWidget *ListView1 = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    QWidget *AfisSus = nullptr;
    QLabel *SatLab = nullptr, *CapGoslab = nullptr;
    QComboBox *SatCombo = nullptr;
    QLineEdit *ROLEd = nullptr, *CapGosp = nullptr;
    widgets::TExtDBGrid *ExtDBGrid3 = nullptr, *ExtDBGrid4 = nullptr, *ExtDBGrid1 = nullptr, *ExtDBGrid2 = nullptr;
    QLabel *TotalGosp = nullptr, *MajLab = nullptr;
    QLineEdit *MajDB = nullptr;
    QPlainTextEdit *Obs = nullptr;
    QPushButton *AddROLB = nullptr, *EditROLB = nullptr, *DelROLB = nullptr;
    QPushButton *CladAdd = nullptr, *CladEdit = nullptr, *CladDel = nullptr, *CladFisa = nullptr;
    QPushButton *CladCumpB = nullptr, *CladVanzB = nullptr;
    QPushButton *AddTaxaB = nullptr, *EditTaxaB = nullptr, *DelTaxaB = nullptr;
    QPushButton *AddDebB = nullptr, *EditDebB = nullptr, *DelDebB = nullptr;
    QPushButton *AddROLPlataB = nullptr, *AddAllPlataB = nullptr, *Button1 = nullptr, *Button2 = nullptr;

protected:
    // Builds every widget inside window.
    void setupUi(QWidget *window);

    // The navigator of the list: first, prior, next, last.
    QPushButton *NavButtons[4] = {};
    // The read-only texts of the identification page, by their column.
    QHash<QString, QLineEdit *> RowTexts;

private:
    QWidget *buildIdentification(QWidget *window);
    QWidget *buildBuildings(QWidget *window);
    QWidget *buildYearTaxes(QWidget *window);
};

} // namespace reg
