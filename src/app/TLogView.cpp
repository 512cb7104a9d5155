// The activity log window over a query of Log.dbf.
#include "app/TLogView.h"
#include "core/ActivityLog.h"
#include "core/ui/EngineErrorBox.h"
#include "platform/db/Quote.h"
#include "widgets/GradientPanel.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Shows one log table in a read-only grid fed by the query S1. The constructor builds the columns
// and attaches S1 while it is still closed; ShowLog then opens it through OpenLog, runs the window
// modally and closes it again. The same window can therefore be shown several times, for either
// log.
TLogView::TLogView(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("LogView"));
    setWindowTitle(QStringLiteral("Istoric actiuni"));
    resize(820, 520);
    auto *layout = new QVBoxLayout(this);
    Title = addTitle(layout, QStringLiteral("Istoricul operatiunilor efectuate"));

    Grid = new widgets::TExtDBGrid(this);
    widgets::ApplyGridPreset(*Grid, widgets::GridPreset::ReadOnlyBandedList);
    Grid->setGridOptions(Grid->GridOptions() | widgets::TDBGridBase::dgRowSelect);
    // Wrapping the flag in Options makes ~ work on the flag set: only dgEditing is cleared and
    // dgRowSelect from the line before stays.
    Grid->setGridOptions(Grid->GridOptions() & ~widgets::TDBGridBase::Options(widgets::TDBGridBase::dgEditing));
    Grid->setBands({QStringLiteral("Data si ora")});
    struct Col {
        const char *field, *caption;
        int width, band;
    };
    // Band 0 is the one band set above, so DATAA and ORA share its caption; the others carry -1,
    // which is no band index.
    for (const Col &c :
         {Col{"DATAA", "Data", 80, 0}, Col{"ORA", "Ora", 70, 0}, Col{"UTILIZATOR", "Nume operator", 150, -1},
          Col{"ROL", "ROL", 70, -1}, Col{"ACTIUNE", "Actiune", 400, -1}}) {
        auto *col = static_cast<widgets::TExtDBColumn *>(
            Grid->AddColumn(QLatin1String(c.field), QLatin1String(c.caption), c.width));
        col->BandIndex = c.band;
    }
    Grid->setDataSet(&S1);
    layout->addWidget(Grid, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    Renunt = new QPushButton(QStringLiteral("&Renunt"), this);
    Renunt->setAutoDefault(false);
    buttons->addWidget(Renunt);
    layout->addLayout(buttons);
    auto *panel = new widgets::TGradientPanel(this);
    panel->setFixedHeight(16);
    layout->addWidget(panel);
    connect(Renunt, &QPushButton::clicked, this, &QDialog::reject);
    // Esc closes the window from the grid too, which keeps the key.
    OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Escape) return;
        key = 0;
        reject();
    };
}

TLogView::~TLogView() = default;

void TLogView::OpenLog(bool general)
{
    // S1 is reused between calls: without Clear the new SELECT would be appended to the previous
    // one.
    S1.Close();
    S1.SQL.Clear();
    const QString path = general ? core::ActivityLog::dataLogPath() : core::ActivityLog::programLogPath();
    S1.SQL.Add(QStringLiteral("SELECT * FROM ") + db::quote(path));
    S1.Open();
}

bool TLogView::ShowLog(bool general)
{
    if (!core::guardEngine(QStringLiteral("Eroare"), [&] { OpenLog(general); })) return false;
    exec();
    // exec returns once the window is closed, so the query stays open just as long as the window
    // is shown.
    CloseLog();
    return true;
}
