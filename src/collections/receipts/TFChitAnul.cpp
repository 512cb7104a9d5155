// The cancelled documents window.
#include "collections/receipts/TFChitAnul.h"
#include "collections/print/CancelledSummary.h"
#include "collections/ListGrid.h"
#include "core/ui/Balloon.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "widgets/grid/ExtDBColumn.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace collections {

namespace {
// These items have no parent; the model takes ownership when the row is appended.
QStandardItem *item(const QString &t) { return new QStandardItem(t); }
QStandardItem *item(qint64 v) { return new QStandardItem(QString::number(v)); }
} // namespace

TFChitAnul::TFChitAnul(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("FChitAnul"));
    setWindowTitle(QStringLiteral("Chitante anulate"));
    resize(900, 560);
    auto *main = new QVBoxLayout(this);
    main->addWidget(new QLabel(QStringLiteral("  Chitante anulate"), this));
    m_docModel = new QStandardItemModel(this);
    // The columns must stay in the order in which fillDocuments appends its items, and the field
    // names are what SortBy receives from a title click.
    Docs = makeListGrid(this, "Docs", m_docModel, {},
                        {{"DOCJUS", "Document justificativ", 220, -1},
                         {"SATUL", "Localitatea", 120, -1},
                         {"ROL", "ROL", 60, -1},
                         {"SUMA", "Suma", 70, -1},
                         {"NUMEP", "Titular", 220, -1},
                         {"INCANUME", "Casier", 140, -1}});
    main->addWidget(Docs, 3);
    main->addWidget(new QLabel(QStringLiteral("  Continut chitanta"), this));
    m_lineModel = new QStandardItemModel(this);
    // Same rule for showLines: its eight items follow this order. PENR shows the line's majorest
    // and PENA its major, so the two "Majorari" columns differ by their group.
    Lines = makeListGrid(this, "Lines", m_lineModel, {QStringLiteral("RESTANTE"), QStringLiteral("CURENTE")},
                         {{"GRUPA", "Grupa", 260, -1},
                          {"RESTANTA", "Ramasita", 70, 0},
                          {"PENR", "Majorari", 70, 0},
                          {"DEPOZIT", "Plus", 70, 0},
                          {"CURENT", "Curent", 70, 1},
                          {"PENA", "Majorari", 70, 1},
                          {"REDUCERE", "Reducere", 70, 1},
                          {"TOTAL", "Suma", 80, -1}});
    main->addWidget(Lines, 2);
    auto *bottom = new QHBoxLayout;
    ListB = new QPushButton(QStringLiteral("&Listeaza"), this);
    ListB->setObjectName(QStringLiteral("ListB"));
    CloseBut = new QPushButton(QStringLiteral("&Inchide"), this);
    CloseBut->setObjectName(QStringLiteral("CloseBut"));
    bottom->addStretch();
    bottom->addWidget(ListB);
    bottom->addWidget(CloseBut);
    main->addLayout(bottom);
    // Moving through the documents refills the lower grid.
    connect(Docs, &widgets::TDBGridBase::currentRecordChanged, this, [this] { showLines(); });
    connect(ListB, &QPushButton::clicked, this, [this] { ListeazaClick(); });
    connect(Docs, &widgets::TDBGridBase::OnTitleClick, this, [this](widgets::TColumn *c) {
        if (c) SortBy(c->FieldName);
    });
    connect(CloseBut, &QPushButton::clicked, this, [this] { reject(); });
}

// Loads and fills the window before it is shown. False means there is nothing to open: either the
// reading failed or the list is empty, which the user is told.
bool TFChitAnul::prepare()
{
    if (!core::guardEngine(windowTitle(), [&] { m_list.Load(); })) return false;
    if (m_list.empty()) {
        TErori::ShowMessageBox(QStringLiteral("Chitante anulate"), QStringLiteral("Nu exista chitante anulate!"),
                               MsgKind::Information, MsgButton::OK);
        return false;
    }
    fillDocuments();
    ListB->setEnabled(!m_list.empty());
    // Must follow fillDocuments, because select checks the row against the model's row count.
    select(0);
    return true;
}

void TFChitAnul::fillDocuments()
{
    // Removing the rows keeps the column headers, which clear() would drop as well.
    m_docModel->removeRows(0, m_docModel->rowCount());
    for (const CancelledDocument &d : m_list.documents())
        m_docModel->appendRow(
            {item(d.docjus), item(d.satul), item(d.rol), item(d.suma), item(d.numep), item(d.incanume)});
}

// Sorts the list and keeps the user on the same document. Grid rows and documents() share one
// index, so the rows must be refilled after every sort, or the lines and the selection would
// belong to another document.
void TFChitAnul::SortBy(const QString &column)
{
    const int r = Docs->CurrentRecord();
    // The IDCHIT is noted before sorting, since afterwards the old row number points at some other
    // document.
    const qint64 kept = r >= 0 && r < m_list.documents().size() ? m_list.documents()[r].idchit : -1;
    m_list.SortBy(column);
    fillDocuments();
    int at = 0;
    // If the selected document moves from row 4 to row 1, row 1 is selected. When none was
    // selected the first row is taken; when several rows share the IDCHIT, the last of them wins.
    for (int i = 0; i < m_list.documents().size(); ++i)
        if (m_list.documents()[i].idchit == kept) at = i;
    select(at);
}

void TFChitAnul::ShowCancelledReceipts()
{
    if (!prepare()) return;
    Docs->setFocus();
    exec();
}

void TFChitAnul::select(int row)
{
    if (row >= 0 && row < m_docModel->rowCount()) Docs->setCurrentRecord(row);
    // Called even when the row number did not change: after a sort, row 0 may hold another
    // document, and the grid need not report a change for it.
    showLines();
}

void TFChitAnul::showLines()
{
    // Emptied before the check, so without a valid current row the lower grid stays blank instead
    // of keeping the previous document's lines.
    m_lineModel->removeRows(0, m_lineModel->rowCount());
    const int r = Docs->CurrentRecord();
    if (r < 0 || r >= m_list.documents().size()) return;
    for (const records::CancelledLine &l : m_list.LinesOf(m_list.documents()[r].idchit))
        m_lineModel->appendRow({item(l.grupa), item(l.restanta), item(l.majorest), item(l.depozit), item(l.curent),
                                item(l.major), item(l.reducere), item(l.total)});
}

void TFChitAnul::ListeazaClick()
{
    if (m_list.empty()) {
        ShowProblem(QStringLiteral("Nu aveti ce lista!"), Docs);
        return;
    }
    // Passes on the documents in their present order, so the printout gets the last sorting chosen
    // in the grid.
    PrintCancelledReceipts(m_list.documents());
}

} // namespace collections
