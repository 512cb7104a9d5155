// The annulment dialog of the summons register.
#include "enforcement/documents/summonses/TSomAnul.h"
#include "enforcement/documents/FieldProblem.h"
#include "core/AppState.h"
#include "core/TextServices.h"
#include "core/ui/Balloon.h"
#include "core/ui/FormHelpers.h"
#include "enforcement/documents/summonses/SummonsLabels.h"
#include "enforcement/documents/summonses/SummonsRegister.h"
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace enforcement::documents {

// Asks why a summons is annulled and closes as accepted only with a usable reason. Execute has
// prepare rebuild the list of choices and put in the given remark, then runs modally; MemoButClick
// tidies and checks the text. The caller fetches the result with Reason(), which applies the same
// SummonsRegister::Reason as the check, and does the storing itself.
TSomAnul::TSomAnul(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("SomAnul"));
    setWindowTitle(QStringLiteral("Anulare Somatie"));
    auto *main = new QVBoxLayout(this);
    addTitle(main, QStringLiteral("Anulare Somatie"));
    auto *form = new QFormLayout;
    addSummonsLabels(this, form, NumeP, ROL, NR, DinData);
    Motiv = new QComboBox(this);
    Motiv->setObjectName(QStringLiteral("Motiv"));
    Motiv->setEditable(true);
    // Enter in the editable box would otherwise add the typed text to the list of choices.
    Motiv->setInsertPolicy(QComboBox::NoInsert);
    Motiv->setMinimumWidth(260);
    core::makeUpperCase(Motiv->lineEdit(), 32);
    form->addRow(QStringLiteral("Motivul anularii"), Motiv);
    main->addLayout(form);
    addButtonRow(main, QStringLiteral("&Memoreaza"), MemoBut, CloseBut);
    connect(MemoBut, &QPushButton::clicked, this, [this] { MemoButClick(); });
}

void TSomAnul::ShowSummons(const RegisterSummons &s) { showSummonsLabels(s, NumeP, ROL, NR, DinData); }

void TSomAnul::prepare(const QString &remark)
{
    // The dialog is reused, so the list is built anew and takes in reasons stored since the last
    // opening.
    Motiv->clear();
    core::FillComboDistinct(Motiv, core::dataFile(QStringLiteral("Somatii.dbf")), QString(), QStringLiteral("OBS"));
    // Set after the filling, because the first item added to an empty combo box can become its
    // current text.
    Motiv->setCurrentText(remark);
    Motiv->setFocus();
}

bool TSomAnul::Execute(const QString &remark)
{
    prepare(remark);
    return exec() == QDialog::Accepted;
}

void TSomAnul::MemoButClick()
{
    // The tidied text is written back, so the operator sees it and Reason() reads the same text
    // afterwards.
    Motiv->setCurrentText(core::NormalizeSpaces(Motiv->currentText()));
    if (SummonsRegister::Reason(Motiv->currentText()).isEmpty()) {
        ShowFieldProblem(QStringLiteral("Lipseste motivul!"), Motiv);
        return;
    }
    accept();
}

QString TSomAnul::Reason() const { return SummonsRegister::Reason(Motiv->currentText()); }

} // namespace enforcement::documents
