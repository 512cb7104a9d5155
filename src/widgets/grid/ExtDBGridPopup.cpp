// The extended grid's standard popup menu with its record, selection and
// layout commands, the cell hints and the record-position hint.
#include "platform/db/dataset/TTable.h"
#include "widgets/grid/ExtDBGrid.h"
#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QScrollBar>
#include <QToolTip>

namespace widgets {

namespace {
// Captions of the 25 entries; entries 15 to 19 form the submenu of 14.
// clang-format off
const char *const kEntries[] = {
    "Add record", "Insert record", "Edit record", "Delete record", "-",
    "Print ...", "Export ...", "Filter ...", "Search ...", "-",
    "Save changes", "Discard changes", "Refresh", "-", "Select/Unselect records",
    "Select record", "Select All records", "-", "UnSelect record", "UnSelect All records",
    "-", "Save column layout", "Restore column layout", "-", "Setup..."};
// clang-format on
constexpr int kEntryCount = 25;
} // namespace

// Builds the grid's standard popup menu from the caption table and runs its commands, and also
// supplies the cell hints and the record-position hint. The entries are kept by table position, so
// the handlers wired here and the enabling rules applied before the menu is shown both address
// them by number. Record commands go to a form's event when one is assigned and otherwise to the
// dataset. Hints take a separate path: a tooltip event asks for the text of the cell under the
// mouse, while a moving scroll thumb sets the current record and reports its position.
void TExtDBGrid::buildPopupMenu()
{
    m_popup = new QMenu(this);
    QMenu *sub = nullptr;
    int image = 0;
    for (int i = 0; i < kEntryCount; ++i) {
        const QString caption = kEntries[i];
        // Entry 14 creates the submenu before entries 15 to 19 ask for it, so the table must keep
        // that order.
        QMenu *into = (i >= 15 && i <= 19) ? sub : m_popup;
        QAction *a = nullptr;
        if (caption == "-") {
            a = into->addSeparator();
        } else if (i == 14) {
            sub = new QMenu(caption, m_popup);
            a = m_popup->addMenu(sub);
            // Images are numbered without the separators: entry 3 takes image 3, but entry 5 takes
            // image 4 because entry 4 is a separator, and the last entry, 24, takes image 18.
            a->setProperty("image", image++);
        } else {
            a = into->addAction(caption);
            a->setProperty("image", image++);
        }
        // Separators are stored too, so a list index equals the caption's index in kEntries.
        // Inserting a caption shifts the numbers used below and in UpdatePopupMenu.
        m_popupEntries << a;
    }
    auto on = [this](int i, auto fn) { connect(m_popupEntries[i], &QAction::triggered, this, fn); };
    on(0, [this] { AppendCommand(); });
    on(1, [this] { InsertCommand(); });
    on(2, [this] { EditCommand(); });
    on(3, [this] { DeleteCommand(); });
    on(5, [this] {
        if (OnPrintData) OnPrintData();
    });
    on(6, [this] {
        if (OnExportData) OnExportData();
    });
    on(7, [this] {
        if (OnFilterData) OnFilterData();
    });
    on(8, [this] {
        if (OnSearchData) OnSearchData();
    });
    on(10, [this] { PostCommand(); });
    on(11, [this] { CancelCommand(); });
    on(12, [this] { RefreshCommand(); });
    on(15, [this] {
        if (m_multiSelect && DataLinkActive()) SelectRecord(CurrentRecord(), true);
    });
    on(16, [this] { SelectAll(); });
    on(18, [this] {
        if (m_multiSelect && DataLinkActive()) SelectRecord(CurrentRecord(), false);
    });
    on(19, [this] { UnselectAll(); });
    on(21, [this] { SaveLayout(); });
    on(22, [this] { LoadLayout(); });
    on(24, [this] {
        if (OnSetupGrid) OnSetupGrid();
    });
}

// Returns null when no entry has the caption, and also while the menu has not been built, since
// the list is then empty.
QAction *TExtDBGrid::PopupAction(const QString &caption) const
{
    for (QAction *a : m_popupEntries)
        if (a->text() == caption) return a;
    return nullptr;
}

void TExtDBGrid::UpdatePopupMenu()
{
    if (!m_popup) return;
    const auto &e = m_popupEntries;
    for (QAction *a : e) {
        // Separators carry no image property and get -1. An index past the end of Images clears
        // the icon, so a short list is allowed.
        const int image = a->property("image").isValid() ? a->property("image").toInt() : -1;
        a->setIcon(image >= 0 && image < Images.size() ? Images[image] : QIcon());
    }
    const bool active = DataLinkActive();
    const State st = DataState();
    // Adding, editing, deleting and refreshing need a dataset at rest; saving and discarding need
    // one in edit or insert state, so the two groups are never enabled together.
    const bool browse = active && st == dsBrowse;
    const bool modify = CanModify() && !ReadOnly();
    e[0]->setEnabled(browse && modify && !has(eoDisableInsert));
    e[1]->setEnabled(browse && modify && !has(eoDisableInsert));
    e[2]->setEnabled(browse && modify);
    e[3]->setEnabled(browse && modify && !has(eoDisableDelete));
    const bool events[4] = {bool(OnPrintData), bool(OnExportData), bool(OnFilterData), bool(OnSearchData)};
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        e[5 + i]->setVisible(events[i]);
        e[5 + i]->setEnabled(events[i] && browse);
        any = any || events[i];
    }
    // The separator after the print, export, filter and search group goes when all four are
    // hidden, so that two separators don't meet.
    e[9]->setVisible(any);
    const bool editing = active && (st == dsEdit || st == dsInsert);
    e[10]->setEnabled(editing && modify);
    e[11]->setEnabled(editing && !ReadOnly());
    e[12]->setEnabled(browse);
    e[14]->setEnabled(active && m_multiSelect);
    const bool layout = has(eoLayout);
    for (int i : {20, 21, 22}) {
        e[i]->setVisible(layout);
        e[i]->setEnabled(layout);
    }
    e[24]->setVisible(bool(OnSetupGrid));
    e[24]->setEnabled(bool(OnSetupGrid) && active);
    e[23]->setVisible(bool(OnSetupGrid));
}

void TExtDBGrid::ShowStandardPopup(const QPoint &globalPos)
{
    if (!m_popup) buildPopupMenu();
    UpdatePopupMenu();
    m_popup->popup(globalPos);
}

// An assigned event replaces the dataset call entirely, so its handler must do the insertion
// itself. The edit, post and cancel commands follow the same rule.
void TExtDBGrid::InsertCommand()
{
    if (OnInsertRecord) OnInsertRecord();
    else Insert();
}

void TExtDBGrid::EditCommand()
{
    if (OnEditRecord) OnEditRecord();
    else Edit();
}

void TExtDBGrid::PostCommand()
{
    if (OnPostData) OnPostData();
    else Post();
}

void TExtDBGrid::CancelCommand()
{
    if (OnCancelData) OnCancelData();
    else Cancel();
}

void TExtDBGrid::RefreshCommand()
{
    if (OnRefreshData) {
        OnRefreshData();
        return;
    }
    auto *table = qobject_cast<db::TTable *>(dataSet());
    // Only a TTable can be closed and reopened here; with another dataset the command just
    // repaints.
    if (!table) {
        viewport()->update();
        return;
    }
    // The pending edit is posted before Close, while the record is still open. This calls Post
    // directly, so OnPostData is not consulted.
    if (DataState() != dsBrowse && CanModify()) Post();
    const int bookmark = CurrentRecord();
    table->Close();
    table->Open();
    // The bookmark is a record index, not a key. With index 7 and only 7 records after reopening,
    // 7 < 7 fails and the grid goes to the first record; an empty table moves nowhere.
    if (bookmark >= 0 && bookmark < RecordCount()) setCurrentRecord(bookmark);
    else if (RecordCount() > 0) table->MoveTo(0);
    viewport()->update();
}

// Hints ----------------------------------------------------------------------

bool TExtDBGrid::CellHint(const QPoint &pos, QString &text, QRect &cellRect)
{
    text = toolTip();
    if (!DataLinkActive()) return false;
    int gc, gr;
    MouseCoord(pos, gc, gr);
    if (gc < IndicatorOffset() || gr < 0) return false;
    cellRect = CellRect(gc, gr);
    if (cellRect.isEmpty()) return false;
    const int dataCol = gc - IndicatorOffset();
    TColumn *c = Column(dataCol);
    if (!c) return false;
    // The part of the cell that shows on screen.
    const QRect visible = cellRect.intersected(DataClientRect());
    if (gr < TitleOffset()) {
        QFontMetrics fm(c->hasOwnTitleFont ? c->TitleFont : TitleFont());
        // Line breaks become spaces because the caption is measured as one line against the column
        // width.
        text = c->TitleCaption;
        text.replace('\r', ' ');
        return !text.isEmpty() && fm.horizontalAdvance(text) >= c->Width;
    }
    // Turns a grid row into a record: with top record 10 and one title row, grid row 3 is record
    // 12.
    const int record = TopRecord() + gr - TitleOffset();
    if (record >= RecordCount()) return false;
    const int field = HintField.isEmpty() ? c->fieldIndex : FieldIndexOf(HintField);
    if (field < 0) return false;
    // HintField, when set, replaces the column's own field as the source of the text. Fields of
    // type 'M' are read through FieldText in either case, not through DisplayText.
    text = FieldType(field) == 'M' ? FieldText(record, field)
           : HintField.isEmpty()   ? DisplayText(record, dataCol)
                                   : FieldText(record, field).trimmed();
    // The event may change the text before it is measured, so its result also decides whether the
    // hint shows.
    if (OnCellHint) OnCellHint(c, text);
    const int textWidth = QFontMetrics(c->hasOwnFont ? c->Font : font()).horizontalAdvance(text);
    // No hint when the column is fully in view and the text fits it. For a column 100 wide with 60
    // showing, a text of 80 gives a hint; a text of 40 gives one only if it is not left-aligned,
    // since it may then lie in the hidden part.
    if (c->Width <= visible.width() && textWidth < c->Width) return false;
    if (textWidth >= visible.width()) return true;
    return (c->Alignment & Qt::AlignHorizontal_Mask) != Qt::AlignLeft;
}

bool TExtDBGrid::viewportEvent(QEvent *e)
{
    if (e->type() == QEvent::ToolTip && (has(eoCellHint) || !HintField.isEmpty())) {
        auto *he = static_cast<QHelpEvent *>(e);
        QString text;
        QRect cell;
        bool show = false;
        // OnCellHint runs form code inside this call; an exception from it must not escape through
        // Qt's event delivery, so it counts as no hint.
        try {
            show = CellHint(he->pos(), text, cell);
        } catch (...) {
            show = false;
        }
        if (show && !text.isEmpty())
            QToolTip::showText(viewport()->mapToGlobal(cell.topLeft()), text, viewport(), cell.adjusted(-1, -1, 1, 1));
        else QToolTip::hideText();
        // The event is consumed even when no hint shows, which keeps the base class from putting
        // up the widget's general tooltip instead.
        return true;
    }
    return TDBGridBase::viewportEvent(e);
}

void TExtDBGrid::recNoHintMoved(int value)
{
    // Without this guard, a thumb position set by the grid would be taken for a user's drag and
    // would move the current record.
    if (m_inBarUpdate) return; // the grid placing its own thumb
    m_recNoHint.clear();
    if (!DataLinkActive()) return;
    // The records follow the thumb while it is dragged.
    setCurrentRecord(value);
    if (!has(eoShowRecNo)) return;
    // Records count from 0 and the hint from 1, so index 4 of 20 records reads "rec.5 of 20". The
    // number is read back after the move rather than taken from value.
    const int recNo = CurrentRecord() + 1;
    if (recNo <= 0) return;
    m_recNoHint = QString("rec.%1 of %2").arg(recNo).arg(RecordCount());
    // The text is kept for RecNoHint in any case, but the tooltip appears only while the left
    // button or the slider is held down.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton || verticalScrollBar()->isSliderDown()) {
        const QSize cursor(16, 16);
        QToolTip::showText(QCursor::pos() + QPoint(cursor.width() / 2, cursor.height() / 2), m_recNoHint, this);
    }
}

void TExtDBGrid::recNoHintReleased()
{
    m_recNoHint.clear();
    QToolTip::hideText();
}

} // namespace widgets
