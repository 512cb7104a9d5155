// The backup window and its progress window.
#include "admin/TForm21.h"
#include "admin/TNetF.h"
#include "platform/archive/BackupArchive.h"
#include "core/AppState.h"
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "widgets/GradientPanel.h"
#include "platform/Clock.h"
#include "widgets/StepProgressBar.h"
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

// The shared progress window drives the long steps and lets the screen repaint.
class TForm21::Progress : public BackupProgress {
public:
    // The caption is set before the window appears, and the events are processed at once because
    // the long step that follows keeps the event loop from running.
    void show(const QString &caption) override
    {
        TContor &c = TContor::instance();
        c.Descr->setText(caption);
        c.ShowProgress();
        QApplication::processEvents();
    }
    void step(int position, int count) override
    {
        TContor &c = TContor::instance();
        // The maximum goes first so that the position is set against the current count, not that
        // of the previous step.
        c.Bar->setMaximum(count);
        c.Bar->setPosition(position);
        QApplication::processEvents();
    }
    void hide() override { TContor::instance().HideProgress(); }
};

// The flag is set after the delegated constructor has finished; a window made on fixed folders
// keeps it false, and refreshFolders then leaves its folders alone.
TForm21::TForm21(QWidget *parent) : TForm21(appFolders(), parent) { m_followApp = true; }

BackupFolders TForm21::appFolders()
{
    const core::Folders &f = core::folders();
    return {f.data, f.localData, f.program};
}

void TForm21::refreshFolders()
{
    if (m_followApp) m_service.setFolders(appFolders());
}

// The service keeps working through the raw progress pointer, so m_progress must stay declared
// before m_service: it is built first and destroyed last.
TForm21::TForm21(const BackupFolders &folders, QWidget *parent)
    : DialogBase(parent), m_progress(std::make_unique<Progress>()), m_service(folders, m_progress.get())
{
    setObjectName("Form21");
    setWindowTitle(QStringLiteral("Salvare - Restaurare"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 0);
    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 16);
    buttons->setSpacing(10);
    Button2 = new QPushButton(QStringLiteral("Salveaza baza de date"), this);
    LoadB = new QPushButton(QStringLiteral("Restaureaza baza de date"), this);
    ServBut = new QPushButton(QStringLiteral("Copie / Recupereaza date la Distanta"), this);
    for (QPushButton *b : {Button2, LoadB, ServBut}) {
        b->setMinimumHeight(34);
        // In a dialog, push buttons are auto-default, and Enter would otherwise press one of them
        // and start a save or a restore.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    auto *panel = new widgets::TGradientPanel(this);
    panel->setFixedHeight(22);
    layout->addWidget(panel);
    // Taken after all the widgets are in the layout, since the height comes from their size hint.
    setFixedSize(340, sizeHint().height());
    connect(Button2, &QPushButton::clicked, this, &TForm21::SaveDate);
    connect(LoadB, &QPushButton::clicked, this, &TForm21::LoadDate);
    connect(ServBut, &QPushButton::clicked, this, &TForm21::ServButClick);
}

QString TForm21::filter() const
{
    return QStringLiteral("Arhiva Birlova 2022 (*%1)").arg(archive::BackupArchive::Extension);
}

// Defined here, where Progress is a complete type, as the unique_ptr needs that to delete it.
TForm21::~TForm21() = default;

bool TForm21::Execute()
{
    refreshFolders();
    // Set again by LoadDate, ServButClick or OfferRemoteCopy while the window runs; clearing it
    // keeps an earlier restore from being reported twice.
    m_restored = false;
    exec();
    return m_restored;
}

bool TForm21::BackupDataFolder(const QString &archivePath)
{
    refreshFolders();
    const BackupOutcome o = m_service.backupDataFolder(archivePath);
    // The messages are shown whatever the outcome.
    showMessages(o.messages);
    return o.ok;
}

bool TForm21::RestoreArchive(const QString &archivePath)
{
    refreshFolders();
    const BackupOutcome o = m_service.restoreArchive(archivePath);
    showMessages(o.messages);
    return o.ok;
}

QString TForm21::AutomaticBackup(const QString &backupFolder)
{
    refreshFolders();
    const BackupOutcome o = m_service.automaticBackup(backupFolder, platform::Clock::today());
    showMessages(o.messages);
    return o.ok ? o.archive : QString();
}

void TForm21::SaveDate()
{
    refreshFolders();
    QFileDialog dialog(this, QStringLiteral("Unde salvam arhiva ?"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter());
    // The suffix is passed without its first character, the dot: ".b22" gives "b22".
    dialog.setDefaultSuffix(QString(archive::BackupArchive::Extension).mid(1));
    // The question about replacing a file is asked below, after checkTarget; without this option
    // the user would be asked twice.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString file = dialog.selectedFiles().first();

    BackupMessage refusal;
    // A refusal, or an answer other than Da, returns before hide(), so the window stays open for
    // another try.
    switch (m_service.checkTarget(file, &refusal)) {
    case BackupService::TargetCheck::Refused: showMessages({refusal}); return;
    case BackupService::TargetCheck::Exists:
        if (!confirm(QStringLiteral("Atentionare"), QStringLiteral("\rVreti sa inlocuiti salvarea %1?").arg(file)))
            return;
        break;
    case BackupService::TargetCheck::Ok: break;
    }
    // Hidden during the long work, which shows the progress window instead. Execute's exec()
    // returns only after this slot does, so a restore made through OfferRemoteCopy still reaches
    // its result.
    hide();
    const BackupOutcome o = m_service.backupToFile(file);
    close();
    showMessages(o.messages);
    if (o.ok) OfferRemoteCopy(file);
}

void TForm21::OfferRemoteCopy(const QString &archivePath)
{
    if (TErori::ShowMessageBox(QStringLiteral("Copie la Distanta"),
                               QStringLiteral("\rDoriti sa transmiteti salvarea si pe Server?"), MsgKind::Confirmation,
                               MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    // Parented to this window's own parent, because this window is already closed by now.
    TNetF net(parentWidget());
    // Only ever sets the flag; a remote session without a restore leaves it as it was.
    if (net.Execute(archivePath)) m_restored = true;
}

void TForm21::LoadDate()
{
    refreshFolders();
    if (!confirm(QStringLiteral("Incarcare date"),
                 QStringLiteral("Prin preluarea datelor dintr-o salvare anterioara,\r"
                                "se sterg datele curente si sunt inlocuite cu cele din salvare!\r"
                                "Continuam operatiunea?")))
        return;
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Alegeti salvarea anterioara pentru anul 2022"), {}, filter());
    // An empty name means the choice was cancelled; the window stays open and the data is
    // untouched.
    if (file.isEmpty()) return;
    hide();
    // Stored before close(), for Execute to return to its caller.
    m_restored = RestoreArchive(file);
    close();
}

void TForm21::ServButClick()
{
    hide();
    TNetF net(parentWidget());
    if (net.Execute()) m_restored = true;
    close();
}

void TForm21::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    DialogBase::keyPressEvent(event);
}

void TForm21::showMessages(const QList<BackupMessage> &messages)
{
    // Shown one after another in the service's order. The cast goes through int, so the message
    // kinds of the service and MsgKind must keep matching numeric values.
    for (const BackupMessage &m : messages)
        TErori::ShowMessageBox(m.heading, m.text, MsgKind(int(m.kind)), MsgButton::OK);
}

bool TForm21::confirm(const QString &heading, const QString &text)
{
    // Closing the box or any answer other than Da counts as a no.
    return TErori::ShowMessageBox(heading, text, MsgKind::Warning, MsgButton::Da | MsgButton::Nu) == mrDa;
}

} // namespace admin
