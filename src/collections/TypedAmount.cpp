// Typed amounts in whole lei.
#include "collections/TypedAmount.h"
#include "platform/Currency.h"
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace collections {

void AcceptTypedAmount(QLineEdit *field, int digits)
{
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}([.,][0-9]{0,2})?").arg(digits)), field));
}

qint64 TypedWholeLei(const QString &text)
{
    const std::optional<Currency> typed = Currency::parse(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
    return typed ? typed->roundHalfAway().wholeLei() : 0;
}

} // namespace collections
