// The debt details window.
#include "collections/payment/TFDetaliiDebite.h"
#include "core/AppState.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/ReadOnlyList.h"
#include "data/records/RowIO.h"
#include "widgets/grid/ExtDBColumn.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace collections {

TFDetaliiDebite::TFDetaliiDebite(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("FDetaliiDebite"));
    setWindowTitle(QStringLiteral("Detalii debite"));
    resize(1010, 480);
    auto *main = new QVBoxLayout(this);
    Heading = addTitle(main, QString());
    struct Col { const char *field, *title; int width, band; };
    static const Col cols[] = {{"DINDATA", "Din data", 76, -1}, {"GRUPA", "Grupa", 210, -1},
                               {"DENUM", "Denumirea", 170, -1}, {"NR", "Nr.", 50, -1},
                               {"DOCJUS", "Explicatii", 140, -1}, {"UM", "U.M.", 44, -1},
                               {"CANT", "Cant.", 70, -1}, {"RESTINI", "Ramas.", 70, 0},
                               {"SUMA2", "Curent", 70, 0}};
    m_model = new QStandardItemModel(0, int(std::size(cols)), this);
    for (int i = 0; i < int(std::size(cols)); ++i) m_model->setHeaderData(i, Qt::Horizontal, QLatin1String(cols[i].field));
    Grid = new widgets::TExtDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    core::ApplyReadOnlyList(*Grid, widgets::GridPreset::ReadOnlyBandedList);
    Grid->setBands({QStringLiteral("VALOARE INITIALA")});
    Grid->setModel(m_model);
    for (const Col &c : cols)
        static_cast<widgets::TExtDBColumn *>(Grid->AddColumn(QLatin1String(c.field), QLatin1String(c.title), c.width))
            ->BandIndex = c.band;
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
        const QVector<db::Value> key{db::Value::fromNumber(double(idgos))};
        m_rows = taxes::DebtDetailRows(
            records::select<records::DebtRow>(core::dataFile<records::DebtRow>(), QStringLiteral("IDGOS=?"), key),
            records::select<records::DebitRow>(core::dataFile<records::DebitRow>(), QStringLiteral("IDGOS=?"), key),
            records::select<records::BalanceRow>(core::dataFile<records::BalanceRow>(), QStringLiteral("IDGOS=?"), key),
            core::FiscalYear.toInt());
    });
    m_model->removeRows(0, m_model->rowCount());
    for (const taxes::DebtDetailRow &r : m_rows)
        m_model->appendRow({new QStandardItem(r.dindata.toString(QStringLiteral("dd.MM.yyyy"))),
                            new QStandardItem(r.grupa), new QStandardItem(r.denum),
                            new QStandardItem(r.nr ? QString::number(*r.nr) : QString()), new QStandardItem(r.docjus),
                            new QStandardItem(r.um), new QStandardItem(r.cant.toString4()),
                            new QStandardItem(QString::number(r.restini)), new QStandardItem(QString::number(r.suma2))});
    return ok;
}

void TFDetaliiDebite::ShowDetails(const QString &title, qint64 idgos)
{
    if (!prepare(title, idgos)) return;
    exec();
}

} // namespace collections
