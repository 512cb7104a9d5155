// TAddZonaF: the locality dialog of the administration window ("Constante
// de calcul"): a locality with its zone and rank. The caller fills the
// fields before and reads them after; the dialog only checks.
#pragma once
#include "core/ui/DialogBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace reg {

class TAddZonaF : public core::DialogBase {
    Q_OBJECT
public:
    explicit TAddZonaF(QWidget *parent = nullptr);
    static TAddZonaF &instance(QWidget *parent = nullptr);

    // Shows the title and the dialog modally; true when closed by
    // "&Memoreaza" after the checks. A title other than "Adaugare zona" is
    // a change of the row currentId, which the duplicate check leaves out.
    bool Execute(const QString &title, qint64 currentId = 0);
    void BeforeShow(const QString &title, qint64 currentId = 0);
    void BitBtn1Click();
    bool accepted() const { return m_accepted; }

    QLabel *Label2 = nullptr;
    QLineEdit *TarlaEdit = nullptr;
    QComboBox *ZonaBox = nullptr, *RangBox = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;

private:
    qint64 m_excludeId = 0;
    bool m_accepted = false;
};

} // namespace reg
