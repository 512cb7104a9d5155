// TAddListDeInc ("Lista de incasat", "Alegeti ce includem in lista"): the
// parameters of the list of amounts to collect that the main window's
// "Detaliata" and "Rezumat" pass to the report makers, read after OK as
// ListToCollectParams.
#pragma once
#include "core/ui/DialogBase.h"
#include <QDate>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
namespace widgets {
class TDateEdit;
}

namespace collections {

struct ListToCollectParams {
    QString locality;   // empty: every locality
    QDate calcDate;     // "Data calcularii" (today)
    QString personType; // "" any, "F" natural, "J" legal persons
    enum class Operator { All, Missing, One } operatorChoice = Operator::All;
    QString operatorCode;      // with Operator::One
    bool withCredits = false;  // "Include si plusurile"
    bool withoutDebts = false; // "Include si gospodariile fara debite"
    bool amountLimit = false;  // "Doar datoriile de la ... pana la ... lei."
    qint64 minLei = 0, maxLei = 0;
};

class TAddListDeInc : public core::DialogBase {
    Q_OBJECT
public:
    explicit TAddListDeInc(QWidget *parent = nullptr);

    // True when "Arata Lista" accepted; read values() then.
    bool Execute(bool showPersonType, bool showAmounts);
    // The steps before the modal run (tests call them alone).
    void prepare(bool showPersonType, bool showAmounts);
    // "Arata Lista": the checks in order, then OK.
    void ArataClick();
    ListToCollectParams values() const;

    QComboBox *SatulX = nullptr, *TipPers = nullptr, *IndOp = nullptr;
    widgets::TDateEdit *DataC = nullptr;
    QCheckBox *SiPlusuri = nullptr, *SiZero = nullptr, *SumLim = nullptr;
    QLineEdit *SumMin = nullptr, *SumMax = nullptr;
    QWidget *SumPanel = nullptr, *TipPanel = nullptr;
    QLabel *TipLabel = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;
};

} // namespace collections
