// The register window's declaration page controls.
#include "register/pages/DeclarationPageControls.h"
#include "register/pages/DeclarationLayout.h"
#include "taxes/LandZoneTexts.h"
#include "widgets/NumericEdit.h"
#include "widgets/NumericF.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace reg {

// Must run once the page is built under root, and before value(), fill(), amounts() or the panel
// calls are used for that page, since they only look in the two maps filled here. The page must be
// one that DeclarationPage() knows.
DeclarationPageControls::Found DeclarationPageControls::collect(QWidget *root, int page)
{
    const DeclarationPageInfo *info = DeclarationPage(page);
    m_panels.insert(page, root->findChild<QWidget *>(info->panel));
    Found found;
    for (const PageItem *i : PageValueItems(page)) {
        auto *e = root->findChild<QLineEdit *>(i->name);
        // The key is upper-cased because value() upper-cases the name it is asked for. An edit
        // that was not found goes in as null, which value() returns just as it does for an unknown
        // name.
        m_values.insert(i->name.toUpper(), e);
        found.values << e;
    }
    for (const PageItem &i : DeclarationItems())
        if (i.page == page && i.kind == PageItemKind::Button) found.buttons << root->findChild<QPushButton *>(i.name);
    found.save = root->findChild<QPushButton *>(info->saveButton);
    found.cancel = root->findChild<QPushButton *>(info->cancelButton);
    return found;
}

QString DeclarationPageControls::text(const QString &name) const
{
    const QLineEdit *e = value(name);
    return e ? e->text() : QString();
}

void DeclarationPageControls::setText(const QString &name, const QString &text)
{
    if (QLineEdit *e = value(name)) e->setText(text);
}

namespace {

// A TNumericEdit takes a loaded text through SetInitial, apart from setText, which stands for
// typing. Other edits, such as TNumericF, get plain setText, and a null edit is passed over.
void setInitial(QLineEdit *e, const QString &text)
{
    if (auto *n = qobject_cast<widgets::TNumericEdit *>(e)) n->SetInitial(text);
    else if (e) e->setText(text);
}

} // namespace

void DeclarationPageControls::fill(const PageTexts &texts)
{
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) setInitial(value(it.key()), it.value());
}

void DeclarationPageControls::clear(int page)
{
    for (const PageItem *i : PageValueItems(page)) setInitial(value(i->name), QStringLiteral("0"));
}

// TNumericEdit already yields an amount; the floating TNumericF yields a number that is converted
// first. A value without a control leaves no entry in the result.
PageAmounts DeclarationPageControls::amounts(int page) const
{
    PageAmounts out;
    for (const PageItem *i : PageValueItems(page)) {
        const QLineEdit *e = value(i->name);
        if (auto *n = qobject_cast<const widgets::TNumericEdit *>(e)) out.insert(i->name, n->Value());
        else if (auto *f = qobject_cast<const widgets::TNumericF *>(e))
            out.insert(i->name, Currency::fromStored(double(f->Value())));
    }
    return out;
}

bool DeclarationPageControls::panelShown(int page) const
{
    const QWidget *panel = m_panels.value(page);
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
    // the page's tab is not the current one, and a shown panel would then count as closed.
    return panel && !panel->isHidden();
}

void DeclarationPageControls::setPanel(int page, bool shown)
{
    if (QWidget *panel = m_panels.value(page)) panel->setVisible(shown);
}

// The name alone is not enough: the last test makes sure it is the very edit that collect()
// registered, not a namesake elsewhere in the window.
bool DeclarationPageControls::refusesMinus(const QWidget *control) const
{
    auto *edit = qobject_cast<const QLineEdit *>(control);
    const PageItem *item = edit ? FindPageItem(edit->objectName()) : nullptr;
    return item && item->kind == PageItemKind::Value && item->page <= 9 && value(item->name) == edit;
}

void DeclarationPageControls::showLandZones(QWidget *root, const taxes::LandZoneTexts &zones)
{
    // Labels count from 1 and the arrays from 0, so TEZR3 shows extravilanZone[2] and
    // extravilanRank[2].
    for (int z = 1; z <= 5; ++z)
        if (auto *l = root->findChild<QLabel *>(QStringLiteral("TEZR%1").arg(z)))
            l->setText(zones.extravilanZone[z - 1] + " " + zones.extravilanRank[z - 1]);
    for (int z = 1; z <= 6; ++z) {
        const QString text = zones.intravilanZone[z - 1] + " " + zones.intravilanRank[z - 1];
        for (const QString &name : {QStringLiteral("TICCZR%1").arg(z), QStringLiteral("TIZR%1").arg(z)})
            if (auto *l = root->findChild<QLabel *>(name)) l->setText(text);
    }
}

} // namespace reg
