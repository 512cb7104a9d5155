// The single-taxpayer picker of "Adaugare Confirmare de primire debit": the
// taxpayer chosen and the confirmation's fields, as TConfDeb inserts them
// into CONFIRM.dbf. The enforcement subsystem implements the picker and
// installs its factory; tests implement it over fixtures.
#pragma once
#include "platform/Currency.h"
#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace collections {

struct ConfirmationFields {
    // The taxpayer.
    qint64 idgos = 0;
    QString satul, rol, numep, adresa;
    // The confirmation.
    QDate dataconf;               // "din data"
    std::optional<qint64> bordnr; // "Borderou nr."
    QDate bordata;
    std::optional<qint64> adrnr; // "Adresa inaintata Nr."
    QDate adrdata;
    QString natcl, codcl; // "Cod clasificare": the group and its account
    QString numedest, locdest, adrdest;
    Currency suma; // stored as whole lei, truncated
};

class ConfirmationPicker {
public:
    virtual ~ConfirmationPicker() = default;
    // Shows the picker under the title; the fields, or nothing on cancel.
    virtual std::optional<ConfirmationFields> Execute(const QString &title) = 0;

    using Factory = std::function<std::unique_ptr<ConfirmationPicker>(QWidget *parent)>;
    // Installs the factory (an empty one removes it); returns the previous.
    static Factory setFactory(Factory factory);
    // A picker, or nullptr while none is installed.
    static std::unique_ptr<ConfirmationPicker> create(QWidget *parent);
};

} // namespace collections
