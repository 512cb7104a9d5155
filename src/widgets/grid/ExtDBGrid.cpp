// The extended grid: options, painting of titles, bands, indicator, cells,
// grouping rows and footer, sizing rules, keys, mouse and selection.
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/BlobEditor.h"
#include "widgets/grid/GridDraw.h"
#include "widgets/grid/GridLayout.h"
#include "platform/db/dataset/TDataSet.h"
#include "platform/db/dataset/TTable.h"
#include <QFontMetrics>
#include <QImage>
#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QPainter>
#include <QScrollBar>

namespace widgets {

TExtDBGrid::TExtDBGrid(QWidget *parent) : TDBGridBase(parent), m_style(this), m_titleHeightRule(this)
{
    BandsFont = TitleFont();
    m_style.setOddColor(GridColor());
    m_style.setEvenColor(GridColor());
    m_titleHeightRule.setPixelCount(DefaultRowHeight());
    setIndicatorWidth(11);
    buildPopupMenu();
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, &TExtDBGrid::recNoHintMoved);
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, &TExtDBGrid::recNoHintReleased);
}

TExtDBGrid::~TExtDBGrid()
{
    if (has(eoAutoSave)) {
        try {
            SaveLayout();
        } catch (...) {
        }
    }
}

TDBGridBase::Options TExtDBGrid::GridOptions() const
{
    Options o = TDBGridBase::GridOptions();
    if (m_multiSelect) o |= dgMultiSelect;
    return o;
}

void TExtDBGrid::setGridOptions(Options o)
{
    const bool multi = o.testFlag(dgMultiSelect);
    TDBGridBase::setGridOptions(o & ~Options(dgMultiSelect));
    if (multi != m_multiSelect) {
        m_multiSelect = multi;
        if (!multi) SelectedRows.clear();
    }
}

int TExtDBGrid::checkBoxIndicatorWidth() const
{
    const Options o = GridOptions();
    const int lines = (o & dgColLines) && (o & dgRowLines) ? 4 : 8;
    return lines + CheckBoxSize().width() + IndicatorImageSize().width();
}

void TExtDBGrid::setWidthOfIndicator(int w)
{
    if (has(eoCheckBoxSelect)) w = qMax(w, checkBoxIndicatorWidth());
    if (w <= 10) w = 11;
    setIndicatorWidth(w);
    setFixedCols(m_userFixedCols);
}

void TExtDBGrid::setExOptions(ExOptions o)
{
    if (o == m_exOptions) return;
    m_exOptions = o;
    setRowSizing(has(eoRowSizing));
    const int m = checkBoxIndicatorWidth();
    if (!has(eoCheckBoxSelect) && IndicatorWidth() == m) setIndicatorWidth(11);
    if (has(eoCheckBoxSelect) && IndicatorWidth() == 11) setIndicatorWidth(m);
    if (has(eoAutoWidth)) AutoSizeColumns();
    UpdateTitleHeight();
    UpdateRowHeights();
    RefreshFooter();
    viewport()->update();
}

int TExtDBGrid::FixedCols() const
{
    if (DataLinkActive()) return FixedColCount() - IndicatorOffset();
    return m_userFixedCols;
}

void TExtDBGrid::setFixedCols(int n)
{
    int value = qMax(n, 0) + IndicatorOffset();
    if (DataLinkActive() && ColCount() > IndicatorOffset() + 1) {
        value = qMin(value, ColCount() - 1);
        setFixedColCount(value);
        for (int c = IndicatorOffset(); c < ColCount(); ++c) setTabStop(c, c >= value);
    }
    m_userFixedCols = value - IndicatorOffset();
}

void TExtDBGrid::setDefaultRowHeight(int h)
{
    const int title = TitleRowHeight();
    TDBGridBase::setDefaultRowHeight(h);
    if (GridOptions() & dgTitles) setTitleRowHeight(title);
}

// Sizing ---------------------------------------------------------------------

void TExtDBGrid::UpdateTitleHeight()
{
    if (!(GridOptions() & dgTitles)) return;
    int height = 0;
    switch (m_titleHeightRule.Kind()) {
    case hkLineCount:
        height = QFontMetrics(TitleFont()).boundingRect("W").height() * m_titleHeightRule.LineCount();
        break;
    case hkPixelCount: height = m_titleHeightRule.PixelCount(); break;
    case hkAuto:
        for (int i = 0; i < ColumnCount(); ++i) {
            TColumn *c = Column(i);
            int w = c->Width - 1;
            auto *ec = dynamic_cast<TExtDBColumn *>(c);
            if (ec && ec->SortType() != stNone && SortMarkerWidth + 4 < w) w -= SortMarkerWidth + 4;
            w -= 2 * GridLineWidth() + 3;
            if (c->TitleCaption.contains('|')) c->TitleCaption.replace('|', '\r');
            QString text = c->TitleCaption;
            text.replace('\r', '\n');
            QFontMetrics fm(c->hasOwnTitleFont ? c->TitleFont : TitleFont());
            const int flags = Qt::TextExpandTabs | (has(eoTitleWordWrap) ? Qt::TextWordWrap : 0);
            const int h = text.isEmpty() ? 0 : fm.boundingRect(QRect(0, 0, qMax(1, w), 100000), flags, text).height();
            height = qMax(height, h);
        }
        break;
    }
    if (height == 0) return;
    height += (GridOptions() & dgRowLines) ? 3 : 2;
    if (has(eoTitleButtons)) height += 2;
    if (has(eoDrawBands) && !m_bands.isEmpty() && !has(eoBandsOverTitles)) height += DefaultRowHeight();
    setTitleRowHeight(height + 2);
}

void TExtDBGrid::UpdateRowHeights()
{
    if (!has(eoRowHeightAutofit) || !DataLinkActive()) return;
    const int extra = ((GridOptions() & dgRowLines) ? 3 : 2) + 2;
    const int visibleRecords =
        qMin(RecordCount() - TopRecord(), DataClientRect().height() / qMax(1, DefaultRowHeight()) + 1);
    for (int r = 0; r < visibleRecords; ++r) {
        int height = 0;
        for (int i = 0; i < ColumnCount(); ++i) {
            TColumn *c = Column(i);
            if (!c->Visible) continue;
            const int w = c->Width - 1 - 2 * GridLineWidth() - 3;
            QFontMetrics fm(c->hasOwnFont ? c->Font : font());
            const QString t = DisplayText(TopRecord() + r, i);
            if (t.isEmpty()) continue;
            height = qMax(
                height, fm.boundingRect(QRect(0, 0, qMax(1, w), 100000), has(eoTitleWordWrap) ? Qt::TextWordWrap : 0, t)
                            .height());
        }
        if (height) setRowHeight(r + TitleOffset(), height + extra);
    }
}

void TExtDBGrid::AutoSizeColumns()
{
    if (ColumnCount() == 0 || m_layoutGuard || m_inAutoWidth) return;
    m_inAutoWidth = true;
    QVector<int> widths(ColumnCount());
    for (int i = 0; i < ColumnCount(); ++i) {
        TColumn *c = Column(i);
        QFontMetrics tf(c->hasOwnTitleFont ? c->TitleFont : TitleFont());
        int w = tf.horizontalAdvance(c->TitleCaption);
        if (has(eoTitleWordWrap)) {
            QString longest;
            for (const QString &word : c->TitleCaption.split(' '))
                if (word.size() > longest.size() - 1) {
                    if (word.size() + 1 > longest.size()) longest = word + ' ';
                }
            w = tf.horizontalAdvance(longest);
        }
        if (DataLinkActive() && c->fieldIndex >= 0) {
            int v = 2;
            if (!(has(eoBooleanAsCheckBox) && isBooleanColumn(c)))
                v = QFontMetrics(c->hasOwnFont ? c->Font : font()).horizontalAdvance(DisplayText(CurrentRecord(), i));
            w = qMax(w, v);
        }
        widths[i] = w;
    }
    int avail = width() - 2 * frameWidth() - GridLineWidth() * (ColCount() + 1);
    if (verticalScrollBar()->isVisible()) avail -= verticalScrollBar()->width();
    if (GridOptions() & dgIndicator) avail -= WidthOfIndicator();
    long long sum = 0;
    for (int w : widths) sum += w;
    const double scale = sum == 0 ? 1.0 : double(avail) / double(sum);
    for (int i = 0; i < ColumnCount(); ++i) Column(i)->Width = int(widths[i] * scale);
    m_inAutoWidth = false;
    TDBGridBase::layoutChanged();
}

void TExtDBGrid::FitColumnsToWidth()
{
    if (ColumnCount() == 0 || m_layoutGuard) return;
    int sum = IndicatorOffset() ? IndicatorWidth() : 0;
    for (int i = 0; i < ColumnCount(); ++i) sum += Column(i)->Width;
    const int client = viewport()->width();
    if (sum == 0 || (client - sum >= 0 && client - sum <= 2)) return;
    for (int i = 0; i < ColumnCount(); ++i) Column(i)->Width = int((long long)Column(i)->Width * client / sum);
    if (IndicatorOffset()) setIndicatorWidth(int((long long)IndicatorWidth() * client / sum));
    TDBGridBase::layoutChanged();
}

void TExtDBGrid::layoutChanged()
{
    TDBGridBase::layoutChanged();
    if (m_inAutoWidth || m_inLayout) return;
    m_inLayout = true;
    if (has(eoAutoWidth)) AutoSizeColumns();
    UpdateTitleHeight();
    UpdateRowHeights();
    m_inLayout = false;
}

void TExtDBGrid::RowHeightsChanged()
{
    if (!parentWidget()) return;
    const int first = TitleOffset();
    const int last = first + VisibleRowCount() + 1;
    for (int row = first; row <= last; ++row) {
        int h = RowHeight(row);
        if (h == DefaultRowHeight()) continue;
        h = qMax(h, QFontMetrics(font()).height() + 2);
        setRowHeight(row, h);
        if (!has(eoRowHeightAutofit)) setDefaultRowHeight(h);
        break;
    }
}

void TExtDBGrid::ColWidthsChanged()
{
    if (has(eoAutoWidth)) AutoSizeColumns();
    if (OnColWidthsChanged) OnColWidthsChanged();
}

void TExtDBGrid::TopLeftChanged()
{
    if (has(eoAutoWidth)) AutoSizeColumns();
    if (has(eoShowFooter)) RefreshFooter();
    if (OnTopLeftChanged) OnTopLeftChanged();
}

void TExtDBGrid::resizeEvent(QResizeEvent *e)
{
    TDBGridBase::resizeEvent(e);
    if (has(eoAutoWidth)) AutoSizeColumns();
    RefreshFooter();
}

bool TExtDBGrid::CanEditShow() const
{
    if (!TDBGridBase::CanEditShow()) return false;
    TColumn *c = Column(SelectedIndex());
    if (!c) return true;
    if (c->ReadOnly) return false;
    if (has(eoBooleanAsCheckBox) && isBooleanColumn(c)) return false;
    if (has(eoShowGlyphs) && QByteArray("MGPB").contains(FieldType(c->fieldIndex))) return false;
    return true;
}

// Footer ---------------------------------------------------------------------

QRect TExtDBGrid::DataClientRect() const
{
    QRect r = viewport()->rect();
    if (has(eoShowFooter)) r.setBottom(r.bottom() - (m_footerHeight ? m_footerHeight : DefaultRowHeight() + 4));
    return r;
}

QRect TExtDBGrid::FooterRect() const
{
    const int top = DataClientRect().bottom() + 1;
    const int bottom = m_footerHeight ? top + m_footerHeight - 1 : top + DefaultRowHeight() + 3;
    return QRect(QPoint(0, top), QPoint(viewport()->width(), bottom));
}

void TExtDBGrid::RefreshFooter()
{
    if (has(eoShowFooter)) viewport()->update(FooterRect().adjusted(0, -10, 0, 1));
}

void TExtDBGrid::paintFooter(QPainter &p)
{
    const QRect fr = FooterRect();
    // The last visible column.
    int lastRight = 0;
    for (int gc = 0; gc < ColCount(); ++gc) {
        QRect r = CellRect(gc, 0);
        if (r.isValid()) lastRight = r.right() + 1;
    }
    p.fillRect(QRect(QPoint(0, fr.top()), QPoint(fr.right(), fr.bottom() + 1)), toQColor(GridColor()));
    const QRect frame(QPoint(0, fr.top()), QPoint(lastRight + 1, fr.bottom()));
    p.fillRect(frame, toQColor(m_footerColor));
    p.setPen(Qt::black);
    p.drawLine(frame.left(), frame.top() - 1, frame.right(), frame.top() - 1);
    p.drawLine(frame.right(), frame.top() - 1, frame.right(), frame.bottom() + 1);
    p.setPen(Qt::white);
    p.drawLine(frame.left(), frame.top(), frame.right() - 1, frame.top());
    p.drawLine(frame.left(), frame.top(), frame.left(), frame.bottom());
    p.setPen(Qt::black);
    p.drawLine(frame.left(), frame.bottom(), frame.right(), frame.bottom());
    if (!DataLinkActive()) return;
    for (int gc = IndicatorOffset(); gc < ColCount(); ++gc) {
        const QRect cr = CellRect(gc, 0);
        if (cr.isEmpty()) continue;
        TColumn *c = Column(gc - IndicatorOffset());
        auto *ec = dynamic_cast<TExtDBColumn *>(c);
        QString text = ec && ec->FooterValue().isValid() ? ec->FooterValue().toString() : QString();
        Qt::Alignment align = ec ? ec->Alignment : Qt::AlignLeft;
        const QRect cell(QPoint(cr.left(), fr.top() + 2), QPoint(cr.right(), fr.bottom() - 2));
        bool defaultDrawing = true;
        p.save();
        p.setFont(font());
        if (OnDrawFooterCell) OnDrawFooterCell(p, cell, c, text, defaultDrawing);
        if (defaultDrawing && !text.isEmpty()) {
            const TExtGradientDraw &g = m_style.Gradient(TExtDBGridStyle::Footer);
            if (g.Direction() != fdNone) GradientFillRect(p, cell, g.StartColor(), g.EndColor(), g.Direction(), 255);
            else p.fillRect(cell, toQColor(m_footerColor));
            const int l = cell.left() - 1, t = fr.top() + 1, r = cell.right() + 1, b = fr.bottom() - 1;
            p.setPen(toQColor(clBtnShadow));
            p.drawLine(l + 1, b - 2, l + 1, t + 1);
            p.drawLine(l + 1, t + 1, r - 1, t + 1);
            p.setPen(toQColor(clBtnHighlight));
            p.drawLine(l + 2, b - 2, r - 1, b - 2);
            p.drawLine(r - 1, b - 2, r - 1, t + 1);
            p.setPen(Qt::black);
            WriteCellText(p, QRect(QPoint(l + 1, fr.top() + 3), QPoint(l + 1 + c->Width - 4, fr.bottom() - 4)), 0, 0,
                          text, align, teNone, false, false);
        }
        p.restore();
    }
}

// Painting -------------------------------------------------------------------

void TExtDBGrid::PaintBackground(QPainter &p)
{
    if (!m_style.Background().isNull()) {
        p.fillRect(viewport()->rect(), QBrush(m_style.Background()));
    } else {
        const TExtGradientDraw &g = m_style.Gradient(TExtDBGridStyle::Wallpaper);
        if (g.Direction() != fdNone)
            GradientFillRect(p, viewport()->rect(), g.StartColor(), g.EndColor(), g.Direction(), 255);
    }
    if (OnDrawBackground) OnDrawBackground(p);
}

void TExtDBGrid::PaintAfterCells(QPainter &p)
{
    paintBands(p);
    if (has(eoShowFooter)) paintFooter(p);
}

void TExtDBGrid::GetCellParams(TColumn *c, int dataRow, QFont &font, TColor &background, bool highlight)
{
    const int dataCol = c ? int(Columns().indexOf(c)) : -1;
    if (!highlight && (dataCol + IndicatorOffset() >= FixedColCount() || has(eoFixedLikeColumn))
        && m_style.Style() != gsNormal && background == GridColor())
        background = dataRow % 2 == 0 ? m_style.OddColor() : m_style.EvenColor();
    if (OnGetCellParams) OnGetCellParams(c, c ? c->fieldIndex : -1, font, background, highlight);
}

bool TExtDBGrid::isBooleanColumn(TColumn *c) const
{
    return c && c->fieldIndex >= 0 && FieldType(c->fieldIndex) == 'L';
}

bool TExtDBGrid::booleanValue(int record, TColumn *c) const
{
    const QString t = FieldText(record, c->fieldIndex).trimmed().toUpper();
    return t == "T" || t == "Y" || t == "TRUE" || t == "1" || t == "DA";
}

void TExtDBGrid::DrawCell(QPainter &p, int gridCol, int gridRow, const QRect &rect, int state)
{
    const int dataCol = gridCol - IndicatorOffset();
    TColumn *c = Column(dataCol);
    const bool titleRow = gridRow < TitleOffset();
    if (state & gdFixed) {
        // Title and frozen cells.
        QRect r = rect;
        if (DefaultDrawing()) {
            const bool held = titleRow && gridCol == m_trackCol && m_trackPressed;
            const bool pressed =
                held || (has(eoSelectedTitle) && dataCol == SelectedIndex() && (titleRow || gridCol < FixedColCount()));
            const TExtGradientDraw &g = m_style.Gradient(TExtDBGridStyle::Title);
            const QColor brush =
                gridCol < IndicatorOffset() ? toQColor(FixedColor()) : toQColor(c ? c->TitleColor : FixedColor());
            if (g.Direction() != fdNone && (titleRow || gridCol < IndicatorOffset()))
                GradientFillRect(p, r, g.StartColor(), g.EndColor(), g.Direction(), 255);
            else p.fillRect(r, brush);
            DrawEdge(p, r, pressed, m_flat);
        }
        if (gridCol < IndicatorOffset()) {
            if (titleRow && has(eoStandardPopup)) {
                const int dx = (r.width() - 7) / 2, dy = (r.height() - 7) / 2;
                QPolygon tri;
                tri << QPoint(r.left() + dx, r.top() + dy) << QPoint(r.left() + dx + 7, r.top() + dy)
                    << QPoint(r.left() + dx + 3, r.bottom() - dy);
                p.save();
                p.setBrush(Qt::black);
                p.setPen(Qt::NoPen);
                p.drawPolygon(tri);
                p.restore();
            }
            if (!titleRow) paintIndicator(p, gridRow, rect);
            return;
        }
        if (titleRow) {
            if (c) {
                p.save();
                // A held title button shows its content one pixel lower and further right.
                if (gridCol == m_trackCol && m_trackPressed) p.translate(1, 1);
                paintTitle(p, dataCol, rect, state);
                p.restore();
            }
            if (OnDrawColumnTitle) OnDrawColumnTitle(p, rect, gridCol, c, state);
            return;
        }
        // A frozen data cell.
        if (has(eoFixedLikeColumn)) {
            paintDataCell(p, gridCol, gridRow, rect, state & ~gdFixed);
            return;
        }
        if (c) {
            p.setPen(Qt::black);
            p.setFont(c->hasOwnTitleFont ? c->TitleFont : TitleFont());
            WriteCellText(p, rect, 2, 2, DisplayText(TopRecord() + gridRow - TitleOffset(), dataCol), c->Alignment,
                          teNone, false, false);
        }
        return;
    }
    paintDataCell(p, gridCol, gridRow, rect, state);
}

void TExtDBGrid::paintTitle(QPainter &p, int dataCol, const QRect &rect, int)
{
    TColumn *c = Column(dataCol);
    auto *ec = dynamic_cast<TExtDBColumn *>(c);
    QRect area = rect;
    if (has(eoDrawBands) && ec) area.setTop(area.top() + DefaultRowHeight() + 3);
    const bool marker = ec && ec->SortType() != stNone && rect.width() > SortMarkerWidth;
    if (marker) area.setRight(area.right() - SortMarkerWidth);
    if (DefaultDrawing() && !c->TitleCaption.isEmpty()) {
        p.setPen(Qt::black);
        p.setFont(c->hasOwnTitleFont ? c->TitleFont : TitleFont());
        WriteCellText(p, area, 2, 2, c->TitleCaption, c->TitleAlignment, teNone, has(eoTitleWordWrap),
                      layoutDirection() == Qt::RightToLeft);
        if (marker) {
            area.setRight(area.right() + SortMarkerWidth);
            const QRect box(area.right() - SortMarkerWidth - 4, area.top() + (area.height() - SortMarkerWidth) / 2,
                            SortMarkerWidth, SortMarkerWidth);
            const QPixmap g = GridGlyph(ec->SortType() == stAscending ? "EG_ARROWASC" : "EG_ARROWDESC");
            p.drawPixmap(box.left() + (box.width() - g.width()) / 2, box.top() + (box.height() - g.height()) / 2, g);
            if (!ec->SortCaption().isEmpty()) {
                QFont small = font();
                small.setPixelSize(7);
                p.setFont(small);
                p.drawText(QRect(box.left(), box.top(), box.width(), rect.bottom() - box.top()),
                           Qt::AlignHCenter | Qt::AlignTop, ec->SortCaption());
            }
        }
    }
}

void TExtDBGrid::paintBands(QPainter &p)
{
    if (!has(eoDrawBands) || !(GridOptions() & dgTitles) || m_bands.isEmpty()) return;
    const int lw = (GridOptions() & dgColLines) ? GridLineWidth() : 0;
    for (int i = 0; i < ColumnCount(); ++i) {
        auto *ec = dynamic_cast<TExtDBColumn *>(Column(i));
        if (!ec) break;
        if (ec->BandIndex < 0 || ec->BandIndex >= m_bands.size()) continue;
        // Only the first column of a band paints it.
        bool first = true;
        for (int j = 0; j < i; ++j) {
            auto *o = dynamic_cast<TExtDBColumn *>(Column(j));
            if (!o) break;
            if (o->BandIndex == ec->BandIndex) {
                first = false;
                break;
            }
        }
        if (!first) continue;
        const QRect start = CellRect(i + IndicatorOffset(), 0);
        if (start.isEmpty()) continue;
        int width = start.width();
        for (int j = i + 1; j < ColumnCount(); ++j) {
            auto *o = dynamic_cast<TExtDBColumn *>(Column(j));
            if (!o) break;
            if (o->BandIndex == ec->BandIndex && o->Visible) width += o->Width + lw;
        }
        const QRect band(start.left(), start.top(), width, DefaultRowHeight());
        p.save();
        const TExtGradientDraw &g = m_style.Gradient(TExtDBGridStyle::Bands);
        if (g.Direction() != fdNone) GradientFillRect(p, band, g.StartColor(), g.EndColor(), g.Direction(), 255);
        else p.fillRect(band, toQColor(FixedColor()));
        p.setFont(BandsFont);
        p.setPen(Qt::black);
        WriteCellText(p, band.adjusted(1, 1, -1, -1), 2, 2, m_bands[ec->BandIndex], Qt::AlignHCenter, teNone,
                      has(eoTitleWordWrap), layoutDirection() == Qt::RightToLeft);
        DrawEdge(p, band.adjusted(0, 0, 0, 1), false, m_flat);
        p.restore();
    }
}

void TExtDBGrid::paintIndicator(QPainter &p, int gridRow, const QRect &cell)
{
    if (!DataLinkActive()) return;
    const Options o = GridOptions();
    const int inset = (o & dgColLines) && (o & dgRowLines) ? 1 : 2;
    const QRect r = cell.adjusted(inset == 1 ? 1 : 0, inset == 1 ? 1 : 0, inset == 1 ? -1 : 0, inset == 1 ? -1 : 0);
    const int record = TopRecord() + gridRow - TitleOffset();
    const bool selected = RowSelected(record);
    const bool active = record == CurrentRecord();
    const QSize img = IndicatorImageSize();
    if (has(eoCheckBoxSelect)) {
        DrawCheckBox(p, QRect(r.left(), r.top(), r.width() - 2 * inset - img.width(), r.height()), selected ? 1 : 0, 1,
                     m_flat);
    }
    if (has(eoRowNumber)) {
        int right = r.width() - 3 * inset - img.width();
        if (has(eoCheckBoxSelect)) right -= CheckBoxSize().width();
        p.setPen(Qt::black);
        p.setFont(font());
        p.drawText(QRect(r.left(), r.top() + inset, qMax(0, right), r.height()), Qt::AlignRight | Qt::AlignTop,
                   QString::number(gridRow - TitleOffset() + 1));
    }
    if (active || selected) {
        const char *name = "EG_DBGARROW";
        const State st = DataState();
        if (st == dsEdit && active) name = "EG_DBGEDIT";
        else if (st == dsInsert && active) name = "EG_DBGINSERT";
        else if (selected && !active) name = "EG_MSDOT";
        else if (selected && active) name = "EG_MSARROW";
        const QPixmap pm = GridGlyph(name);
        p.drawPixmap(cell.right() + 1 - img.width() - inset, cell.top() + (cell.height() - pm.height()) / 2, pm);
    }
    if (OnGetGlyph) {
        QPixmap g = OnGetGlyph();
        if (!g.isNull()) {
            int right = g.width() < r.width()
                            ? r.left() + inset + g.width()
                            : r.right() - inset - (has(eoCheckBoxSelect) ? CheckBoxSize().width() : img.width());
            p.drawPixmap(QRect(QPoint(r.left() + inset, r.top() + inset), QPoint(right, r.bottom() - inset)), g);
        }
    }
}

bool TExtDBGrid::paintGrouping(QPainter &p, int gridRow, const QRect &cellRect, TColumn *c, int record)
{
    for (const TExtGrouping &g : Groupings) {
        if (g.Expression.isEmpty()) continue;
        QString text = c ? FieldText(record, c->fieldIndex) : QString();
        bool value = false;
        if (OnExpression) OnExpression(g.Expression, text, value);
        if (!value) continue;
        const int left = (GridOptions() & dgIndicator) ? WidthOfIndicator() + 1 : 1;
        int right = 0;
        for (int gc = ColCount() - 1; gc >= IndicatorOffset(); --gc) {
            QRect tr = CellRect(gc, 0);
            if (tr.isValid()) {
                right = tr.right();
                break;
            }
        }
        if (right == 0) right = viewport()->width();
        const QRect band(QPoint(left, cellRect.top()), QPoint(right, cellRect.bottom()));
        bool defaultDrawing = true;
        // The band spans the whole row, over the cells painted before.
        p.save();
        p.setClipping(false);
        if (OnDrawGroupingCell) OnDrawGroupingCell(p, band, g, text, defaultDrawing);
        if (defaultDrawing) {
            const TExtGradientDraw &gr = m_style.Gradient(TExtDBGridStyle::Grouping);
            if (gr.Direction() != fdNone)
                GradientFillRect(p, band, gr.StartColor(), gr.EndColor(), gr.Direction(), 255);
            else p.fillRect(band, toQColor(g.Color));
            p.setFont(g.Font);
            p.setPen(Qt::black);
            WriteCellText(p, band, 2, 2, text, c ? c->Alignment : Qt::AlignLeft, teNone, has(eoTitleWordWrap),
                          layoutDirection() == Qt::RightToLeft);
        }
        p.restore();
        return true;
    }
    return false;
}

void TExtDBGrid::paintDataCell(QPainter &p, int gridCol, int gridRow, const QRect &rect, int state)
{
    const int dataCol = gridCol - IndicatorOffset();
    TColumn *c = Column(dataCol);
    const int record = TopRecord() + gridRow - TitleOffset();
    const int dataRow = gridRow - TitleOffset();
    const bool hl = HighlightCell(gridCol, gridRow, state);
    TColor background = hl ? clHighlight : (c ? c->Color : GridColor());
    QFont f = c && c->hasOwnFont ? c->Font : font();
    GetCellParams(c, dataRow, f, background, hl);
    const bool overBackground =
        !m_style.Background().isNull() || m_style.Gradient(TExtDBGridStyle::Wallpaper).Direction() != fdNone;
    if (DefaultDrawing() && has(eoBooleanAsCheckBox) && isBooleanColumn(c)) {
        p.fillRect(rect, toQColor(background));
        DrawCheckBox(p, rect.adjusted(2, 2, -2, -2), booleanValue(record, c) ? 1 : 0, 2, m_flat);
        return;
    }
    if (DefaultDrawing() && has(eoShowGlyphs) && c) {
        // Large fields show a glyph of their kind instead of their text.
        const char type = FieldType(c->fieldIndex);
        const char *glyph = type == 'M'   ? "EG_MEMO"
                            : type == 'G' ? "EG_OLE"
                            : type == 'P' ? "EG_PICT"
                            : type == 'B' ? "EG_BLOB"
                                          : nullptr;
        if (glyph) {
            p.fillRect(rect, toQColor(background));
            const QPixmap pm = GridGlyph(glyph);
            p.drawPixmap(rect.left() + (rect.width() - pm.width()) / 2, rect.top() + (rect.height() - pm.height()) / 2,
                         pm);
            return;
        }
    }
    if (DefaultDrawing() && paintGrouping(p, gridRow, rect, c, record)) return;
    if (DefaultDrawing() && has(eoDrawGraphicField) && c && QByteArray("BGP").contains(FieldType(c->fieldIndex))) {
        // A picture field: the picture scaled into the cell, keeping its proportions.
        p.fillRect(rect, toQColor(background));
        const QVariant v = FieldValue(record, c->fieldIndex);
        QImage picture = v.canConvert<QImage>() && !v.value<QImage>().isNull() ? v.value<QImage>()
                                                                               : QImage::fromData(v.toByteArray());
        if (!picture.isNull()) {
            int h = rect.height();
            int w = picture.width() * h / picture.height();
            if (w > rect.width()) {
                w = rect.width();
                h = picture.height() * w / picture.width();
            }
            const QRect target(rect.left() + (rect.width() - w) / 2, rect.top() + (rect.height() - h) / 2, w, h);
            p.drawImage(target.adjusted(1, 1, -1, -1), picture);
        }
        return;
    }
    if (!overBackground) p.fillRect(rect, toQColor(background));
    if (!DefaultDrawing() || !c) return;
    p.setFont(f);
    p.setPen(hl ? toQColor(clHighlightText) : QColor(Qt::black));
    auto *ec = dynamic_cast<TExtDBColumn *>(c);
    WriteCellText(p, rect, 2, 2, DisplayText(record, dataCol), c->Alignment, ec ? ec->TextEllipsis : teNone, false,
                  false, ec && ec->TextEllipsis != teNone && !overBackground ? toQColor(background) : QColor());
    if (has(eoShowLookup)) {
        const QRect button(rect.right() - rect.height() + 2, rect.top() + 1, rect.height() - 2, rect.height() - 2);
        if (!c->PickList.isEmpty()) DrawDropDownButton(p, button);
        else if (c->EllipsisButton) DrawEllipsisButton(p, button);
    }
    if ((state & gdFocused) && !(GridOptions() & dgRowSelect) && hasFocus()) {
        QPen pen(Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

// Keys -----------------------------------------------------------------------

bool TExtDBGrid::CanModify() const
{
    if (ReadOnly()) return false;
    if (dataSet()) return qobject_cast<db::TTable *>(dataSet()) != nullptr;
    return model() != nullptr;
}

void TExtDBGrid::AppendCommand()
{
    if (OnAppendRecord) OnAppendRecord();
    else Append();
}

void TExtDBGrid::DeleteCommand()
{
    if (OnDeleteRecord) {
        OnDeleteRecord();
        return;
    }
    if ((GridOptions() & dgConfirmDelete) && ConfirmDelete) {
        const QString q =
            SelectedRows.size() > 1 ? "Do you really want to delete a selected records?" : "Delete a record?";
        if (!ConfirmDelete(q)) return;
    }
    if (m_multiSelect && SelectedRows.size() > 1) {
        QList<int> rows = SelectedRows.values();
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        SelectedRows.clear();
        const Options saved = TDBGridBase::GridOptions();
        TDBGridBase::setGridOptions(saved & ~Options(dgConfirmDelete));
        for (int r : rows) {
            setCurrentRecord(r);
            DeleteRecord();
        }
        TDBGridBase::setGridOptions(saved);
    } else {
        const Options saved = TDBGridBase::GridOptions();
        TDBGridBase::setGridOptions(saved & ~Options(dgConfirmDelete));
        DeleteRecord();
        TDBGridBase::setGridOptions(saved);
    }
}

void TExtDBGrid::SelectRecord(int record, bool on)
{
    if (on) SelectedRows.insert(record);
    else SelectedRows.remove(record);
    changeSelection();
}

void TExtDBGrid::SelectAll()
{
    if (!m_multiSelect || !DataLinkActive()) return;
    for (int r = 0; r < RecordCount(); ++r) SelectedRows.insert(r);
    changeSelection();
}

void TExtDBGrid::UnselectAll()
{
    if (!m_multiSelect) return;
    SelectedRows.clear();
    m_shiftSelecting = false;
    changeSelection();
}

void TExtDBGrid::dropSelection()
{
    if (!m_multiSelect) return;
    if (!has(eoKeepSelection)) {
        SelectedRows.clear();
        changeSelection();
    }
    m_shiftSelecting = false;
}

void TExtDBGrid::moveWithSelection(bool select, int distance, Qt::KeyboardModifiers shift)
{
    bool selectReached = false;
    if (m_multiSelect && DataLinkActive()) {
        if (select && (shift & Qt::ShiftModifier)) {
            const int cur = CurrentRecord();
            if (!m_shiftSelecting) {
                m_anchor = cur;
                SelectedRows.insert(cur);
                changeSelection();
                m_shiftSelecting = true;
                selectReached = true;
            } else {
                const int cmp = cur < m_anchor ? -1 : cur > m_anchor ? 1 : 0;
                if (cmp != -distance) selectReached = true;
                else {
                    SelectedRows.remove(cur);
                    changeSelection();
                }
            }
        } else {
            dropSelection();
        }
    }
    if (distance != 0) {
        if (DataState() == dsInsert) Post();
        else MoveBy(distance);
    }
    if (selectReached) {
        SelectedRows.insert(CurrentRecord());
        changeSelection();
    }
}

void TExtDBGrid::stepDown(bool select, Qt::KeyboardModifiers shift)
{
    const int before = CurrentRecord();
    const bool wasInserting = DataState() == dsInsert;
    moveWithSelection(select, 1, shift);
    if (wasInserting) return;
    const bool atEnd = CurrentRecord() == before && before >= RecordCount() - 1;
    if (atEnd && CanModify() && (TDBGridBase::GridOptions() & dgEditing)) {
        if (has(eoDisableInsert)) return;
        AppendCommand();
    }
}

void TExtDBGrid::stepUp(bool select, Qt::KeyboardModifiers shift)
{
    if (DataState() == dsInsert) {
        Cancel();
        return;
    }
    moveWithSelection(select, -1, shift);
}

void TExtDBGrid::toggleBoolean(TColumn *c)
{
    if (!c || c->ReadOnly || ReadOnly() || !CanModify()) return;
    const bool v = booleanValue(CurrentRecord(), c);
    if (DataState() == dsBrowse) Edit();
    SetFieldText(int(Columns().indexOf(c)), v ? "F" : "T");
    viewport()->update();
}

void TExtDBGrid::KeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (OnKeyDown) OnKeyDown(key, shift);
    if (!key) return;
    if (!DataLinkActive()) {
        key = 0;
        return;
    }
    const bool ctrl = shift & Qt::ControlModifier;
    if (ctrl) {
        switch (key) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Up:
        case Qt::Key_Down: dropSelection(); break;
        case Qt::Key_Left:
            if (FixedCols() > 0) {
                setSelectedIndex(FixedCols());
                key = 0;
            }
            break;
        case Qt::Key_Delete:
            key = 0;
            if (!has(eoDisableDelete) && CanModify()) DeleteCommand();
            break;
        default: break;
        }
    } else {
        switch (key) {
        case Qt::Key_Space: {
            TColumn *c = Column(SelectedIndex());
            if (has(eoBooleanAsCheckBox) && isBooleanColumn(c)) {
                toggleBoolean(c);
                key = 0;
            }
            break;
        }
        case Qt::Key_Home:
            if (FixedCols() > 0 && ColumnCount() > 1 && !(GridOptions() & dgRowSelect)) {
                setSelectedIndex(FixedCols());
                key = 0;
            }
            break;
        case Qt::Key_Left:
            if (FixedCols() > 0 && !(GridOptions() & dgRowSelect) && SelectedIndex() <= FixedCols()) key = 0;
            break;
        case Qt::Key_Down:
            stepDown(true, shift);
            key = 0;
            break;
        case Qt::Key_Insert:
            if (has(eoDisableInsert)) key = 0;
            break;
        default: break;
        }
        if (key && DataState() == dsBrowse && !EditorMode()) {
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && has(eoENTERlikeTAB)) {
                setSelectedIndex(SelectedIndex() >= ColumnCount() - 1 ? 0 : SelectedIndex() + 1);
                key = 0; // the column moved: no editing starts
            } else if (key == Qt::Key_Up) {
                stepUp(true, shift);
                key = 0;
            }
        }
        if (key) {
            if (((key == Qt::Key_Left || key == Qt::Key_Right) && (GridOptions() & dgRowSelect))
                || ((key == Qt::Key_End || key == Qt::Key_Home)
                    && (ColumnCount() == 1 || (GridOptions() & dgRowSelect))))
                dropSelection();
            else if (key == Qt::Key_Escape || key == Qt::Key_PageUp || key == Qt::Key_PageDown
                     || (key == Qt::Key_Insert && CanModify() && (TDBGridBase::GridOptions() & dgEditing)))
                dropSelection();
            else if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(shift & Qt::AltModifier) && m_multiSelect) {
                const bool forward = key == Qt::Key_Tab && !(shift & Qt::ShiftModifier);
                if (forward && SelectedIndex() == ColumnCount() - 1) {
                    dropSelection();
                    stepDown(false, shift);
                    setSelectedIndex(0);
                    key = 0;
                } else if (!forward && SelectedIndex() == 0) {
                    dropSelection();
                    stepUp(false, shift);
                    setSelectedIndex(ColumnCount() - 1);
                    key = 0;
                }
            }
        }
    }
    if (key) FrameworkKeyDown(key, shift);
}

// Mouse ----------------------------------------------------------------------

void TExtDBGrid::mousePressEvent(QMouseEvent *e)
{
    if (!DataLinkActive()) {
        setFocus();
        return;
    }
    int gc, gr;
    MouseCoord(e->position().toPoint(), gc, gr);
    if (m_multiSelect) m_pressRecord = CurrentRecord();
    const bool titleRow = gr >= 0 && gr < TitleOffset();
    // The standard popup: any button on the top-left cell, the right button
    // on a title or data cell when the form gives the grid no menu of its own.
    if (has(eoStandardPopup) && gc >= 0 && gr >= 0
        && ((gc < IndicatorOffset() && titleRow)
            || (e->button() == Qt::RightButton && !PopupMenu && gc >= IndicatorOffset()))) {
        setFocus(Qt::MouseFocusReason);
        ShowStandardPopup(e->globalPosition().toPoint());
        return;
    }
    // Titles as push buttons.
    if (has(eoTitleButtons) && titleRow && gc >= IndicatorOffset()) {
        const QRect r = CellRect(gc, gr);
        const bool onBorder =
            (GridOptions() & dgColumnResize) && qAbs(e->position().toPoint().x() - (r.right() + 1)) <= 2;
        if (!onBorder
            && (e->button() == Qt::LeftButton
                || (e->button() == Qt::RightButton && (GridOptions() & dgColumnResize)))) {
            setFocus(Qt::MouseFocusReason);
            m_rightOnTitle = e->button() == Qt::RightButton;
            bool enabled = true;
            const int dataCol = gc - IndicatorOffset();
            if (dataCol < 0 || dataCol >= ColumnCount()) enabled = false;
            else if (OnCheckButton) OnCheckButton(dataCol, enabled);
            if (enabled) {
                viewport()->grabMouse();
                m_trackCol = gc;
                m_trackPressed = true;
                viewport()->update(r);
            } else {
                QApplication::beep();
            }
            return;
        }
    }
    if (gc >= IndicatorOffset() && gc < FixedColCount() && gr >= TitleOffset()) {
        // A press on a frozen column acts as one on the indicator: the
        // record changes, the column does not.
        setFocus(Qt::MouseFocusReason);
        const int record = TopRecord() + gr - TitleOffset();
        if (record < RecordCount()) setCurrentRecord(record);
    } else {
        TDBGridBase::mousePressEvent(e);
    }
    if (e->button() == Qt::LeftButton && m_multiSelect && gr >= TitleOffset() && gr >= 0) {
        m_shiftSelecting = false;
        if (e->modifiers() & Qt::ControlModifier) {
            SelectRecord(CurrentRecord(), !RowSelected(CurrentRecord()));
        } else if (!(e->modifiers() & Qt::ShiftModifier) && !has(eoKeepSelection)) {
            SelectedRows.clear();
            SelectedRows.insert(CurrentRecord());
            changeSelection();
        }
    }
}

void TExtDBGrid::mouseMoveEvent(QMouseEvent *e)
{
    TDBGridBase::mouseMoveEvent(e);
    if (!DataLinkActive()) return;
    int gc, gr;
    MouseCoord(e->position().toPoint(), gc, gr);
    if (m_trackCol >= 0) {
        // A held title button shows pressed only while the mouse is on it.
        const bool on = gc == m_trackCol && gr >= 0 && gr < TitleOffset();
        if (on != m_trackPressed) {
            m_trackPressed = on;
            viewport()->update(CellRect(m_trackCol, 0));
        }
        return;
    }
    if (has(eoHotTrack) && gc >= IndicatorOffset() && gr >= TitleOffset() && gc > 0 && gr > 0) {
        const int record = TopRecord() + gr - TitleOffset();
        if (record < RecordCount() && record != CurrentRecord()) MoveBy(record - CurrentRecord());
    }
}

void TExtDBGrid::wheelEvent(QWheelEvent *e)
{
    e->accept();
    const int dy = e->angleDelta().y();
    if (dy == 0) return;
    bool handled = false;
    const QPoint pos = e->position().toPoint();
    if (dy < 0 && OnMouseWheelDown) OnMouseWheelDown(e->modifiers(), pos, handled);
    if (dy > 0 && OnMouseWheelUp) OnMouseWheelUp(e->modifiers(), pos, handled);
    if (!handled && focusPolicy() != Qt::NoFocus && DataLinkActive()) MoveBy(dy < 0 ? 1 : -1);
}

void TExtDBGrid::mouseReleaseEvent(QMouseEvent *e)
{
    int gc, gr;
    MouseCoord(e->position().toPoint(), gc, gr);
    if (m_trackCol >= 0) {
        // The release over the held title clicks it.
        const int col = m_trackCol;
        const bool clicked =
            viewport()->rect().contains(e->position().toPoint()) && gc == col && gr >= 0 && gr < TitleOffset();
        m_trackCol = -1;
        m_trackPressed = false;
        m_rightOnTitle = false;
        viewport()->releaseMouse();
        viewport()->update(CellRect(col, 0));
        if (clicked) emit OnTitleClick(Column(col - IndicatorOffset()));
        return;
    }
    if (m_multiSelect && (e->modifiers() & Qt::ShiftModifier) && m_pressRecord >= 0) {
        const int to = CurrentRecord();
        const int step = to >= m_pressRecord ? 1 : -1;
        for (int r = m_pressRecord;; r += step) {
            SelectedRows.insert(r);
            if (r == to) break;
        }
        changeSelection();
    }
    if (has(eoCheckBoxSelect) && gc == 0 && (GridOptions() & dgIndicator) && DataLinkActive()) {
        const int cur = CurrentRecord();
        const bool was = RowSelected(cur);
        if (!m_multiSelect) SelectedRows.clear();
        if (was) SelectedRows.remove(cur);
        else SelectedRows.insert(cur);
        changeSelection();
        return;
    }
    if (e->button() == Qt::LeftButton && gr >= TitleOffset() && gc >= IndicatorOffset()) {
        TColumn *c = Column(gc - IndicatorOffset());
        if (has(eoBooleanAsCheckBox) && isBooleanColumn(c)) {
            emit OnCellClick(c);
            toggleBoolean(c);
            return;
        }
    }
    TDBGridBase::mouseReleaseEvent(e);
}

void TExtDBGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    int gc, gr;
    MouseCoord(e->position().toPoint(), gc, gr);
    if (gr < TitleOffset() || gr < 0) return;
    if (isSignalConnected(QMetaMethod::fromSignal(&TDBGridBase::OnDblClick))) emit OnDblClick();
    else if (has(eoBLOBEditor)) OpenBlobEditor();
}

bool TExtDBGrid::event(QEvent *e)
{
    // Polishing ends the window's building, as the end of loading a form:
    // the saved layout comes in (eoAutoLoad), the layout guard is lowered
    // and the automatic widths run.
    if (e->type() == QEvent::Polish) {
        if (has(eoAutoLoad)) LoadLayout();
        m_layoutGuard = false;
        if (has(eoAutoWidth)) AutoSizeColumns();
    }
    return TDBGridBase::event(e);
}

void TExtDBGrid::SaveLayout() { gridlayout::Save(*this, RegistryKey, RegistrySection); }

void TExtDBGrid::LoadLayout()
{
    gridlayout::Load(*this, RegistryKey, RegistrySection);
    UpdateTitleHeight();
    if (has(eoAutoWidth)) AutoSizeColumns();
}

void TExtDBGrid::OpenBlobEditor()
{
    const int dataCol = SelectedIndex();
    // The first scrolling column opens the editor too (not only the ones after it).
    if (dataCol < FixedCols()) return;
    TColumn *c = Column(dataCol);
    if (!c || c->fieldIndex < 0) return;
    const char type = FieldType(c->fieldIndex);
    if (type != 'M' && FieldSize(c->fieldIndex) <= 256) return;
    TBlobEditor::instance().Open(this, c);
}

} // namespace widgets
