// The confirmation dialog of the summons register.
#include "enforcement/documents/summonses/TConfirmareF.h"
#include "enforcement/documents/FieldProblem.h"
#include "core/ui/Balloon.h"
#include "enforcement/documents/summonses/SummonsLabels.h"
#include "enforcement/documents/summonses/SummonsRegister.h"
#include "widgets/DateEdit.h"
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace enforcement::documents {

// Asks for the date and mode of receipt of a summons and accepts only when
// SummonsRegister::ConfirmationRefusal returns no text. Execute goes through prepare, which keeps
// the summons date that MemoButClick later checks against, and then runs the dialog modally.
// Nothing is stored here: after a true result the caller reads DataConf and TipConf.
TConfirmareF::TConfirmareF(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("ConfirmareF"));
    setWindowTitle(QStringLiteral("Confirmare"));
    auto *main = new QVBoxLayout(this);
    addTitle(main, QStringLiteral("Confirmare de primire"));
    auto *form = new QFormLayout;
    addSummonsLabels(this, form, NumeP, ROL, NR, DinData);
    DataConf = new widgets::TDateEdit(this);
    DataConf->setObjectName(QStringLiteral("DataConf"));
    form->addRow(QStringLiteral("Data confirmarii"), DataConf);
    TipConf = new QComboBox(this);
    TipConf->setObjectName(QStringLiteral("TipConf"));
    TipConf->addItems({QStringLiteral("POSTA"), QStringLiteral("INTERNET")});
    // Set once, not in prepare, so a dialog used again still shows the mode chosen last.
    TipConf->setCurrentIndex(0);
    form->addRow(QStringLiteral("Mod de confirmare"), TipConf);
    main->addLayout(form);
    addButtonRow(main, QStringLiteral("&Memoreaza"), MemoBut, CloseBut);
    connect(MemoBut, &QPushButton::clicked, this, [this] { MemoButClick(); });
    // Enter in TipConf presses "&Memoreaza".
    setEnterTarget(TipConf, MemoBut);
}

void TConfirmareF::ShowSummons(const RegisterSummons &s) { showSummonsLabels(s, NumeP, ROL, NR, DinData); }

void TConfirmareF::prepare(const QDate &summonsDate)
{
    m_summonsDate = summonsDate;
    // Proposes the earliest date the check is meant to accept: a summons of 30.01 opens with
    // 01.02.
    DataConf->setDate(summonsDate.addDays(2));
    DataConf->setFocus();
}

bool TConfirmareF::Execute(const QDate &summonsDate)
{
    prepare(summonsDate);
    return exec() == QDialog::Accepted;
}

void TConfirmareF::MemoButClick()
{
    // A refusal is shown at the date field and the dialog stays open, with the typed values kept
    // for correction.
    const QString refusal = SummonsRegister::ConfirmationRefusal(m_summonsDate, DataConf->date());
    if (!refusal.isEmpty()) {
        ShowFieldProblem(refusal, DataConf);
        return;
    }
    accept();
}

} // namespace enforcement::documents
