// The pages of the administration window, built from the page table: one
// control per setting, named as the setting, with the captions of the page.
#include "app/AdminPageLayout.h"
#include "core/AdminSettings.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/ReadOnlyList.h"
#include "core/ui/WindowParts.h"
#include "app/TForm4.h"
#include "widgets/NumericEdit.h"
#include "widgets/NumericF.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace app {
using namespace core;

namespace {

// Builds the pages of the window from a table instead of hand-written layout code. buildPages
// turns each entry of AdminPages() into a scrollable page; buildPage walks that entry's items
// once, keeping a map from box name to layout so that later items can be put in boxes made
// earlier. Setting items go through makeControl, which records the widget in m_controls under its
// upper-cased name, where control() finds it. Lists go through makeList. Only when the pages stand
// in PageControl1 are the member pointers filled, by looking the widgets up by name.
QLabel *heading(const QString &text, QWidget *parent, int grow = 3)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + grow);
    l->setFont(f);
    return l;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(false);
    return l;
}

QLabel *bold(const QString &text, QWidget *parent, Qt::Alignment align)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(align);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// The name must be known to AdminSettings, since its definition is used right away to choose the
// widget and its limits.
QWidget *TForm4::makeControl(const QString &name, QWidget *parent)
{
    const ControlDef *d = AdminSettings::instance().find(name);
    Q_ASSERT(d);
    QWidget *w = nullptr;
    switch (d->kind) {
    case ControlKind::Text: {
        // Ini.dbf keeps 40 characters of a value: a longer text would be cut.
        auto *e = new QLineEdit(parent);
        // A maxLength of 12 gives 12, 0 means no limit of its own and gives 40, and 60 is brought
        // down to 40.
        e->setMaxLength(qMin(d->maxLength > 0 ? d->maxLength : 40, 40));
        w = e;
        break;
    }
    case ControlKind::CurrencyEdit: {
        auto *e = new widgets::TNumericEdit(parent);
        if (d->maxLength) e->setMaxLength(d->maxLength);
        // The pattern of the setting: maxLength whole digits and its
        // decimals, no sign; the length binds the whole text.
        const QString nines = QString(qMax(d->maxLength, 1), '9');
        // With maxLength 5 and 2 decimals the pattern is 99999.99; with no decimals it is 99999. A
        // maxLength of 0 still yields one nine.
        e->setMaska(Currency::fromText(d->decimals ? nines + '.' + QString(d->decimals, '9') : nines));
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(d->maxLength <= 2 ? 40 : 72);
        w = e;
        break;
    }
    case ControlKind::FloatEdit: {
        auto *e = new widgets::TNumericF(parent);
        if (d->maxLength) e->setMaxLength(d->maxLength);
        // Here the digit counts are passed as numbers, not as a pattern; at least one whole digit
        // is kept when maxLength is 0.
        e->setMaskInt(qMax(d->maxLength, 1));
        e->setMaskZec(d->decimals);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(d->maxLength <= 2 ? 40 : 72);
        w = e;
        break;
    }
    case ControlKind::Combo: {
        auto *c = new QComboBox(parent);
        c->addItems(d->items);
        if (d->name == QLatin1String("JudetulLab")) {
            // Must come before makeUpperCase: a combo box has no line edit until it is editable.
            // The other combos stay limited to their listed items.
            c->setEditable(true);
            makeUpperCase(c->lineEdit(), d->maxLength);
            c->setMinimumWidth(220);
        } else {
            c->setFixedWidth(56);
        }
        w = c;
        break;
    }
    case ControlKind::Check: {
        auto *c = new QCheckBox(d->caption, parent);
        // The handler is tied to toggled, which also fires when code changes the state, not just
        // on a user's click.
        if (d->name.startsWith(QLatin1String("RataInfP")))
            connect(c, &QCheckBox::toggled, this, [this, c](bool on) { inflationBoxToggled(c, on); });
        w = c;
        break;
    }
    case ControlKind::Label: {
        // A folder: a long path does not widen the window; its tooltip shows it whole.
        auto *l = new QLabel(parent);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setMinimumWidth(160);
        // Ignored makes the layout disregard the width of the text, so the 160 pixel minimum and
        // the free space decide.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        w = l;
        break;
    }
    }
    // A new ControlKind needs its own case above, because w would still be null here.
    w->setObjectName(d->name);
    // The key is upper-cased to match control(), which makes lookups ignore case. A second control
    // for the same setting would replace the first in the map.
    m_controls.insert(d->name.toUpper(), w);
    return w;
}

// The scroll area takes ownership of the page; the area itself has no parent until it is added to
// PageControl1.
QWidget *TForm4::scrolled(QWidget *page, const QString &objectName)
{
    auto *area = new QScrollArea;
    area->setObjectName(objectName);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

void TForm4::buildPages()
{
    // The order of the table becomes the page index in the stack.
    for (const AdminPage &page : AdminPages()) PageControl1->addWidget(buildPage(page));
    // Each pair holds a button name and the address of the member to fill. findChild searches
    // below this window, so the pages must already be added; a name absent from the table leaves
    // nullptr.
    for (auto [name, member] : {std::pair{"AddUser", &AddUser},
                                {"ModUser", &ModUser},
                                {"DelUser", &DelUser},
                                {"AddBut", &AddBut},
                                {"ModBut", &ModBut},
                                {"DelBut", &DelBut},
                                {"CoduriBut", &CoduriBut},
                                {"BitBtn1", &BitBtn1},
                                {"BitBtn2", &BitBtn2},
                                {"BitBtn3", &BitBtn3},
                                {"BitBtn4", &BitBtn4},
                                {"BitBtn6", &BitBtn6},
                                {"BitBtn7", &BitBtn7}})
        *member = findChild<QPushButton *>(QLatin1String(name));
    // The casts rely on these three settings being of kind Label, as makeControl then creates a
    // QLabel.
    CaleServer = static_cast<QLabel *>(control("CaleServer"));
    CaleSalvari = static_cast<QLabel *>(control("CaleSalvari"));
    CaleRA = static_cast<QLabel *>(control("CaleRA"));
    for (const char *name : {"Explicatii1", "Explicatii2"})
        connect(findChild<QPushButton *>(QLatin1String(name)), &QPushButton::clicked, this, &TForm4::ExplicatiiClick);
}

QWidget *TForm4::buildPage(const AdminPage &p)
{
    // A box: its layout and the widget its things belong to.
    struct Box {
        // Null for a group, which starts without a layout.
        QLayout *layout = nullptr;
        QWidget *owner = nullptr;
    };
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->addWidget(heading(p.title, page));
    // The empty name stands for the page's own vertical layout, below the heading.
    QHash<QString, Box> boxes{{QString(), Box{outer, page}}};
    for (const AdminPageItem &i : p.items) {
        Q_ASSERT(boxes.contains(i.box));
        const Box in = boxes.value(i.box);
        // For a box with a layout, one of these two is set: grid for cells, line for rows and
        // columns.
        auto *grid = qobject_cast<QGridLayout *>(in.layout);
        auto *line = qobject_cast<QBoxLayout *>(in.layout);
        // Takes either a widget or a layout, with the other null. A grid uses row, col and span; a
        // line uses only stretch.
        auto place = [&](QWidget *w, QLayout *l) {
            if (grid && w) grid->addWidget(w, i.row, i.col, 1, i.span, i.align);
            else if (grid) grid->addLayout(l, i.row, i.col, 1, i.span);
            else if (w) line->addWidget(w, i.stretch);
            else line->addLayout(l, i.stretch);
        };
        QWidget *w = nullptr;
        switch (i.kind) {
        case AdminItemKind::Grid:
        case AdminItemKind::Row:
        case AdminItemKind::Column: {
            // Put in a group, it is the group's own layout.
            QWidget *layoutOwner = in.layout ? nullptr : in.owner;
            // Given a widget, the constructor installs the layout on it; given null, the layout
            // stays loose until place adds it to the enclosing one.
            QLayout *l = nullptr;
            if (i.kind == AdminItemKind::Grid) {
                auto *g = new QGridLayout(layoutOwner);
                if (i.size) g->setHorizontalSpacing(i.size);
                l = g;
            } else if (i.kind == AdminItemKind::Row) {
                l = new QHBoxLayout(layoutOwner);
            } else {
                l = new QVBoxLayout(layoutOwner);
            }
            if (in.layout) place(nullptr, l);
            // Layouts are not widgets, so things inside keep the enclosing page or group as
            // parent. The group's entry is untouched: its contents must name this layout.
            boxes.insert(i.name, Box{l, in.owner});
            break;
        }
        case AdminItemKind::Group: {
            auto *g = new QGroupBox(i.text, in.owner);
            place(g, nullptr);
            boxes.insert(i.name, Box{nullptr, g});
            break;
        }
        case AdminItemKind::Caption: w = caption(i.text, in.owner); break;
        case AdminItemKind::Bold: w = bold(i.text, in.owner, Qt::AlignCenter); break;
        case AdminItemKind::BoldLeft: w = bold(i.text, in.owner, Qt::AlignLeft | Qt::AlignVCenter); break;
        case AdminItemKind::Control: w = makeControl(i.name, in.owner); break;
        case AdminItemKind::Button: w = NamedButton(in.owner, i.name, i.text); break;
        case AdminItemKind::List: w = makeList(p, i, in.owner); break;
        case AdminItemKind::Field: break; // made with its list
        case AdminItemKind::Stretch:
            // In a grid, a col of 0 or more stretches that column, and a negative col stretches
            // the row instead.
            if (line) line->addStretch();
            else if (i.col >= 0) grid->setColumnStretch(i.col, 1);
            else grid->setRowStretch(i.row, 1);
            break;
        case AdminItemKind::Gap:
            if (line) line->addSpacing(i.size);
            else grid->setColumnMinimumWidth(i.col, i.size);
            break;
        }
        // Layouts and groups were placed in their own case, and stretches, gaps and fields have no
        // widget to place.
        if (!w) continue;
        if (!i.tip.isEmpty()) w->setToolTip(i.tip);
        place(w, nullptr);
    }
    return scrolled(page, p.sheet);
}

// The list's text, when given, becomes the title of a single band and selects the banded preset.
widgets::TExtDBGrid *TForm4::makeList(const AdminPage &page, const AdminPageItem &list, QWidget *parent)
{
    auto *g = new widgets::TExtDBGrid(parent);
    g->setObjectName(list.name);
    ApplyReadOnlyList(*g, list.text.isEmpty() ? widgets::GridPreset::ReadOnlyList
                                              : widgets::GridPreset::ReadOnlyBandedList);
    if (!list.text.isEmpty()) g->setBands({list.text});
    // For a field, box holds the name of its list. The columns follow the order of the table.
    for (const AdminPageItem &f : page.items)
        if (f.kind == AdminItemKind::Field && f.box == list.name)
            static_cast<widgets::TExtDBColumn *>(g->AddColumn(f.name, f.text, f.size))->BandIndex = f.col;
    // The users' list shows the users, the other one the localities.
    const bool users = list.name == QLatin1String("ExtDBGrid2");
    // The name alone decides: ExtDBGrid2 gets UsersQuery, and any other name gets ZoneQuery and is
    // stored in ExtDBGrid1.
    g->setDataSet(users ? &UsersQuery : &ZoneQuery);
    if (list.size) g->setMinimumHeight(list.size);
    (users ? ExtDBGrid2 : ExtDBGrid1) = g;
    return g;
}

} // namespace app
