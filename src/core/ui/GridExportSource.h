// TGridExportSource: the rows and columns of a data grid as the grid export
// reads them: the fields of the grid's columns in column order, their
// display texts, and the grid's row selection.
#pragma once
#include "spreadsheet/export/ExportRowSource.h"
#include <QObject>
#include <QPointer>
#include <QVector>

namespace widgets {
class TDBGridBase;
}

class TGridExportSource : public QObject, public ExportRowSource {
public:
    // Lives as a child of the grid, so an export forgets it with the grid.
    explicit TGridExportSource(widgets::TDBGridBase *grid);

    bool isActive() const override;
    int fieldCount() const override;
    ExportColumn column(int field) const override;
    void keepPosition() override;
    void restorePosition() override;
    void first() override;
    bool atEnd() const override;
    void next() override;
    qint64 recordCount() override;
    QString displayText(int field) const override;
    bool rowSelect() const override;
    bool isCurrentSelected() const override;

private:
    // Field index of each grid field, and the grid column that shows it.
    struct GridField {
        int fieldIndex;
        int column;
    };
    QVector<GridField> gridFields() const;
    // The grid fields, read once while an export runs.
    QVector<GridField> fields() const { return m_exporting ? m_fields : gridFields(); }
    void moveTo(int row);

    QPointer<widgets::TDBGridBase> m_grid;
    int m_row = 0;
    int m_kept = -1;
    bool m_exporting = false;
    QVector<GridField> m_fields;
};
