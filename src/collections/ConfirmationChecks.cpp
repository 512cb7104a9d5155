// The acceptance checks of the confirmation form.
#include "collections/ConfirmationChecks.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/TextServices.h"
#include "data/records/Chitante.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"

namespace collections {

// Decides whether a collection document can be accepted and words the message for a receipt number
// already in use. CheckConfirmation returns at the first test that fails, with the place and text
// of the problem; a default result means that nothing was found. On the way it writes the cleaned
// number and payer back into the input, and these changes stay even when a later test refuses. The
// search of the receipts table comes last and runs for one document type only.
QString DuplicateReceiptText(const QString &rol)
{
    return QStringLiteral("Mai exista chitanta aceasta la  ROL ") + rol + QStringLiteral(" !") + core::LineBreak
           + QStringLiteral("Contactati Operatorul de ROL sau Administratorul sa va modifice numarul chitantei!");
}

ConfirmationProblem CheckConfirmation(const CollectionDocument &doc, ConfirmationInput &in,
                                      const std::function<void(const QString &)> &progress)
{
    using At = ConfirmationProblem::At;
    const QString br = core::LineBreak;

    const QString closed =
        core::Settings::ReadSetting(QStringLiteral("VARIABILE"), QStringLiteral("ANINCHIS")).trimmed();
    bool isNumber = false;
    const int closedYear = closed.toInt(&isNumber);
    // The closed year itself is refused too: with 2005 stored, 31.12.2005 fails and 01.01.2006
    // passes. An empty or non-numeric setting closes nothing.
    if (!closed.isEmpty() && isNumber && closedYear >= in.date.year())
        return {At::Box, QStringLiteral("Memorare chitanta"),
                QStringLiteral("Anul ") + closed + QStringLiteral(" este inchis!") + br
                    + QStringLiteral("Nu mai puteti lucra in el! Adios..."),
                -1};

    // Text that is not a number gives 0, so "007" becomes "7" and "12a" becomes "0".
    const qint64 number = in.numberText.trimmed().toLongLong();
    in.numberText = QString::number(number);
    if (number == 0 && in.firstType) return {At::Number, {}, QStringLiteral("Numar incorect!"), -1};

    in.payer = core::NormalizeSpaces(in.payer);
    if (in.payer.isEmpty()) return {At::Payer, {}, QStringLiteral("Nu ati scris Platitorul!"), -1};

    // The first row with a blank account ends the check, and its index goes back so that the
    // caller can find the row.
    for (int i = 0; i < doc.rows.size(); ++i)
        if (doc.rows[i].codclas.trimmed().isEmpty())
            return {At::Lines,
                    {},
                    QStringLiteral("Nu aveti Contul la ") + doc.rows[i].grupa + QStringLiteral("!") + br
                        + QStringLiteral("Apasati pe butonul Coduri clasificare si adaugati-l!"),
                    i};

    if (in.type == QLatin1String("CHITANTA")) {
        if (progress) progress(QStringLiteral("Verific dubluri la chitanta..."));
        db::TQuery q;
        q.SQL.Add("SELECT ROL FROM " + db::quote(core::dataFile<records::ReceiptLine>()));
        q.SQL.Add("WHERE SERIA=" + db::quote(in.series) + " AND NR=" + QString::number(number));
        q.Open();
        if (!q.IsEmpty()) {
            q.First();
            return {At::Box, QStringLiteral("Verificare de dubluri"), DuplicateReceiptText(q.Fields(0).AsString()), -1};
        }
    }
    return {};
}

} // namespace collections
