// TGospodarii: the register window. The page chooser on the left, the
// identification page with the taxpayer list and its filters, the
// declaration pages built from the page table, the buildings page, the
// page of the year's manual taxes and debits, and the buttons that add
// taxpayers to payment. Its widgets are laid out by RegisterWindowUi; the
// list is RegisterList, the year's lists YearTaxLists, the buildings page
// BuildingsPageControls; the pages move through DeclarationStore and their
// controls through DeclarationPageControls. This class ties them together.
// The buttons of later work run their handlers in the dispatch table
// (RegisterActions.h).
#pragma once
#include "core/ui/DialogBase.h"
#include "platform/db/dataset/TQuery.h"
#include "register/buildings/BuildingStore.h"
#include "register/pages/DeclarationStore.h"
#include "register/pages/DeclarationPageControls.h"
#include "register/taxpayers/RegisterList.h"
#include "register/taxpayers/RegisterWindowUi.h"
#include <functional>
#include <memory>

class QPushButton;

namespace reg {

class BuildingsPageControls;
class YearTaxLists;

class TGospodarii : public core::DialogBase, public RegisterWindowUi {
    Q_OBJECT
public:
    enum class Sender { None, SatCombo, ROLEd, CapGosp };

    explicit TGospodarii(QWidget *parent = nullptr);
    ~TGospodarii() override;
    // The process's window, created once; its locality list is filled
    // from the data folder when it is made.
    static TGospodarii &instance();
    // That window when it was made, else nullptr.
    static TGospodarii *existing();

    // Opening: prepares the window, shows it modally, closes the lists.
    void ShowRegister(QWidget *parent = nullptr);
    // The opening's steps before the window is shown (tests use it).
    void Prepare();
    // What follows the closing: the lists are closed.
    void Finish();

    // The localities of SatCombo (kept for the whole process).
    void setLocalities(const QStringList &localities);
    QStringList localities() const;

    void SatComboChange(Sender sender);
    void GxAfterScroll();
    void ListView1SelectItem(int item);
    void LoadDeclarationPage(int page);
    // False when a check refused the values or the table failed.
    bool SaveDeclarationPage(int page);
    void ClearDeclarationPage(int page);
    void Memorare11Click(int page);
    void Anulare1Click(int page);
    // The offer to store a changed page when the window closes.
    void FormClose();
    // Esc and the close button: FormClose, then the window closes.
    void reject() override;

    // Buttons of the identification page, the buildings and the assessment.
    void AddGospodarie();
    void EditGospodarie();
    void DelGospodarie();
    void CladAddClick();
    void CladEditClick();
    void CladDelClick();
    void CladFisaClick();
    // "Vanzare" of the selected building and "Cumparare" of one sold by
    // another taxpayer.
    void CladVanzBClick();
    void CladCumpBClick();
    void AddLaPlata();
    void AddAllPlata();

    // After an add or a change: the locality joins SatCombo when new, the
    // list shows that locality, the name search runs and the list moves to
    // the taxpayer.
    void ShowTaxpayer(qint64 idgos, const QString &locality, const QString &name);
    // The taxpayer the list moves to when the current one is deleted.
    qint64 NeighbourOfCurrent() const;
    // After a delete: the list read again, the name search emptied, then
    // the neighbour shown.
    void ReloadAfterDelete(qint64 neighbour);

    // The page shown (0 to 11) and whether its save/cancel panel is shown.
    int currentPage() const;
    bool panelShown(int page) const;
    // Any control by name (value controls, labels, buttons, panels).
    QWidget *control(const QString &name) const;
    // The text of a value control; setting it is what typing does.
    QString valueText(const QString &name) const;
    void setValueText(const QString &name, const QString &text);
    // The values of a page as the store takes them.
    PageAmounts pageAmounts(int page) const;
    // The buildings listed on the buildings page.
    const QVector<BuildingListRow> &buildings() const;
    int busyCount() const { return BusyCount; }

    // The lists of the year's taxes and debits read again, each on the row
    // with the id given (IDDAT, IDDEB; 0 keeps the first row).
    void ReloadYearLists(qint64 iddat = 0, qint64 iddeb = 0);

    RegisterList Gx;
    db::TQuery Dx, Ix; // the year's manual taxes and debits (YearTaxLists)

    // Refuses a minus typed in a page's value, then Enter as Tab.
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift, QWidget *control) override;

private:
    void wireDeclarationPage(int page);
    void setHeader();
    void showPage(int page);
    void askToStoreShownPage();
    // False, with the reason at its control, when a check refuses a value.
    bool pageAccepted(int page, const PageAmounts &values);
    // A handler that may be called again while it runs (through the
    // controls it sets) runs once; a call meanwhile makes it run once more
    // after: enterBusy is false for such a call, leaveBusy says whether
    // one came.
    bool enterBusy();
    bool leaveBusy();
    // A button of later work: its handler "Gosp" + the button's name in the
    // dispatch table, with the caption and the current taxpayer's IDGOS;
    // without a handler, otherwise or the "not yet available" box.
    void runHook(QPushButton *button, const std::function<void()> &otherwise = {});

    int BusyCount = 0;
    DeclarationPageControls m_pages;
    std::unique_ptr<YearTaxLists> m_yearLists;
    std::unique_ptr<BuildingsPageControls> m_buildingsPage;
};

} // namespace reg
