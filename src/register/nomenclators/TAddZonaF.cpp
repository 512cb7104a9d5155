// The locality dialog.
#include "register/nomenclators/TAddZonaF.h"
#include "core/ui/Balloon.h"
#include "core/ui/FormHelpers.h"
#include "register/nomenclators/NomenclatorChecks.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace reg {

// Builds and runs a kept modal dialog for one locality. Execute prepares the state through
// BeforeShow, then blocks in exec until the dialog closes. The save button runs the locality
// check, and only a passed check sets m_accepted and closes with accept. The field widgets keep
// their contents between calls, so the caller has to set them before Execute.
TAddZonaF::TAddZonaF(QWidget *parent) : DialogBase(parent)
{
    setObjectName("AddZonaF");
    setWindowTitle("Constante de calcul");
    auto *main = new QVBoxLayout(this);
    Label2 = addTitle(main, "Adaugare zona");
    auto *form = new QFormLayout;
    TarlaEdit = new QLineEdit(this);
    TarlaEdit->setObjectName("TarlaEdit");
    core::makeUpperCase(TarlaEdit, 32);
    TarlaEdit->setMinimumWidth(240);
    ZonaBox = new QComboBox(this);
    ZonaBox->setObjectName("ZonaBox");
    ZonaBox->addItems({"A", "B", "C", "D"});
    RangBox = new QComboBox(this);
    RangBox->setObjectName("RangBox");
    RangBox->addItems({"0", "I", "II", "III", "IV", "V"});
    form->addRow("Localitatea", TarlaEdit);
    form->addRow("Zona", ZonaBox);
    form->addRow("Rangul", RangBox);
    main->addLayout(form);
    addButtonRow(main, "&Memoreaza", MemoBut, CloseBut);
    setEnterTarget(RangBox, MemoBut);
    connect(MemoBut, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

TAddZonaF &TAddZonaF::instance(QWidget *parent)
{
    // The QPointer becomes null when the dialog is deleted with its parent, and the next call then
    // builds a new one.
    static QPointer<TAddZonaF> dialog;
    if (!dialog) dialog = new TAddZonaF(parent);
    return *dialog;
}

void TAddZonaF::BeforeShow(const QString &title, qint64 currentId)
{
    Label2->setText(title);
    // Reset on each showing, because the same dialog is reused and a cancel must not return the
    // previous result.
    m_accepted = false;
    m_excludeId = title == QLatin1String("Adaugare zona") ? 0 : currentId;
    TarlaEdit->setFocus();
}

bool TAddZonaF::Execute(const QString &title, qint64 currentId)
{
    BeforeShow(title, currentId);
    exec();
    return m_accepted;
}

void TAddZonaF::BitBtn1Click()
{
    QString name = TarlaEdit->text();
    const std::optional<InputProblem> p = NomenclatorChecks::checkLocality(name, m_excludeId);
    // The normalised name goes back even when the check fails, so the caller later reads the text
    // that was checked.
    TarlaEdit->setText(name);
    if (p) {
        TarlaEdit->setFocus();
        ShowProblem(p->message, TarlaEdit);
        return;
    }
    m_accepted = true;
    accept();
}

} // namespace reg
