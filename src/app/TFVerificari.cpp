// The manual checks of debts and balances.
#include "app/TFVerificari.h"
#include "core/AppState.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "data/records/RowIO.h"
#include "data/records/TaxGroups.h"
#include "platform/db/Quote.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace app {

namespace {
const QString Heading = QStringLiteral("Verificari / Modificari manuale");
}

QVector<taxes::RollCount> DuplicateChecks::Debts()
{
    return taxes::DuplicateDebts(
        records::select<records::DebtRow>(core::dataFile<records::DebtRow>(), QStringLiteral("DENUM=\"Vapoare\"")));
}

QVector<taxes::RollCount> DuplicateChecks::Balances()
{
    return taxes::DuplicateBalances(records::select<records::BalanceRow>(
        core::dataFile<records::BalanceRow>(), QStringLiteral("GRUPA=") + db::quote(records::BuildingTax)));
}

TFVerificari::TFVerificari(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("FVerificari"));
    setWindowTitle(Heading);
    resize(1000, 620);
    auto *main = new QVBoxLayout(this);
    addTitle(main, Heading);
    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("ROL"), this));
    RolX = new QLineEdit(this);
    RolX->setObjectName(QStringLiteral("RolX"));
    RolX->setMaxLength(9);
    left->addWidget(RolX);
    const auto button = [&](QPushButton *&b, const char *name, const char *text) {
        b = new QPushButton(QLatin1String(text), this);
        b->setObjectName(QLatin1String(name));
        left->addWidget(b);
    };
    button(BazaDatorii, "BazaDatorii", "Baza Datorii");
    button(BazaSolduri, "BazaSolduri", "Baza Solduri");
    button(DubluriDatorii, "DubluriDatorii", "Dubluri Datorii");
    button(DubluriSolduri, "DubluriSolduri", "Dubluri Solduri");
    left->addStretch(1);
    body->addLayout(left);

    auto *grids = new QVBoxLayout;
    ExtDBGrid2 = new widgets::TExtDBGrid(this);
    ExtDBGrid2->setObjectName(QStringLiteral("ExtDBGrid2"));
    widgets::ApplyGridPreset(*ExtDBGrid2, widgets::GridPreset::NoInsertList);
    ExtDBGrid2->setGridOptions(ExtDBGrid2->GridOptions() | widgets::TDBGridBase::dgEditing
                               | widgets::TDBGridBase::dgConfirmDelete);
    ExtDBGrid2->ConfirmDelete = [](const QString &question) {
        return TErori::ShowMessageBox(Heading, question, MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu) == mrDa;
    };
    // A refused edit or deletion is told, the grid showing the row as it is.
    Table.onRefused = [this](const std::exception &e) {
        core::ShowEngineError(Heading, e);
        if (ExtDBGrid2) ExtDBGrid2->viewport()->update();
    };
    ExtDBGrid2->setDataSet(&Table);
    grids->addWidget(ExtDBGrid2, 3);
    ExtDBGrid1 = new widgets::TExtDBGrid(this);
    ExtDBGrid1->setObjectName(QStringLiteral("ExtDBGrid1"));
    widgets::ApplyGridPreset(*ExtDBGrid1, widgets::GridPreset::ReadOnlyList);
    ExtDBGrid1->setReadOnly(true);
    m_model = new QStandardItemModel(0, 2, this);
    m_model->setHeaderData(0, Qt::Horizontal, QStringLiteral("ROL"));
    m_model->setHeaderData(1, Qt::Horizontal, QStringLiteral("NR"));
    ExtDBGrid1->setModel(m_model);
    ExtDBGrid1->AddColumn(QStringLiteral("ROL"), QStringLiteral("ROL"), 90);
    ExtDBGrid1->AddColumn(QStringLiteral("NR"), QStringLiteral("NR"), 60);
    grids->addWidget(ExtDBGrid1, 1);
    body->addLayout(grids, 1);
    main->addLayout(body, 1);
    ExplicP = new QLabel(this);
    ExplicP->setObjectName(QStringLiteral("ExplicP"));
    ExplicP->setFrameShape(QFrame::Panel);
    ExplicP->setFrameShadow(QFrame::Sunken);
    main->addWidget(ExplicP);

    connect(BazaDatorii, &QPushButton::clicked, this, [this] { BazaDatoriiClick(); });
    connect(BazaSolduri, &QPushButton::clicked, this, [this] { BazaSolduriClick(); });
    connect(DubluriDatorii, &QPushButton::clicked, this, [this] { DubluriDatoriiClick(); });
    connect(DubluriSolduri, &QPushButton::clicked, this, [this] { DubluriSolduriClick(); });
    connect(RolX, &QLineEdit::textChanged, this, [this] { RolXChange(); });
}

TFVerificari &TFVerificari::instance(QWidget *parent)
{
    static QPointer<TFVerificari> window;
    if (!window) window = new TFVerificari(parent);
    return *window;
}

void TFVerificari::Execute()
{
    ExplicP->clear();
    exec();
    Finish();
}

void TFVerificari::Finish()
{
    if (Table.GetState() == db::TDataSet::dsEdit || Table.GetState() == db::TDataSet::dsInsert) {
        try {
            Table.Post();
        } catch (const std::exception &) {
            Table.Cancel();
        }
    }
    Table.Close();
    m_duplicates.clear();
    m_model->setRowCount(0);
}

void TFVerificari::openTable(const QString &file, const QString &explanation)
{
    ExplicP->setText(explanation);
    core::guardEngine(Heading, [&] {
        // A pending edit is stored in the table it belongs to.
        if (Table.GetState() == db::TDataSet::dsEdit || Table.GetState() == db::TDataSet::dsInsert) {
            try {
                Table.Post();
            } catch (const std::exception &) {
                Table.Cancel();
            }
        }
        Table.Close();
        Table.setTableName(core::dataFile(file));
        Table.Open();
        RolXChange();
    });
}

void TFVerificari::BazaDatoriiClick()
{
    openTable(QStringLiteral("Datorii.dbf"), QStringLiteral("Baza de date cu datoriile ..."));
}

void TFVerificari::BazaSolduriClick()
{
    openTable(QStringLiteral("SoldCalc.dbf"), QStringLiteral("Baza de date cu soldurile ..."));
}

void TFVerificari::RolXChange()
{
    if (!Table.Active()) return;
    const QString rol = RolX->text();
    core::guardEngine(Heading, [&] {
        if (rol.isEmpty()) {
            Table.setFiltered(false);
            return;
        }
        // The roll as typed, a quote in it included.
        Table.setFilter(QStringLiteral("(ROL='") + QString(rol).replace(QLatin1Char('\''), QStringLiteral("''"))
                        + QStringLiteral("')"));
        Table.setFiltered(true);
    });
}

void TFVerificari::showDuplicates(QVector<taxes::RollCount> rows)
{
    m_duplicates = std::move(rows);
    m_model->setRowCount(0);
    m_model->setRowCount(int(m_duplicates.size()));
    for (int i = 0; i < m_duplicates.size(); ++i) {
        m_model->setData(m_model->index(i, 0), m_duplicates[i].rol);
        m_model->setData(m_model->index(i, 1), QString::number(m_duplicates[i].nr));
    }
}

void TFVerificari::DubluriDatoriiClick()
{
    QVector<taxes::RollCount> rows;
    if (core::guardEngine(Heading, [&] { rows = DuplicateChecks::Debts(); })) showDuplicates(rows);
}

void TFVerificari::DubluriSolduriClick()
{
    QVector<taxes::RollCount> rows;
    if (core::guardEngine(Heading, [&] { rows = DuplicateChecks::Balances(); })) showDuplicates(rows);
}

} // namespace app
