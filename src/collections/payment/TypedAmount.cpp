// Typed amounts in whole lei.
#include "collections/payment/TypedAmount.h"
#include "platform/Currency.h"
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace collections {

// Limits an amount field to digits with up to two decimals and turns its text into whole lei,
// reading a comma as a point and text that does not parse as 0.
void AcceptTypedAmount(QLineEdit *field, int digits)
{
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}([.,][0-9]{0,2})?").arg(digits)), field));
}

namespace {
std::optional<Currency> typedAmount(const QString &text)
{
    return Currency::parse(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
}
} // namespace

qint64 TypedWholeLei(const QString &text)
{
    const std::optional<Currency> typed = typedAmount(text);
    // Half a leu rounds away from zero: 12,50 gives 13, while TypedLeiTruncated gives 12.
    return typed ? typed->roundHalfAway().wholeLei() : 0;
}

qint64 TypedLeiTruncated(const QString &text)
{
    const std::optional<Currency> typed = typedAmount(text);
    return typed ? typed->truncated().wholeLei() : 0;
}

} // namespace collections
