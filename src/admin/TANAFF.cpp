// The property XML dialog.
#include "admin/TANAFF.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/TempFiles.h"
#include "core/TextServices.h"
#include "core/ui/Balloon.h"
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "core/ui/FormHelpers.h"
#include "platform/Clock.h"
#include "platform/PlatformError.h"
#include "platform/ShellOpen.h"
#include "platform/WholeFile.h"
#include "taxes/LandZoneTexts.h"
#include "taxes/TariffsFromSettings.h"
#include "widgets/StepProgressBar.h"
#include "core/TownHallSettings.h"
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

namespace {

// Asks for the declarant's details, builds the property XML from the settings and the data folder,
// and saves it to a chosen path. Execute fills the fields from the settings and runs the dialog;
// MemoButClick checks them and sets Confirmed, and only then does Execute store them and call
// WriteXml. WriteXml takes the declarant from the same fields, so they must be filled before it is
// called. The build comes before the path is asked for, so cancelling the save still leaves its
// error list to show.
QString chooseFile(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Unde salvam XML-ul ?"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Fisiere XML (*.xml)"));
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

} // namespace

TANAFF::TANAFF(QWidget *parent) : core::DialogBase(parent), SaveFileChooser(chooseFile)
{
    setObjectName(QStringLiteral("ANAFF"));
    setWindowTitle(QStringLiteral("XML ANAF - RizevaZuz"));
    auto *layout = new QVBoxLayout(this);
    addTitle(layout, QStringLiteral("Creare fisier XML pentru raportare ANAF"));
    auto *form = new QFormLayout;
    auto edit = [&](const char *name, const QString &caption) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        core::makeUpperCase(e, 100);
        e->setMinimumWidth(320);
        form->addRow(caption, e);
        return e;
    };
    NumeD = edit("NumeD", QStringLiteral("Numele declarantului"));
    PrenumeD = edit("PrenumeD", QStringLiteral("Prenumele declarantului"));
    FunctieD = edit("FunctieD", QStringLiteral("Functia declarantului"));
    layout->addLayout(form);
    addButtonRow(layout, QStringLiteral("Creaza XML"), MemoBut, CloseBut);
    setEnterTarget(FunctieD, MemoBut);
    connect(MemoBut, &QPushButton::clicked, this, &TANAFF::MemoButClick);
}

void TANAFF::MemoButClick()
{
    // Pairs each field with its message; the order decides which missing field is reported first.
    struct {
        QLineEdit *edit;
        const char *missing;
    } fields[] = {
        {NumeD, "Lipseste Numele declarantului!"},
        {PrenumeD, "Lipseste Prenumele declarantului!"},
        {FunctieD, "Lipseste Functia declarantului!"},
    };
    // All the fields are tidied before the first check, so the checks, the stored settings and the
    // XML see the same text.
    for (const auto &f : fields) f.edit->setText(core::NormalizeSpaces(f.edit->text()));
    for (const auto &f : fields)
        if (f.edit->text().isEmpty()) {
            ShowProblem(QLatin1String(f.missing), f.edit);
            return;
        }
    // Set before accept(), because Execute reads the flag as soon as exec() returns.
    Confirmed = true;
    accept();
}

void TANAFF::Execute()
{
    // Checked before the dialog opens, so nobody fills in the fields in vain; a code made only of
    // blanks counts as missing.
    if (core::townHallIdentity().cui.trimmed().isEmpty()) {
        TErori::ShowMessageBox(QStringLiteral("XML ANAF"), QStringLiteral("Nu ati trecut CUI-ul la Administrare!"),
                               MsgKind::Error, MsgButton::OK);
        return;
    }
    // Cleared at each run, otherwise closing the dialog after an earlier confirmed run would still
    // write a file.
    Confirmed = false;
    NumeD->setText(core::Settings::ReadSetting(QStringLiteral("VAR"), QStringLiteral("NUMED")));
    PrenumeD->setText(core::Settings::ReadSetting(QStringLiteral("VAR"), QStringLiteral("PRENUMED")));
    FunctieD->setText(core::Settings::ReadSetting(QStringLiteral("VAR"), QStringLiteral("FUNCTIED")));
    NumeD->setFocus();
    exec();
    if (!Confirmed) return;
    // Stored before the build, so the declarant need not be typed again if the build throws or the
    // save is cancelled.
    core::Settings::WriteSetting(QStringLiteral("VAR"), QStringLiteral("NUMED"), NumeD->text());
    core::Settings::WriteSetting(QStringLiteral("VAR"), QStringLiteral("PRENUMED"), PrenumeD->text());
    core::Settings::WriteSetting(QStringLiteral("VAR"), QStringLiteral("FUNCTIED"), FunctieD->text());
    WriteXml();
}

QString TANAFF::WriteXml()
{
    const core::TownHallIdentity hall = core::townHallIdentity();
    const taxes::LandZoneTexts zones = taxes::LandZoneTextsFromSettings();
    // Everything the builder needs from the settings, the fields and the clock is gathered here.
    PropertyXmlInput in;
    in.dataFolder = core::folders().data;
    in.cui = hall.cui;
    in.county = hall.county;
    in.locality = hall.locality;
    for (const QString &zone : zones.extravilanZone) in.outsideZones << zone;
    for (const QString &zone : zones.intravilanZone) in.insideZones << zone;
    in.nume = NumeD->text();
    in.prenume = PrenumeD->text();
    in.functie = FunctieD->text();
    in.today = platform::Clock::today();
    in.fiscalYear = core::FiscalYear.toInt();
    in.rates = taxes::BuildingTaxRatesFromSettings();

    TContor &bar = TContor::instance();
    bar.ShowProgress();
    PropertyXmlProgress progress;
    // Called with a caption and a row count: the bar gets a new maximum and goes back to 0, then
    // the row callback moves it one step at a time.
    progress.section = [&bar](const QString &caption, int rows) {
        bar.Descr->setText(caption);
        bar.Bar->setMaximum(rows);
        bar.Bar->setPosition(0);
    };
    progress.row = [&bar] { bar.StepIt(); };
    PropertyXmlOutput out;
    // Whatever the build throws, the shared progress window is hidden first and the exception then
    // goes on to the caller.
    try {
        out = BuildPropertyXml(in, progress);
    } catch (...) {
        bar.HideProgress();
        throw;
    }
    bar.HideProgress();

    // An unset chooser is treated like a cancelled dialog; calling an empty std::function would
    // throw.
    QString saved = SaveFileChooser ? SaveFileChooser(this) : QString();
    if (!saved.isEmpty()) {
        QString error;
        if (platform::writeWholeFile(saved, PropertyXmlBytes(out.lines), &error)) {
            TErori::ShowMessageBox(QStringLiteral("XML Z2000"),
                                   QStringLiteral("\rSalvarea fisierului XML s-a facut cu succes!"),
                                   MsgKind::Information, MsgButton::OK);
        } else {
            TErori::ShowMessageBox(QStringLiteral("XML Z2000"), QStringLiteral("\r") + error, MsgKind::Error,
                                   MsgButton::OK);
            // Clears the chosen path so that the return value names only a file that was really
            // written.
            saved.clear();
        }
    }
    // Independent of the save: the list opens even when the user cancelled or the write failed.
    if (out.hasErrors()) {
        // A list that cannot be written or opened is only reported, so the path of an XML already
        // saved still reaches the caller.
        try {
            platform::openWithAssociatedProgram(core::WriteTempText(QStringLiteral("Erori"), out.errors));
        } catch (const platform::PlatformError &e) {
            TErori::ShowMessageBox(QStringLiteral("XML Z2000"),
                                   QStringLiteral("\rLista erorilor nu a putut fi scrisa:\r") + e.message(),
                                   MsgKind::Error, MsgButton::OK);
        }
    }
    return saved;
}

} // namespace admin
