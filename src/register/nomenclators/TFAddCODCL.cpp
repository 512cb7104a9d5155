// The receivable dialog.
#include "register/nomenclators/TFAddCODCL.h"
#include "core/ui/Balloon.h"
#include "core/ui/FormHelpers.h"
#include "register/nomenclators/NomenclatorChecks.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace reg {

// Collects a receivable's name and two accounts in a kept modal dialog. The caller runs Prepare,
// fills the fields if it changes a row, and then calls Execute, which returns true only after
// MemoButClick has passed the checks. Typing in the persons' account overwrites the companies'
// account, so code that fills both must set TrezFL before TrezJL.
TFAddCODCL::TFAddCODCL(QWidget *parent) : DialogBase(parent)
{
    setObjectName("FAddCODCL");
    setWindowTitle("Cod clasificare");
    auto *main = new QVBoxLayout(this);
    TitluT = addTitle(main, QString());
    TitluT->setObjectName("TitluT");
    auto *form = new QFormLayout;
    CreantaL = new QLineEdit(this);
    CreantaL->setObjectName("CreantaL");
    CreantaL->setMaxLength(60);
    CreantaL->setMinimumWidth(380);
    TrezFL = new QLineEdit(this);
    TrezFL->setObjectName("TrezFL");
    core::makeUpperCase(TrezFL, 24);
    TrezJL = new QLineEdit(this);
    TrezJL->setObjectName("TrezJL");
    core::makeUpperCase(TrezJL, 24);
    form->addRow("Denumirea creantei", CreantaL);
    form->addRow("Cont P.Fizica", TrezFL);
    form->addRow("Cont P.Juridica", TrezJL);
    main->addLayout(form);
    addButtonRow(main, "Memoreaza", MemoBut, CloseBut);
    // The two accounts start equal: what is typed for persons is copied.
    connect(TrezFL, &QLineEdit::textChanged, TrezJL, &QLineEdit::setText);
    setEnterTarget(TrezJL, MemoBut);
    connect(MemoBut, &QPushButton::clicked, this, [this] { MemoButClick(); });
}

TFAddCODCL &TFAddCODCL::instance(QWidget *parent)
{
    static QPointer<TFAddCODCL> dialog;
    if (!dialog) dialog = new TFAddCODCL(parent);
    return *dialog;
}

void TFAddCODCL::Prepare()
{
    for (QLineEdit *e : {CreantaL, TrezFL, TrezJL}) e->clear();
    // The dialog is reused, and a change of a row leaves the name read-only, so this has to be
    // undone before the next use.
    CreantaL->setReadOnly(false);
}

void TFAddCODCL::BeforeShow(const QString &title, const QString &id)
{
    TitluT->setText(title);
    // An empty id converts to 0, the value the duplicate check takes for a new row.
    m_id = id.trimmed().toLongLong();
    m_accepted = false;
}

bool TFAddCODCL::Execute(const QString &title, const QString &id)
{
    BeforeShow(title, id);
    // The kept dialog opens on its first field, wherever it was left.
    CreantaL->setFocus();
    exec();
    return m_accepted;
}

void TFAddCODCL::MemoButClick()
{
    QString name = CreantaL->text(), f = TrezFL->text(), j = TrezJL->text();
    const std::optional<InputProblem> p = NomenclatorChecks::checkReceivable(name, f, j, m_id);
    CreantaL->setText(name);
    {
        // Writing back the normalised persons' account must not trigger the copy into TrezJL; the
        // companies' account has its own text, written just after.
        const QSignalBlocker b(TrezFL);
        TrezFL->setText(f);
    }
    TrezJL->setText(j);
    if (p) {
        // The check returns the control as a name, which matches the objectName set in the
        // constructor; renaming one without the other loses the focus on the faulty field.
        QWidget *at = findChild<QWidget *>(p->control);
        if (at) at->setFocus();
        ShowProblem(p->message, at);
        return;
    }
    m_accepted = true;
    accept();
}

} // namespace reg
