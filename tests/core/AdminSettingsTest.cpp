// The administration settings as data: the controls, their defaults and the
// settings-file stores with the save checks.
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/TownHallSettings.h"
#include "support/TestSupport.h"
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace core;

namespace {

// These tests use the settings object without its window: values go in by control name, as text or
// from the settings file, and come out as text, ticks or typed views. Loading and the check before
// saving can both change things, the first in the settings file and the second in the values, so
// the tests look at the state after each call. The last test reads the source tree itself to keep
// control names inside the typed views.
TEST(AdminSettings, ControlsAndDefaults)
{
    AdminSettings s;
    const auto persisted = s.persistedControls();
    // The five kinds counted below add up to 281, eight more than the 273 persisted, so the list
    // of controls also holds some that are not stored.
    EXPECT_EQ(persisted.size(), 273);
    QMap<ControlKind, int> kinds;
    QSet<QString> names;
    for (const ControlDef &d : s.controls()) {
        kinds[d.kind]++;
        // Lookup ignores case, so two names differing only in case would be ambiguous.
        EXPECT_FALSE(names.contains(d.name.toUpper())) << d.name.toStdString();
        names.insert(d.name.toUpper());
    }
    EXPECT_EQ(kinds[ControlKind::Text], 5);
    EXPECT_EQ(kinds[ControlKind::CurrencyEdit], 178);
    EXPECT_EQ(kinds[ControlKind::FloatEdit], 65);
    EXPECT_EQ(kinds[ControlKind::Combo], 25);
    EXPECT_EQ(kinds[ControlKind::Check], 8);
    struct Case {
        QString name, text;
    } cases[] = {
        {"EC1ZA", "40"},    {"EC8ZE", "16"},        {"EC4ZC", "0"},      {"ERED", "10"},      {"EvalPJAni", "3"},
        {"TER5", "IV"},     {"TIR3", "III"},        {"ComboBox3", "IV"}, {"PrimariaLab", ""}, {"CotaCNPF", "0.4"},
        {"PreviewC", "DA"}, {"NumericEdit3", "10"}, {"APA13", "0"},      {"GC24B", "0"},
    };
    // Nothing has been loaded, so these are the built-in defaults; text() gives a ticked box as DA
    // and amounts as plain numbers.
    for (const auto &k : cases) EXPECT_EQ(s.text(k.name), k.text) << k.name.toStdString();
    // A name built as text finds its control without regard to case.
    EXPECT_EQ(s.currency(QString("EC%1Z%2").arg(3).arg('B')), Currency::fromLei(42));
    EXPECT_EQ(s.text("ec1za"), "40");
    EXPECT_EQ(s.find("JudetulLab")->items.size(), 42);
    s.setText("JudetulLab", "CLUJ");
    EXPECT_EQ(s.text("JudetulLab"), "CLUJ");
}

// A county typed with diacritics or in lower case is its list item; one that
// names no item is kept as typed. A chosen list (the zone) keeps only items.
TEST(AdminSettings, ComboValuesMatchTheirItemsIgnoringDiacriticsAndCase)
{
    AdminSettings s;
    struct Case {
        const char *name;
        QString typed, stored;
    } cases[] = {
        {"JudetulLab", "VÂLCEA", "VALCEA"},
        {"JudetulLab", "Vâlcea", "VALCEA"},
        {"JudetulLab", "Bistriţa-Năsăud", "BISTRITA-NASAUD"},
        {"JudetulLab", "Constanța", "CONSTANTA"},
        {"JudetulLab", "NARNIA", "NARNIA"},
        {"ComboBox2", "b", "B"},
        {"ComboBox2", "Z", ""},
    };
    // One object serves all the cases in order. Z comes after b has stored B, so the empty result
    // shows that an unknown zone clears the old value instead of leaving it. The county cases
    // cover both the cedilla and the comma form of the Romanian t.
    for (const Case &c : cases) {
        s.setText(c.name, c.typed);
        EXPECT_EQ(s.text(c.name), c.stored) << c.typed.toStdString();
    }
}

TEST(AdminSettings, LoadFromSettingsFile)
{
    // The scratch home must exist before initFolders, so that the settings written below land in
    // it.
    testsupport::ScratchHome home;
    initFolders();
    Settings::WriteSetting("SERVER", "PREVIEWL", "da");
    // This flag is read with spaces trimmed and case ignored, unlike PREVIEWL above, whose
    // lower-case da does not tick its box.
    Settings::WriteSetting("SERVER", "FARAMAJORARI", " da ");
    Settings::WriteSetting("SERVER", "COTACNPF", "0.5");
    Settings::WriteSetting("SERVER", "RATAINF", "2.5");
    // Text that is not a number is passed over, and the default of 3 years stays.
    Settings::WriteSetting("SERVER", "EvalPJAni", "x");
    Settings::WriteSetting("ADMIN", "FORMATPDF", "DA");
    AdminSettings s;
    // Loading also writes: the absent year lock is stored as NU, and an inflation rate above 0
    // stores the flag that ticks RataInfPFR.
    s.loadFromSettings();
    EXPECT_FALSE(s.checked("PreviewC")); // only exactly "DA" ticks
    EXPECT_TRUE(s.NoLateIncreases);
    EXPECT_FALSE(s.YearLocked);
    EXPECT_EQ(Settings::ReadSetting("SERVER", "ADMINBLOCAT2022"), "NU");
    EXPECT_EQ(s.text("CotaCNPF"), "0.5");
    EXPECT_EQ(s.text("CotaCRPF"), "0.1");
    EXPECT_TRUE(s.checked("FormatPDF"));
    EXPECT_EQ(Settings::ReadSetting("CONST", "RATAINFPF"), "DA"); // written for a rate above 0
    EXPECT_TRUE(s.checked("RataInfPFR"));
    EXPECT_EQ(s.text("EvalPJAni"), "3");
    EXPECT_EQ(s.text("CaleSalvari"), "-");

    s.setChecked("BonifPJ", true);
    s.saveToSettings();
    EXPECT_EQ(Settings::ReadSetting("SERVER", "REDUCERE_JURIDICE"), "DA");
    // Saving writes the state of the box, so the da that did not tick it becomes NU in the file.
    EXPECT_EQ(Settings::ReadSetting("SERVER", "PREVIEWL"), "NU");
    EXPECT_EQ(Settings::ReadSetting("SERVER", "RATAINF"), "2.5");
}

TEST(AdminSettings, SaveChecksAndInflationRule)
{
    struct Case {
        const char *name, *value, *control, *message;
    } cases[] = {
        {"CotaCRPF", "0.2", "", ""},
        {"CotaCNPF", "0.2", "", ""},
        {"CotaCRPF", "0.079", "CotaCRPF", "Cota nu se incadreaza in intervalul legal!"},
        {"CotaCNPJ", "1.31", "CotaCNPJ", "Cota nu se incadreaza in intervalul legal!"},
        {"EvalPJAni", "0.5", "EvalPJAni", "Numar ani incorect!"},
        {"MajHCL", "50", "", ""},
        {"MajHCL", "50.5", "MajHCL", "Valoarea maxima este 50% !"},
    };
    // A fresh object for each case leaves the other fields at their defaults, so only the field
    // under test can fail. An empty control name and message mean the save may go on. The 50%
    // limit is inclusive: 50 passes and 50.5 does not.
    for (const auto &k : cases) {
        AdminSettings s;
        s.setText(k.name, k.value);
        const auto r = s.checkBeforeSave();
        EXPECT_EQ(r.first, QString(k.control)) << k.name << "=" << k.value;
        EXPECT_EQ(r.second, QString(k.message)) << k.name << "=" << k.value;
    }
    AdminSettings s;
    s.setText("EvalPJAni", "2.7");
    EXPECT_EQ(s.checkBeforeSave().first, "");
    // The check itself cuts the years to a whole number: 2.7 becomes 2, not 3.
    EXPECT_EQ(s.text("EvalPJAni"), "2");
    // An empty return means the box was ticked; a message means it was refused and stays as it
    // was. Here the general rate RataInfE has not been filled in yet.
    EXPECT_EQ(s.tickInflationBox("RataInfPFN", true), "Completati mai intai Rata inflatiei la panoul General!");
    EXPECT_FALSE(s.checked("RataInfPFN"));
    s.setText("RataInfE", "3");
    EXPECT_EQ(s.tickInflationBox("RataInfPFN", true), "");
    EXPECT_TRUE(s.checked("RataInfPFN"));
}

} // namespace

TEST(AdminSettings, TypedValuesOfTheTownHallAndTheRegister)
{
    core::AdminSettings s;
    s.setTypedText("PrimariaLab", "PRIMARIA BIRLOVA");
    s.setTypedText("LocalitateaLab", "Birlova");
    s.setTypedText("CUILab", "4217823");
    s.setTypedText("PrimarLab", "ION POPA");
    s.setTypedText("ContabilLab", "ANA DAN");
    s.setTypedText("ComboBox2", "C");
    s.setTypedText("ComboBox3", "II");
    // The view is built after the values are set, and each field is compared with a different
    // text, so two swapped controls would show.
    const core::TownHallIdentity id = core::townHallIdentity(s);
    EXPECT_EQ(id.name, "PRIMARIA BIRLOVA");
    EXPECT_EQ(id.locality, "Birlova");
    EXPECT_EQ(id.cui, "4217823");
    EXPECT_EQ(id.mayor, "ION POPA");
    EXPECT_EQ(id.accountant, "ANA DAN");
    EXPECT_EQ(core::registerDefaults(s).zone, "C");
    EXPECT_EQ(core::registerDefaults(s).rank, "II");
    // The folder label shows "-" until one is chosen.
    EXPECT_EQ(core::agriculturalRegisterFolder(s), "");
    s.setTypedText("CaleRA", "/srv/ra");
    EXPECT_EQ(core::agriculturalRegisterFolder(s), "/srv/ra");
}

TEST(AdminSettings, OutputOptionsFollowTheirOwnBoxes)
{
    struct Case {
        const char *on;
        bool excel, pdf, preview;
    } cases[] = {{"InExcel", true, false, false}, {"FormatPDF", false, true, false}, {"PreviewC", false, false, true}};
    for (const Case &c : cases) {
        core::AdminSettings s;
        // All three are cleared first because PreviewC is ticked by default and would otherwise
        // show up in every case.
        for (const char *name : {"InExcel", "FormatPDF", "PreviewC"}) s.setChecked(name, false);
        s.setChecked(c.on, true);
        const core::OutputOptions o = core::outputOptions(s);
        EXPECT_EQ(o.excel, c.excel) << c.on;
        EXPECT_EQ(o.receiptPdf, c.pdf) << c.on;
        EXPECT_EQ(o.receiptPreview, c.preview) << c.on;
    }
}

// The administration window's controls are read by name only in the
// settings themselves and their typed views: every other reader goes
// through a view. A numbered control is also caught in its "%1" form.
TEST(AdminSettings, NoControlReadByNameOutsideTheTypedViews)
{
    const QString src = testsupport::sourcePath(QStringLiteral("src"));
    const QStringList allowed = {
        QStringLiteral("core/AdminSettings.cpp"),        QStringLiteral("core/AdminSettings.h"),
        QStringLiteral("core/TownHallSettings.cpp"),     QStringLiteral("core/StartupService.cpp"),
        QStringLiteral("taxes/TariffsFromSettings.cpp"), QStringLiteral("taxes/LandZoneTexts.cpp")};
    QSet<QString> literals;
    // The names come from the live control list, so a newly added control is covered without
    // touching this test.
    for (const core::ControlDef &c : core::AdminSettings::instance().controls()) {
        literals << QLatin1Char('"') + c.name + QLatin1Char('"');
        const QString stem = c.name;
        // Strips the digits at the end: TER5 gives the stem TER and so the extra literal "TER%1".
        // EC1ZA ends in a letter, so it adds only its full name.
        int cut = stem.size();
        while (cut > 0 && stem.at(cut - 1).isDigit()) --cut;
        if (cut > 0 && cut < stem.size()) literals << QLatin1Char('"') + stem.left(cut) + QStringLiteral("%1\"");
    }
    // Group 3 captures the name with its quotes, which is why the literals are stored quoted. The
    // optional QStringLiteral wrapper and the white space, line breaks included, let wrapped calls
    // match too.
    const QRegularExpression reader(QStringLiteral(
        "\\.(text|currency|floating|checked|setChecked|setText|setTypedText)\\(\\s*(QStringLiteral\\()?(\"[^\"]*\")"));
    QStringList offenders;
    QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The extra 1 skips the slash after the source folder, giving paths in the form used by
        // the allowed list.
        const QString rel = path.mid(src.size() + 1);
        if (rel.startsWith(QStringLiteral("app/TForm4")) || allowed.contains(rel)) continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = reader.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch hit = m.next();
            // Other classes have methods called text or setText as well, so a match counts only
            // when its literal is a control name. The line reported is the number of line breaks
            // before the match plus one.
            if (literals.contains(hit.captured(3)))
                offenders << rel + QLatin1Char(':')
                                 + QString::number(text.left(hit.capturedStart()).count(QLatin1Char('\n')) + 1)
                                 + QLatin1Char(' ') + hit.captured(0);
        }
    }
    // Offenders are gathered over the whole tree, so one run names them all.
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}
