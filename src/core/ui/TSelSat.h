// TSelSat: the locality chooser of the reports ("Rapoarte"): "* indiferent *"
// followed by the localities of the register.
#pragma once
#include "core/ui/DialogBase.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace core {

class TSelSat : public core::DialogBase {
    Q_OBJECT
public:
    explicit TSelSat(QWidget *parent = nullptr);
    static TSelSat &instance(QWidget *parent = nullptr);

    // Fills the list, shows the title; true when closed with "&Am ales".
    // The caller reads Localit: index 0 stands for every locality.
    bool Execute(const QString &title);
    void BeforeShow(const QString &title);

    QLabel *Label2 = nullptr;
    QComboBox *Localit = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;
};

} // namespace core
