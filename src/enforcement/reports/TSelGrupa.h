// TSelGrupa: the group dialog ("Alegeti Grupa") of the list of fines and
// fees and, in its second form, of the analytic account situation: the
// group, the person type and "Doar rolurile cu sold". One instance; the
// person type and the box keep their state between uses.
#pragma once
#include "core/ui/DialogBase.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace enforcement {

// What the dialog hands to the reports.
struct GroupChoice {
    int groupIndex = 0;
    QString group;
    int personIndex = 0; // 0 "* indiferent *", 1 "FIZICA", 2 "JURIDICA"
    QString personText;  // the item's text
    bool doarCuSold = false;
    // "FIZICA", "JURIDICA", or empty.
    QString personType() const { return personIndex > 0 ? personText : QString(); }
};

class TSelGrupa : public core::DialogBase {
    Q_OBJECT
public:
    explicit TSelGrupa(QWidget *parent = nullptr);
    static TSelGrupa &instance();

    // The fines list: the groups of fees and fines of CODCL.dbf (TIP "T").
    bool Execute(const QString &caption);
    // The analytic situation: " * indiferent *" and the groups of the table;
    // "Doar rolurile cu sold" hidden while shown.
    bool ExecuteAnalytic(const QString &tablePath);
    // The list of each form, without showing the dialog.
    void PrepareFines(const QString &caption);
    void PrepareAnalytic(const QString &tablePath);
    bool result() const { return m_result; }
    GroupChoice choice() const;

    QComboBox *Grupa = nullptr, *TipPers = nullptr;
    QCheckBox *DoarCuSold = nullptr;
    QPushButton *Button2 = nullptr, *Button1 = nullptr;

private:
    bool run();
    bool m_result = false;
};

} // namespace enforcement
