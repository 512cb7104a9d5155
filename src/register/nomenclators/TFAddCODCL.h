// TFAddCODCL: the dialog "Cod clasificare" in which one receivable and its
// two treasury accounts are entered; the checks are NomenclatorChecks'.
#pragma once
#include "core/ui/DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace reg {

class TFAddCODCL : public core::DialogBase {
    Q_OBJECT
public:
    explicit TFAddCODCL(QWidget *parent = nullptr);
    static TFAddCODCL &instance(QWidget *parent = nullptr);

    // Clears the three texts and makes the name editable.
    void Prepare();
    // id: the changed receivable's IDCOD as text, empty when adding.
    bool Execute(const QString &title, const QString &id);
    void BeforeShow(const QString &title, const QString &id);
    void MemoButClick();
    bool accepted() const { return m_accepted; }

    QLabel *TitluT = nullptr;
    QLineEdit *CreantaL = nullptr, *TrezFL = nullptr, *TrezJL = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;

private:
    qint64 m_id = 0;
    bool m_accepted = false;
};

} // namespace reg
