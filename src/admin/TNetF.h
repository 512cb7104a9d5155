// The remote copy window "Copie / Recupereaza date la Distanta": login to
// the account, the confirmation code, the password, sending a copy of the
// data folder, the list of stored copies, deleting one, fetching one and
// restoring the data folder from it. A thin form over RemoteSession (one
// request per action) and the request and reply files.
#pragma once
#include "admin/RemoteSession.h"
#include "core/ui/DialogBase.h"
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
namespace widgets {
class TNumericF;
class TStepProgressBar;
}

namespace admin {

struct ReplyContent;

class TNetF : public core::DialogBase {
    Q_OBJECT
public:
    explicit TNetF(QWidget *parent = nullptr);
    ~TNetF() override;

    // Shows the window for an archive to send after login (may be empty);
    // true when the data folder was restored from a fetched copy (the
    // program must then end).
    bool Execute(const QString &archive = {});
    // What Execute does before showing the window.
    void Prepare(const QString &archive);
    bool Restored() const { return m_restored; }

    // Panels by a mask whose characters 1 to 5 stand for the login, the
    // code, the account, save/load and the list ('1' shown).
    void ShowPanels(const QString &mask);

    RemoteSession &session() { return m_session; }

    // The questions of the window (tests answer them): the remark of a copy
    // and the new password; false when cancelled.
    std::function<bool(QString &remark)> AskRemark;
    std::function<bool(QString &password)> AskNewPassword;

    QString ArchiveToSend;

    QFrame *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr, *Panel4 = nullptr, *Panel5 = nullptr,
           *Panel6 = nullptr;
    QLineEdit *Email = nullptr;
    QLineEdit *Pass = nullptr;
    QCheckBox *MemoCheck = nullptr;
    QPushButton *LoginB = nullptr, *SendPassB = nullptr;
    widgets::TNumericF *CodConf = nullptr;
    QPushButton *CheckCodB = nullptr;
    QLabel *EmailL = nullptr;
    QPushButton *PassChangeB = nullptr;
    QPushButton *SaveBut = nullptr, *LoadBut = nullptr;
    QTableWidget *S1 = nullptr;
    QPushButton *LoadSB = nullptr, *DelSB = nullptr, *BackBut = nullptr;
    QLabel *Descr = nullptr;
    widgets::TStepProgressBar *Bar1 = nullptr;

public slots:
    void LoginBClick();
    void CheckCodBClick();
    void SendPassBClick();
    void PassChangeBClick();
    void SaveButClick();
    void LoadButClick();
    void DelSBClick();
    void LoadSBClick();
    void BackButClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // One request; shows "Transmitere date" with the reason when it fails,
    // then reads the reply (its messages shown, its attachments in Temp).
    bool request(const QStringList &commands, const QStringList &attachments = {});
    void applyReply(const ReplyContent &reply);
    QString stocPath() const;
    void openList(bool atLast);
    void closeList(bool deleteFile);
    QString selectedId() const;
    void FormClose();

    RemoteSession m_session;
    bool m_restored = false;
};

} // namespace admin
