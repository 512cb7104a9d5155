// Scrolling the extended grid through 200,000 debt rows (Datorii.dbf), one
// page per iteration with every visible row painted; reports the cells read
// per page, which stay those of one page however long the table is. Qt's
// own table view over the same model is the peer.
#include "platform/db/Engine.h"
#include "platform/db/dataset/DatasetModel.h"
#include "platform/db/dataset/TTable.h"
#include "platform/db/storage/table/DbfTable.h"
#include "support/BenchSupport.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Fills one on-disk table and pages through it in two scrolling benchmarks, one per view, each
// painting into an off-screen image. The rows are written through a plain table handle, then
// reopened as a dataset that both benchmarks read, so neither may change it. The first call of the
// accessor builds the fixture; main also passes that call on as a callback. The row count sizes
// the table and sets where scrolling wraps.
constexpr int kRows = 200000;

struct Fixture {
    db::Engine engine;
    // Declared after the engine it is built on, so it is destroyed first, while the engine still
    // exists.
    std::unique_ptr<db::TTable> table;
    QString path;

    Fixture()
    {
        const QString folder = bench::scratchFolder("grid");
        engine.setPrivateFolder(folder);
        engine.setDataFolder(folder);
        path = folder + "/Datorii.dbf";
        // Each field is name, type, width and decimals. The appended rows carry no names, so their
        // values must keep this order.
        auto t = db::DbfTable::create(path, {{"IDDAT", 'N', 11, 0},
                                             {"IDGOS", 'N', 11, 0},
                                             {"ROL", 'C', 9, 0},
                                             {"SATUL", 'C', 32, 0},
                                             {"GRUPA", 'C', 40, 0},
                                             {"DENUM", 'C', 60, 0},
                                             {"DOCJUS", 'C', 30, 0},
                                             {"TIP", 'C', 1, 0},
                                             {"SUMA", 'N', 14, 2},
                                             {"DINDATA", 'D', 8, 0},
                                             {"RESTINI", 'N', 14, 2},
                                             {"REST", 'N', 14, 2}});
        const char *groups[] = {"Impozit pe cladiri", "Impozit pe teren intravilan", "Impozit pe mijloace de transport",
                                "Alte taxe"};
        // Written in blocks of one write each, inside one write batch.
        QElapsedTimer filling;
        filling.start();
        QVector<QVector<db::Value>> rows;
        t->beginWrite();
        for (int i = 0; i < kRows; ++i) {
            using db::Value;
            // Four consecutive rows share one IDGOS, one for each group: rows 0 to 3 get 1, rows 4
            // to 7 get 2, and the last row, 199999, gets 50000. ROL holds the same number as text.
            rows.append({Value::fromNumber(i + 1), Value::fromNumber(i / 4 + 1),
                         Value::fromText(QString::number(i / 4 + 1)), Value::fromText("VALEA MARE"),
                         Value::fromText(groups[i % 4]), Value::fromText(QString("Debit %1").arg(i)),
                         Value::fromText("HCL 12/2021"), Value::fromText("F"), Value::fromNumber(100 + i % 900),
                         Value::fromDate(QDate(2022, 1 + i % 12, 1)), Value::fromNumber(i % 50),
                         Value::fromNumber(i % 70)});
            // The second test writes out a last, shorter block; it matters only when kRows is not
            // a multiple of 20000.
            if (rows.size() == 20000 || i == kRows - 1) {
                t->appendAll(rows);
                rows.clear();
            }
        }
        t->commitWrite();
        // The writing handle is let go after the commit and before the dataset opens the same
        // path.
        t.reset();
        std::fprintf(stderr, "fixture: %d rows in %lld ms\n", kRows, qint64(filling.elapsed()));
        table = std::make_unique<db::TTable>(engine);
        table->setTableName(path);
        table->Open();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_GridScrollPage(benchmark::State &state)
{
    Fixture &f = fixture();
    widgets::TExtDBGrid grid;
    grid.resize(1000, 600);
    grid.setDataSet(f.table.get());
    for (const char *name : {"ROL", "SATUL", "GRUPA", "DENUM", "DOCJUS", "SUMA", "DINDATA", "RESTINI", "REST"})
        grid.AddColumn(name, name, 100);
    widgets::ApplyGridPreset(grid, widgets::GridPreset::ReadOnlyBandedList);
    grid.setBands({"DEBIT", "SUME"});
    // The loop takes its cell counts from this pointer, so the grid's model must be a
    // DatasetModel.
    auto *model = qobject_cast<db::DatasetModel *>(grid.model());
    QImage canvas(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const int page = grid.VisibleRowCount();
    int top = 0;
    qint64 cells = 0, pages = 0;
    for (auto _ : state) {
        grid.setTopRecord(top);
        // Sampled after the move to the new top, so only reads made while painting are counted,
        // though the move is still timed.
        const qint64 before = model->cellsRead();
        QPainter p(&canvas);
        grid.viewport()->render(&p);
        p.end();
        cells += model->cellsRead() - before;
        ++pages;
        top += page;
        // Wraps before a page could run past the end. With 30 rows a page, top 199950 is painted,
        // then 199980 reaches the limit of 199970 and becomes 0.
        if (top >= kRows - page) top = 0;
    }
    state.counters["rows_per_page"] = page;
    state.counters["cells_read_per_page"] = double(cells) / double(qMax<qint64>(1, pages));
    state.counters["table_rows"] = kRows;
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_GridScrollPage)->Unit(benchmark::kMillisecond);

// The peer: Qt's own table view over the same dataset model, painting the
// same page size with the same columns.
void BM_QTableViewScrollPage(benchmark::State &state)
{
    Fixture &f = fixture();
    // Declared before the view, so it outlives the view that points to it.
    db::DatasetModel model(f.table.get());
    QTableView view;
    view.resize(1000, 600);
    view.setModel(&model);
    // The fixed height of 17 is also the divisor for the page size below; change both together.
    view.verticalHeader()->setDefaultSectionSize(17);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QStringList shown = {"ROL", "SATUL", "GRUPA", "DENUM", "DOCJUS", "SUMA", "DINDATA", "RESTINI", "REST"};
    for (int c = 0; c < model.columnCount(); ++c) {
        const QString name = model.headerData(c, Qt::Horizontal).toString();
        // Matches header text against field names, which hides IDDAT, IDGOS and TIP and leaves the
        // nine columns the grid shows.
        view.setColumnHidden(c, !shown.contains(name));
        view.setColumnWidth(c, 100);
    }
    QImage canvas(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const int page = view.viewport()->height() / 17;
    int top = 0;
    for (auto _ : state) {
        // With per-item scrolling the bar's value is a row number, so top can be used directly.
        view.verticalScrollBar()->setValue(top);
        QPainter p(&canvas);
        view.viewport()->render(&p);
        p.end();
        top += page;
        if (top >= kRows - page) top = 0;
    }
    state.counters["rows_per_page"] = page;
}
BENCHMARK(BM_QTableViewScrollPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Kept in a named variable so that the pointer passed below stays valid throughout the call.
    const QByteArray what = "table of " + QByteArray::number(kRows) + " rows written and opened";
    return bench::runWithApplication(argc, argv, what.constData(), [] { fixture(); });
}
