// TgxDBGridExport: column metadata, default widths by field kind and the
// row walk over the grid's dataset.
#include "spreadsheet/export/TgxDBGridExport.h"
#include <QDateTime>

TgxDBGridExport::TgxDBGridExport(QObject *owner) : TgxCustomExport(owner)
{
    m_className = QStringLiteral("TgxDBGridExport");
    Messages.Caption = QStringLiteral("Export Grila");
}

void TgxDBGridExport::SetDBGrid(ExportRowSource *grid)
{
    QObject::disconnect(m_gridGone);
    m_grid = grid;
    if (auto *object = dynamic_cast<QObject *>(grid))
        m_gridGone = QObject::connect(object, &QObject::destroyed, this, [this] { m_grid = nullptr; });
}

void TgxDBGridExport::OpenSource()
{
    if (m_grid) m_grid->keepPosition();
}
void TgxDBGridExport::CloseSource()
{
    if (m_grid) m_grid->restorePosition();
}
void TgxDBGridExport::FirstRecord()
{
    if (m_grid) m_grid->first();
}

ExportAlignment TgxDBGridExport::ColumnAlignment(int index)
{
    if (!inRange(index)) return alNone;
    const ExportColumn c = m_grid->column(index);
    return c.hasColumn ? c.alignment : alNone;
}

bool TgxDBGridExport::IsSourceReady() { return m_grid && m_grid->isActive(); }

bool TgxDBGridExport::AllRecordsVisited()
{
    // The count ends the walk; the dataset's end does too when the count
    // is unknown or larger than the rows there are.
    if (m_count >= 0 && m_count == qint64(RowsVisited())) return true;
    return !m_grid || m_grid->atEnd();
}

bool TgxDBGridExport::IsColumnVisible(int index)
{
    if (!inRange(index)) return false;
    const ExportColumn c = m_grid->column(index);
    return c.hasColumn && c.visible;
}

bool TgxDBGridExport::IsRowSelected() { return m_grid && m_grid->rowSelect() && m_grid->isCurrentSelected(); }

int TgxDBGridExport::ColumnDefaultWidth(int index)
{
    if (!inRange(index)) return 0;
    const ExportColumn c = m_grid->column(index);
    const QDateTime sample(QDate(1999, 12, 12), QTime(12, 12, 12, 12));
    switch (c.kind) {
    case ExportFieldKind::Unknown: return int(QStringLiteral("** NECUNOSCUT **").size());
    case ExportFieldKind::Binary: return int(QStringLiteral("** BINAR **").size());
    case ExportFieldKind::Date: return int(sample.toString(DateFormat).size());
    case ExportFieldKind::Time: return int(sample.toString(TimeFormat).size());
    case ExportFieldKind::DateTime: return int(sample.toString(DateTimeFormat).size());
    case ExportFieldKind::Number: return 15;
    case ExportFieldKind::Boolean: return int(qMax(Messages.FalseText.size(), Messages.TrueText.size()));
    case ExportFieldKind::String: return c.size;
    case ExportFieldKind::Other: return 0;
    }
    return 0;
}

QString TgxDBGridExport::ColumnCaption(int index)
{
    if (!inRange(index) || !IsColumnVisible(index)) return {};
    const ExportColumn c = m_grid->column(index);
    QString caption = c.displayName.isEmpty() ? c.fieldName : c.displayName;
    if (!c.titleCaption.isEmpty()) caption = c.titleCaption;
    return caption;
}

int TgxDBGridExport::ColumnCount() { return m_grid ? m_grid->fieldCount() : 0; }

bool TgxDBGridExport::IsTextColumn(int index)
{
    return inRange(index) && m_grid->column(index).kind == ExportFieldKind::String;
}

void TgxDBGridExport::ReadRecord(TgxValues &values)
{
    const int n = m_grid->fieldCount();
    values.resize(n);
    for (int i = 0; i < n; ++i) {
        try {
            values[i] = m_grid->displayText(i);
        } catch (...) {
            values[i] = QStringLiteral(" ");
        }
    }
    m_grid->next();
}

qint64 TgxDBGridExport::RecordCount()
{
    m_count = m_grid ? m_grid->recordCount() : -1;
    if (m_grid) m_grid->first();
    return m_count;
}
