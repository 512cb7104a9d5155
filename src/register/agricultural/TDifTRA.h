// The window "Diferente Birlova - Reg.Agricol": the land differences with
// the register, the debit and deduction lists made from them and the
// export to the DIFERENTE workbook.
#pragma once
#include "core/ui/DialogBase.h"
#include "register/agricultural/LandComparison.h"

class QPushButton;
class QStandardItemModel;
class QTableView;
namespace widgets {
class TNumericEdit;
}

namespace reg {

class TDifTRA : public core::DialogBase {
    Q_OBJECT
public:
    TDifTRA(LandComparison comparison, QWidget *parent = nullptr);

    // Shows the window over the differences, or says there are none.
    void ShowDifferences(QVector<LandDifference> rows);
    void RefreshListButtons();
    const QVector<LandDifference> &rows() const { return m_rows; }
    // The workbook written by the export (empty before one).
    QString exported() const { return m_exported; }

    QTableView *ExtDBGrid1 = nullptr;
    widgets::TNumericEdit *BDNr = nullptr;
    widgets::TNumericEdit *BSNr = nullptr;
    QPushButton *BDBut = nullptr;
    QPushButton *BSBut = nullptr;
    QPushButton *Button2 = nullptr;

public slots:
    void BDButClick();
    void BSButClick();
    void Button2Click();

private:
    void list(LandComparison::List which);
    void fill();

    LandComparison m_comparison;
    QVector<LandDifference> m_rows;
    QStandardItemModel *m_model = nullptr;
    QString m_exported;
};

// The comparison as the main window's "Compara Terenurile cu Registrul
// Agricol" runs it, on the process's folders and settings.
void CompareLandWithRegister(QWidget *parent);

} // namespace reg
