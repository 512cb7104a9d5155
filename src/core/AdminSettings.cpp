// The controls of the administration window, their defaults and stores.
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include <algorithm>
#include <cmath>

namespace core {

namespace {

// Upper case without diacritics: "Vâlcea" and "VALCEA" compare equal.
QString folded(const QString &text)
{
    QString out;
    // Form D splits a letter such as "ș" into "s" and a combining mark, and the loop drops the
    // marks: "Mureș" becomes "Mures", then "MURES".
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) out += c;
    return out.toUpper();
}

const QStringList Zones = {"A", "B", "C", "D"};
const QStringList Ranks = {"0", "I", "II", "III", "IV", "V"};
// The names are in capitals without diacritics, the form folded() produces, so setText can match a
// county typed either way to its item.
const QStringList Counties = {"ALBA",     "ARAD",      "ARGES",     "BACAU",     "BIHOR",    "BISTRITA-NASAUD",
                              "BOTOSANI", "BRASOV",    "BRAILA",    "BUZAU",     "CALARASI", "CARAS-SEVERIN",
                              "CLUJ",     "CONSTANTA", "COVASNA",   "DAMBOVITA", "DOLJ",     "GALATI",
                              "GIURGIU",  "GORJ",      "HARGHITA",  "HUNEDOARA", "IALOMITA", "IASI",
                              "ILFOV",    "MARAMURES", "MEHEDINTI", "MURES",     "NEAMT",    "OLT",
                              "PRAHOVA",  "SALAJ",     "SATU MARE", "SIBIU",     "SUCEAVA",  "TELEORMAN",
                              "TIMIS",    "TULCEA",    "VASLUI",    "VALCEA",    "VRANCEA",  "MUNICIPIUL BUCURESTI"};

ControlDef textEdit(const char *name, int max, const char *caption)
{
    // The braces fill ControlDef by position here and in the helpers below, so a field inserted or
    // moved in that struct means changing them all.
    return {name, ControlKind::Text, "", max, StoreKind::IniTable, {}, {}, {}, caption};
}
// Tariffs and rates take two decimals unless told otherwise.
ControlDef money(const QString &name, int max, const QString &def, const QString &caption = {}, int decimals = 2)
{
    return {name, ControlKind::CurrencyEdit, def, max, StoreKind::IniTable, {}, {}, {}, caption, decimals};
}
ControlDef real(const QString &name, int max, const QString &def, const QString &caption = {}, int decimals = 2)
{
    return {name, ControlKind::FloatEdit, def, max, StoreKind::IniTable, {}, {}, {}, caption, decimals};
}
// A reduction percent: a whole number.
constexpr int Whole = 0;
// The building quotas are percents like 0.08.
constexpr int QuotaDecimals = 4;
ControlDef combo(const QString &name, const QStringList &items, const QString &def, int max = 0,
                 const QString &caption = {})
{
    return {name, ControlKind::Combo, def, max, StoreKind::IniTable, {}, {}, items, caption};
}
ControlDef check(const char *name, StoreKind store, const char *section, const char *key, bool on, const char *caption)
{
    // A ticked box is held as the text "DA" and an unticked one as empty text, which is what
    // checked() and setChecked() work with.
    return {name, ControlKind::Check, on ? "DA" : "", 0, store, section, key, {}, caption};
}
// Works on a copy of the definition and gives it a key in the SERVER section. loadFromSettings and
// saveToSettings find that key again through find(name)->key.
ControlDef withSetting(ControlDef d, const char *key)
{
    d.store = StoreKind::IniThenSetting;
    d.section = "SERVER";
    d.key = key;
    return d;
}

} // namespace

QString floatText(long double value)
{
    // NaN and infinity have no usable text form and become "0".
    if (!std::isfinite(double(value))) return QStringLiteral("0");
    QString s = QString::number(double(value), 'f', 10);
    // Ten decimals are printed, then the trailing zeros go: 0.08 is "0.0800000000" and ends as
    // "0.08"; 3 is "3.0000000000", then "3.", then "3".
    if (s.contains('.')) {
        while (s.endsWith('0')) s.chop(1);
        if (s.endsWith('.')) s.chop(1);
    }
    // A tiny negative value such as -0.00000000001 rounds to "-0.0000000000" and is trimmed to
    // "-0", which is returned as plain "0".
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

long double parseFloat(const QString &text, bool *ok)
{
    bool good = false;
    const double v = text.trimmed().toDouble(&good);
    // The decimal sign is a dot, and a text with a comma is reported as not a number. "0.1" gives
    // 0.1; an empty text gives 0 with ok false, so callers that must tell a real 0 from a missing
    // value need ok.
    if (ok) *ok = good && !text.contains(',');
    return good ? v : 0;
}

// Registers the controls with their defaults. The names, including those made in the loops such as
// EC1ZA or G15B, are the keys by which applyIniRow finds a control; after a change of name or loop
// bound, rows with the old names are turned down.
AdminSettings::AdminSettings()
{
    // General page.
    add(textEdit("PrimariaLab", 50, "U.A.T."));
    add(textEdit("LocalitateaLab", 50, "Localitatea"));
    add(textEdit("CUILab", 12, "C.U.I."));
    add(combo("JudetulLab", Counties, "", 24, "Judetul"));
    add(textEdit("PrimarLab", 50, "Primar"));
    add(textEdit("ContabilLab", 50, "Contabil"));
    add(check("PreviewC", StoreKind::Setting, "SERVER", "PREVIEWL", true, "Arata chitanta inainte de listare"));
    add(check("FormatPDF", StoreKind::OperatorSetting, "", "FORMATPDF", false, "Arata chitanta in format PDF"));
    add(check("InExcel", StoreKind::OperatorSetting, "", "INEXCEL", false, "Utilizez Excel 2010-2017"));
    add(check("Bonificatie50", StoreKind::Setting, "SERVER", "BONIF50", false,
              "Acorda bonificatie pentru sume sub 50 ron"));
    add(check("BonifPJ", StoreKind::Setting, "SERVER", "REDUCERE_JURIDICE", false,
              "Acorda bonificatie la persoane juridice"));
    add(withSetting(real("RataInfE", 6, "0", "Rata inflatiei este"), "RATAINF"));
    add({"CaleServer", ControlKind::Label, " -   ", 0, StoreKind::Registry, {}, "SERVER", {}, {}});
    add({"CaleSalvari", ControlKind::Label, "-", 0, StoreKind::Registry, {}, "CALESALVARI", {}, {}});
    add({"CaleRA", ControlKind::Label, "-", 0, StoreKind::Setting, "SERVER", "CALERA2020", {}, {}});
    // Localities page.
    add(combo("ComboBox2", Zones, "A", 0, "Zona implicita"));
    add(combo("ComboBox3", Ranks, "IV", 0, "Rangul implicit"));
    // Land outside the built-up area: lei / ha by category and column.
    static const int ec[11][5] = {{40, 37, 35, 30, 30}, {22, 20, 18, 14, 14}, {44, 42, 40, 34, 34},
                                  {0, 0, 0, 0, 0},      {44, 42, 40, 34, 34}, {0, 0, 0, 0, 0},
                                  {13, 11, 9, 6, 6},    {24, 22, 20, 16, 16}, {0, 0, 0, 0, 0},
                                  {0, 0, 0, 0, 0},      {0, 0, 0, 0, 0}};
    // The name joins the category from 1 to 11 with a column letter from A to E: c = 3 and k = 1
    // give EC3ZB with the default ec[2][1], 42.
    for (int c = 1; c <= 11; ++c)
        for (int k = 0; k < 5; ++k)
            add(money(QStringLiteral("EC%1Z%2").arg(c).arg(QChar('A' + k)), 8, QString::number(ec[c - 1][k])));
    // A default goes into m_text without the check setText makes, so each entry here has to be
    // spelt as in Zones or Ranks. TEZ5 takes tez[4], "D".
    static const char *tez[] = {"A", "B", "C", "D", "D"};
    static const char *ter[] = {"I", "II", "II", "II", "IV"};
    for (int i = 1; i <= 5; ++i) add(combo(QStringLiteral("TEZ%1").arg(i), Zones, tez[i - 1]));
    for (int i = 1; i <= 5; ++i) add(combo(QStringLiteral("TER%1").arg(i), Ranks, ter[i - 1]));
    add(money("ERED", 2, "10", "Reducere la plata integrala in avans", Whole));
    // Buildings.
    add(withSetting(real("CotaCRPF", 6, "0.1", "Cladiri Rezidentiale (0.08% - 0.2%)", QuotaDecimals), "COTACRPF"));
    add(withSetting(real("CotaCNPF", 6, "0.4", "Cladiri Nerezidentiale (0.2% - 1.3%)", QuotaDecimals), "COTACNPF"));
    add(withSetting(real("CotaCRPJ", 6, "0.1", "Cladiri Rezidentiale (0.08% - 0.2%)", QuotaDecimals), "COTACRPJ"));
    add(withSetting(real("CotaCNPJ", 6, "0.4", "Cladiri Nerezidentiale (0.2% - 1.3%)", QuotaDecimals), "COTACNPJ"));
    add(check("RataInfPFR", StoreKind::Setting, "CONST", "RATAINFPF", false,
              "La cladiri Rezidentiale se indexeaza cu rata inflatiei"));
    add(check("RataInfPFN", StoreKind::Setting, "CONST", "RATAINFPFN", false,
              "La cladiri Nerezidentiale se indexeaza cu rata inflatiei"));
    add(check("RataInfPJ", StoreKind::Setting, "CONST", "RATAINFPJ", false, "Se indexeaza cu rata inflatiei"));
    // Counted in whole years: loading and checking both drop the fraction, and checkBeforeSave
    // refuses less than 1.
    add(withSetting(real("EvalPJAni", 6, "3", "Reevaloarea se face la"), "EvalPJAni"));
    add(withSetting(real("MajHCL", 6, "0", "La cladiri nerezidentiale se aplica majorare cf.HCL de"), "MAJHCL"));
    add(withSetting(real("RedC", 2, "10", "Reducere la plata integrala in avans", Whole), "REDC"));
    // Land inside the built-up area.
    for (int k = 0; k < 6; ++k) add(real(QStringLiteral("ICC%1").arg(QChar('A' + k)), 10, "0", "Curti cu constructii"));
    // Both numbers have a single digit, so the joined names stay distinct, from IA11 to IA86. A
    // tenth row or column would need a separator.
    for (int c = 1; c <= 8; ++c)
        for (int k = 1; k <= 6; ++k) add(real(QStringLiteral("IA%1%2").arg(c).arg(k), 9, "0"));
    static const char *tiz[] = {"A", "B", "C", "D", "D", "D"};
    static const char *tir[] = {"I", "II", "III", "III", "IV", "IV"};
    for (int i = 1; i <= 6; ++i) add(combo(QStringLiteral("TIZ%1").arg(i), Zones, tiz[i - 1]));
    for (int i = 1; i <= 6; ++i) add(combo(QStringLiteral("TIR%1").arg(i), Ranks, tir[i - 1]));
    add(money("IIRED", 2, "10", "Reducere la plata integrala in avans", Whole));
    // Vehicles.
    for (int n = 1; n <= 23; ++n) add(money(QStringLiteral("AUTO%1").arg(n), 6, "0"));
    add(money("NumericEdit3", 2, "10", "Reducere la plata integrala in avans", Whole));
    // Unregistered vehicles.
    add(real("VN1", 8, "0", "Auto cu capacitatea cilindrica pana la 4800 cmc"));
    add(real("VN2", 8, "0", "Auto cu capacitatea cilindrica peste 4800 cmc"));
    add(real("VN3", 8, "0", "Auto cu capacitatea cilindrica neevidentiata"));
    // Other fees.
    static const char *alte[] = {"Taxa pentru concesionari  ( lei / mp )",
                                 "Iluminat  ( lei / u.m.)",
                                 "Salubritate (lei/UM)",
                                 "Taxa PSI",
                                 "Taxa pentru paza",
                                 "Taxa pe vehicule lente"};
    for (int n = 1; n <= 6; ++n) add(money(QStringLiteral("Alte%1").arg(n), 9, "0", alte[n - 1]));
    // Vehicles and combinations over 12 t, water vehicles.
    for (int n = 1; n <= 15; ++n) {
        add(money(QStringLiteral("G%1A").arg(n), 4, "0"));
        add(money(QStringLiteral("G%1B").arg(n), 4, "0"));
    }
    for (int n = 1; n <= 24; ++n) {
        add(money(QStringLiteral("GC%1A").arg(n), 4, "0"));
        add(money(QStringLiteral("GC%1B").arg(n), 4, "0"));
    }
    for (int n = 1; n <= 13; ++n) add(money(QStringLiteral("APA%1").arg(n), 4, "0"));
}

AdminSettings &AdminSettings::instance()
{
    // Built at the first call and shared from then on. The constructor uses the string lists
    // above, so a first call from a static initializer of another source file could come before
    // they are set up.
    static AdminSettings s;
    return s;
}

void AdminSettings::add(ControlDef def)
{
    // The size before the push is the index the new control will have in both m_defs and m_text,
    // which must grow together. A repeated name would point the index at the later entry. The move
    // comes last because the lines before it still read def.
    m_index.insert(def.name.toUpper(), int(m_defs.size()));
    m_text.push_back(def.defaultText);
    m_defs.push_back(std::move(def));
}

// Ticks and labels are left out, the same kinds applyIniRow refuses. The pointers lead into m_defs
// and would dangle if add() enlarged it afterwards.
QVector<const ControlDef *> AdminSettings::persistedControls() const
{
    QVector<const ControlDef *> out;
    for (const ControlDef &d : m_defs)
        if (d.kind != ControlKind::Check && d.kind != ControlKind::Label) out << &d;
    return out;
}

const ControlDef *AdminSettings::find(const QString &name) const
{
    // Names are matched without regard to case or outer blanks, so " cotacrpf " finds CotaCRPF; an
    // unknown name gives null.
    auto it = m_index.constFind(name.trimmed().toUpper());
    return it == m_index.constEnd() ? nullptr : &m_defs[*it];
}

QString AdminSettings::text(const QString &name) const
{
    auto it = m_index.constFind(name.trimmed().toUpper());
    // A misspelt name raises no error: it reads as empty text, hence as 0 through floating() and
    // false through checked().
    return it == m_index.constEnd() ? QString() : m_text[*it];
}

Currency AdminSettings::currency(const QString &name) const { return Currency::fromText(text(name)); }

long double AdminSettings::floating(const QString &name) const { return parseFloat(text(name)); }

bool AdminSettings::checked(const QString &name) const { return text(name) == QLatin1String("DA"); }

// Stores the value as it is, without the matching and trimming of setText, and ignores an unknown
// name.
void AdminSettings::setTypedText(const QString &name, const QString &value)
{
    auto it = m_index.constFind(name.trimmed().toUpper());
    if (it != m_index.constEnd()) m_text[*it] = value;
}

void AdminSettings::setText(const QString &name, const QString &value)
{
    const ControlDef *d = find(name);
    if (!d) return;
    QString v = value;
    // An exact item is taken as it stands. Otherwise " b " for TEZ1 is trimmed and folded to "B"
    // and stored as that item, while "Z" matches nothing and leaves the box empty.
    if (d->kind == ControlKind::Combo && !d->items.contains(v)) {
        // The item it names ignoring diacritics and case; a typed county
        // that names none is kept, a chosen value is cleared.
        const QString key = folded(v.trimmed());
        auto it = std::find_if(d->items.begin(), d->items.end(), [&](const QString &i) { return folded(i) == key; });
        if (it != d->items.end()) v = *it;
        else if (d->name != QLatin1String("JudetulLab")) v.clear();
    }
    if (d->kind == ControlKind::CurrencyEdit || d->kind == ControlKind::FloatEdit) v = v.trimmed();
    // Only the exact text "DA" ticks a box; "NU" and "da" both untick it.
    if (d->kind == ControlKind::Check) v = value == QLatin1String("DA") ? value : QString();
    setTypedText(name, v);
}

void AdminSettings::setChecked(const QString &name, bool on)
{
    setTypedText(name, on ? QStringLiteral("DA") : QString());
}

void AdminSettings::resetToDefaults()
{
    // m_defs and m_text share their indexes, so each control gets its own default back. The two
    // flags below are not controls and are reset by hand.
    for (int i = 0; i < m_defs.size(); ++i) m_text[i] = m_defs[i].defaultText;
    NoLateIncreases = false;
    YearLocked = false;
}

bool AdminSettings::applyIniRow(const QString &group, const QString &name, const QString &value)
{
    const QString g = group.trimmed().toUpper();
    // Rows of other groups are turned down with false, so the caller can tell that they were not
    // used. "form4" with "tez1" and "b" is accepted and stores "B"; true means the control was
    // found, even if setText cleared a value that is not in its list.
    if (g != QLatin1String("FORM4") && g != QLatin1String("FR12") && g != QLatin1String("FRCOMB")) return false;
    const ControlDef *d = find(name);
    if (!d || d->kind == ControlKind::Check || d->kind == ControlKind::Label) return false;
    setText(d->name, value);
    return true;
}

QString AdminSettings::tickInflationBox(const QString &name, bool on)
{
    // A tick needs an inflation rate other than 0, so RataInfE must be set before this is called.
    // The refusal also unticks the box and returns the message to show; unticking needs no rate.
    if (on && floating("RataInfE") == 0) {
        setChecked(name, false);
        return QStringLiteral("Completati mai intai Rata inflatiei la panoul General!");
    }
    setChecked(name, on);
    return {};
}

// Fills the controls and the two flags from the stored settings. The order matters in the second
// half: the rates are read first, because the inflation boxes are checked against RataInfE.
void AdminSettings::loadFromSettings(const std::function<void(const QString &, const QString &)> &balloon)
{
    auto readYes = [](const QString &section, const QString &key) {
        return Settings::ReadSetting(section, key) == QLatin1String("DA");
    };
    const QString op = userName();
    setChecked("PreviewC", readYes("SERVER", "PREVIEWL"));
    setChecked("Bonificatie50", readYes("SERVER", "BONIF50"));
    setChecked("FormatPDF", readYes(op, "FORMATPDF"));
    setChecked("InExcel", readYes(op, "INEXCEL"));
    const QString backup = Settings::ReadRegistryValue("CALESALVARI");
    setTypedText("CaleSalvari", backup.isEmpty() ? QStringLiteral("-") : backup);
    const QString ra = Settings::ReadSetting("SERVER", "CALERA2020");
    setTypedText("CaleRA", ra.isEmpty() ? QStringLiteral("-") : ra);

    // A missing value is written back as "NU", so the setting exists after the first load. The
    // lock below is treated the same way.
    QString noInc = Settings::ReadSetting("SERVER", "FARAMAJORARI").toUpper().trimmed();
    if (noInc.isEmpty()) {
        Settings::WriteSetting("SERVER", "FARAMAJORARI", "NU");
        noInc = QStringLiteral("NU");
    }
    NoLateIncreases = noInc == QLatin1String("DA");
    // The fiscal year is part of the key, so each year has its own lock: with FiscalYear 2024 the
    // key is ADMINBLOCAT2024, and a new year starts unlocked.
    const QString lockKey = QStringLiteral("ADMINBLOCAT") + FiscalYear;
    QString locked = Settings::ReadSetting("SERVER", lockKey);
    if (locked.isEmpty()) {
        Settings::WriteSetting("SERVER", lockKey, "NU");
        locked = QStringLiteral("NU");
    }
    YearLocked = locked.toUpper() == QLatin1String("DA");
    setChecked("BonifPJ", readYes("SERVER", "REDUCERE_JURIDICE"));

    for (const char *name : {"CotaCRPF", "CotaCNPF", "CotaCRPJ", "CotaCNPJ", "RedC", "RataInfE", "MajHCL"}) {
        const ControlDef *d = find(name);
        bool ok = false;
        long double v = parseFloat(Settings::ReadSetting("SERVER", d->key), &ok);
        // A missing or unreadable value falls back to the control's default: "0,2" stored for
        // CotaCNPF has a comma and gives 0.4. A readable one is rewritten in short form, "0.10" as
        // "0.1".
        if (!ok) v = parseFloat(d->defaultText);
        setTypedText(name, floatText(v));
    }
    // With a rate above 0 and no stored choice, the box for residential buildings is turned on,
    // and the loop below reads that "DA" back. A stored "NU" is not empty and is respected.
    if (floating("RataInfE") > 0 && Settings::ReadSetting("CONST", "RATAINFPF").trimmed().isEmpty())
        Settings::WriteSetting("CONST", "RATAINFPF", "DA");
    for (const char *name : {"RataInfPFR", "RataInfPFN", "RataInfPJ"}) {
        const QString msg = tickInflationBox(name, readYes("CONST", find(name)->key));
        // A stored "DA" with a rate of 0 ends as an unticked box, and the reason goes to the
        // callback if one was given.
        if (!msg.isEmpty() && balloon) balloon(name, msg);
    }
    bool ok = false;
    // Read as a whole number, apart from the rates above. An empty text or "2.5" fails here, and
    // the value the control already holds is kept, cut to whole years.
    const qint64 years = Settings::ReadSetting("SERVER", "EvalPJAni").trimmed().toLongLong(&ok);
    setTypedText("EvalPJAni",
                 ok ? QString::number(years) : QString::number(qint64(std::trunc(double(floating("EvalPJAni"))))));
}

void AdminSettings::saveToSettings() const
{
    // An unticked box is written as "NU" and not as empty text; an empty RATAINFPF would be turned
    // into "DA" by the next load when the rate is above 0.
    auto yesNo = [&](const char *name) { return checked(name) ? QStringLiteral("DA") : QStringLiteral("NU"); };
    const QString op = userName();
    Settings::WriteSetting("SERVER", "PREVIEWL", yesNo("PreviewC"));
    Settings::WriteSetting("SERVER", "BONIF50", yesNo("Bonificatie50"));
    Settings::WriteSetting("SERVER", "REDUCERE_JURIDICE", yesNo("BonifPJ"));
    // These two choices are stored under the operator's name, so each operator keeps a separate
    // set.
    Settings::WriteSetting(op, "FORMATPDF", yesNo("FormatPDF"));
    Settings::WriteSetting(op, "INEXCEL", yesNo("InExcel"));
    // floating() turns unreadable text into 0 and that 0 would be stored, so checkBeforeSave has
    // to pass before this runs.
    for (const char *name : {"CotaCRPF", "CotaCNPF", "CotaCRPJ", "CotaCNPJ", "RedC", "RataInfE", "MajHCL"})
        Settings::WriteSetting("SERVER", find(name)->key, floatText(floating(name)));
    Settings::WriteSetting("CONST", "RATAINFPF", yesNo("RataInfPFR"));
    Settings::WriteSetting("CONST", "RATAINFPFN", yesNo("RataInfPFN"));
    Settings::WriteSetting("CONST", "RATAINFPJ", yesNo("RataInfPJ"));
    Settings::WriteSetting("SERVER", "EvalPJAni", text("EvalPJAni"));
}

// Returns the name of the first control that fails and its message, or two empty strings when
// everything passes. It is not const because it also rewrites EvalPJAni, RataInfE and MajHCL in
// short form.
std::pair<QString, QString> AdminSettings::checkBeforeSave()
{
    struct Range {
        const char *name;
        long double lo, hi;
    } ranges[] = {
        {"CotaCRPF", 0.08L, 0.2L}, {"CotaCNPF", 0.2L, 1.3L}, {"CotaCRPJ", 0.08L, 0.2L}, {"CotaCNPJ", 0.2L, 1.3L}};
    // Values come through double while the limits are long double. Where long double is wider, 0.2
    // as a double lies slightly above 0.2L, and a rate exactly on the limit would be refused
    // without this margin.
    const long double eps = 1e-9L;
    // A tariff whose text is not a number is refused rather than stored as 0.
    for (const ControlDef &d : m_defs) {
        // This pass comes before the range checks, so a bad text is reported as such and not as a
        // 0 out of range. An empty numeric box is refused too.
        if (d.kind != ControlKind::CurrencyEdit && d.kind != ControlKind::FloatEdit) continue;
        bool ok = false;
        parseFloat(text(d.name), &ok);
        if (!ok) return {d.name, QStringLiteral("Valoare numerica incorecta!")};
    }
    for (const Range &r : ranges) {
        const long double v = floating(r.name);
        if (v < r.lo - eps || v > r.hi + eps)
            return {r.name, QStringLiteral("Cota nu se incadreaza in intervalul legal!")};
    }
    const long double years = std::trunc(double(floating("EvalPJAni")));
    // The whole number is written back before the test: "2.9" becomes "2" and passes, while "0.5"
    // becomes "0" and is refused with "0" left in the control.
    setTypedText("EvalPJAni", floatText(years));
    if (years < 1) return {"EvalPJAni", QStringLiteral("Numar ani incorect!")};
    setTypedText("RataInfE", floatText(floating("RataInfE")));
    setTypedText("MajHCL", floatText(floating("MajHCL")));
    // The limit itself is allowed: 50 passes and 50.01 is refused.
    if (floating("MajHCL") > 50) return {"MajHCL", QStringLiteral("Valoarea maxima este 50% !")};
    return {};
}

} // namespace core
