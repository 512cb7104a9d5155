// Typed amounts in whole lei.
#include "collections/TypedAmount.h"
#include "platform/TypedAmount.h"
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace collections {

// Restricts what can be typed in an amount field, then reads the text as whole lei or a message of
// refusal.
void AcceptTypedAmount(QLineEdit *field, int digits)
{
    // The field is the validator's parent and deletes it.
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}([.,][0-9]{0,2})?").arg(digits)), field));
}

WholeLei TypedWholeLei(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return {0, {}};
    const std::optional<Currency> amount = platform::parseTypedAmount(typed);
    if (!amount) return {std::nullopt, QStringLiteral("Suma \"%1\" nu este un numar!").arg(typed)};
    // A remainder after dividing by the scale means bani, which are refused rather than rounded
    // away.
    if (amount->raw() % Currency::Scale != 0)
        return {std::nullopt,
                QStringLiteral("Suma se memoreaza in lei intregi: %1 are bani! Scrieti suma fara bani.").arg(typed)};
    return {amount->wholeLei(), {}};
}

} // namespace collections
