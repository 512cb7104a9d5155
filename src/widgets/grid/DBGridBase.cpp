// The data-aware grid base: data link, cursor, columns, painting of the
// visible cells, keys, mouse and in-place editing.
#include "widgets/grid/DBGridBase.h"
#include "platform/db/dataset/DatasetModel.h"
#include "platform/db/dataset/TDataSet.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>

namespace widgets {

TDBGridBase::TDBGridBase(QWidget *parent) : QAbstractScrollArea(parent)
{
    m_options = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgConfirmDelete
                | dgCancelOnExit;
    m_titleFont = font();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    setProperty("keepsEnter", true);
    m_cursorWatch.setInterval(100);
    connect(&m_cursorWatch, &QTimer::timeout, this, [this] { syncFromDataSet(); });
    resize(320, 120);
}

TDBGridBase::~TDBGridBase() { qDeleteAll(m_columns); }

void TDBGridBase::setDataSet(db::TDataSet *ds)
{
    m_dataSet = ds;
    m_ownModel.reset(ds ? new db::DatasetModel(ds) : nullptr);
    setModel(m_ownModel.get());
    m_dataSet = ds;
    if (ds) {
        connect(ds, &db::TDataSet::rowsChanged, this, [this] {
            if (m_automatic) rebuildAutomaticColumns();
            resolveFields();
            ensureCurrentVisible();
            layoutChanged();
        });
        m_cursorWatch.start();
    } else {
        m_cursorWatch.stop();
    }
}

void TDBGridBase::setModel(QAbstractItemModel *model)
{
    if (m_model) disconnect(m_model, nullptr, this, nullptr);
    if (model != m_ownModel.get()) {
        m_dataSet = nullptr;
    }
    m_model = model;
    if (model) {
        auto refresh = [this] {
            if (m_automatic) rebuildAutomaticColumns();
            resolveFields();
            layoutChanged();
        };
        connect(model, &QAbstractItemModel::modelReset, this, refresh);
        connect(model, &QAbstractItemModel::rowsInserted, this, refresh);
        connect(model, &QAbstractItemModel::rowsRemoved, this, refresh);
        connect(model, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
    }
    if (m_automatic) rebuildAutomaticColumns();
    resolveFields();
    m_top = 0;
    m_currentRecord = 0;
    layoutChanged();
}

bool TDBGridBase::DataLinkActive() const
{
    if (!m_model) return false;
    if (m_dataSet && !m_dataSet->Active()) return false;
    return m_model->columnCount() > 0;
}

int TDBGridBase::RecordCount() const
{
    if (!DataLinkActive()) return 0;
    int n = m_model->rowCount();
    if (m_dataSet && m_dataSet->GetState() == db::TDataSet::dsInsert) ++n;
    return n;
}

void TDBGridBase::setGridOptions(Options o)
{
    m_options = o;
    layoutChanged();
}

void TDBGridBase::setDefaultRowHeight(int h)
{
    m_rowHeight = qMax(1, h);
    m_rowHeights.clear();
    layoutChanged();
}

TColumn *TDBGridBase::AddColumn(const QString &fieldName, const QString &caption, int width)
{
    if (m_automatic) {
        qDeleteAll(m_columns);
        m_columns.clear();
        m_automatic = false;
    }
    TColumn *c = createColumn();
    c->FieldName = fieldName;
    c->TitleCaption = caption.isEmpty() ? fieldName : caption;
    c->Width = width;
    c->Font = font();
    c->TitleFont = m_titleFont;
    m_columns.append(c);
    resolveFields();
    layoutChanged();
    return c;
}

void TDBGridBase::ClearColumns()
{
    qDeleteAll(m_columns);
    m_columns.clear();
    m_automatic = false;
    layoutChanged();
}

void TDBGridBase::rebuildAutomaticColumns()
{
    qDeleteAll(m_columns);
    m_columns.clear();
    m_automatic = true;
    if (!m_model) return;
    QFontMetrics fm(font());
    for (int i = 0; i < m_model->columnCount(); ++i) {
        TColumn *c = createColumn();
        c->FieldName = m_model->headerData(i, Qt::Horizontal).toString();
        c->TitleCaption = c->FieldName;
        const int size = FieldSize(i);
        c->Width = qMax(fm.horizontalAdvance(c->TitleCaption), fm.horizontalAdvance('0') * qBound(4, size, 20)) + 6;
        c->Font = font();
        c->TitleFont = m_titleFont;
        const char t = FieldType(i);
        if (t == 'N' || t == 'F' || t == 'I') c->Alignment = Qt::AlignRight;
        m_columns.append(c);
    }
}

int TDBGridBase::FieldIndexOf(const QString &name) const
{
    if (!m_model) return -1;
    for (int i = 0; i < m_model->columnCount(); ++i)
        if (m_model->headerData(i, Qt::Horizontal).toString().compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TDBGridBase::resolveFields()
{
    for (TColumn *c : m_columns) c->fieldIndex = FieldIndexOf(c->FieldName);
}

char TDBGridBase::FieldType(int fi) const
{
    if (m_dataSet && fi >= 0 && fi < m_dataSet->fieldDefs().size()) return m_dataSet->fieldDefs()[fi].type;
    if (m_model && fi >= 0) {
        const QVariant t = m_model->headerData(fi, Qt::Horizontal, Qt::UserRole);
        if (t.isValid() && !t.toString().isEmpty()) return t.toString()[0].toLatin1();
    }
    return 'C';
}

int TDBGridBase::FieldSize(int fi) const
{
    if (m_dataSet && fi >= 0 && fi < m_dataSet->fieldDefs().size()) return m_dataSet->fieldDefs()[fi].width;
    if (m_model && fi >= 0) {
        const QVariant t = m_model->headerData(fi, Qt::Horizontal, Qt::UserRole + 1);
        if (t.isValid()) return t.toInt();
    }
    return 20;
}

QVariant TDBGridBase::FieldValue(int record, int fi) const
{
    if (!DataLinkActive() || fi < 0 || record < 0 || record >= m_model->rowCount()) return {};
    return m_model->data(m_model->index(record, fi), Qt::EditRole);
}

QString TDBGridBase::FieldText(int record, int fi) const
{
    if (!DataLinkActive() || fi < 0) return QString();
    if (m_dataSet) {
        const bool editing =
            m_dataSet->GetState() == db::TDataSet::dsEdit || m_dataSet->GetState() == db::TDataSet::dsInsert;
        if (editing && record == CurrentRecord()) {
            const db::Value v = m_dataSet->currentValue(fi);
            return v.isNull() ? QString() : db::TField::text(v);
        }
        if (record >= m_model->rowCount()) return QString();
    }
    return m_model->data(m_model->index(record, fi)).toString();
}

QString TDBGridBase::DisplayText(int record, int dataCol) const
{
    TColumn *c = Column(dataCol);
    return c ? FieldText(record, c->fieldIndex) : QString();
}

// Geometry ------------------------------------------------------------------

int TDBGridBase::ColWidth(int gridCol) const
{
    if (gridCol < IndicatorOffset()) return m_indicatorWidth;
    TColumn *c = Column(gridCol - IndicatorOffset());
    if (!c || !c->Visible) return 0;
    return c->Width;
}

void TDBGridBase::setColWidth(int gridCol, int w)
{
    if (gridCol < IndicatorOffset()) {
        m_indicatorWidth = w;
    } else if (TColumn *c = Column(gridCol - IndicatorOffset())) c->Width = qMax(0, w);
    layoutChanged();
    ColWidthsChanged();
}

int TDBGridBase::RowHeight(int gridRow) const
{
    if (gridRow < TitleOffset()) return m_titleHeight;
    return m_rowHeights.value(gridRow, m_rowHeight);
}

void TDBGridBase::setRowHeight(int gridRow, int h)
{
    if (gridRow < TitleOffset()) m_titleHeight = h;
    else if (h == m_rowHeight) m_rowHeights.remove(gridRow);
    else m_rowHeights[gridRow] = h;
    viewport()->update();
}

QRect TDBGridBase::DataClientRect() const { return viewport()->rect(); }

QRect TDBGridBase::CellRect(int gridCol, int gridRow) const
{
    if (gridCol < 0 || gridCol >= ColCount()) return QRect();
    const int lw = (m_options & dgColLines) ? m_lineWidth : 0;
    const int lh = (m_options & dgRowLines) ? m_lineWidth : 0;
    int x = 0;
    const int fixed = qMin(m_fixedCols, ColCount());
    if (gridCol < fixed) {
        for (int c = 0; c < gridCol; ++c) x += ColWidth(c) + (ColWidth(c) ? lw : 0);
    } else {
        for (int c = 0; c < fixed; ++c) x += ColWidth(c) + (ColWidth(c) ? lw : 0);
        if (gridCol < m_leftCol) return QRect();
        for (int c = m_leftCol; c < gridCol; ++c) x += ColWidth(c) + (ColWidth(c) ? lw : 0);
    }
    const int w = ColWidth(gridCol);
    if (w <= 0 || x >= viewport()->width()) return QRect();
    int y = 0;
    if (gridRow < TitleOffset()) {
        return QRect(x, 0, w, m_titleHeight);
    }
    y = TitleOffset() ? m_titleHeight + lh : 0;
    const int dataRow = gridRow - TitleOffset();
    for (int r = 0; r < dataRow; ++r) y += RowHeight(r + TitleOffset()) + lh;
    const int h = RowHeight(gridRow);
    if (y >= DataClientRect().bottom() + 1) return QRect();
    return QRect(x, y, w, h);
}

void TDBGridBase::MouseCoord(const QPoint &p, int &gridCol, int &gridRow) const
{
    gridCol = gridRow = -1;
    for (int c = 0; c < ColCount(); ++c) {
        QRect r = CellRect(c, 0);
        if (r.isValid() && p.x() >= r.left() && p.x() <= r.right() + m_lineWidth) {
            gridCol = c;
            break;
        }
    }
    const int lh = (m_options & dgRowLines) ? m_lineWidth : 0;
    if (TitleOffset() && p.y() < m_titleHeight + lh) {
        gridRow = 0;
        return;
    }
    int y = TitleOffset() ? m_titleHeight + lh : 0;
    for (int r = TitleOffset(); r < TitleOffset() + VisibleRowCount(); ++r) {
        const int h = RowHeight(r);
        if (p.y() >= y && p.y() < y + h + lh) {
            gridRow = r;
            return;
        }
        y += h + lh;
    }
}

int TDBGridBase::VisibleRowCount() const
{
    const int lh = (m_options & dgRowLines) ? m_lineWidth : 0;
    int avail = DataClientRect().height() - (TitleOffset() ? m_titleHeight + lh : 0);
    int n = 0, y = 0;
    const int records = qMax(0, RecordCount() - m_top);
    while (n < records) {
        const int h = RowHeight(n + TitleOffset()) + lh;
        if (y + h > avail) break;
        y += h;
        ++n;
    }
    return n;
}

void TDBGridBase::setTopRecord(int r)
{
    const int maxTop = qMax(0, RecordCount() - 1);
    r = qBound(0, r, maxTop);
    if (r == m_top) return;
    m_top = r;
    updateScrollBars();
    viewport()->update();
    TopLeftChanged();
}

void TDBGridBase::setLeftCol(int c)
{
    c = qBound(qMin(m_fixedCols, ColCount()), c, qMax(m_fixedCols, ColCount() - 1));
    if (c == m_leftCol) return;
    m_leftCol = c;
    updateScrollBars();
    viewport()->update();
    TopLeftChanged();
}

void TDBGridBase::layoutChanged()
{
    m_fixedCols = qMax(m_fixedCols, IndicatorOffset());
    if (!(m_options & dgIndicator) && m_fixedCols > 0 && m_fixedCols == 1) m_fixedCols = 0;
    if (m_leftCol < m_fixedCols) m_leftCol = m_fixedCols;
    if (m_currentColumn >= ColumnCount()) m_currentColumn = qMax(0, ColumnCount() - 1);
    updateScrollBars();
    viewport()->update();
}

void TDBGridBase::updateScrollBars()
{
    const int n = RecordCount();
    const int visible = qMax(1, VisibleRowCount());
    // The bars' signals stay on (the scroll area shows or hides a bar on
    // its range), but the values set here do not scroll the grid again.
    m_inBarUpdate = true;
    verticalScrollBar()->setRange(0, qMax(0, n - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setValue(m_top);
    // The last left column is the first from which the rest fit; with all
    // columns in view the horizontal bar has nothing to scroll.
    int avail = viewport()->width();
    for (int gc = 0; gc < qMin(m_fixedCols, ColCount()); ++gc) avail -= ColWidth(gc) ? ColWidth(gc) + m_lineWidth : 0;
    int maxLeft = qMax(m_fixedCols, ColCount() - 1), used = 0;
    for (int gc = ColCount() - 1; gc >= m_fixedCols; --gc) {
        used += ColWidth(gc) ? ColWidth(gc) + m_lineWidth : 0;
        if (used > avail) break;
        maxLeft = gc;
    }
    maxLeft = qMax(maxLeft, m_fixedCols);
    if (m_leftCol > maxLeft) m_leftCol = maxLeft;
    horizontalScrollBar()->setRange(m_fixedCols, maxLeft);
    horizontalScrollBar()->setValue(m_leftCol);
    m_inBarUpdate = false;
}

void TDBGridBase::scrollContentsBy(int, int)
{
    if (m_inBarUpdate) return;
    const int top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    if (top != m_top) {
        m_top = top;
        TopLeftChanged();
    }
    if (left != m_leftCol) {
        m_leftCol = left;
        TopLeftChanged();
    }
    viewport()->update();
}

void TDBGridBase::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    pullTopBack();
    updateScrollBars();
}

// A grid that grew (a window opened with its last row current while it was
// still small) brings back the rows above its top that now fit; the
// current row stays in view, as every row after the top fits.
void TDBGridBase::pullTopBack()
{
    const int old = m_top;
    while (m_top > 0) {
        --m_top;
        if (VisibleRowCount() < RecordCount() - m_top) {
            ++m_top;
            break;
        }
    }
    if (m_top == old) return;
    viewport()->update();
    TopLeftChanged();
}

void TDBGridBase::showEvent(QShowEvent *e)
{
    QAbstractScrollArea::showEvent(e);
    syncFromDataSet();
}

// Cursor --------------------------------------------------------------------

int TDBGridBase::CurrentRecord() const
{
    if (m_dataSet) {
        if (!m_dataSet->Active()) return 0;
        if (m_dataSet->GetState() == db::TDataSet::dsInsert) return m_model ? m_model->rowCount() : 0;
        return m_dataSet->RecNo() - 1;
    }
    return m_currentRecord;
}

void TDBGridBase::setCurrentRecord(int r)
{
    const int n = RecordCount();
    if (n == 0) return;
    r = qBound(0, r, n - 1);
    const int old = CurrentRecord();
    if (r == old) return;
    if (EditorMode()) HideEditor();
    if (DataState() != dsBrowse) {
        if (!Post()) return;
    }
    if (m_dataSet) m_dataSet->MoveTo(r);
    else m_currentRecord = r;
    m_lastSyncedRecord = CurrentRecord();
    ensureCurrentVisible();
    viewport()->update();
    emit currentRecordChanged(r);
}

int TDBGridBase::MoveBy(int distance)
{
    const int before = CurrentRecord();
    setCurrentRecord(before + distance);
    return CurrentRecord() - before;
}

void TDBGridBase::ensureCurrentVisible()
{
    const int cur = CurrentRecord();
    if (cur < m_top) setTopRecord(cur);
    else {
        int visible = VisibleRowCount();
        if (visible <= 0) visible = 1;
        if (cur >= m_top + visible) {
            m_top = qMax(0, cur - visible + 1);
            updateScrollBars();
            viewport()->update();
            TopLeftChanged();
        }
    }
    updateScrollBars();
}

void TDBGridBase::syncFromDataSet()
{
    if (!m_dataSet || !m_dataSet->Active()) return;
    const int cur = CurrentRecord();
    if (cur != m_lastSyncedRecord) {
        m_lastSyncedRecord = cur;
        ensureCurrentVisible();
        viewport()->update();
    }
}

void TDBGridBase::setSelectedIndex(int c)
{
    c = qBound(0, c, qMax(0, ColumnCount() - 1));
    if (c == m_currentColumn) return;
    if (EditorMode()) HideEditor();
    m_currentColumn = c;
    // Keep the current column in view.
    const int gc = c + IndicatorOffset();
    if (gc >= m_fixedCols) {
        if (gc < m_leftCol) setLeftCol(gc);
        else {
            while (m_leftCol < gc && CellRect(gc, 0).isEmpty()) setLeftCol(m_leftCol + 1);
            QRect r = CellRect(gc, 0);
            while (m_leftCol < gc && r.isValid() && r.right() > viewport()->width()) {
                setLeftCol(m_leftCol + 1);
                r = CellRect(gc, 0);
            }
        }
    }
    viewport()->update();
    emit OnColEnter();
}

// Editing -------------------------------------------------------------------

TDBGridBase::State TDBGridBase::DataState() const
{
    if (m_dataSet) {
        switch (m_dataSet->GetState()) {
        case db::TDataSet::dsInactive: return dsInactive;
        case db::TDataSet::dsEdit: return dsEdit;
        case db::TDataSet::dsInsert: return dsInsert;
        default: return dsBrowse;
        }
    }
    return m_model ? m_ownState : dsInactive;
}

bool TDBGridBase::CanEditShow() const
{
    if (!(m_options & dgEditing) || m_readOnly || (m_options & dgRowSelect)) return false;
    if (!DataLinkActive() || RecordCount() == 0) return false;
    TColumn *c = Column(m_currentColumn);
    if (!c || c->fieldIndex < 0 || c->ReadOnly) return false;
    return true;
}

void TDBGridBase::Edit()
{
    if (!DataLinkActive() || RecordCount() == 0) return;
    if (m_dataSet) m_dataSet->Edit();
    else if (m_ownState == dsBrowse) m_ownState = dsEdit;
    viewport()->update();
}

void TDBGridBase::ShowEditor()
{
    if (m_editor || !CanEditShow()) return;
    if (DataState() == dsBrowse) Edit();
    const int gc = m_currentColumn + IndicatorOffset();
    const int gr = activeRecordIndex() + TitleOffset();
    const QRect r = CellRect(gc, gr);
    if (r.isEmpty()) return;
    m_editor = new QLineEdit(viewport());
    m_editorColumn = m_currentColumn;
    m_editor->setFrame(false);
    m_editor->setGeometry(r);
    m_editor->setText(DisplayText(CurrentRecord(), m_currentColumn));
    QPalette pal = m_editor->palette();
    pal.setColor(QPalette::Base, toQColor(m_color));
    m_editor->setPalette(pal);
    if (TColumn *c = Column(m_currentColumn)) m_editor->setAlignment(c->Alignment);
    m_editor->installEventFilter(this);
    connect(m_editor, &QLineEdit::textEdited, this, [this] { EditChanged(); });
    m_editor->show();
    m_editor->setFocus();
    m_editor->selectAll();
}

void TDBGridBase::HideEditor()
{
    if (!m_editor) return;
    QLineEdit *e = m_editor;
    m_editor = nullptr;
    const QString text = e->text();
    const int col = m_editorColumn;
    e->deleteLater();
    e->hide();
    if (DataState() == dsEdit || DataState() == dsInsert) SetFieldText(col, text);
    setFocus();
    viewport()->update();
}

bool TDBGridBase::SetFieldText(int dataCol, const QString &text)
{
    TColumn *c = Column(dataCol);
    if (!c || c->fieldIndex < 0) return false;
    if (m_dataSet) {
        m_dataSet->Fields(c->fieldIndex).SetAsString(text);
        return true;
    }
    if (!m_model) return false;
    return m_model->setData(m_model->index(CurrentRecord(), c->fieldIndex), text);
}

bool TDBGridBase::Post()
{
    if (m_editor) HideEditor();
    if (m_dataSet) {
        try {
            m_dataSet->Post();
        } catch (...) {
            viewport()->update();
            throw;
        }
    } else {
        m_ownState = dsBrowse;
        m_insertedRow = -1;
    }
    viewport()->update();
    return true;
}

void TDBGridBase::Cancel()
{
    if (m_editor) {
        QLineEdit *e = m_editor;
        m_editor = nullptr;
        e->hide();
        e->deleteLater();
    }
    if (m_dataSet) m_dataSet->Cancel();
    else {
        if (m_ownState == dsInsert && m_insertedRow >= 0 && m_model) {
            const int row = m_insertedRow;
            m_insertedRow = -1;
            m_ownState = dsBrowse;
            m_model->removeRow(row);
            m_currentRecord = qMin(m_currentRecord, qMax(0, m_model->rowCount() - 1));
        }
        m_ownState = dsBrowse;
    }
    setFocus();
    viewport()->update();
}

void TDBGridBase::Append()
{
    if (!DataLinkActive()) return;
    if (DataState() != dsBrowse) Post();
    if (m_dataSet) {
        m_dataSet->Append();
    } else {
        const int row = m_model->rowCount();
        m_model->insertRow(row);
        m_insertedRow = row;
        m_currentRecord = row;
        m_ownState = dsInsert;
    }
    ensureCurrentVisible();
    viewport()->update();
}

void TDBGridBase::Insert() { Append(); }

void TDBGridBase::DeleteRecord()
{
    if (!DataLinkActive() || RecordCount() == 0) return;
    if ((m_options & dgConfirmDelete) && ConfirmDelete && !ConfirmDelete("Delete a record?")) return;
    if (m_dataSet) m_dataSet->Delete();
    else {
        m_model->removeRow(m_currentRecord);
        m_currentRecord = qMin(m_currentRecord, qMax(0, m_model->rowCount() - 1));
    }
    viewport()->update();
}

// Painting ------------------------------------------------------------------

bool TDBGridBase::HighlightCell(int gridCol, int gridRow, int state) const
{
    if (state & gdFixed) return false;
    const int record = m_top + gridRow - TitleOffset();
    if (RowSelected(record)) return true;
    if (!(state & gdSelected)) return false;
    return (m_options & dgAlwaysShowSelection) || hasFocus();
}

void TDBGridBase::DefaultDrawColumnCell(QPainter &p, const QRect &rect, int dataCol, int record,
                                        const QColor &background, const QColor &textColour)
{
    p.fillRect(rect, background);
    TColumn *c = Column(dataCol);
    if (!c) return;
    p.setPen(textColour);
    p.setFont(c->hasOwnFont ? c->Font : font());
    p.drawText(rect.adjusted(2, 0, -2, 0), int(c->Alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
               DisplayText(record, dataCol));
}

void TDBGridBase::DrawCell(QPainter &p, int gridCol, int gridRow, const QRect &rect, int state)
{
    const int dataCol = gridCol - IndicatorOffset();
    if (state & gdFixed) {
        p.fillRect(rect, toQColor(m_fixedColor));
        if (gridRow < TitleOffset() && dataCol >= 0) {
            TColumn *c = Column(dataCol);
            p.setFont(c && c->hasOwnTitleFont ? c->TitleFont : m_titleFont);
            p.setPen(Qt::black);
            if (c) p.drawText(rect.adjusted(2, 0, -2, 0), int(c->TitleAlignment) | Qt::AlignVCenter, c->TitleCaption);
        }
        return;
    }
    const bool hl = HighlightCell(gridCol, gridRow, state);
    TColumn *c = Column(dataCol);
    const QColor bg = hl ? toQColor(clHighlight) : toQColor(c ? c->Color : m_color);
    DefaultDrawColumnCell(p, rect, dataCol, m_top + gridRow - TitleOffset(), bg,
                          hl ? toQColor(clHighlightText) : QColor(Qt::black));
}

void TDBGridBase::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), toQColor(m_color));
    PaintBackground(p);
    const int rows = TitleOffset() + VisibleRowCount();
    const int cur = CurrentRecord();
    const QColor lineColour = toQColor(clSilver), fixedLine = toQColor(clBtnShadow);
    const int lw = m_lineWidth;
    for (int gr = 0; gr < rows; ++gr) {
        for (int gc = 0; gc < ColCount(); ++gc) {
            const QRect r = CellRect(gc, gr);
            if (r.isEmpty()) continue;
            int state = 0;
            const bool fixedCell = gr < TitleOffset() || gc < m_fixedCols;
            if (fixedCell) state |= gdFixed;
            const int record = m_top + gr - TitleOffset();
            if (!fixedCell && record == cur
                && ((m_options & dgRowSelect) || gc - IndicatorOffset() == m_currentColumn)) {
                state |= gdSelected;
                if (hasFocus()) state |= gdFocused;
            }
            p.save();
            p.setClipRect(r);
            DrawCell(p, gc, gr, r, state);
            p.restore();
            if (lw > 0) {
                const QColor lc = fixedCell ? fixedLine : lineColour;
                if (m_options & dgColLines) p.fillRect(QRect(r.right() + 1, r.top(), lw, r.height() + lw), lc);
                if (m_options & dgRowLines) p.fillRect(QRect(r.left(), r.bottom() + 1, r.width() + lw, lw), lc);
            }
        }
    }
    PaintAfterCells(p);
}

void TDBGridBase::InvalidateRow(int gridRow)
{
    QRect r;
    for (int gc = 0; gc < ColCount(); ++gc) r = r.united(CellRect(gc, gridRow));
    viewport()->update(r.adjusted(0, 0, m_lineWidth, m_lineWidth));
}

void TDBGridBase::InvalidateCol(int gridCol)
{
    QRect r = CellRect(gridCol, 0);
    viewport()->update(QRect(r.left(), 0, r.width() + m_lineWidth, viewport()->height()));
}

// Keys and mouse ------------------------------------------------------------

void TDBGridBase::keyPressEvent(QKeyEvent *e)
{
    int key = e->key();
    // Esc with nothing to cancel belongs to the window: it closes a dialog.
    const bool windowsEscape = key == Qt::Key_Escape && DataState() == dsBrowse && !EditorMode();
    KeyDown(key, e->modifiers());
    if (key == 0) {
        e->accept();
        return;
    }
    if (windowsEscape) {
        e->ignore();
        return;
    }
    // A printable key starts editing with that character.
    if (!EditorMode() && !e->text().isEmpty() && e->text()[0].isPrint()
        && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && key == e->key()) {
        if (CanEditShow()) {
            ShowEditor();
            if (m_editor) {
                m_editor->setText(e->text());
                m_editor->setCursorPosition(m_editor->text().size());
            }
        }
    }
    e->accept();
}

void TDBGridBase::KeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (OnKeyDown) OnKeyDown(key, shift);
    if (key) FrameworkKeyDown(key, shift);
}

void TDBGridBase::FrameworkKeyDown(int key, Qt::KeyboardModifiers shift)
{
    const bool ctrl = shift & Qt::ControlModifier;
    const int page = qMax(1, VisibleRowCount());
    switch (key) {
    case Qt::Key_Up: MoveBy(-1); break;
    case Qt::Key_Down:
        if (DataState() == dsInsert) {
            Post();
            break;
        }
        MoveBy(1);
        break;
    case Qt::Key_PageUp: MoveBy(-page); break;
    case Qt::Key_PageDown: MoveBy(page); break;
    case Qt::Key_Home:
        if (ctrl) setCurrentRecord(0);
        else setSelectedIndex(0);
        break;
    case Qt::Key_End:
        if (ctrl) setCurrentRecord(RecordCount() - 1);
        else setSelectedIndex(ColumnCount() - 1);
        break;
    case Qt::Key_Left:
        if (!(m_options & dgRowSelect)) setSelectedIndex(m_currentColumn - 1);
        break;
    case Qt::Key_Right:
        if (!(m_options & dgRowSelect)) setSelectedIndex(m_currentColumn + 1);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool back = key == Qt::Key_Backtab || (shift & Qt::ShiftModifier);
        int c = m_currentColumn + (back ? -1 : 1);
        while (c >= 0 && c < ColumnCount() && !TabStop(c + IndicatorOffset())) c += back ? -1 : 1;
        if (c >= 0 && c < ColumnCount()) setSelectedIndex(c);
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        if (EditorMode()) {
            HideEditor();
            if (key != Qt::Key_F2 && DataState() != dsBrowse) Post();
        } else if (CanEditShow()) {
            ShowEditor();
        }
        break;
    case Qt::Key_Escape:
        if (DataState() != dsBrowse || EditorMode()) Cancel();
        break;
    case Qt::Key_Insert:
        if ((m_options & dgEditing) && !m_readOnly && !ctrl) Insert();
        break;
    case Qt::Key_Delete:
        if (ctrl && (m_options & dgEditing) && !m_readOnly) DeleteRecord();
        break;
    default: break;
    }
}

// Keys of the in-place editor that belong to the grid.
bool TDBGridBase::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_editor && e->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(e);
        switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_F2: keyPressEvent(ke); return true;
        default: break;
        }
    }
    return QAbstractScrollArea::eventFilter(o, e);
}

bool TDBGridBase::focusNextPrevChild(bool next)
{
    // Tab moves between columns, except in a grid that selects whole rows:
    // there it moves on to the window's next control.
    if ((m_options & dgTabs) && !(m_options & dgRowSelect)) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TDBGridBase::mousePressEvent(QMouseEvent *e)
{
    setFocus(Qt::MouseFocusReason);
    int gc, gr;
    MouseCoord(e->position().toPoint(), gc, gr);
    // Column sizing on the title's right border.
    if ((m_options & dgColumnResize) && gr == 0 && TitleOffset() && gc >= IndicatorOffset()) {
        QRect r = CellRect(gc, 0);
        if (qAbs(e->position().toPoint().x() - (r.right() + 1)) <= 2) {
            m_sizingCol = gc;
            m_sizingStartX = e->position().toPoint().x();
            m_sizingStartW = ColWidth(gc);
            return;
        }
    }
    // Row sizing on a data row's lower border in the indicator column.
    if (m_rowSizing && IndicatorOffset() && gc == 0 && gr >= TitleOffset()) {
        const int y = e->position().toPoint().y();
        for (int row : {gr - 1, gr}) {
            if (row < TitleOffset()) continue;
            const QRect r = CellRect(0, row);
            if (!r.isEmpty() && qAbs(y - (r.bottom() + 1)) <= 2) {
                m_sizingRow = row;
                m_sizingStartY = y;
                m_sizingStartH = RowHeight(row);
                return;
            }
        }
    }
    if (gc < 0 || gr < 0) return;
    if (gr >= TitleOffset()) {
        const int record = m_top + gr - TitleOffset();
        if (record < RecordCount()) setCurrentRecord(record);
        if (gc >= IndicatorOffset()) setSelectedIndex(gc - IndicatorOffset());
    }
}

void TDBGridBase::mouseMoveEvent(QMouseEvent *e)
{
    if (m_sizingCol >= 0 && (e->buttons() & Qt::LeftButton)) {
        setColWidth(m_sizingCol, qMax(4, m_sizingStartW + e->position().toPoint().x() - m_sizingStartX));
        return;
    }
    if (m_sizingRow >= 0 && (e->buttons() & Qt::LeftButton)) {
        setRowHeight(m_sizingRow, qMax(1, m_sizingStartH + e->position().toPoint().y() - m_sizingStartY));
        return;
    }
    int gc, gr;
    MouseCoord(e->position().toPoint(), gc, gr);
    if ((m_options & dgColumnResize) && gr == 0 && TitleOffset() && gc >= IndicatorOffset()
        && qAbs(e->position().toPoint().x() - (CellRect(gc, 0).right() + 1)) <= 2)
        viewport()->setCursor(Qt::SplitHCursor);
    else if (m_rowSizing && IndicatorOffset() && gc == 0 && gr >= TitleOffset()
             && qAbs(e->position().toPoint().y() - (CellRect(0, gr).bottom() + 1)) <= 2)
        viewport()->setCursor(Qt::SplitVCursor);
    else viewport()->unsetCursor();
}

void TDBGridBase::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_sizingCol >= 0) {
        m_sizingCol = -1;
        return;
    }
    if (m_sizingRow >= 0) {
        m_sizingRow = -1;
        updateScrollBars();
        RowHeightsChanged();
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    int gc, gr;
    MouseCoord(e->position().toPoint(), gc, gr);
    if (gc < IndicatorOffset() || gr < 0) return;
    TColumn *c = Column(gc - IndicatorOffset());
    if (gr < TitleOffset()) emit OnTitleClick(c);
    else emit OnCellClick(c);
}

void TDBGridBase::mouseDoubleClickEvent(QMouseEvent *e)
{
    int gc, gr;
    MouseCoord(e->position().toPoint(), gc, gr);
    if (gr >= TitleOffset() && gr >= 0) emit OnDblClick();
}

void TDBGridBase::wheelEvent(QWheelEvent *e)
{
    const int steps = e->angleDelta().y() / 120;
    if (steps) MoveBy(-steps);
    e->accept();
}

} // namespace widgets
