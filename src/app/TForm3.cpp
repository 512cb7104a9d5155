// The main window: layout, login and logout, rights, keys, menus, the close
// question and the automatic backup.
#include "app/TForm3.h"
#include "app/MainActionTable.h"
#include "core/ActivityLog.h"
#include "core/AdminSettings.h"
#include "core/TownHallSettings.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "core/ui/FormHelpers.h"
#include "core/MainActions.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "core/TextServices.h"
#include "app/TForm5.h"
#include "admin/BackupService.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "widgets/StyledSpeedButton.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace app {
using namespace core;

namespace {

// Builds the main window and runs a user's session in it, from login to the closing backup.
// LogButClick checks the user, may offer last year's import, then loggedIn swaps the login panel
// for the buttons and ApplyRights shows what the rank allows. Buttons, keys and menu items end in
// dispatch, which packs a MainActionContext for the shared action table. Closing goes through
// CloseQuery, or past it through CloseWithoutQuestions; m_noQuestions, m_closing and BackupOnClose
// carry the outcome to closeEvent, LogButClick and ShowMainWindow, which writes the backup after
// the modal loop ends.
widgets::TStyledSpeedButton *bigButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new widgets::TStyledSpeedButton(parent);
    b->setObjectName(name);
    b->setCaption(caption);
    b->setColorStyle(widgets::lcsBlue);
    b->setAlignment(Qt::AlignCenter);
    b->setFixedHeight(40);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    // Wide enough for the whole caption on one line and a menu arrow.
    b->setMinimumWidth(qMax(120, QFontMetrics(f).horizontalAdvance(caption) + 44));
    return b;
}

QString dateText() { return platform::Clock::today().toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace

TForm3::TForm3(QWidget *parent) : widgets::TFormBase(parent)
{
    setObjectName(QStringLiteral("Form3"));
    // Fills the action table first, so that the buttons and menu items wired below have something
    // to run when dispatch is called.
    installMainActions(MainActions::instance());
    setWindowTitle(titleWithVersion());
    setKeyPreview(true);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Strip"));
    strip->setStyleSheet(QStringLiteral("#Strip { background: #dfe6f2; }"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 6, 8, 6);

    // Login panel.
    Panel2 = new QWidget(strip);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *login = new QHBoxLayout(Panel2);
    login->setContentsMargins(0, 0, 0, 0);
    auto *userLabel = new QLabel(QStringLiteral("Utilizator:"), Panel2);
    UserName = new QLineEdit(QStringLiteral("ADMIN"), Panel2);
    UserName->setObjectName(QStringLiteral("UserName"));
    makeUpperCase(UserName, 32);
    UserName->setFixedWidth(200);
    auto *passLabel = new QLabel(QStringLiteral("Parola:"), Panel2);
    Parola = new QLineEdit(Panel2);
    Parola->setObjectName(QStringLiteral("Parola"));
    Parola->setEchoMode(QLineEdit::Password);
    makeUpperCase(Parola, 32);
    Parola->setFixedWidth(160);
    LogBut = new QPushButton(QStringLiteral("Start"), Panel2);
    LogBut->setObjectName(QStringLiteral("LogBut"));
    // In a dialog an auto-default button can be pressed by Enter in another field. Here Enter has
    // its own meaning: it goes from the name to the password, and from the password to the login.
    LogBut->setAutoDefault(false);
    login->addWidget(userLabel);
    login->addWidget(UserName);
    login->addSpacing(12);
    login->addWidget(passLabel);
    login->addWidget(Parola);
    login->addSpacing(12);
    login->addWidget(LogBut);
    login->addStretch();
    connect(LogBut, &QPushButton::clicked, this, [this] { LogButClick(); });
    connect(UserName, &QLineEdit::returnPressed, this, [this] { Parola->setFocus(); });
    connect(Parola, &QLineEdit::returnPressed, this, [this] { LogButClick(); });

    // Button panel.
    Panel1 = new QWidget(strip);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    MBut1 = bigButton(Panel1, QStringLiteral("MBut1"), QStringLiteral("Incasari"));
    MButCasa = bigButton(Panel1, QStringLiteral("MButCasa"), QStringLiteral("Registru de Casa"));
    MButGosp = bigButton(Panel1, QStringLiteral("MButGosp"), QStringLiteral("Gospodarii -Roluri-"));
    MBut2 = bigButton(Panel1, QStringLiteral("MBut2"), QStringLiteral("Liste si Formulare"));
    MButAdm = bigButton(Panel1, QStringLiteral("MButAdm"), QStringLiteral("Administrare"));
    UtilBut = bigButton(Panel1, QStringLiteral("UtilBut"), QStringLiteral("Utilitare"));
    ToolButton1 = bigButton(Panel1, QStringLiteral("ToolButton1"), QStringLiteral("Iesire"));
    ToolButton1->setColorStyle(widgets::lcsRed);
    ToolButton1->setAlignment(Qt::AlignCenter);
    for (auto *b : {MBut1, MButCasa, MButGosp, MBut2, MButAdm, UtilBut, ToolButton1}) buttons->addWidget(b);
    buttons->addStretch();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    buildMenu(PopupMenu1, MainMenus::utilitare());
    buildMenu(PopupMenu2, MainMenus::liste());
    // aboutToShow fires before the menu is drawn, so the item's enabled state is brought up to
    // date at each opening.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    MBut2->setPopupMenu(PopupMenu2);
    UtilBut->setPopupMenu(PopupMenu1);

    connect(MBut1, &widgets::TStyledSpeedButton::clicked, this, [this] { MBut1Click(); });
    connect(MButCasa, &widgets::TStyledSpeedButton::clicked, this,
            [this] { dispatch(QStringLiteral("MButCasaClick"), MButCasa->Caption()); });
    connect(MButGosp, &widgets::TStyledSpeedButton::clicked, this,
            [this] { dispatch(QStringLiteral("MButGospClick"), MButGosp->Caption()); });
    connect(MButAdm, &widgets::TStyledSpeedButton::clicked, this, [this] { MButAdmClick(); });
    connect(ToolButton1, &widgets::TStyledSpeedButton::clicked, this, [this] { ToolButton1Click(); });

    Label1 = new QLabel(strip);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont lf = Label1->font();
    lf.setBold(true);
    lf.setPointSize(lf.pointSize() + 2);
    Label1->setFont(lf);
    Label1->setText(dateText());

    // Both panels have the same stretch but one of them is hidden at a time, so the visible one
    // takes the free width and the date stays at the right edge.
    row->addWidget(Panel2, 1);
    row->addWidget(Panel1, 1);
    row->addWidget(Label1);
    outer->addWidget(strip);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->showMessage(QStringLiteral("F1 - Incasari"));
    outer->addWidget(StatusBar1);

    // The window starts logged out. FormKeyDown also reads this hidden state to tell whether F1
    // and F2 may act.
    Panel1->hide();
    // Opens the menu at the button's lower left corner and blocks until it is closed.
    ShowMenu = [](QMenu *menu, QWidget *button) { menu->exec(button->mapToGlobal(QPoint(0, button->height()))); };
}

TForm3::~TForm3() = default;

// The QPointer turns null if the form is destroyed, so the next call builds a new one instead of
// returning a dangling reference.
TForm3 &TForm3::instance()
{
    static QPointer<TForm3> form;
    if (!form) form = new TForm3;
    return *form;
}

// Walks the tree recursively. A node with children becomes a submenu, a separator becomes a line
// or a named dashes item, and the rest become actions that call dispatch. The handler and argument
// are also stored as properties, which is what findItem searches.
void TForm3::buildMenu(QMenu *menu, const QList<MenuNode> &nodes)
{
    for (const MenuNode &n : nodes) {
        if (!n.children.isEmpty()) {
            QMenu *sub = menu->addMenu(n.caption);
            // The name goes on the submenu, not on the action that opens it, so findItem, which
            // looks through actions, does not find a submenu by this name.
            if (!n.name.isEmpty()) sub->setObjectName(n.name);
            buildMenu(sub, n.children);
            continue;
        }
        if (n.isSeparator()) {
            // The named dashes item is an ordinary item without an action.
            if (n.name.isEmpty()) {
                menu->addSeparator();
            } else {
                QAction *a = menu->addAction(QStringLiteral("-----------------------"));
                a->setObjectName(n.name);
            }
            continue;
        }
        QAction *a = menu->addAction(n.caption);
        a->setObjectName(n.name);
        a->setProperty("handler", n.handler);
        a->setProperty("argument", n.argument);
        // Copied because the lambda lives as long as the action, while n is a reference into a
        // list that may be gone once the menu is built.
        const QString handler = n.handler, caption = n.caption, argument = n.argument;
        connect(a, &QAction::triggered, this,
                [this, handler, caption, argument] { dispatch(handler, caption, argument); });
    }
}

// Looks through PopupMenu1 first, then PopupMenu2, including their submenus. Each item is tested
// by name and by handler before the next one, so the first that matches either way wins. Giving an
// argument switches the name test off: then the handler and the argument must both match.
QAction *TForm3::findItem(const QString &nameOrHandler, const QString &argument) const
{
    for (QMenu *m : {PopupMenu1, PopupMenu2}) {
        for (QAction *a : m->findChildren<QAction *>()) {
            if (a->objectName() == nameOrHandler && argument.isEmpty()) return a;
            if (a->property("handler").toString() == nameOrHandler
                && (argument.isEmpty() || a->property("argument").toString() == argument))
                return a;
        }
    }
    return nullptr;
}

void TForm3::dispatch(const QString &handler, const QString &caption, const QString &argument)
{
    MainActionContext c;
    c.window = this;
    c.handler = handler;
    c.caption = caption;
    c.argument = argument;
    // Lets an action end the program itself without the close question or the backup.
    c.closeProgram = [this] { CloseWithoutQuestions(); };
    MainActions::instance().run(c);
}

void TForm3::MBut1Click() { dispatch(QStringLiteral("MBut1Click"), MBut1->Caption()); }

// The rank is tested again here even though ApplyRights already hides the button by its rights, so
// a direct call by another user gets the balloon and no action.
void TForm3::MButAdmClick()
{
    if (!Session::IsAdmin()) {
        ShowProblem(QStringLiteral("Nu aveti treaba aici."), MButAdm);
        return;
    }
    dispatch(QStringLiteral("MButAdmClick"), MButAdm->Caption());
}

void TForm3::ShowMainWindow()
{
    Label1->setText(dateText());
    setWindowTitle(titleWithVersion());
    // The window object is reused between showings, so flags left by an earlier close are cleared
    // before the modal loop starts.
    BackupOnClose = false;
    m_noQuestions = false;
    exec();
    // exec returns once the window has closed. CloseQuery noted the wish for a backup in this
    // flag, and CloseWithoutQuestions clears it.
    if (BackupOnClose) AutomaticBackup();
}

void TForm3::showEvent(QShowEvent *e)
{
    widgets::TFormBase::showEvent(e);
    if (QScreen *s = screen()) {
        const QRect r = s->availableGeometry();
        // Spans the full width of the available screen at its top edge and keeps the height the
        // layout gave the window.
        setGeometry(r.left(), r.top(), r.width(), height());
    }
    // A minimized or maximized state would override the geometry just set, so both bits are
    // cleared.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

bool TForm3::LogButClick()
{
    const QString name = NormalizeSpaces(UserName->text());
    // The normalized name is written back so that the field shows exactly what was checked.
    UserName->setText(name);
    if (!Session::CheckUser(name, Parola->text())) return false;
    // loggedIn takes the user name from this field for the per-user setting, the title and
    // setUserName, so the name as stored in the user record has to be in place first.
    UserName->setText(Session::CurrentUser().Name);
    if (RegisterEmpty && Session::IsAdmin()) {
        offerPreviousYear();
        // A successful import has already closed the window. The login still counts as done, but
        // loggedIn is skipped, so no rights are applied and no start entry is logged.
        if (m_closing) return true;
    }
    loggedIn();
    return true;
}

// Each missing piece ends the offer quietly and the login goes on: no registry path, no such
// folder, or no Data folder in it. The question is asked only when all three are there, and any
// answer but Da also lets the login continue.
void TForm3::offerPreviousYear()
{
    const QString cale = platform::Registry::read(registryKey(PreviousRegistryKey), QStringLiteral("Cale")).trimmed();
    if (cale.isEmpty() || !QDir(cale).exists()) return;
    PreviousDataFolder = cale + QStringLiteral("/Data");
    if (!QDir(PreviousDataFolder).exists()) return;
    // The heading names the year before the current one: a FiscalYear of 2025 gives "Import date
    // 2024".
    const QString year = QString::number(FiscalYear.toInt() - 1);
    const QString heading = QStringLiteral("Import date ") + year;
    if (TErori::ShowMessageBox(heading,
                               QStringLiteral("\rDoriti importarea datelor din anul ") + year + QStringLiteral("?"),
                               MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    MainActionContext c;
    c.window = this;
    c.handler = QStringLiteral("ImportPreviousYear");
    c.caption = heading;
    c.argument = PreviousDataFolder;
    c.closeProgram = [this] { CloseWithoutQuestions(); };
    MainActions::instance().run(c);
    // The action reports back through the context. Without its confirmation nothing is announced
    // and the user goes on into the program with the empty register.
    if (!c.confirmed) return;
    TErori::ShowMessageBox(heading, QStringLiteral("\rImportul s-a incheiat cu succes!\rPorniti programul din nou!"),
                           MsgKind::Information, MsgButton::OK);
    // Sets m_closing, which LogButClick tests right after this method returns. The program has to
    // be started again to work with the imported data.
    CloseWithoutQuestions();
}

void TForm3::loggedIn()
{
    Panel2->hide();
    Panel1->show();
    // The receipt format is a setting of each user, so it is read again at every login; any value
    // but "DA" turns PDF off.
    core::setReceiptPdf(AdminSettings::instance(),
                        Settings::ReadSetting(UserName->text(), QStringLiteral("FORMATPDF")) == QLatin1String("DA"));
    setUserName(UserName->text());
    // A log that cannot be written (a full disk) is said, and the login goes on.
    try {
        ActivityLog::LogAction(QString(), QStringLiteral("Pornire program."));
    } catch (const std::exception &e) {
        ShowEngineError(QStringLiteral("Pornire program"), e,
                        QStringLiteral("Intrarea in program nu a putut fi scrisa in jurnalul activitatii."));
    }
    ApplyRights();
    setWindowTitle(titleWithVersion() + QStringLiteral("  >> ") + UserName->text());
}

// Each button is set both ways, shown or hidden, because another user with a different rank may
// log in after a logout in the same window. Menu items are looked up by name and skipped when the
// menu does not have them.
void TForm3::ApplyRights()
{
    const RankRights r = Session::rightsFor(Session::CurrentUser().Rank);
    MBut1->setVisible(r.incasari);
    MButCasa->setVisible(r.registruCasa);
    MButGosp->setVisible(r.gospodarii);
    MBut2->setVisible(r.liste);
    MButAdm->setVisible(r.administrare);
    UtilBut->setVisible(r.utilitare);
    if (QAction *a = findItem(QStringLiteral("Verificarebaze1"))) a->setVisible(r.verificareBaze);
    if (QAction *a = findItem(QStringLiteral("PreluareRA2020"))) {
        a->setVisible(r.preluareRA);
        // This state lasts until the menu is next opened, when PopupMenu1Popup sets it again by
        // IsAdmin. The visibility set above is not touched there.
        a->setEnabled(r.preluareRA);
    }
    if (QAction *a = findItem(QStringLiteral("SalvareRestaurareBazadedate1"))) a->setVisible(r.salvareRestaurare);
}

void TForm3::PopupMenu1Popup()
{
    if (QAction *a = findItem(QStringLiteral("PreluareRA2020"))) a->setEnabled(Session::IsAdmin());
}

// Logs out and leaves the window open. Hiding Panel1 also turns off F1 and F2, which test it in
// FormKeyDown. The user name stays in its field, so the cursor goes straight to the emptied
// password.
void TForm3::ToolButton1Click()
{
    setWindowTitle(titleWithVersion());
    Panel1->hide();
    Panel2->show();
    Parola->clear();
    Session::Logout();
    Parola->setFocus();
}

void TForm3::FormKeyDown(int &key, Qt::KeyboardModifiers shift, QWidget *control)
{
    // Only while someone is logged in.
    const bool loggedIn = !Panel1->isHidden() && !MBut1->isHidden();
    // Setting key to 0 swallows F1 and F2 even when nobody is logged in, so the base class does
    // not see them. The test above also needs MBut1 to be shown: a rank without that button gets
    // neither key, even if MBut2 is visible.
    if (key == Qt::Key_F1) {
        key = 0;
        if (loggedIn) MBut1Click();
        return;
    }
    if (key == Qt::Key_F2) {
        key = 0;
        if (loggedIn && !MBut2->isHidden()) ShowMenu(PopupMenu2, MBut2);
        return;
    }
    widgets::TFormBase::FormKeyDown(key, shift, control);
}

void TForm3::keyPressEvent(QKeyEvent *e)
{
    // The main window has no cancel button: Esc does not close it.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    widgets::TFormBase::keyPressEvent(e);
}

// Asks one of two questions. When the data is local and the backup folder exists, it offers a
// backup: Da and Nu both close the window, and any other result keeps it open. Otherwise it asks
// whether to close, and only Da does so.
bool TForm3::CloseQuery()
{
    // Clears an answer given to an earlier close, so that a Da from then cannot trigger a backup
    // now.
    BackupOnClose = false;
    const QString backupFolder = Settings::ReadRegistryValue(QStringLiteral("CALESALVARI")).trimmed();
    if (folders().isLocal() && !backupFolder.isEmpty() && QDir(backupFolder).exists()) {
        const int r = TErori::ShowMessageBox(QStringLiteral("Salvare Automata"),
                                             QStringLiteral("\rDoriti sa facem o copie la datele de azi?"),
                                             MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu);
        if (r == mrDa) BackupOnClose = true;
        return r == mrDa || r == mrNu;
    }
    return TErori::ShowMessageBox(QStringLiteral("Inchidere program"),
                                  QStringLiteral("\rDoriti sa inchideti programul?"), MsgKind::Confirmation,
                                  MsgButton::Da | MsgButton::Nu)
           == mrDa;
}

// m_noQuestions makes closeEvent skip CloseQuery, m_closing tells LogButClick to stop, and the
// cleared BackupOnClose keeps ShowMainWindow from writing a backup. done then ends the modal loop.
void TForm3::CloseWithoutQuestions()
{
    m_noQuestions = true;
    m_closing = true;
    BackupOnClose = false;
    done(QDialog::Rejected);
}

void TForm3::closeEvent(QCloseEvent *e)
{
    if (m_noQuestions || CloseQuery()) {
        m_closing = true;
        e->accept();
        // Ends the modal loop, so that ShowMainWindow can go on to the backup.
        done(QDialog::Rejected);
        return;
    }
    e->ignore();
}

QString TForm3::AutomaticBackup()
{
    // CloseQuery hands over a flag and not the folder, so the path is read again here.
    const QString folder = Settings::ReadRegistryValue(QStringLiteral("CALESALVARI")).trimmed();
    admin::BackupService service(admin::BackupFolders{folders().data, folders().localData, folders().program});
    const admin::BackupOutcome o = service.automaticBackup(folder, platform::Clock::today());
    if (!o.ok) {
        TErori::ShowMessageBox(QStringLiteral("Salvare automata"), QStringLiteral("\rEroare la salvare!"),
                               MsgKind::Error, MsgButton::OK);
        return {};
    }
    // The remote copy of the archive, asked for only once its window wires
    // the "RemoteCopy" action.
    if (MainActions::instance().has(QStringLiteral("RemoteCopy"))
        && TErori::ShowMessageBox(QStringLiteral("Copie la Distanta"),
                                  QStringLiteral("\rDoriti sa transmiteti salvarea si pe Server?"),
                                  MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu)
               == mrDa) {
        MainActionContext c;
        c.window = this;
        c.handler = QStringLiteral("RemoteCopy");
        c.caption = QStringLiteral("Copie la Distanta");
        c.argument = o.archive;
        MainActions::instance().run(c);
    }
    // The local archive counts as the result whether the remote copy was declined or run; what
    // that action did is not looked at.
    return o.archive;
}

// Fills the dialog from the current user and stores what comes back. There are three endings: an
// exception shows the engine's error, a false result shows the plain error box, and true confirms
// the change.
void TForm3::Contulmeu1Click()
{
    TForm5 &dlg = TForm5::instance();
    const TUserRecord &cu = Session::CurrentUser();
    dlg.Edit1->setText(cu.Password);
    // Both password fields start with the same text, so a user who changes just the card number
    // has two equal entries. Edit1 is the one passed on for storing.
    dlg.Edit2->setText(cu.Password);
    dlg.Edit3->setText(cu.IdCard);
    if (!dlg.Execute()) return;
    bool stored = false;
    try {
        stored = Session::UpdateOwnAccount(dlg.Edit1->text(), dlg.Edit3->text());
    } catch (const std::exception &e) {
        ShowEngineError(QStringLiteral("Schimbare cont"), e, QStringLiteral("Modificarile nu pot fi memorate!"));
        return;
    }
    if (stored)
        TErori::ShowMessageBox(QStringLiteral("Schimbare cont"),
                               QStringLiteral("Modificarile au fost memorate cu succes!"), MsgKind::Information,
                               MsgButton::OK);
    else
        TErori::ShowMessageBox(QStringLiteral("Schimbare cont"), QStringLiteral("Modificarile nu pot fi memorate!"),
                               MsgKind::Error, MsgButton::OK);
}

} // namespace app
