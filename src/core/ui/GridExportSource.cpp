// TGridExportSource: grid columns and records read for the grid export.
#include "core/ui/GridExportSource.h"
#include "platform/db/dataset/TDataSet.h"
#include "widgets/grid/DBGridBase.h"
#include "widgets/grid/TColumn.h"
#include <QAbstractItemModel>

using widgets::TDBGridBase;

// Presents a grid to the export as a row cursor over its distinct fields. An export calls
// keepPosition, walks with first, atEnd and next while reading texts and selection at m_row, then
// calls restorePosition. Between those two calls the field list is a snapshot and the grid does
// not repaint. Outside them the list is rebuilt from the grid's columns on each request.
TGridExportSource::TGridExportSource(TDBGridBase *grid) : QObject(grid), m_grid(grid) {}

QVector<TGridExportSource::GridField> TGridExportSource::gridFields() const
{
    QVector<GridField> out;
    if (!m_grid) return out;
    for (int c = 0; c < m_grid->ColumnCount(); ++c) {
        const int fi = m_grid->Column(c)->fieldIndex;
        if (fi < 0) continue;
        bool seen = false;
        // A field shown by several columns is exported once, at its first column: field indexes 2,
        // -1, 2, 0 give the pairs {2, 0} and {0, 3}.
        for (const GridField &g : out) seen = seen || g.fieldIndex == fi;
        if (!seen) out.push_back({fi, c});
    }
    return out;
}

bool TGridExportSource::isActive() const { return m_grid && m_grid->DataLinkActive(); }

int TGridExportSource::fieldCount() const { return int(fields().size()); }

namespace {
// Sorts the one-character field type into the export's kinds; a character not listed becomes
// Unknown.
ExportFieldKind kindOf(char type)
{
    switch (type) {
    case 'C':
    case 'M': return ExportFieldKind::String;
    case 'N':
    case 'F':
    case 'I':
    case 'B':
    case 'O':
    case 'Y':
    case '+': return ExportFieldKind::Number;
    case 'D': return ExportFieldKind::Date;
    case 'T':
    case '@': return ExportFieldKind::DateTime;
    case 'L': return ExportFieldKind::Boolean;
    case 'G':
    case 'P': return ExportFieldKind::Binary;
    default: return ExportFieldKind::Unknown;
    }
}

ExportAlignment alignmentOf(Qt::Alignment a)
{
    // Right is tested before centre, and whatever has neither flag, justified text included,
    // counts as left.
    if (a & Qt::AlignRight) return alRight;
    if (a & Qt::AlignHCenter) return alCenter;
    return alLeft;
}
} // namespace

ExportColumn TGridExportSource::column(int field) const
{
    ExportColumn out;
    const QVector<GridField> list = fields();
    if (field < 0 || field >= list.size()) {
        out.hasColumn = false;
        return out;
    }
    // The parameter is a position in the export's list, while g.fieldIndex addresses the dataset
    // and g.column the grid, so the three must not be interchanged.
    const GridField g = list[field];
    const widgets::TColumn *c = m_grid->Column(g.column);
    db::TDataSet *ds = m_grid->dataSet();
    if (ds && g.fieldIndex < ds->fieldDefs().size()) out.fieldName = ds->fieldDefs()[g.fieldIndex].name;
    if (QAbstractItemModel *m = m_grid->model())
        out.displayName = m->headerData(g.fieldIndex, Qt::Horizontal, Qt::DisplayRole).toString();
    // Without a dataset, or with an index beyond its definitions, the name comes from the grid
    // column.
    if (out.fieldName.isEmpty()) out.fieldName = c->FieldName;
    out.titleCaption = c->TitleCaption;
    out.visible = c->Visible;
    out.alignment = alignmentOf(c->Alignment);
    out.kind = kindOf(m_grid->FieldType(g.fieldIndex));
    out.size = m_grid->FieldSize(g.fieldIndex);
    return out;
}

void TGridExportSource::moveTo(int row)
{
    // The dataset follows the walk, so handlers of the export see the row.
    m_row = row;
    if (!m_grid) return;
    // m_row may go one past the last record, but the dataset does not: with 3 records, next from
    // row 2 sets m_row to 3, which atEnd reports, and the dataset stays where it was.
    if (db::TDataSet *ds = m_grid->dataSet(); ds && row < m_grid->RecordCount()) ds->MoveTo(row);
}

void TGridExportSource::keepPosition()
{
    if (!m_grid) return;
    m_kept = m_grid->CurrentRecord();
    m_fields = gridFields();
    m_exporting = true;
    m_grid->setUpdatesEnabled(false);
}

void TGridExportSource::restorePosition()
{
    if (!m_grid) return;
    // The kept row is skipped when there was none or when the record count has since dropped to it
    // or below.
    if (m_kept >= 0 && m_kept < m_grid->RecordCount()) {
        if (db::TDataSet *ds = m_grid->dataSet()) ds->MoveTo(m_kept);
        else m_grid->setCurrentRecord(m_kept);
    }
    m_kept = -1;
    m_exporting = false;
    m_grid->setUpdatesEnabled(true);
    m_grid->viewport()->update();
}

void TGridExportSource::first() { moveTo(0); }
bool TGridExportSource::atEnd() const { return !m_grid || m_row >= m_grid->RecordCount(); }
void TGridExportSource::next()
{
    if (!atEnd()) moveTo(m_row + 1);
}
qint64 TGridExportSource::recordCount() { return m_grid ? m_grid->RecordCount() : 0; }

QString TGridExportSource::displayText(int field) const
{
    const QVector<GridField> list = fields(); // shared, not copied, during an export
    if (!m_grid || field < 0 || field >= list.size()) return QString();
    // Reads by the walk's own row, not by the dataset's current record.
    return m_grid->FieldText(m_row, list[field].fieldIndex);
}

bool TGridExportSource::rowSelect() const { return m_grid && (m_grid->GridOptions() & TDBGridBase::dgRowSelect); }

bool TGridExportSource::isCurrentSelected() const { return m_grid && m_grid->RowSelected(m_row); }
