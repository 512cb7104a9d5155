// The controls of the register window's declaration pages, found by their
// names once the pages are built: the value edits and the save/cancel panel
// of each page, filled from the stored texts, cleared, read as amounts.
#pragma once
#include "register/pages/DeclarationStore.h"
#include <QHash>

class QLineEdit;
class QPushButton;
class QWidget;
namespace taxes {
struct LandZoneTexts;
}

namespace reg {

class DeclarationPageControls {
public:
    // What a page's wiring needs: its value edits (top to bottom), its
    // buttons of later work, and the save and cancel buttons of its panel.
    struct Found {
        QVector<QLineEdit *> values;
        QVector<QPushButton *> buttons;
        QPushButton *save = nullptr, *cancel = nullptr;
    };
    // Finds the controls and the panel of a built page under root.
    Found collect(QWidget *root, int page);

    // The value edit of that name (any case); nullptr when none.
    QLineEdit *value(const QString &name) const { return m_values.value(name.toUpper()); }
    QString text(const QString &name) const;
    // Setting a value's text is what typing does.
    void setText(const QString &name, const QString &text);
    // Stored texts shown as the values' initial texts.
    void fill(const PageTexts &texts);
    // Every value of the page back to 0.
    void clear(int page);
    // The values of a page as the store takes them.
    PageAmounts amounts(int page) const;

    bool panelShown(int page) const;
    void setPanel(int page, bool shown);

    // Whether control is a value edit of the pages that take no negative
    // values (areas, quantities and capacities: pages 1 to 9).
    bool refusesMinus(const QWidget *control) const;

    // The zone and rank headings of the land pages under root.
    static void showLandZones(QWidget *root, const taxes::LandZoneTexts &zones);

private:
    QHash<QString, QLineEdit *> m_values;
    QHash<int, QWidget *> m_panels;
};

} // namespace reg
