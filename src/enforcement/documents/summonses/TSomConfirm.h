// TSomConfirm ("Confirmare Somatie - Titlu"): the lines a summons will
// hold, with their due dates and totals, for the operator to review; more
// lines than the form holds are confirmed only after a question.
#pragma once
#include "core/ui/DialogBase.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace enforcement {

class TSomConfirm : public core::DialogBase {
    Q_OBJECT
public:
    explicit TSomConfirm(QWidget *parent = nullptr);
    static TSomConfirm &instance();

    // Shows the lines of a table of the SomDet.dbf layout; True on "Continuare".
    bool Execute(const QString &tablePath);
    void Prepare(const QString &tablePath);
    // "Continuare": at most 20 lines at once, more after DA.
    bool confirm();
    bool result() const { return m_result; }

    QTableWidget *T1 = nullptr;
    QLabel *TotalL = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;

private:
    bool m_result = false;
};

} // namespace enforcement
