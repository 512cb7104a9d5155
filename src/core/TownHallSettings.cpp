// The typed administration values.
#include "core/TownHallSettings.h"
#include "core/AdminSettings.h"

namespace core {

// Turns the control values held by AdminSettings into typed structs, lists and strings for the
// subsystems. Each reader looks its controls up by name on every call and caches nothing here. The
// overloads without a settings argument pass the process-wide instance to the ones that take it.
TownHallIdentity townHallIdentity(const AdminSettings &s)
{
    return {s.text(QStringLiteral("PrimariaLab")), s.text(QStringLiteral("LocalitateaLab")),
            s.text(QStringLiteral("CUILab")),      s.text(QStringLiteral("JudetulLab")),
            s.text(QStringLiteral("PrimarLab")),   s.text(QStringLiteral("ContabilLab"))};
}

TownHallIdentity townHallIdentity() { return townHallIdentity(AdminSettings::instance()); }

QStringList countyNames(const AdminSettings &s)
{
    // The pointer is null when no such control is defined; the list is then empty.
    const ControlDef *d = s.find(QStringLiteral("JudetulLab"));
    return d ? d->items : QStringList();
}

QStringList countyNames() { return countyNames(AdminSettings::instance()); }

RegisterDefaults registerDefaults(const AdminSettings &s)
{
    return {s.text(QStringLiteral("ComboBox2")), s.text(QStringLiteral("ComboBox3"))};
}

RegisterDefaults registerDefaults() { return registerDefaults(AdminSettings::instance()); }

QString agriculturalRegisterFolder(const AdminSettings &s)
{
    // The label shows "-" until a folder is chosen.
    const QString path = s.text(QStringLiteral("CaleRA")).trimmed();
    // Compared after trimming, so " - " counts as not chosen too.
    return path == QLatin1String("-") ? QString() : path;
}

QString agriculturalRegisterFolder() { return agriculturalRegisterFolder(AdminSettings::instance()); }

OutputOptions outputOptions(const AdminSettings &s)
{
    // Filled by position: the order must follow OutputOptions, and the compiler would accept two
    // swapped flags.
    return {s.checked(QStringLiteral("InExcel")), s.checked(QStringLiteral("FormatPDF")),
            s.checked(QStringLiteral("PreviewC"))};
}

OutputOptions outputOptions() { return outputOptions(AdminSettings::instance()); }

void setReceiptPdf(AdminSettings &s, bool on) { s.setChecked(QStringLiteral("FormatPDF"), on); }

} // namespace core
