// TSomAnul "Anulare Somatie": the reason for annulling a summons, chosen
// from the reasons used before or typed (capitals, at most 32 characters).
#pragma once
#include "core/ui/DialogBase.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace enforcement::documents {

struct RegisterSummons;

class TSomAnul : public core::DialogBase {
    Q_OBJECT
public:
    explicit TSomAnul(QWidget *parent = nullptr);

    void ShowSummons(const RegisterSummons &s);
    // The reasons of Somatii.dbf offered, `remark` typed; true when accepted.
    bool Execute(const QString &remark);
    void prepare(const QString &remark);
    // "&Memoreaza": blanks collapsed, more than 2 characters.
    void MemoButClick();
    QString Reason() const;

    QLabel *NumeP = nullptr, *ROL = nullptr, *NR = nullptr, *DinData = nullptr;
    QComboBox *Motiv = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;
};

} // namespace enforcement::documents
