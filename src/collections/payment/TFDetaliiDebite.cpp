// The debt details window.
#include "collections/payment/TFDetaliiDebite.h"
#include "collections/ListGrid.h"
#include "core/AppState.h"
#include "core/ui/EngineErrorBox.h"
#include "data/records/RowIO.h"
#include "widgets/grid/ExtDBGrid.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace collections {

// Shows one taxpayer's debt details in a grid that is filled anew on each call. ShowDetails runs
// prepare, which reads three tables by the same taxpayer key, merges them through
// taxes::DebtDetailRows and copies the result into the model. The window opens only if the reading
// succeeded.
TFDetaliiDebite::TFDetaliiDebite(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("FDetaliiDebite"));
    setWindowTitle(QStringLiteral("Detalii debite"));
    resize(1010, 480);
    auto *main = new QVBoxLayout(this);
    Heading = addTitle(main, QString());
    m_model = new QStandardItemModel(this);
    // The nine columns are filled by position, so their order must match the items appended in
    // prepare.
    Grid = makeListGrid(this, "Grid", m_model, {QStringLiteral("VALOARE INITIALA")},
                        {{"DINDATA", "Din data", 76, -1},
                         {"GRUPA", "Grupa", 210, -1},
                         {"DENUM", "Denumirea", 170, -1},
                         {"NR", "Nr.", 50, -1},
                         {"DOCJUS", "Explicatii", 140, -1},
                         {"UM", "U.M.", 44, -1},
                         {"CANT", "Cant.", 70, -1},
                         {"RESTINI", "Ramas.", 70, 0},
                         {"SUMA2", "Curent", 70, 0}});
    main->addWidget(Grid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    CloseBut = new QPushButton(QStringLiteral("&Inchide"), this);
    CloseBut->setObjectName(QStringLiteral("CloseBut"));
    bottom->addWidget(CloseBut);
    main->addLayout(bottom);
    connect(CloseBut, &QPushButton::clicked, this, [this] { reject(); });
}

bool TFDetaliiDebite::prepare(const QString &title, qint64 idgos)
{
    Heading->setText(title);
    const bool ok = core::guardEngine(windowTitle(), [&] {
        // The key travels as a double, which holds whole numbers exactly up to 9007199254740992.
        const QVector<db::Value> key{db::Value::fromNumber(double(idgos))};
        // All three selects must finish before m_rows is assigned, so an exception in one of them
        // can't leave a partly merged list.
        m_rows = taxes::DebtDetailRows(
            records::select<records::DebtRow>(core::dataFile<records::DebtRow>(), QStringLiteral("IDGOS=?"), key),
            records::select<records::DebitRow>(core::dataFile<records::DebitRow>(), QStringLiteral("IDGOS=?"), key),
            records::select<records::BalanceRow>(core::dataFile<records::BalanceRow>(), QStringLiteral("IDGOS=?"), key),
            core::FiscalYear.toInt());
    });
    // Removing the rows keeps the model's columns and headers, which clear() would drop as well.
    m_model->removeRows(0, m_model->rowCount());
    for (const taxes::DebtDetailRow &r : m_rows)
        m_model->appendRow(
            {new QStandardItem(r.dindata.toString(QStringLiteral("dd.MM.yyyy"))), new QStandardItem(r.grupa),
             new QStandardItem(r.denum), new QStandardItem(r.nr ? QString::number(*r.nr) : QString()),
             new QStandardItem(r.docjus), new QStandardItem(r.um), new QStandardItem(r.cant.toString4()),
             new QStandardItem(QString::number(r.restini)), new QStandardItem(QString::number(r.suma2))});
    return ok;
}

void TFDetaliiDebite::ShowDetails(const QString &title, qint64 idgos)
{
    // On a failed read the window stays closed.
    if (!prepare(title, idgos)) return;
    exec();
}

} // namespace collections
