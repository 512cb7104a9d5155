// TDBGridBase: the small data-aware grid the extended grid builds on. It
// shows the rows of a dataset (or of any table model) through its columns,
// paints only the visible rows, keeps the current record in step with the
// dataset's cursor both ways, edits cells in place with post and cancel,
// and keeps a selection of records.
#pragma once
#include "platform/db/dataset/TDataSet.h"
#include "widgets/grid/TColumn.h"
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>

class QLineEdit;

namespace widgets {

class TDBGridBase : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum Option {
        dgEditing = 0x1,
        dgAlwaysShowEditor = 0x2,
        dgTitles = 0x4,
        dgIndicator = 0x8,
        dgColumnResize = 0x10,
        dgColLines = 0x20,
        dgRowLines = 0x40,
        dgTabs = 0x80,
        dgRowSelect = 0x100,
        dgAlwaysShowSelection = 0x200,
        dgConfirmDelete = 0x400,
        dgCancelOnExit = 0x800,
        dgMultiSelect = 0x1000
    };
    Q_DECLARE_FLAGS(Options, Option)
    enum State { dsInactive, dsBrowse, dsEdit, dsInsert };
    // Cell state flags of painting.
    enum CellState { gdSelected = 1, gdFocused = 2, gdFixed = 4 };

    explicit TDBGridBase(QWidget *parent = nullptr);
    ~TDBGridBase() override;

    // The data: a dataset (through its table model) or a plain model.
    void setDataSet(db::TDataSet *ds);
    db::TDataSet *dataSet() const { return m_dataSet; }
    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return m_model; }
    bool DataLinkActive() const;
    int RecordCount() const;

    virtual Options GridOptions() const { return m_options; }
    virtual void setGridOptions(Options o);
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool b) { m_readOnly = b; }
    int DefaultRowHeight() const { return m_rowHeight; }
    virtual void setDefaultRowHeight(int h);
    int GridLineWidth() const { return m_lineWidth; }
    void setGridLineWidth(int w)
    {
        m_lineWidth = qMax(0, w);
        layoutChanged();
    }
    TColor GridColor() const { return m_color; }
    void setGridColor(TColor c)
    {
        m_color = c;
        viewport()->update();
    }
    TColor FixedColor() const { return m_fixedColor; }
    void setFixedColor(TColor c)
    {
        m_fixedColor = c;
        viewport()->update();
    }
    QFont TitleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &f)
    {
        m_titleFont = f;
        layoutChanged();
    }
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void setDefaultDrawing(bool b) { m_defaultDrawing = b; }

    // Columns. Without columns of its own the grid shows every field.
    QList<TColumn *> Columns() const { return m_columns; }
    int ColumnCount() const { return int(m_columns.size()); }
    TColumn *Column(int i) const { return i >= 0 && i < m_columns.size() ? m_columns[i] : nullptr; }
    TColumn *AddColumn(const QString &fieldName, const QString &caption = {}, int width = 64);
    void ClearColumns();
    bool columnsAutomatic() const { return m_automatic; }
    virtual TColumn *createColumn() { return new TColumn(this); }

    // Grid coordinates: column 0 is the indicator (with dgIndicator), row 0
    // the title row (with dgTitles).
    int IndicatorOffset() const { return (GridOptions() & dgIndicator) ? 1 : 0; }
    int TitleOffset() const { return (GridOptions() & dgTitles) ? 1 : 0; }
    int ColCount() const { return IndicatorOffset() + ColumnCount(); }
    int ColWidth(int gridCol) const;
    void setColWidth(int gridCol, int w);
    int RowHeight(int gridRow) const;
    void setRowHeight(int gridRow, int h);
    int TitleRowHeight() const { return m_titleHeight; }
    void setTitleRowHeight(int h)
    {
        if (qMax(1, h) != m_titleHeight) {
            m_titleHeight = qMax(1, h);
            layoutChanged();
        }
    }
    int IndicatorWidth() const { return m_indicatorWidth; }
    void setIndicatorWidth(int w)
    {
        m_indicatorWidth = w;
        layoutChanged();
    }
    int FixedColCount() const { return m_fixedCols; } // indicator included
    void setFixedColCount(int n)
    {
        m_fixedCols = n;
        layoutChanged();
    }
    // Rows resized by dragging a row's lower border in the indicator column.
    bool RowSizing() const { return m_rowSizing; }
    void setRowSizing(bool on) { m_rowSizing = on; }
    bool TabStop(int gridCol) const { return !m_noTabStop.contains(gridCol); }
    void setTabStop(int gridCol, bool on)
    {
        if (on) m_noTabStop.remove(gridCol);
        else m_noTabStop.insert(gridCol);
    }

    // The rectangle of a cell in viewport coordinates (empty when hidden).
    QRect CellRect(int gridCol, int gridRow) const;
    // The cell at a viewport point (-1 when none).
    void MouseCoord(const QPoint &p, int &gridCol, int &gridRow) const;
    // The area of the data rows (the footer of the extended grid excluded).
    virtual QRect DataClientRect() const;

    // Records shown: the first visible record and how many fit.
    int TopRecord() const { return m_top; }
    void setTopRecord(int r);
    int VisibleRowCount() const;
    int LeftCol() const { return m_leftCol; } // first scrolled grid column
    void setLeftCol(int c);

    // The current record (0-based) and column (data column index).
    int CurrentRecord() const;
    void setCurrentRecord(int r);
    int SelectedIndex() const { return m_currentColumn; }
    void setSelectedIndex(int c);
    // Screen row of a record (-1 when not shown) and the active record
    // index of a screen row's record.
    int RecordOfDataRow(int dataRow) const { return m_top + dataRow; }
    // Moves the current record by a distance; returns the distance moved.
    int MoveBy(int distance);

    // State of the current record.
    State DataState() const;
    // In-place editing.
    bool EditorMode() const { return m_editor != nullptr; }
    virtual bool CanEditShow() const;
    void ShowEditor();
    void HideEditor();
    bool Post();
    void Cancel();
    void Append();
    void Insert();
    void Edit();
    void DeleteRecord();
    // Asked before a record is deleted; true to delete.
    std::function<bool(const QString &question)> ConfirmDelete;

    // Values.
    QString DisplayText(int record, int dataCol) const;
    QString FieldText(int record, int fieldIndex) const;
    // The stored value of a field (bytes of a large field), as the data holds it.
    QVariant FieldValue(int record, int fieldIndex) const;
    char FieldType(int fieldIndex) const;
    int FieldSize(int fieldIndex) const;
    int FieldIndexOf(const QString &name) const;
    bool SetFieldText(int dataCol, const QString &text);

    // Selected records (bookmarks are record numbers).
    QSet<int> SelectedRows;
    bool RowSelected(int record) const { return SelectedRows.contains(record); }

    // Repaints one grid row.
    void InvalidateRow(int gridRow);
    void InvalidateCol(int gridCol);

    // Events of the framework grid.
    std::function<void(int &key, Qt::KeyboardModifiers shift)> OnKeyDown;

signals:
    void OnDblClick();
    void OnTitleClick(TColumn *column);
    void OnCellClick(TColumn *column);
    void OnColEnter();
    void currentRecordChanged(int record);

protected:
    // Painting hooks.
    virtual void DrawCell(QPainter &p, int gridCol, int gridRow, const QRect &rect, int state);
    virtual void PaintBackground(QPainter &p) {}
    virtual void PaintAfterCells(QPainter &p) {}
    // The framework's own drawing of a data cell's text.
    void DefaultDrawColumnCell(QPainter &p, const QRect &rect, int dataCol, int record, const QColor &background,
                               const QColor &textColour);
    bool HighlightCell(int gridCol, int gridRow, int state) const;
    // Key handling of the framework grid (after the extended handling).
    virtual void KeyDown(int &key, Qt::KeyboardModifiers shift);
    void FrameworkKeyDown(int key, Qt::KeyboardModifiers shift);
    virtual void layoutChanged();
    virtual void TopLeftChanged() {}
    // A column width was changed through setColWidth (the mouse included).
    virtual void ColWidthsChanged() {}
    // A row was resized with the mouse.
    virtual void RowHeightsChanged() {}
    // The user changed the text of the in-place editor.
    virtual void EditChanged() {}
    void ensureCurrentVisible();
    void pullTopBack();
    int activeRecordIndex() const { return CurrentRecord() - m_top; }

    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

    void updateScrollBars();
    void rebuildAutomaticColumns();
    void resolveFields();
    void syncFromDataSet();

    QPointer<db::TDataSet> m_dataSet;
    QPointer<QAbstractItemModel> m_model;
    std::unique_ptr<QAbstractItemModel> m_ownModel;
    QList<TColumn *> m_columns;
    bool m_automatic = true;
    Options m_options;
    bool m_readOnly = false;
    int m_rowHeight = 17;
    int m_titleHeight = 17;
    int m_indicatorWidth = 11;
    int m_lineWidth = 1;
    int m_fixedCols = 1;
    QSet<int> m_noTabStop;
    QHash<int, int> m_rowHeights; // screen rows of their own height
    TColor m_color = clWindow;
    TColor m_fixedColor = clBtnFace;
    QFont m_titleFont;
    bool m_defaultDrawing = true;
    int m_top = 0;
    int m_leftCol = 1;
    int m_currentRecord = 0; // without a dataset
    int m_currentColumn = 0;
    State m_ownState = dsBrowse; // without a dataset
    int m_insertedRow = -1;      // model row added by Append/Insert without a dataset
    QLineEdit *m_editor = nullptr;
    int m_editorColumn = -1;
    int m_lastSyncedRecord = -1;
    QTimer m_cursorWatch;
    // Column sizing by mouse.
    int m_sizingCol = -1;
    int m_sizingStartX = 0, m_sizingStartW = 0;
    bool m_rowSizing = false;
    int m_sizingRow = -1;
    int m_sizingStartY = 0, m_sizingStartH = 0;
    bool m_inBarUpdate = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDBGridBase::Options)

} // namespace widgets
