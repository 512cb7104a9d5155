// The classification-code nomenclator window.
#include "register/nomenclators/TFClasificare.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "core/ClassificationCodes.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "core/ui/ReadOnlyList.h"
#include "platform/db/Quote.h"
#include "register/nomenclators/TFAddCODCL.h"
#include "widgets/GradientPanel.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace reg {

// Shows the receivables in a grid over the query Cx and lets the user add, change, delete and sort
// them. Execute opens the list, runs the window modally and closes the query afterwards. Each edit
// goes through ClassificationCodes, sets m_changed and reopens the list, since the grid shows the
// query's rows. The row is remembered by its IDCOD, not its position, because a reopened or
// resorted list may place it elsewhere.
TFClasificare::TFClasificare(QWidget *parent) : DialogBase(parent)
{
    setObjectName("FClasificare");
    setWindowTitle("Nomenclator Coduri clasificare bugetara");
    resize(760, 460);
    auto *main = new QVBoxLayout(this);
    ExtDBGrid2 = new widgets::TExtDBGrid(this);
    ExtDBGrid2->setObjectName("ExtDBGrid2");
    core::ApplyReadOnlyList(*ExtDBGrid2);
    ExtDBGrid2->AddColumn("GRUPA", "Denumirea creantei", 340);
    ExtDBGrid2->AddColumn("CODCLF", "Cod persoane fizice", 180);
    ExtDBGrid2->AddColumn("CODCLJ", "Cod persoane juridice", 180);
    ExtDBGrid2->setDataSet(&Cx);
    main->addWidget(ExtDBGrid2, 1);
    auto *buttons = new QHBoxLayout;
    Button3 = new QPushButton("&Adauga", this);
    Button3->setObjectName("Button3");
    Button1 = new QPushButton("&Modifica", this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton("&Sterge", this);
    Button2->setObjectName("Button2");
    buttons->addStretch();
    for (QPushButton *b : {Button3, Button1, Button2}) {
        // In a dialog, Enter presses an auto-default button; switching this off leaves Enter to
        // the grid, where it opens the current row for change.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    main->addLayout(buttons);
    auto *panel = new widgets::TGradientPanel(this);
    panel->setFixedHeight(16);
    main->addWidget(panel);

    connect(Button3, &QPushButton::clicked, this, [this] { AddP(); });
    connect(Button1, &QPushButton::clicked, this, [this] { EditP(); });
    connect(Button2, &QPushButton::clicked, this, [this] { DelP(); });
    connect(ExtDBGrid2, &widgets::TDBGridBase::OnDblClick, this, [this] { EditP(); });
    connect(ExtDBGrid2, &widgets::TDBGridBase::OnTitleClick, this, [this](widgets::TColumn *c) {
        if (c) SortBy(c->FieldName);
    });
    ExtDBGrid2->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            EditP();
        }
    };
}

TFClasificare &TFClasificare::instance(QWidget *parent)
{
    // Guarded by QPointer: if the parent has destroyed the window, a new one is created instead of
    // a dead one being returned.
    static QPointer<TFClasificare> window;
    if (!window) window = new TFClasificare(parent);
    return *window;
}

bool TFClasificare::EnsureTable() { return core::ClassificationCodes::EnsureTable(); }

void TFClasificare::OpenList(qint64 idcod)
{
    Cx.Close();
    Cx.SQL.Clear();
    Cx.SQL.Add("SELECT * FROM " + db::quote(core::dataFile(QStringLiteral("CODCL.dbf"))));
    // m_order goes into the statement as it stands, so it must be a valid column list, such as the
    // default "TIP, GRUPA" or a grid column's field name.
    Cx.SQL.Add("ORDER BY " + m_order);
    Cx.Open();
    Cx.First();
    if (idcod <= 0) return;
    // Searches row by row for the IDCOD and stops with the query on it. If the row is not in the
    // list, the loop ends on the last row, hence the return to the first one below.
    for (int row = 0; row < Cx.RecordCount(); ++row) {
        Cx.MoveTo(row);
        if (qint64(Cx.FieldByName(QStringLiteral("IDCOD")).AsFloat()) == idcod) return;
    }
    Cx.First();
}

qint64 TFClasificare::currentId() const
{
    // 0 stands for "no current row"; EditP and DelP test for it, and OpenList takes it as "stay on
    // the first row".
    if (!Cx.Active() || Cx.IsEmpty()) return 0;
    return qint64(const_cast<db::TQuery &>(Cx).FieldByName(QStringLiteral("IDCOD")).AsFloat());
}

bool TFClasificare::Execute()
{
    // The window is kept between calls, so the change flag and the sort order of the last showing
    // are dropped here.
    m_changed = false;
    m_order = QStringLiteral("TIP, GRUPA");
    // When the list cannot be opened the window is not shown at all and the caller is told that
    // nothing changed.
    if (!core::guardEngine(windowTitle(), [this] { OpenList(); })) return false;
    exec();
    Cx.Close();
    return m_changed;
}

void TFClasificare::SortBy(const QString &field)
{
    if (field.isEmpty()) return;
    // Must be read before OpenList, which closes the query and with it the current row.
    const qint64 id = currentId();
    m_order = field;
    OpenList(id);
}

void TFClasificare::AddP()
{
    TFAddCODCL &d = TFAddCODCL::instance(this);
    d.Prepare();
    if (!d.Execute(QStringLiteral("Adaugare creanta"), QString())) return;
    const qint64 id = core::ClassificationCodes::Add(d.CreantaL->text(), d.TrezFL->text(), d.TrezJL->text());
    m_changed = true;
    // Add returns the new row's id, so the reopened list stands on the row just entered.
    OpenList(id);
}

void TFClasificare::EditP()
{
    const qint64 id = currentId();
    if (id == 0) {
        ShowProblem(QStringLiteral("Nu aveti ce modifica!"), ExtDBGrid2);
        return;
    }
    const records::Receivable r = core::ClassificationCodes::Read(id);
    TFAddCODCL &d = TFAddCODCL::instance(this);
    // Prepare clears the fields, so it has to come before they are filled.
    d.Prepare();
    d.CreantaL->setText(r.grupa);
    d.TrezFL->setText(r.codclf);
    // Set after TrezFL, whose change signal copies the persons' account into this field; in the
    // reverse order the stored companies' account would be overwritten.
    d.TrezJL->setText(r.codclj);
    d.CreantaL->setReadOnly(true);
    if (!d.Execute(QStringLiteral("Modificare creanta"), QString::number(id))) return;
    // Only the accounts are passed on, as the name was read-only in the dialog.
    core::ClassificationCodes::Change(id, d.TrezFL->text(), d.TrezJL->text());
    m_changed = true;
    OpenList(id);
}

void TFClasificare::DelP()
{
    const qint64 id = currentId();
    if (id == 0) {
        ShowProblem(QStringLiteral("Nu aveti ce sterge!"), ExtDBGrid2);
        return;
    }
    const QString heading = QStringLiteral("Stergere creanta");
    // Asked before the confirmation, so the user is not made to confirm a deletion that is then
    // refused.
    if (!core::ClassificationCodes::Deletable(id)) {
        TErori::ShowMessageBox(heading, QStringLiteral("Nu aveti voie sa stergeti aceasta creanta!"), MsgKind::Error,
                               MsgButton::OK);
        return;
    }
    if (TErori::ShowMessageBox(heading, QStringLiteral("Sunteti sigur ca vreti sa stergeti creanta?!"),
                               MsgKind::Warning, MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    core::ClassificationCodes::Delete(id);
    m_changed = true;
    // The deleted id can no longer be found, so the list reopens on its first row.
    OpenList();
}

} // namespace reg
