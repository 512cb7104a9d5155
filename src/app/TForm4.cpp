// The administration window: navigation, settings in and out of the
// controls, save and close, users, localities and folders.
#include "app/TForm4.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "core/ui/Contor.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "core/ui/FormHelpers.h"
#include "core/MainActions.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "core/SettingsTable.h"
#include "app/TFAddUser.h"
#include "core/UserFile.h"
#include "platform/FileResolve.h"
#include "platform/db/Quote.h"
#include "register/nomenclators/TAddZonaF.h"
#include "widgets/NumericEdit.h"
#include "widgets/NumericF.h"
#include "widgets/StepProgressBar.h"
#include "widgets/grid/ExtDBGrid.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <iterator>

namespace app {
using namespace core;

namespace {

// A folder label: a long path is cut at the label's edge, so the whole
// path is its tooltip too.
void showFolder(QLabel *label, const QString &text)
{
    label->setText(text);
    // The placeholders "-" and "  -" trim to one character and get no tooltip; any longer text
    // does.
    label->setToolTip(text.trimmed().size() > 1 ? text : QString());
}

// The order is tied to the pages of PageControl1: ShowEntry turns a row number into a page number.
// A new entry needs its page at the matching place, and a shift of the heading needs a new
// HeadingEntry.
const char *const Entries[] = {"   - general",
                               "   - definirea zonelor",
                               "IMPOZITE si TAXE - Valori fixate",
                               "   - teren extravilan",
                               "   - cladiri",
                               "   - teren intravilan",
                               "   - mijloace de transport",
                               "   - auto neinmatriculate",
                               "   - alte taxe",
                               "   - mijloace transp. peste 12 tone",
                               "   - combinatii auto peste 12 tone",
                               "   - mijloace de transport pe apa"};
// Zero-based row of the one entry that has no page; it is shown in bold and cannot be opened.
constexpr int HeadingEntry = 2;

// Turns "/date/baza/" into "/date/baza". The length test keeps a lone "/" whole, and an empty
// string, which is what a cancelled folder dialog gives, stays empty for the callers to test.
QString withoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith('/') || folder.endsWith('\\'))) folder.chop(1);
    return folder;
}

int info(const QString &heading, const QString &text)
{
    return TErori::ShowMessageBox(heading, text, MsgKind::Information, MsgButton::OK);
}
int error(const QString &heading, const QString &text)
{
    return TErori::ShowMessageBox(heading, text, MsgKind::Error, MsgButton::OK);
}
// True for Da alone, so closing the box any other way counts as a refusal.
bool confirm(const QString &heading, const QString &text)
{
    return TErori::ShowMessageBox(heading, text, MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu) == mrDa;
}

} // namespace

TForm4::TForm4(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Administrator program"));
    resize(1200, 720);

    auto *outer = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    for (const char *e : Entries) ListBox1->addItem(QLatin1String(e));
    QFont bold = ListBox1->font();
    bold.setBold(true);
    ListBox1->item(HeadingEntry)->setFont(bold);
    // Measured after the heading was made bold, because bold text is wider and would otherwise be
    // cut.
    ListBox1->setFixedWidth(ListBox1->sizeHintForColumn(0) + 8);
    body->addWidget(ListBox1);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Has to come before the connects below, which need the page buttons such as AddUser and
    // AddBut to exist.
    buildPages();
    body->addWidget(PageControl1, 1);
    outer->addLayout(body, 1);

    addButtonRow(outer, QStringLiteral("Salveaza si inchide"), SaveB, RenuntB);
    SaveB->setObjectName(QStringLiteral("SaveB"));
    RenuntB->setObjectName(QStringLiteral("RenuntB"));
    for (QPushButton *b : {SaveB, RenuntB}) b->setMinimumWidth(140);

    connect(ListBox1, &QListWidget::currentRowChanged, this, &TForm4::ShowEntry);
    connect(SaveB, &QPushButton::clicked, this, [this] { SaveBClick(); });
    connect(AddUser, &QPushButton::clicked, this, &TForm4::AddUserB);
    connect(ModUser, &QPushButton::clicked, this, &TForm4::ModiUser);
    connect(DelUser, &QPushButton::clicked, this, &TForm4::DelUB);
    connect(AddBut, &QPushButton::clicked, this, &TForm4::AddButClick);
    connect(ModBut, &QPushButton::clicked, this, &TForm4::ModButClick);
    connect(DelBut, &QPushButton::clicked, this, &TForm4::DelButClick);
    connect(CoduriBut, &QPushButton::clicked, this, &TForm4::CoduriP);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm4::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm4::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm4::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm4::BitBtn4Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TForm4::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TForm4::BitBtn7Click);

    // The handlers reach their dialogs through these replaceable functions, so a caller can put in
    // its own answer without opening a window.
    RunUserDialog = [](TFAddUser &d, const QString &title) { return d.Execute(title); };
    // v goes in as the starting values and comes back changed only when the dialog is accepted;
    // after a cancel it is untouched.
    RunLocalityDialog = [this](const QString &title, records::Locality &v) {
        reg::TAddZonaF d(this);
        d.TarlaEdit->setText(v.name);
        SelectComboText(d.ZonaBox, v.zone);
        SelectComboText(d.RangBox, v.rank);
        if (!d.Execute(title, v.id)) return false;
        v.name = d.TarlaEdit->text();
        v.zone = d.ZonaBox->currentText();
        v.rank = d.RangBox->currentText();
        return true;
    };
    ChooseFolder = [this](const QString &title) { return QFileDialog::getExistingDirectory(this, title); };
    // The list starts with no current row, so this first selection fires the signal connected
    // above and opens the first page.
    ListBox1->setCurrentRow(0);
    loadControls();
}

TForm4::~TForm4() = default;

// The QPointer turns null if the form is destroyed, and the next call then builds a new one.
TForm4 &TForm4::instance()
{
    static QPointer<TForm4> form;
    if (!form) form = new TForm4;
    return *form;
}

// Rows before the heading map straight to their page and rows after it move down by one: row 1
// opens page 1, row 3 opens page 2, row 11 opens page 10. The heading, the -1 of an empty
// selection and numbers past the end leave the page as it is.
void TForm4::ShowEntry(int entry)
{
    if (entry < 0 || entry == HeadingEntry || entry >= int(std::size(Entries))) return;
    PageControl1->setCurrentIndex(entry < HeadingEntry ? entry : entry - 1);
}

int TForm4::currentPageIndex() const { return PageControl1->currentIndex(); }

// Climbs the parents until it meets a direct child of the stack, which is the page. A null widget,
// or one outside the stack, gives nullptr.
QWidget *TForm4::pageOf(QWidget *c) const
{
    for (QWidget *w = c; w; w = w->parentWidget())
        if (w->parentWidget() == PageControl1) return w;
    return nullptr;
}

void TForm4::loadControls()
{
    // Ticking boxes from the settings can raise their toggled signals; this flag keeps
    // inflationBoxToggled from treating them as the user's clicks.
    m_loading = true;
    const AdminSettings &s = AdminSettings::instance();
    for (const ControlDef &d : s.controls()) {
        QWidget *w = control(d.name);
        // A setting without a widget in this window is skipped, here and in storeControls, so its
        // stored value is left alone.
        if (!w) continue;
        const QString text = s.text(d.name);
        // The casts below are unchecked: the kind given in the settings' control list must match
        // the real class of the widget with that name.
        switch (d.kind) {
        case ControlKind::Text:
        case ControlKind::FloatEdit: static_cast<QLineEdit *>(w)->setText(text); break;
        case ControlKind::CurrencyEdit: static_cast<widgets::TNumericEdit *>(w)->SetInitial(text); break;
        case ControlKind::Combo: {
            auto *c = static_cast<QComboBox *>(w);
            // A value missing from the list gives index -1, which leaves a fixed list with nothing
            // chosen. An editable box takes the value as free text instead.
            c->setCurrentIndex(c->findText(text, Qt::MatchExactly));
            if (c->isEditable() && c->currentIndex() < 0) c->setEditText(text);
            break;
        }
        case ControlKind::Check: static_cast<QCheckBox *>(w)->setChecked(s.checked(d.name)); break;
        case ControlKind::Label: showFolder(static_cast<QLabel *>(w), text); break;
        }
    }
    m_loading = false;
}

// The reverse of loadControls. It changes the settings in memory and writes nothing to the table,
// so the values last until SaveSettings stores them or FormClose reads the table again.
void TForm4::storeControls()
{
    AdminSettings &s = AdminSettings::instance();
    for (const ControlDef &d : s.controls()) {
        QWidget *w = control(d.name);
        if (!w) continue;
        switch (d.kind) {
        case ControlKind::Text: s.setTypedText(d.name, static_cast<QLineEdit *>(w)->text()); break;
        case ControlKind::CurrencyEdit:
        // Number fields lose the spaces around them, while plain text is taken exactly as typed.
        case ControlKind::FloatEdit: s.setTypedText(d.name, static_cast<QLineEdit *>(w)->text().trimmed()); break;
        case ControlKind::Combo: s.setText(d.name, static_cast<QComboBox *>(w)->currentText()); break;
        case ControlKind::Check: s.setChecked(d.name, static_cast<QCheckBox *>(w)->isChecked()); break;
        case ControlKind::Label: s.setTypedText(d.name, static_cast<QLabel *>(w)->text()); break;
        }
    }
}

// Refuses a tick while the inflation rate is 0 and points the user to the General page. If
// unticking the box brings the call back here, on is false and the first test ends it.
void TForm4::inflationBoxToggled(QCheckBox *box, bool on)
{
    if (m_loading || !on) return;
    auto *rate = static_cast<widgets::TNumericF *>(control(QStringLiteral("RataInfE")));
    if (rate->Value() == 0) {
        ShowProblem(QStringLiteral("Completati mai intai Rata inflatiei la panoul General!"), box);
        box->setChecked(false);
    }
}

// Takes the controls into the settings, checks them, and either leads the user to the refused
// field or writes the table and closes. False means that the window stays open and nothing was
// written to the table, though the settings in memory already hold the typed values.
bool TForm4::SaveBClick()
{
    storeControls();
    AdminSettings &s = AdminSettings::instance();
    const auto [name, message] = s.checkBeforeSave();
    // The checks rewrite some texts (years truncated, rates as numbers).
    for (const char *rewritten : {"EvalPJAni", "RataInfE", "MajHCL"})
        static_cast<QLineEdit *>(control(QLatin1String(rewritten)))->setText(s.text(QLatin1String(rewritten)));
    if (!name.isEmpty()) {
        QWidget *c = control(name);
        // The refused field may be on a page that is not showing, so its page is opened and
        // scrolled to it before the balloon is placed there.
        if (QWidget *page = pageOf(c)) PageControl1->setCurrentWidget(page);
        if (auto *area = qobject_cast<QScrollArea *>(pageOf(c))) area->ensureWidgetVisible(c);
        ShowProblem(message, c);
        return false;
    }
    TContor &contor = TContor::instance();
    contor.Descr->setText(QStringLiteral("Salvare Constante"));
    contor.ShowProgress();
    contor.Bar->setMaximum(10);
    contor.Bar->setPosition(6);
    // Must come before accept: closing runs FormClose, which loads the settings from the table
    // again and would bring the old values back.
    SettingsTable::SaveSettings(s);
    contor.Bar->setPosition(10);
    contor.HideProgress();
    accept();
    // The register window's village list follows the new settings.
    if (MainActions::instance().has(QStringLiteral("FillVillageList"))) {
        MainActionContext c;
        c.window = this;
        c.handler = QStringLiteral("FillVillageList");
        MainActions::instance().run(c);
    }
    return true;
}

// Prepares one opening of the window. Clearing m_closed arms FormClose, which undoes this work.
// The user table is created before openUsers, which selects from it.
void TForm4::OpenAdministration()
{
    m_closed = false;
    ProgramMustEnd = false;
    openZones();
    Users.CreateTable(userName());
    openUsers();
    ListBox1->setCurrentRow(0);
    // Called directly because the list sends no signal when row 0 is already the current one,
    // while the page may still be another.
    ShowEntry(0);
    loadControls();
}

void TForm4::ShowAdministration()
{
    OpenAdministration();
    exec();
    // done has normally run the clean-up already, and m_closed then makes this second call return
    // at once.
    FormClose();
}

// Save, cancel and the folder handlers that call reject all pass through here, so the clean-up
// does not depend on how the window was opened.
void TForm4::done(int r)
{
    DialogBase::done(r);
    FormClose();
}

void TForm4::closeEvent(QCloseEvent *e) { DialogBase::closeEvent(e); }

// Runs once per opening. Reading the settings back from the table drops edits that were not saved;
// after a save it reads what was just written.
void TForm4::FormClose()
{
    if (m_closed) return;
    m_closed = true;
    SettingsTable::LoadSettings(AdminSettings::instance());
    loadControls();
    // The queries are closed before DropTable, since UsersQuery reads the table about to be
    // dropped.
    UsersQuery.Close();
    ZoneQuery.Close();
    Users.DropTable();
}

// Users ---------------------------------------------------------------------

void TForm4::openUsers(const QString &select)
{
    // The query is closed and run again, so that the grid shows the table as it is now. With a
    // name given, the rows are searched one by one and the grid is put on the match; a name that
    // is not found leaves the grid's row alone.
    UsersQuery.Close();
    UsersQuery.SQL.Clear();
    UsersQuery.SQL.Add(QStringLiteral("SELECT * FROM %1 ORDER BY NUME").arg(db::quote(Users.TableName())));
    UsersQuery.Open();
    if (select.isEmpty()) return;
    for (int row = 0; row < UsersQuery.RecordCount(); ++row) {
        UsersQuery.MoveTo(row);
        if (UsersQuery.FieldByName(QStringLiteral("NUME")).AsString() == select) {
            ExtDBGrid2->setCurrentRecord(row);
            return;
        }
    }
}

// Returns the name on the grid's current row, or an empty string without rows. It also moves the
// query to that row, which is why const is cast away; ModiUser relies on this when it reads the
// other fields afterwards.
QString TForm4::usersName() const
{
    auto &q = const_cast<db::TQuery &>(UsersQuery);
    if (!q.Active() || q.IsEmpty()) return {};
    q.MoveTo(ExtDBGrid2->CurrentRecord());
    return q.FieldByName(QStringLiteral("NUME")).AsString();
}

// Asks for the new user's data and passes it to Users inside guardEngine, which is given the
// heading for an engine error. The list is then read again with the grid on the new name.
void TForm4::AddUserB()
{
    TFAddUser d(this);
    d.Nume->setReadOnly(false);
    if (!RunUserDialog(d, QStringLiteral("Adaugare Utilizator"))) return;
    UserEntry e{d.Nume->text(), d.Gradul->currentText(), d.Legit->text(), d.Seria->text(), d.Nr->text()};
    guardEngine(QStringLiteral("Adaugare utilizator"), [&] { Users.AddUser(e); });
    openUsers(e.name);
}

// Edits the user on the grid's current row. An empty text from refusedChange means that the change
// is allowed; otherwise the text is the reason shown to the user.
void TForm4::ModiUser()
{
    if (!UsersQuery.Active() || UsersQuery.IsEmpty()) {
        ShowProblem(QStringLiteral("Nu aveti ce modifica!"), ExtDBGrid2);
        return;
    }
    const QString name = usersName();
    const QString refused = AdminUsers::refusedChange(name);
    if (!refused.isEmpty()) {
        ShowProblem(refused, ExtDBGrid2);
        return;
    }
    TFAddUser d(this);
    d.Nume->setText(name);
    // The name identifies the record for ChangeUser and for finding the row again, so it cannot be
    // edited here.
    d.Nume->setReadOnly(true);
    // The stored rank is trimmed to compare equal with the list's text. If the list does not have
    // it, the index is -1, which the rank chosen after the dialog takes into account.
    d.Gradul->setCurrentIndex(d.Gradul->findText(UsersQuery.FieldByName(QStringLiteral("GRAD")).AsString().trimmed()));
    d.Legit->setText(UsersQuery.FieldByName(QStringLiteral("LEGIT")).AsString());
    d.Seria->setText(UsersQuery.FieldByName(QStringLiteral("SERIA")).AsString());
    d.Nr->setText(UsersQuery.FieldByName(QStringLiteral("NR")).AsString().trimmed());
    d.StergeParolaC->setChecked(false);
    if (!RunUserDialog(d, QStringLiteral("Modificare utilizator"))) return;
    // A rank the list does not offer (another administrator) stays as it is.
    const QString rank = d.Gradul->currentIndex() >= 0
                             ? d.Gradul->currentText()
                             : UsersQuery.FieldByName(QStringLiteral("GRAD")).AsString().trimmed();
    guardEngine(QStringLiteral("Modificare utilizator"), [&] {
        Users.ChangeUser({name, rank, d.Legit->text(), d.Seria->text(), d.Nr->text()}, d.StergeParolaC->isChecked());
    });
    openUsers(name);
}

// Asks only after refusedDelete has raised no objection, so the user is not asked to confirm a
// delete that would be refused. The list is read again without a name to select, as the row is
// gone.
void TForm4::DelUB()
{
    if (!UsersQuery.Active() || UsersQuery.IsEmpty()) {
        ShowProblem(QStringLiteral("Nu prea mai aveti ce sterge..."), ExtDBGrid2);
        return;
    }
    const QString name = usersName();
    const QString refused = AdminUsers::refusedDelete(name);
    if (!refused.isEmpty()) {
        ShowProblem(refused, ExtDBGrid2);
        return;
    }
    if (TErori::ShowMessageBox(QStringLiteral("Stergere utilizator"),
                               QStringLiteral("Chiar il stergem pe ") + name + "?", MsgKind::Warning,
                               MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    guardEngine(QStringLiteral("Stergere utilizator"), [&] { Users.DeleteUser(name); });
    openUsers();
}

// Localities ----------------------------------------------------------------

void TForm4::openZones(qint64 select)
{
    // Works like openUsers, but finds the row by ID, because two localities may share a name. A
    // select of 0 means no particular row, which matches what currentZoneId returns for an empty
    // list.
    ZoneQuery.Close();
    ZoneQuery.SQL.Clear();
    ZoneQuery.SQL.Add(QStringLiteral("SELECT * FROM %1 ORDER BY LOCALIT").arg(db::quote(Localities::path())));
    ZoneQuery.Open();
    if (select == 0) return;
    for (int row = 0; row < ZoneQuery.RecordCount(); ++row) {
        ZoneQuery.MoveTo(row);
        if (ZoneQuery.FieldByName(QStringLiteral("ID")).AsInteger() == select) {
            ExtDBGrid1->setCurrentRecord(row);
            return;
        }
    }
}

// Moves the query to the grid's current row as a side effect, and ModButClick reads the name, zone
// and rank from there. Returns 0 when there is no row.
qint64 TForm4::currentZoneId() const
{
    auto &q = const_cast<db::TQuery &>(ZoneQuery);
    if (!q.Active() || q.IsEmpty()) return 0;
    q.MoveTo(ExtDBGrid1->CurrentRecord());
    return q.FieldByName(QStringLiteral("ID")).AsInteger();
}

void TForm4::AddButClick()
{
    records::Locality v;
    // The zone and rank chosen in the window's own lists are offered as the starting values for
    // the new locality.
    v.zone = static_cast<QComboBox *>(control(QStringLiteral("ComboBox2")))->currentText();
    v.rank = static_cast<QComboBox *>(control(QStringLiteral("ComboBox3")))->currentText();
    if (!RunLocalityDialog(QStringLiteral("Adaugare zona"), v)) return;
    // add returns the new record's ID, which puts the grid on it after the list is read again.
    openZones(Localities::add(v));
}

void TForm4::ModButClick()
{
    if (!ZoneQuery.Active() || ZoneQuery.IsEmpty()) {
        ShowProblem(QStringLiteral("Nu aveti ce modifica!"), ModBut);
        return;
    }
    records::Locality v;
    // Must come before the three reads below: it moves the query to the row selected in the grid.
    v.id = currentZoneId();
    v.name = ZoneQuery.FieldByName(QStringLiteral("LOCALIT")).AsString().trimmed();
    v.zone = ZoneQuery.FieldByName(QStringLiteral("ZONA")).AsString().trimmed();
    v.rank = ZoneQuery.FieldByName(QStringLiteral("RANG")).AsString().trimmed();
    if (!RunLocalityDialog(QStringLiteral("Modificare zona"), v)) return;
    Localities::change(v);
    openZones(v.id);
}

// Deletes the selected locality and moves the selection to a neighbour, whose ID has to be found
// while the old list is still open.
void TForm4::DelButClick()
{
    if (!ZoneQuery.Active() || ZoneQuery.IsEmpty()) {
        ShowProblem(QStringLiteral("Nu aveti ce sterge!"), DelBut);
        return;
    }
    if (!confirm(QStringLiteral("Stergere localitate"),
                 QStringLiteral("Sunteti sigur ca vreti sa stergeti localitatea?")))
        return;
    // Taken before the query moves to the neighbour; afterwards the current record would be the
    // wrong one to delete.
    const qint64 id = currentZoneId();
    const int row = ExtDBGrid1->CurrentRecord();
    const int count = ZoneQuery.RecordCount();
    qint64 next = 0;
    if (count > 1) {
        // Prefers the row below and falls back to the one above at the end of the list. With 5
        // rows, deleting row 1 selects row 2, and deleting row 4 selects row 3. With a single row
        // next stays 0 and nothing is selected.
        ZoneQuery.MoveTo(row + 1 < count ? row + 1 : row - 1);
        next = ZoneQuery.FieldByName(QStringLiteral("ID")).AsInteger();
    }
    Localities::remove(id);
    openZones(next);
}

void TForm4::CoduriP()
{
    MainActionContext c;
    c.window = this;
    c.handler = QStringLiteral("CoduriButClick");
    c.caption = QStringLiteral("Coduri clasificare");
    MainActions::instance().run(c);
}

// Folders -------------------------------------------------------------------

void TForm4::BitBtn1Click()
{
    // A cancelled dialog gives an empty folder, and the handler ends without changing anything.
    const QString folder = withoutTrailingSeparator(ChooseFolder(QStringLiteral("Indicati baza de date din retea")));
    if (folder.isEmpty()) return;
    // Stays true only if each listed table is found in the folder, whatever the case of its file
    // name. One missing table refuses the folder before the label or the registry is touched.
    bool complete = true;
    for (const char *table : {"Gospodar.dbf", "Pag1.dbf", "Pag2.dbf", "Pag4.dbf", "Pag5.dbf", "Pag6.dbf", "Pag7.dbf",
                              "Pag8.dbf", "Datorii.dbf"})
        complete = complete && platform::existsNoCase(platform::resolveIn(folder, QLatin1String(table)));
    if (!complete) {
        error(QStringLiteral("Conectare server"),
              QStringLiteral("Baza de date ") + folder
                  + QStringLiteral("\rNU este accesibila!\rVerificati conexiunea si reporniti programul!"));
        return;
    }
    showFolder(CaleServer, folder);
    Settings::WriteRegistryValue(QStringLiteral("SERVER"), folder);
    info(QStringLiteral("Conectat la server"),
         QStringLiteral("Conectarea la server a reusit!\rPorniti programul din nou !"));
    // Set before reject, so that the code that showed the window finds the flag when the modal
    // loop returns. OpenAdministration clears it at the next opening.
    ProgramMustEnd = true;
    reject();
}

void TForm4::BitBtn2Click()
{
    // Text shorter than seven characters counts as no server; the placeholder "  -" has three. The
    // length is taken without trimming, unlike in the other two delete handlers.
    if (CaleServer->text().size() < 7) {
        ShowProblem(QStringLiteral("Nu aveti ce sterge."), CaleServer);
        return;
    }
    if (!confirm(QStringLiteral("Stergere cale server"), QStringLiteral("Doriti sa va deconectati de la server?")))
        return;
    showFolder(CaleServer, QStringLiteral("  -"));
    // The value is kept but emptied, which stands for no server. As with connecting, the program
    // has to be started again.
    Settings::WriteRegistryValue(QStringLiteral("SERVER"), QString());
    info(QStringLiteral("Deconectat de la server"),
         QStringLiteral("Sunteti deconectat de la server!\rPorniti programul din nou !"));
    ProgramMustEnd = true;
    reject();
}

void TForm4::BitBtn3Click()
{
    // CloseQuery in TForm3 offers the backup only when the data is local, so a path chosen on a
    // client would have no effect.
    if (!folders().isLocal()) {
        error(QStringLiteral("Salvare Automata"), QStringLiteral("Numai Serverul poate salva automat!"));
        return;
    }
    const QString folder = withoutTrailingSeparator(ChooseFolder(QStringLiteral("Indicati calea salvarilor automate")));
    if (folder.isEmpty()) return;
    // Tried through a fresh name of the program's own (made exclusively,
    // removed after), never through a file of the user's.
    QTemporaryFile test(folder + QStringLiteral("/.birlova-proba-XXXXXX"));
    // Creating the file is the real test of write access; if it fails, the old path stays in the
    // label and in the registry.
    if (!test.open()) {
        error(QStringLiteral("Stabilire cale salvari"),
              QStringLiteral("Nu pot scrie in ") + folder
                  + QStringLiteral(" !\rAlegeti alta cale, unde sa pot scrie!"));
        return;
    }
    test.close();
    test.remove();
    showFolder(CaleSalvari, folder);
    // TForm3 reads this value each time the window closes, so the new folder takes effect without
    // a restart.
    Settings::WriteRegistryValue(QStringLiteral("CALESALVARI"), folder);
    info(QStringLiteral("Salvari automate"),
         QStringLiteral("Calea pentru Salvari Automate este acum\r") + folder + ".");
}

void TForm4::BitBtn4Click()
{
    // The placeholder is one character after trimming, so anything shorter than two means that no
    // folder is set.
    if (CaleSalvari->text().trimmed().size() < 2) {
        ShowProblem(QStringLiteral("Nu aveti ce sterge."), CaleSalvari);
        return;
    }
    if (!confirm(QStringLiteral("Stergere cale salvari"), QStringLiteral("Doriti sa dezactivati salvarea automata?")))
        return;
    showFolder(CaleSalvari, QStringLiteral("-"));
    // An empty value turns the backup off: CloseQuery then asks the plain close question instead.
    Settings::WriteRegistryValue(QStringLiteral("CALESALVARI"), QString());
    info(QStringLiteral("Salvare Automata"), QStringLiteral("Salvarea automata a fost dezactivata!"));
}

void TForm4::BitBtn6Click()
{
    const QString folder = withoutTrailingSeparator(ChooseFolder(QStringLiteral("Indicati baza de date RA 2020-2024")));
    if (folder.isEmpty()) return;
    // The folder is accepted if it holds Agrodat.set, in any letter case; otherwise the old path
    // is kept.
    if (!platform::existsNoCase(platform::resolveIn(folder, QStringLiteral("Agrodat.set")))) {
        error(QStringLiteral("Cale Baza de date RA 2020"), QStringLiteral("Calea indicata nu este corecta!"));
        return;
    }
    showFolder(CaleRA, folder);
    // Kept through WriteSetting and not in the registry, where the server and backup paths go. No
    // restart is asked for.
    Settings::WriteSetting(QStringLiteral("SERVER"), QStringLiteral("CALERA2020"), folder);
}

// Empties the path that BitBtn6Click stored, after a confirmation, and shows the placeholder
// again. With a text of under two characters there is nothing to remove.
void TForm4::BitBtn7Click()
{
    if (CaleRA->text().trimmed().size() < 2) {
        ShowProblem(QStringLiteral("Nu aveti ce sterge."), CaleRA);
        return;
    }
    if (!confirm(QStringLiteral("Stergere cale Reg.Agr."), QStringLiteral("\rDoriti sa stergeti calea Reg.Agr.?")))
        return;
    showFolder(CaleRA, QStringLiteral("-"));
    Settings::WriteSetting(QStringLiteral("SERVER"), QStringLiteral("CALERA2020"), QString());
    info(QStringLiteral("Cale Reg.Agr."), QStringLiteral("\rLegatura cu Reg.Agricol a fost dezactivata!"));
}

void TForm4::ExplicatiiClick()
{
    info(QStringLiteral("Explicatii"), QStringLiteral("Nivelul impozitelor se calculeaza inmultind valoarea din lege")
                                           + LineBreak
                                           + QStringLiteral("cu coeficientul stabilit de consiliul local si cu")
                                           + LineBreak + QStringLiteral("coeficientii de zona si rang."));
}

} // namespace app
