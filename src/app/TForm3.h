// TForm3: the main window. A strip across the top of the screen with the
// date, the login panel (Panel2) and, after a login, the row of buttons
// (Panel1) with the menus "Liste si Formulare" and "Utilitare". Buttons and
// items go through the dispatch table (MainActions); the rank decides what
// is visible. Closing asks first and may ask for the automatic backup,
// which ShowMainWindow writes after the window has closed.
#pragma once
#include "app/MainMenus.h"
#include "widgets/FormBase.h"
#include <QHash>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QStatusBar;
class QWidget;
namespace widgets {
class TStyledSpeedButton;
}

namespace app {

class TForm3 : public widgets::TFormBase {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

    // The process's main window.
    static TForm3 &instance();

    // Shows the window modally; after it has closed, makes the automatic
    // backup when it was asked for.
    void ShowMainWindow();

    // The login ("Start"); true when someone logged in.
    bool LogButClick();
    // "Iesire": logout.
    void ToolButton1Click();
    void MBut1Click();
    void MButAdmClick();
    // "Contul meu".
    void Contulmeu1Click();
    // The close question; true when the window may close (sets BackupOnClose).
    bool CloseQuery();
    // Closes at once: no question, no automatic backup.
    void CloseWithoutQuestions();
    // The automatic backup of the data folder into the backup folder; the
    // archive written, empty on failure (after the error box).
    QString AutomaticBackup();

    // Runs a button's or item's action through the dispatch table.
    void dispatch(const QString &handler, const QString &caption, const QString &argument = {});
    // Applies the rights of the current user's rank.
    void ApplyRights();

    void FormKeyDown(int &key, Qt::KeyboardModifiers shift, QWidget *control) override;

    // The menu item with this object name or, failing that, this handler
    // and argument (nullptr when none).
    QAction *findItem(const QString &nameOrHandler, const QString &argument = {}) const;

    bool BackupOnClose = false;
    // The register held no taxpayer at start-up (set by the start-up).
    bool RegisterEmpty = false;
    QString PreviousDataFolder;

    QLabel *Label1 = nullptr;  // today's date
    QWidget *Panel1 = nullptr; // buttons
    QWidget *Panel2 = nullptr; // login
    QLineEdit *UserName = nullptr;
    QLineEdit *Parola = nullptr;
    QPushButton *LogBut = nullptr;
    widgets::TStyledSpeedButton *MBut1 = nullptr, *MButCasa = nullptr, *MButGosp = nullptr, *MBut2 = nullptr,
                                *MButAdm = nullptr, *UtilBut = nullptr, *ToolButton1 = nullptr;
    QMenu *PopupMenu1 = nullptr; // Utilitare
    QMenu *PopupMenu2 = nullptr; // Liste si Formulare
    QStatusBar *StatusBar1 = nullptr;

    // Shows a drop-down menu under its button; tests replace it.
    std::function<void(QMenu *menu, QWidget *button)> ShowMenu;

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void buildMenu(QMenu *menu, const QList<MenuNode> &nodes);
    void PopupMenu1Popup();
    void offerPreviousYear();
    void loggedIn();
    bool m_noQuestions = false;
    bool m_closing = false;
};

} // namespace app
