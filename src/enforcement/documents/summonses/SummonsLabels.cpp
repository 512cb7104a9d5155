// The summons labels of the confirmation and annulment dialogs.
#include "enforcement/documents/summonses/SummonsLabels.h"
#include "enforcement/documents/summonses/SummonsRegister.h"
#include <QFormLayout>
#include <QLabel>

namespace enforcement::documents {

// Creates the captioned labels that identify a summons in a dialog, and fills them from a register
// row. addSummonsLabels must run first, because it sets the caller's pointers that
// showSummonsLabels then uses.
void addSummonsLabels(QWidget *dialog, QFormLayout *form, QLabel *&name, QLabel *&roll, QLabel *&number, QLabel *&date)
{
    // The pointer is taken by reference so the new label reaches the caller's own variable; the
    // dialog owns the label.
    auto label = [&](QLabel *&l, const char *objectName, const char *caption) {
        l = new QLabel(dialog);
        l->setObjectName(QLatin1String(objectName));
        form->addRow(QLatin1String(caption), l);
    };
    label(name, "NumeP", "Nume si prenume");
    label(roll, "ROL", "ROL");
    label(number, "NR", "Somatia nr.");
    label(date, "DinData", "Din data");
}

void showSummonsLabels(const RegisterSummons &s, QLabel *name, QLabel *roll, QLabel *number, QLabel *date)
{
    name->setText(s.name);
    roll->setText(s.roll);
    number->setText(QString::number(s.number));
    // An invalid date gives an empty text.
    date->setText(s.date.toString(QStringLiteral("dd.MM.yyyy")));
}

} // namespace enforcement::documents
