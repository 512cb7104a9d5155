// The administration settings as data: every control of the administration
// window (town hall identity, tariffs, rates, options) with its name, kind,
// default text and store. Any code reads a value by the control's name,
// also a name built as text ("EC" + category + "Z" + column). The window
// shows and edits these values; loading and saving go through the stores.
#pragma once
#include "platform/Currency.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace core {

enum class ControlKind { Text, CurrencyEdit, FloatEdit, Combo, Check, Label };

enum class StoreKind {
    IniTable,        // a row (FORMA, NUME, VALOARE) of Ini.dbf
    IniThenSetting,  // Ini.dbf, then overridden by a Birlova.set key
    Setting,         // a key of Birlova.set (section SERVER or CONST)
    OperatorSetting, // a key of the operator's own section of Birlova.set
    Registry,        // a registry value (captions of folders)
};

struct ControlDef {
    QString name;
    ControlKind kind;
    QString defaultText; // design text; "DA"/"" for check boxes
    int maxLength = 0;   // 0: none
    StoreKind store = StoreKind::IniTable;
    QString section, key; // for the settings-file and registry stores
    QStringList items;    // combo boxes
    QString caption;
    // Numeric edits: the digits after the point the setting holds (0: a
    // whole number). The digits before it are bound by maxLength; no
    // setting takes a minus sign.
    int decimals = 0;
};

class AdminSettings {
public:
    AdminSettings();

    // The process's one instance.
    static AdminSettings &instance();

    // All controls, in component order.
    const QVector<ControlDef> &controls() const { return m_defs; }
    // The controls whose text is a row of Ini.dbf (text edits, numeric
    // edits and combo boxes), in component order.
    QVector<const ControlDef *> persistedControls() const;
    const ControlDef *find(const QString &name) const;
    bool contains(const QString &name) const { return find(name) != nullptr; }

    // The control's text ("" for an unknown name).
    QString text(const QString &name) const;
    // A currency edit's value (0 when the text is not a number).
    Currency currency(const QString &name) const;
    // A floating edit's value (0 when the text is not a number).
    long double floating(const QString &name) const;
    bool checked(const QString &name) const;
    // Sets a control's text: a combo box takes the item it names ignoring
    // diacritics and case; a value naming none is cleared, except the
    // typed county, which is kept; a check box takes "DA"/"".
    void setText(const QString &name, const QString &text);
    // Sets the text as typed, without the combo box's item rule.
    void setTypedText(const QString &name, const QString &text);
    void setChecked(const QString &name, bool on);
    // Back to the design texts.
    void resetToDefaults();

    // Flags derived at every load.
    bool NoLateIncreases = false;
    bool YearLocked = false;

    // Loads the settings-file and registry stores and the derived flags
    // (steps after Ini.dbf): PREVIEWL, BONIF50, FORMATPDF, INEXCEL, folder
    // captions, FARAMAJORARI, ADMINBLOCAT<year>, REDUCERE_JURIDICE, the
    // rates, the inflation boxes and EvalPJAni. `balloon` receives a
    // message for a control (the inflation rule); it may be empty.
    void loadFromSettings(const std::function<void(const QString &control, const QString &message)> &balloon = {});
    // Writes the settings-file stores in their order.
    void saveToSettings() const;
    // Applies one Ini.dbf row (group FORM4, FR12 or FRCOMB); false when the
    // row names no control or belongs to another group.
    bool applyIniRow(const QString &group, const QString &name, const QString &value);

    // The checks of "Salveaza si inchide" in their order (first, any
    // numeric control whose text is not a number): empty when the
    // values may be saved, else (control, message). Rewrites EvalPJAni,
    // RataInfE and MajHCL as the window does.
    std::pair<QString, QString> checkBeforeSave();
    // Ticks an inflation box by the rule: with a zero inflation rate it
    // stays unticked and the message is returned.
    QString tickInflationBox(const QString &name, bool on);

private:
    void add(ControlDef def);
    QVector<ControlDef> m_defs;
    QHash<QString, int> m_index; // upper-cased name -> position
    QVector<QString> m_text;
};

// Floating text with "." and no trailing zeros (0.1, 10, 3).
QString floatText(long double value);
// Number from a text with "."; nullopt-like: ok=false when not a number.
long double parseFloat(const QString &text, bool *ok = nullptr);

} // namespace core
