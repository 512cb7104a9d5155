// TCladVanzF: the sale of a building ("Vanzare Constructie"): the sale date
// and the document. TCladCumpF: the buildings sold since 1 January at any
// taxpayer, one of which the buyer takes ("Cumparare Constructie").
#pragma once
#include "core/ui/DialogBase.h"
#include "register/buildings/BuildingStore.h"

class QLineEdit;
class QPushButton;
class QStandardItemModel;
namespace widgets {
class TDateEdit;
class TExtDBGrid;
}

namespace reg {

class TCladVanzF : public core::DialogBase {
    Q_OBJECT
public:
    explicit TCladVanzF(QWidget *parent = nullptr);
    static TCladVanzF &instance(QWidget *parent = nullptr);

    bool Execute();
    void Reset();
    void MemoButClick();
    bool accepted() const { return m_ok; }

    widgets::TDateEdit *DataVanz = nullptr;
    QLineEdit *ObsOut = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;

private:
    bool m_ok = false;
};

class TCladCumpF : public core::DialogBase {
    Q_OBJECT
public:
    explicit TCladCumpF(QWidget *parent = nullptr);
    static TCladCumpF &instance(QWidget *parent = nullptr);

    // The chosen IDCLAD as text; empty when none was chosen or none is on
    // offer (then after the message).
    QString Execute();
    // The list read (tests); false after the message when it is empty.
    bool Open();
    void MemoButClick();
    QString choice() const { return m_choice; }
    const QVector<BuildingStore::SoldBuilding> &offered() const { return m_rows; }

    widgets::TExtDBGrid *Grid = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;

private:
    QVector<BuildingStore::SoldBuilding> m_rows;
    QStandardItemModel *m_model = nullptr;
    QString m_choice;
};

} // namespace reg
