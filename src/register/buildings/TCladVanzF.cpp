// The sale and purchase dialogs of a building.
#include "register/buildings/TCladVanzF.h"
#include "core/TextServices.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "core/ui/ReadOnlyList.h"
#include "platform/Clock.h"
#include "platform/Dates.h"
#include "widgets/DateEdit.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace reg {

// Runs two modal dialogs and hands back what the user settled in them: one takes a sale date with
// a document text, the other picks one row of the list that BuildingStore::soldThisYear returns.
// Each dialog is a reused instance, so Execute first wipes the previous answer and then blocks in
// exec(). The answer is set in MemoButClick just before accept(), so closing the dialog another
// way returns false or an empty text. Nothing is stored here; the sale fields stay readable in the
// dialog after it closes.
TCladVanzF::TCladVanzF(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("CladVanzF"));
    setWindowTitle(QStringLiteral("Vanzare Constructie"));
    auto *main = new QVBoxLayout(this);
    addTitle(main, QStringLiteral("Completati datele vanzarii"));
    auto *form = new QFormLayout;
    DataVanz = new widgets::TDateEdit(this);
    DataVanz->setObjectName(QStringLiteral("DataVanz"));
    ObsOut = new QLineEdit(this);
    ObsOut->setObjectName(QStringLiteral("ObsOut"));
    ObsOut->setMaxLength(120);
    ObsOut->setMinimumWidth(320);
    form->addRow(QStringLiteral("Data vanzarii"), DataVanz);
    form->addRow(QStringLiteral("Document / Observatii"), ObsOut);
    main->addLayout(form);
    addButtonRow(main, QStringLiteral("Am ales"), MemoBut, CloseBut);
    setEnterTarget(ObsOut, MemoBut);
    connect(MemoBut, &QPushButton::clicked, this, [this] { MemoButClick(); });
}

TCladVanzF &TCladVanzF::instance(QWidget *parent)
{
    // QPointer turns null when the dialog is destroyed, for instance together with its parent, and
    // the next call then builds a new one. The parent argument counts only on a call that creates
    // the dialog.
    static QPointer<TCladVanzF> dialog;
    if (!dialog) dialog = new TCladVanzF(parent);
    return *dialog;
}

void TCladVanzF::Reset()
{
    // The instance is reused: without this, cancelling after an earlier accepted sale would return
    // true again.
    m_ok = false;
    DataVanz->setDate(platform::Clock::today());
    ObsOut->clear();
    DataVanz->setFocus();
}

bool TCladVanzF::Execute()
{
    Reset();
    exec();
    return m_ok;
}

void TCladVanzF::MemoButClick()
{
    if (!datesHold()) return;
    // A sale dated today passes, one dated tomorrow does not; the return skips accept(), so the
    // dialog stays open for correction.
    if (DataVanz->date() > platform::Clock::today()) {
        ShowProblem(QStringLiteral("Data vanzarii este incorecta!"), DataVanz);
        return;
    }
    // The tidied text goes back into the field because the field itself carries the value once the
    // dialog has closed.
    ObsOut->setText(core::NormalizeSpaces(ObsOut->text()));
    m_ok = true;
    accept();
}

namespace {
struct Col {
    const char *field, *title;
    int width;
};
// The order here must match the list of values in Open, which fills cells by position: index 7 is
// DATAVANZ there and here. A column added to one must be added to the other at the same place.
const Col Cols[] = {{"TIP", "Tip persoana", 70},
                    {"SATUL", "Localitatea", 100},
                    {"ROL", "ROL", 50},
                    {"NUMEP", "Nume si prenume / Denumire", 200},
                    {"TIPC", "Tip Clad.", 50},
                    {"STRADA", "Strada", 120},
                    {"ADRESA", "Adresa", 120},
                    {"DATAVANZ", "Data vanzarii", 76},
                    {"DATAOUT", "Data iesirii din evidenta", 76},
                    {"OBSOUT", "Document justifiativ", 160}};
} // namespace

TCladCumpF::TCladCumpF(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("CladCumpF"));
    setWindowTitle(QStringLiteral("Cumparare Constructie"));
    resize(900, 420);
    auto *main = new QVBoxLayout(this);
    addTitle(main, QStringLiteral("Alegeti constructia cumparata"));
    Grid = new widgets::TExtDBGrid(this);
    Grid->setObjectName(QStringLiteral("Cx"));
    core::ApplyReadOnlyList(*Grid);
    m_model = new QStandardItemModel(0, int(std::size(Cols)), this);
    for (int i = 0; i < int(std::size(Cols)); ++i)
        m_model->setHeaderData(i, Qt::Horizontal, QLatin1String(Cols[i].field));
    Grid->setModel(m_model);
    for (const Col &c : Cols) Grid->AddColumn(QLatin1String(c.field), QLatin1String(c.title), c.width);
    main->addWidget(Grid, 1);
    addButtonRow(main, QStringLiteral("Am ales"), MemoBut, CloseBut);
    connect(MemoBut, &QPushButton::clicked, this, [this] { MemoButClick(); });
    connect(Grid, &widgets::TDBGridBase::OnDblClick, this, [this] { MemoButClick(); });
}

TCladCumpF &TCladCumpF::instance(QWidget *parent)
{
    static QPointer<TCladCumpF> dialog;
    if (!dialog) dialog = new TCladCumpF(parent);
    return *dialog;
}

bool TCladCumpF::Open()
{
    m_choice.clear();
    m_rows = BuildingStore::soldThisYear();
    // Going through zero rows discards the old items; the new rows then follow m_rows, so that row
    // i of the model is m_rows[i].
    m_model->setRowCount(0);
    m_model->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const BuildingStore::SoldBuilding &s = m_rows[i];
        const QStringList c = {s.tip,
                               s.satul,
                               s.rol,
                               s.numep,
                               s.tipc,
                               s.strada,
                               s.adresa,
                               dates::format(s.datavanz),
                               dates::format(s.dataout),
                               s.obsout};
        for (int j = 0; j < c.size(); ++j) m_model->setData(m_model->index(i, j), c[j]);
    }
    // With nothing on offer the message takes the place of the dialog: Execute sees false and
    // returns an empty text without calling exec().
    if (m_rows.isEmpty()) {
        TErori::ShowMessageBox(QStringLiteral("Cumparare constructie"),
                               QStringLiteral("\rNicio constructie nu figureaza ca vanduta!\rMergeti la Vanzator si "
                                              "modificati Data iesirii din evidenta!"),
                               MsgKind::Error, MsgButton::OK);
        return false;
    }
    Grid->setCurrentRecord(0);
    return true;
}

QString TCladCumpF::Execute()
{
    if (!Open()) return {};
    exec();
    // Only the displayed rows are dropped; m_rows stays, so offered() still answers, and m_choice
    // was already copied out as text.
    m_model->setRowCount(0);
    return m_choice;
}

void TCladCumpF::MemoButClick()
{
    // The record number is used directly as an index into m_rows, which relies on the row order
    // set up in Open. With no current record the click does nothing and the dialog stays open.
    const int r = Grid->CurrentRecord();
    if (r < 0 || r >= m_rows.size()) return;
    m_choice = QString::number(m_rows[r].idclad);
    accept();
}

} // namespace reg
