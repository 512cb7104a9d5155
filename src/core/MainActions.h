// The dispatch table of the main window: one action per button or menu item,
// keyed by the item's handler name ("MButGospClick", "Terenuri1Click", ...).
// An item without an action shows the box that says the function is not yet
// available in this version.
//
// Each subsystem fills its own part of the table in its own folder
// (reg::installRegisterActions, admin::installAdminActions, ...), and the
// application calls one install per subsystem. Wiring a window:
//
//     a.set("MButGospClick", [](MainActionContext &c) {
//         TGospodarii::instance().ShowRegister(c.window);
//     });
//
// A window that opens another subsystem's window runs that window's
// handler through the table instead of including it.
//
// The context names the window to parent dialogs on, the item's caption and
// its argument (items that share a handler tell themselves apart by it: the
// template file of "Editare model", "1"/"2"/"3" of "Registru Partizi", ...),
// and offers closeProgram() for an action after which the program must end
// without questions (a restore of the data folder). Tests call set() too.
#pragma once
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace core {

struct MainActionContext {
    QWidget *window = nullptr;
    QString handler;
    QString caption;
    QString argument;
    std::function<void()> closeProgram;
    // Set by an action whose dialog was confirmed (the previous year's import).
    bool confirmed = false;
    // What a confirmed dialog hands back to the window that ran it, by
    // column name (the fields of a manual tax added from the payment window).
    QVariantMap result;
};

using MainAction = std::function<void(MainActionContext &)>;

class MainActions {
public:
    // The process's table; the application installs every subsystem's
    // actions into it.
    static MainActions &instance();

    void set(const QString &handler, MainAction action);
    void remove(const QString &handler);
    bool has(const QString &handler) const { return m_actions.contains(handler); }
    // Runs the item's action, or shows the "not yet available" box.
    void run(MainActionContext &context) const;
    // Runs the item's action, or `otherwise` when none is installed (a
    // window whose placeholder says it in its own words).
    void run(MainActionContext &context, const std::function<void()> &otherwise) const;

    static void showNotAvailable(const QString &caption);

private:
    QHash<QString, MainAction> m_actions;
};

} // namespace core
