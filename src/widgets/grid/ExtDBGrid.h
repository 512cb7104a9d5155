// TExtDBGrid: the extended data grid of the list windows: extended options,
// band row, word-wrapped titles with a controlled height, alternating row
// colours and gradients, footer and grouping rows, check boxes, indicator
// glyphs and row numbers, Enter as Tab, blocked insertion and deletion,
// multi-row selection, layout persistence and the large-field editor.
#pragma once
#include "widgets/grid/DBGridBase.h"
#include "widgets/grid/ExtDBColumn.h"
#include "widgets/grid/GridStyle.h"
#include <QIcon>
#include <QPointer>
#include <QStringList>

#include <QMenu>
class QAction;

namespace widgets {

class TExtDBGrid : public TDBGridBase {
    Q_OBJECT
public:
    enum ExOption : quint32 {
        eoAutoWidth = 1u << 0,
        eoBooleanAsCheckBox = 1u << 1,
        eoCheckBoxSelect = 1u << 2,
        eoCellHint = 1u << 3,
        eoDisableDelete = 1u << 4,
        eoDisableInsert = 1u << 5,
        eoDrawGraphicField = 1u << 6,
        eoENTERlikeTAB = 1u << 7,
        eoFixedLikeColumn = 1u << 8,
        eoKeepSelection = 1u << 9,
        eoLayout = 1u << 10,
        eoRowNumber = 1u << 11,
        eoRowSizing = 1u << 12,
        eoSelectedTitle = 1u << 13,
        eoShowFooter = 1u << 14,
        eoShowGlyphs = 1u << 15,
        eoShowLookup = 1u << 16,
        eoShowRecNo = 1u << 17,
        eoStandardPopup = 1u << 18,
        eoTitleButtons = 1u << 19,
        eoAutoSave = 1u << 20,
        eoAutoLoad = 1u << 21,
        eoDrawBands = 1u << 22,
        eoHotTrack = 1u << 23,
        eoBLOBEditor = 1u << 24,
        eoBandsOverTitles = 1u << 25,
        eoRowHeightAutofit = 1u << 26,
        eoTitleWordWrap = 1u << 27
    };
    using ExOptions = quint32;
    static constexpr ExOptions DefaultExOptions =
        eoENTERlikeTAB | eoKeepSelection | eoStandardPopup | eoBLOBEditor | eoTitleWordWrap;

    explicit TExtDBGrid(QWidget *parent = nullptr);
    ~TExtDBGrid() override;

    TColumn *createColumn() override { return new TExtDBColumn(this); }
    TExtDBColumn *ExtColumn(int i) const { return dynamic_cast<TExtDBColumn *>(Column(i)); }

    ExOptions ExOptionsValue() const { return m_exOptions; }
    void setExOptions(ExOptions o);
    bool has(ExOption o) const { return m_exOptions & o; }

    // dgMultiSelect is held by this grid, never by the framework part.
    Options GridOptions() const override;
    void setGridOptions(Options o) override;
    Options FrameworkOptions() const { return TDBGridBase::GridOptions(); }

    bool Flat() const { return m_flat; }
    void setFlat(bool b)
    {
        m_flat = b;
        viewport()->update();
    }
    QStringList Bands() const { return m_bands; }
    void setBands(const QStringList &b)
    {
        m_bands = b;
        UpdateTitleHeight();
        viewport()->update();
    }
    QFont BandsFont;
    QList<TExtGrouping> Groupings;
    TExtDBGridStyle &GridStyle() { return m_style; }
    const TExtDBGridStyle &GridStyle() const { return m_style; }
    TExtDBGTitleHeight &TitleHeight() { return m_titleHeightRule; }
    TColor FooterColor() const { return m_footerColor; }
    void setFooterColor(TColor c)
    {
        m_footerColor = c;
        layoutChanged();
    }
    int FooterHeight() const { return m_footerHeight; }
    void setFooterHeight(int h)
    {
        m_footerHeight = qMax(0, h);
        layoutChanged();
    }
    QString HintField;
    int FixedCols() const;
    void setFixedCols(int n);
    int WidthOfIndicator() const { return IndicatorWidth(); }
    void setWidthOfIndicator(int w);
    QString RegistryKey = "Software\\Vendrel\\Grids";
    QString RegistrySection = "ExtDBGrid";
    void setDefaultRowHeight(int h) override;

    // Sizing rules.
    void UpdateTitleHeight();
    void UpdateRowHeights();
    void AutoSizeColumns();
    void FitColumnsToWidth();
    // Footer.
    QRect FooterRect() const;
    QRect DataClientRect() const override;
    void RefreshFooter();
    void UpdateFooter()
    {
        if (OnUpdateFooter) OnUpdateFooter();
    }
    // Layout persistence under RegistryKey\RegistrySection.
    void SaveLayout();
    void LoadLayout();
    // Multi-selection.
    void SelectRecord(int record, bool on);
    void SelectAll();
    void UnselectAll();
    // Record commands (events first, else the dataset).
    void AppendCommand();
    void DeleteCommand();
    bool CanModify() const;
    // The large-field editor for the current cell (double click).
    void OpenBlobEditor();
    bool layoutGuard() const { return m_layoutGuard; }
    void setLayoutGuard(bool b) { m_layoutGuard = b; }
    // The standard popup menu (eoStandardPopup): built with the grid, its
    // entries enabled and shown by UpdatePopupMenu before each show.
    QMenu *StandardPopup() const { return m_popup; }
    // The popup entry with a caption ("Add record", "Select All records" ...).
    QAction *PopupAction(const QString &caption) const;
    void UpdatePopupMenu();
    void ShowStandardPopup(const QPoint &globalPos);
    // A popup menu of the form's own: the right button then leaves the
    // standard one alone.
    QPointer<QMenu> PopupMenu;
    // Images of the popup entries, in entry order.
    QList<QIcon> Images;
    void InsertCommand();
    void EditCommand();
    void PostCommand();
    void CancelCommand();
    // Posts a pending edit, reopens the dataset and returns to the record
    // (the first when it is gone).
    void RefreshCommand();
    // The hint of the cell under a viewport point (eoCellHint or HintField);
    // false when no hint shows there.
    bool CellHint(const QPoint &pos, QString &text, QRect &cellRect);
    // The record-position hint while the vertical thumb is dragged
    // (eoShowRecNo), empty when none is shown.
    QString RecNoHint() const { return m_recNoHint; }
    // The title column held down as a button (eoTitleButtons), -1 when none.
    int TrackedTitle() const { return m_trackCol; }

    // Check box size and the indicator image size.
    static QSize IndicatorImageSize() { return QSize(6, 11); }

    // Events.
    std::function<void(TColumn *column, int fieldIndex, QFont &font, TColor &background, bool highlight)>
        OnGetCellParams;
    std::function<void(QPainter &p, const QRect &rect, TColumn *column, QString &text, bool &defaultDrawing)>
        OnDrawFooterCell;
    std::function<void(const QString &expression, QString &text, bool &value)> OnExpression;
    std::function<void(QPainter &p, const QRect &rect, const TExtGrouping &group, const QString &text,
                       bool &defaultDrawing)>
        OnDrawGroupingCell;
    std::function<void(int dataCol, bool &enabled)> OnCheckButton;
    std::function<QPixmap()> OnGetGlyph;
    std::function<void()> OnAppendRecord;
    std::function<void()> OnDeleteRecord;
    std::function<void()> OnChangeSelection;
    std::function<void()> OnUpdateFooter;
    std::function<void()> OnColWidthsChanged;
    std::function<void()> OnEditChange;
    std::function<void()> OnTopLeftChanged;
    std::function<void()> OnInsertRecord, OnEditRecord, OnPostData, OnCancelData, OnRefreshData;
    std::function<void()> OnPrintData, OnExportData, OnFilterData, OnSearchData, OnSetupGrid;
    std::function<void(TColumn *column, QString &hint)> OnCellHint;
    std::function<void(Qt::KeyboardModifiers shift, const QPoint &pos, bool &handled)> OnMouseWheelDown;
    std::function<void(Qt::KeyboardModifiers shift, const QPoint &pos, bool &handled)> OnMouseWheelUp;
    std::function<void(QPainter &p, const QRect &rect, int gridCol, TColumn *column, int state)> OnDrawColumnTitle;
    std::function<void(QPainter &p)> OnDrawBackground;

protected:
    void DrawCell(QPainter &p, int gridCol, int gridRow, const QRect &rect, int state) override;
    void PaintBackground(QPainter &p) override;
    void PaintAfterCells(QPainter &p) override;
    void KeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void layoutChanged() override;
    void TopLeftChanged() override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void EditChanged() override
    {
        if (OnEditChange) OnEditChange();
    }
    bool CanEditShow() const override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;
    bool viewportEvent(QEvent *e) override;

private:
    void GetCellParams(TColumn *c, int dataRow, QFont &font, TColor &background, bool highlight);
    void paintTitle(QPainter &p, int dataCol, const QRect &rect, int state);
    void paintIndicator(QPainter &p, int gridRow, const QRect &rect);
    void paintDataCell(QPainter &p, int gridCol, int gridRow, const QRect &rect, int state);
    bool paintGrouping(QPainter &p, int gridRow, const QRect &cellRect, TColumn *c, int record);
    void paintBands(QPainter &p);
    void paintFooter(QPainter &p);
    bool isBooleanColumn(TColumn *c) const;
    bool booleanValue(int record, TColumn *c) const;
    void toggleBoolean(TColumn *c);
    void stepDown(bool select, Qt::KeyboardModifiers shift);
    void stepUp(bool select, Qt::KeyboardModifiers shift);
    void moveWithSelection(bool select, int distance, Qt::KeyboardModifiers shift);
    void dropSelection();
    void changeSelection()
    {
        viewport()->update();
        if (OnChangeSelection) OnChangeSelection();
    }
    int checkBoxIndicatorWidth() const;
    void buildPopupMenu();
    void recNoHintMoved(int value);
    void recNoHintReleased();

    ExOptions m_exOptions = DefaultExOptions;
    bool m_multiSelect = false;
    bool m_flat = false;
    QStringList m_bands;
    TExtDBGridStyle m_style;
    TExtDBGTitleHeight m_titleHeightRule;
    TColor m_footerColor = clBtnFace;
    int m_footerHeight = 0;
    int m_userFixedCols = 0;
    int m_anchor = -1;
    bool m_shiftSelecting = false;
    int m_pressRecord = -1;
    bool m_layoutGuard = true;
    bool m_inAutoWidth = false;
    bool m_inLayout = false;
    QMenu *m_popup = nullptr;
    QList<QAction *> m_popupEntries; // the 25 entries in order
    QString m_recNoHint;
    int m_trackCol = -1;         // title column held as a button
    bool m_trackPressed = false; // drawn pressed
    bool m_rightOnTitle = false;
};

} // namespace widgets
