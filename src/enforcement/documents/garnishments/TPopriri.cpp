// The garnishments of one taxpayer.
#include "enforcement/documents/garnishments/TPopriri.h"
#include "collections/payment/PaymentWindowView.h"
#include "core/TempFiles.h"
#include "core/ui/Errori.h"
#include "core/ui/ReadOnlyList.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/garnishments/Garnishments.h"
#include "enforcement/documents/garnishments/TAddNrTitlu.h"
#include "platform/db/dataset/TField.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace enforcement {

// Lists the garnishments of one taxpayer in a grid and lets the user add or delete them. Prepare
// remembers the taxpayer and openIx reads the list again for it, which also sets whether deletion
// is possible. Both buttons follow the same course: close the query, let the garnishment functions
// change the table, then open the query again so that the grid shows the new state. Adding also
// needs the current payment window, which supplies the taxpayer and the amounts.
TPopriri::TPopriri(QWidget *parent) : core::DialogBase(parent)
{
    setWindowTitle(QStringLiteral("Popriri"));
    auto *layout = new QVBoxLayout(this);
    addTitle(layout, QStringLiteral("Lista popririlor eliberate"));
    Grid = new widgets::TExtDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    core::ApplyReadOnlyList(*Grid);
    Grid->AddColumn("NRTITLU", "Nr. titlu", 80);
    Grid->AddColumn("DINDATA", "Din data", 90);
    Grid->AddColumn("TIP", "Catre", 90);
    Grid->AddColumn("TERT", "Tert poprit", 190);
    Grid->AddColumn("SEDIU", "Sediu/Adresa", 250);
    Grid->AddColumn("SUMA", "Suma", 80);
    Grid->AddColumn("OPERAT", "Operator", 120);
    Grid->setDataSet(&Ix);
    Grid->setMinimumSize(1120, 280);
    layout->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    AddB = new QPushButton(QStringLiteral("Adauga Poprire"), this);
    AddB->setObjectName(QStringLiteral("AddB"));
    DelB = new QPushButton(QStringLiteral("Sterge Poprire"), this);
    DelB->setObjectName(QStringLiteral("DelB"));
    buttons->addStretch();
    buttons->addWidget(AddB);
    buttons->addWidget(DelB);
    layout->addLayout(buttons);
    connect(AddB, &QPushButton::clicked, this, [this] { AddBClick(); });
    connect(DelB, &QPushButton::clicked, this, [this] { DelBClick(); });
    // Esc closes the window from the grid too, which keeps the key.
    OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Escape) return;
        key = 0;
        reject();
    };
}

TPopriri &TPopriri::instance()
{
    static TPopriri *window = new TPopriri;
    return *window;
}

// Reads the list of m_idgos again and chooses the selected row: the one with IDPOP equal to atId,
// or the last one when atId is 0.
void TPopriri::openIx(qint64 atId)
{
    Ix.Close();
    Ix.SQL.Clear();
    Ix.SQL.Add(QStringLiteral("SELECT * FROM ") + TFInstiintari::DataTable(QStringLiteral("Popriri.dbf")));
    // The id is a number, so it goes straight into the text and no parameters are needed.
    Ix.SQL.Add(QStringLiteral("WHERE IDGOS=%1").arg(m_idgos));
    Ix.SQL.Add(QStringLiteral("ORDER BY DINDATA"));
    Ix.Params.Clear();
    Ix.Open();
    // The order is by date, so this selects the latest garnishment.
    Ix.Last();
    // A plain walk from the first row that stops on the wanted one, leaving the cursor there.
    if (atId > 0)
        for (Ix.First(); !Ix.Eof(); Ix.Next())
            if (Ix.FieldByName(QStringLiteral("IDPOP")).AsInteger() == atId) break;
    // With an empty list there is nothing to delete.
    DelB->setEnabled(!Ix.IsEmpty());
}

void TPopriri::Prepare(qint64 idgos)
{
    // Set before openIx, which builds its condition from it.
    m_idgos = idgos;
    openIx();
    // The window opens in its list, not on the button used last time.
    Grid->setFocus();
}

void TPopriri::ShowForTaxpayer(qint64 idgos)
{
    Prepare(idgos);
    exec();
    // exec returns once the window is closed, so the query is open only while the list is shown.
    Ix.Close();
}

void TPopriri::AddBClick()
{
    collections::PaymentWindowView *view = collections::PaymentWindowView::current();
    // Without a payment window, or with no taxpayer in it, the button does nothing.
    if (!view || !view->AOm()) return;
    const QString detail = core::TempFileName(QStringLiteral("Pop"), QStringLiteral(".dbf"));
    if (detail.isEmpty()) {
        TErori::ShowMessageBox(QStringLiteral("Poprire"),
                               QStringLiteral("Nu mai este liber nici un nume de fisier temporar Pop<n>.dbf."),
                               MsgKind::Error, MsgButton::OK);
        return;
    }
    // Fills the temporary table with the lines and returns their total. The table is needed until
    // AddGarnishment has read it, and each return from here on deletes it first.
    const qint64 total = view->FillSummonsDetail(detail);
    if (total < 1) {
        TErori::ShowMessageBox(QStringLiteral("Poprire"), QStringLiteral("\rNu exista restante la acest ROL!"),
                               MsgKind::Error, MsgButton::OK);
        TFInstiintari::DeleteTable(detail);
        return;
    }
    TAddNrTitlu &dialog = TAddNrTitlu::instance();
    // Asked only once there is something to garnish; giving up here leaves the list as it was.
    if (!dialog.Execute()) {
        TFInstiintari::DeleteTable(detail);
        return;
    }
    // Closed while the row is added, then opened on the new row. If AddGarnishment returns 0,
    // openIx(0) selects the last row instead.
    Ix.Close();
    const qint64 id = AddGarnishment(TFInstiintari::instance(), *view, detail, total, dialog.title());
    TFInstiintari::DeleteTable(detail);
    openIx(id);
}

void TPopriri::DelBClick()
{
    if (!Ix.Active() || Ix.IsEmpty()) return;
    // Any answer other than Da leaves the row in place.
    if (TErori::ShowMessageBox(QStringLiteral("Stergere Poprire"),
                               QStringLiteral("\rDoriti sa stergeti Poprirea selectata?"), MsgKind::Confirmation,
                               MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    // Read before the query is closed, since it comes from the selected row.
    const qint64 id = Ix.FieldByName(QStringLiteral("IDPOP")).AsInteger();
    collections::PaymentWindowView *view = collections::PaymentWindowView::current();
    Ix.Close();
    // The roll is only for the activity log and comes from the payment window; without one the log
    // gets an empty roll, and the deletion still goes by id.
    DeleteGarnishment(id, view ? view->Labels().rolL.trimmed() : QString());
    openIx();
}

} // namespace enforcement
