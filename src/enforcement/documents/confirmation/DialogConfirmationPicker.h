// The confirmation picker the collections' TConfDeb runs: TAlegeROLF with
// its confirmation fields, its values handed back as ConfirmationFields.
#pragma once
#include "collections/confirmations/ConfirmationPicker.h"

namespace enforcement::documents {

class TAlegeROLF;

class DialogConfirmationPicker : public collections::ConfirmationPicker {
public:
    explicit DialogConfirmationPicker(QWidget *parent);
    ~DialogConfirmationPicker() override;
    std::optional<collections::ConfirmationFields> Execute(const QString &title) override;
    // The values of a confirmed dialog.
    static collections::ConfirmationFields Fields(const TAlegeROLF &dialog);
    TAlegeROLF &dialog() { return *m_dialog; }

private:
    TAlegeROLF *m_dialog;
};

} // namespace enforcement::documents
