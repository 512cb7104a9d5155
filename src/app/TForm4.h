// TForm4 "Administrator program": the administration window. A list of
// pages on the left, the pages on the right: identity and options, users
// and folders (general), localities, and the tariff pages. Its controls
// show and edit the administration settings (AdminSettings), which the
// other windows read through their typed views (core::TownHallSettings,
// the tariffs of taxes/); "Salveaza si inchide" checks and
// stores them, and every close loads them back from the stores. Users,
// localities and folders change at once.
#pragma once
#include "core/AdminUsers.h"
#include "core/Localities.h"
#include "platform/db/dataset/TQuery.h"
#include "core/ui/DialogBase.h"
#include <QHash>
#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
namespace widgets {
class TExtDBGrid;
}

namespace app {

class TFAddUser;
struct AdminPage;
struct AdminPageItem;

class TForm4 : public core::DialogBase {
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);
    ~TForm4() override;

    static TForm4 &instance();

    // Builds the two lists, shows the window modally and cleans up.
    void ShowAdministration();
    // What ShowAdministration does before and after the modal call; tests
    // drive the open window between them.
    void OpenAdministration();
    void FormClose();

    // "Salveaza si inchide": true when the values were checked and saved.
    bool SaveBClick();
    // The control of a setting by its name (nullptr when none).
    QWidget *control(const QString &name) const { return m_controls.value(name.toUpper()); }
    // The controls from the settings / the settings from the controls.
    void loadControls();
    void storeControls();
    // Shows the page of a list entry (0..11).
    void ShowEntry(int entry);
    int currentPageIndex() const;
    QWidget *pageOf(QWidget *control) const;

    // Users.
    void AddUserB();
    void ModiUser();
    void DelUB();
    // Localities.
    void AddButClick();
    void ModButClick();
    void DelButClick();
    // The classification-code nomenclator, through the dispatch table.
    void CoduriP();
    // Folders.
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void ExplicatiiClick();

    // Set when the data folder changed: the program must end.
    bool ProgramMustEnd = false;

    // Dialog hooks (tests and later windows replace them).
    std::function<bool(TFAddUser &dialog, const QString &title)> RunUserDialog;
    std::function<bool(const QString &title, records::Locality &values)> RunLocalityDialog;
    std::function<QString(const QString &title)> ChooseFolder;

    QListWidget *ListBox1 = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    QPushButton *SaveB = nullptr, *RenuntB = nullptr;
    widgets::TExtDBGrid *ExtDBGrid1 = nullptr; // localities
    widgets::TExtDBGrid *ExtDBGrid2 = nullptr; // users
    QPushButton *AddUser = nullptr, *ModUser = nullptr, *DelUser = nullptr;
    QPushButton *AddBut = nullptr, *ModBut = nullptr, *DelBut = nullptr, *CoduriBut = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn6 = nullptr,
                *BitBtn7 = nullptr;
    QLabel *CaleServer = nullptr, *CaleSalvari = nullptr, *CaleRA = nullptr;

    db::TQuery UsersQuery;
    db::TQuery ZoneQuery;
    core::AdminUsers Users;

protected:
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

private:
    // The pages from the page table, into PageControl1.
    void buildPages();
    QWidget *buildPage(const AdminPage &page);
    widgets::TExtDBGrid *makeList(const AdminPage &page, const AdminPageItem &list, QWidget *parent);
    QWidget *makeControl(const QString &name, QWidget *parent);
    QWidget *scrolled(QWidget *page, const QString &objectName);
    void inflationBoxToggled(QCheckBox *box, bool on);
    void openUsers(const QString &select = {});
    void openZones(qint64 select = 0);
    QString usersName() const;
    qint64 currentZoneId() const;
    bool m_loading = false;
    bool m_closed = true;
    QHash<QString, QWidget *> m_controls;
};

} // namespace app
