// The backup window "Salvare - Restaurare": saves the data folder to a chosen
// archive, restores it from one; a thin form over BackupService.
#pragma once
#include "admin/BackupService.h"
#include "core/ui/DialogBase.h"
#include <memory>

class QPushButton;

namespace admin {

class TForm21 : public core::DialogBase {
    Q_OBJECT
public:
    // On the process's folders, read again at every operation (the start-up
    // may still change the data folder after the window is made).
    explicit TForm21(QWidget *parent = nullptr);
    // On fixed folders.
    explicit TForm21(const BackupFolders &folders, QWidget *parent = nullptr);
    ~TForm21() override;

    // Shows the window; True when the data folder was restored (the program
    // must then end).
    bool Execute();
    // The backup without dialogs, for the backup at close.
    bool BackupDataFolder(const QString &archivePath);
    // Restores from an archive; True when the data folder was replaced.
    bool RestoreArchive(const QString &archivePath);
    // The backup at close: the data folder archived into Temp, then moved to
    // <backupFolder>/ddMMyyyy_n.b22 (today's date, n the first free number
    // from 0). Returns that path; on failure shows "Salvare automata" /
    // "Eroare la salvare!" and returns an empty text.
    QString AutomaticBackup(const QString &backupFolder);

    // After a manual backup: asks "Copie la Distanta" and on DA opens the
    // remote copy window, which sends the archive after the login.
    void OfferRemoteCopy(const QString &archivePath);

    // The process's folders as the backup sees them.
    static BackupFolders appFolders();

    BackupService &service() { return m_service; }

    QPushButton *Button2 = nullptr; // save
    QPushButton *LoadB = nullptr;   // restore
    QPushButton *ServBut = nullptr; // remote copy

public slots:
    void SaveDate();
    void LoadDate();
    // The remote copy window, without an archive.
    void ServButClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showMessages(const QList<BackupMessage> &messages);
    bool confirm(const QString &heading, const QString &text);
    QString filter() const;

    class Progress;
    std::unique_ptr<Progress> m_progress;
    BackupService m_service;
    bool m_restored = false;
    bool m_followApp = false;
    void refreshFolders();
};

} // namespace admin
