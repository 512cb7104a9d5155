// The two drop-down menus of the main window as data: "Utilitare" and
// "Liste si Formulare", each item with its caption, handler (the key of the
// dispatch table), argument and sub-items. A caption of dashes is a
// separator.
#pragma once
#include <QList>
#include <QString>

namespace app {

struct MenuNode {
    QString caption;
    QString handler; // empty for a submenu or a separator
    QString argument;
    QString name; // object name of the item, where it has one
    QList<MenuNode> children;

    bool isSeparator() const { return caption.startsWith(QLatin1Char('-')); }
};

class MainMenus {
public:
    static const QList<MenuNode> &utilitare(); // PopupMenu1
    static const QList<MenuNode> &liste();     // PopupMenu2
    // Every item with a handler, depth first.
    static QList<const MenuNode *> leaves(const QList<MenuNode> &menu);
};

} // namespace app
