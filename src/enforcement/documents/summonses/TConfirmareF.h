// TConfirmareF "Confirmare": the confirmation of receipt of a summons, its
// date (no earlier than the summons date + 2 days) and mode.
#pragma once
#include "core/ui/DialogBase.h"
#include <QDate>

class QComboBox;
class QLabel;
class QPushButton;
namespace widgets {
class TDateEdit;
}

namespace enforcement::documents {

struct RegisterSummons;

class TConfirmareF : public core::DialogBase {
    Q_OBJECT
public:
    explicit TConfirmareF(QWidget *parent = nullptr);

    void ShowSummons(const RegisterSummons &s);
    // DataConf at the summons date + 2; true when "&Memoreaza" accepted.
    bool Execute(const QDate &summonsDate);
    // Before the modal run (tests call it alone).
    void prepare(const QDate &summonsDate);
    // "&Memoreaza": closes when the date passes the check.
    void MemoButClick();

    QLabel *NumeP = nullptr, *ROL = nullptr, *NR = nullptr, *DinData = nullptr;
    widgets::TDateEdit *DataConf = nullptr;
    QComboBox *TipConf = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;

private:
    QDate m_summonsDate;
};

} // namespace enforcement::documents
