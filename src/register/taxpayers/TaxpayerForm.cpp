// The checks of the taxpayer dialog.
#include "register/taxpayers/TaxpayerForm.h"
#include "core/CodeChecks.h"
#include "core/ui/Errori.h"
#include "core/TextServices.h"
#include "widgets/CNPEdit.h"

namespace reg {

using records::TaxpayerRecord;

// Decides whether a taxpayer record may be stored, cleaning its texts in place first. The checks
// go from those that need just the record to those that query TaxpayerStore, and the first failure
// ends them. A refusal names a control and carries a balloon; a duplicate is a question the user
// may override.
void TaxpayerForm::normalise(TaxpayerRecord &r)
{
    for (QString *s : {&r.satul, &r.rol, &r.numep, &r.strada, &r.adresa, &r.most, &r.indop, &r.obs})
        *s = core::NormalizeSpaces(*s);
    r.cnp = r.cnp.trimmed();
}

int TaxpayerForm::personCount(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // The upper bound keeps the cast within int, and the cast drops decimals: "3.7" gives 3, while
    // "-2", "abc" and "1000000" give 0.
    return ok && v > 0 && v < 1e6 ? int(v) : 0;
}

bool TaxpayerForm::codeAccepted(const QString &code)
{
    const QString c = code.trimmed();
    // Both checks only look at digits: a fiscal code typed as "RO123" is
    // refused with the balloon instead of failing on the conversion.
    return c.isEmpty() || widgets::TCNPEdit::corect(c, false) || core::IsValidCui(c);
}

QString TaxpayerForm::rolQuestion()
{
    return QStringLiteral("Numarul unic de ROL exista deja!\rContinuati in halul asta?! ;)");
}

QString TaxpayerForm::cnpQuestion(const TaxpayerHit &hit)
{
    return QStringLiteral("Acest CNP mai exista la ROL ") + hit.rol + QStringLiteral("\r") + hit.numep
           + QStringLiteral(" !\rContinuati memorarea ?");
}

TaxpayerVerdict TaxpayerForm::check(TaxpayerRecord &r, qint64 excludeId)
{
    // Must come first: a locality of blanks becomes empty here and is then refused below. The
    // caller's record keeps the cleaned texts.
    normalise(r);
    auto refuse = [](const char *control, const char *text) {
        return TaxpayerVerdict{false, QLatin1String(control),
                               InputProblem{QLatin1String(control), QLatin1String(text)}};
    };
    if (r.satul.isEmpty()) return refuse("SatCombo", "Lipseste Localitatea!");
    if (r.rol.isEmpty()) return refuse("ROLEd", "Numar de ROL incorect!");
    if (!codeAccepted(r.cnp)) return refuse("CNP1", "CNP / CUI incorect!");
    if (r.numep.isEmpty()) return refuse("CapGosp", "Lipseste Capul de gospodarie!");
    // The count is taken first, so the question appears only for a ROL in use by a taxpayer other
    // than excludeId.
    if (TaxpayerStore::CountRol(r.rol, excludeId) > 0
        && TErori::ShowMessageBox(QStringLiteral("Verificare numar de ROL"), rolQuestion(), MsgKind::Warning,
                                  MsgButton::Da | MsgButton::Nu)
               != mrDa)
        return TaxpayerVerdict{false, QStringLiteral("ROLEd"), std::nullopt};
    // Taxpayers without a code are allowed, so an empty one is not searched for; it would match
    // the others that have none.
    if (!r.cnp.isEmpty()) {
        if (const auto hit = TaxpayerStore::FindCnp(r.cnp, excludeId);
            hit
            && TErori::ShowMessageBox(QStringLiteral("Verificare CNP"), cnpQuestion(*hit), MsgKind::Warning,
                                      MsgButton::Da | MsgButton::Nu)
                   != mrDa)
            return TaxpayerVerdict{false, QString(), std::nullopt};
    }
    return TaxpayerVerdict{true, QString(), std::nullopt};
}

} // namespace reg
