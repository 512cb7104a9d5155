// The payment window's grids and their keyboard.
#include "collections/payment/AmountsGrid.h"
#include "collections/payment/AmountsDueModel.h"
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <functional>

namespace collections {

namespace {

// Enter in a cell's editor is the grid's, not the editor's: it posts and
// moves on. Tab, Esc and leaving the cell stay as the item views have them.
class EnterDelegate : public QStyledItemDelegate {
public:
    EnterDelegate(QObject *parent, std::function<void(QWidget *)> entered)
        : QStyledItemDelegate(parent), m_entered(std::move(entered))
    {
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && o->isWidgetType()) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_entered(static_cast<QWidget *>(o));
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

private:
    std::function<void(QWidget *)> m_entered;
};

} // namespace

AmountsGrid::AmountsGrid(QWidget *parent, const char *name, AmountsDueModel *model) : QTableView(parent), m_model(model)
{
    setObjectName(QLatin1String(name));
    setModel(model);
    setItemDelegate(new EnterDelegate(this, [this](QWidget *editor) { entered(editor); }));
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Typing opens the amount's editor; a double click pays or clears.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setStretchLastSection(false);
    for (int c = 0; c < model->columnCount(); ++c) setColumnWidth(c, 92);
    const int group = model->grid() == Grid::MainTaxes ? 0 : 1;
    setColumnWidth(group, 230);
    if (model->grid() != Grid::MainTaxes) setColumnWidth(3, 170);
    // Row selection draws every heading bold: each column holds its bold heading.
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    for (int c = 0; c < model->columnCount(); ++c) {
        const int need =
            QFontMetrics(bold).horizontalAdvance(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + 20;
        if (columnWidth(c) < need) setColumnWidth(c, need);
    }
    connect(model, &AmountsDueModel::amountRefused, this, [this] { m_refused = true; });
}

bool AmountsGrid::payable(int row) const { return m_model->payable(row); }

bool AmountsGrid::standOnAmount(bool last)
{
    const int rows = m_model->rowCount();
    if (rows == 0) return false;
    int row = last ? rows - 1 : 0;
    for (int i = 0; i < rows; ++i) {
        const int r = last ? rows - 1 - i : i;
        if (payable(r)) {
            row = r;
            break;
        }
    }
    const QModelIndex amount = m_model->index(row, m_model->amountColumn());
    setCurrentIndex(amount);
    scrollTo(amount);
    return true;
}

void AmountsGrid::focusInEvent(QFocusEvent *e)
{
    // Come to by the keyboard the grid stands on an amount; back from a
    // message or an editor, and under the mouse, where it was.
    if (e->reason() == Qt::TabFocusReason) standOnAmount(false);
    else if (e->reason() == Qt::BacktabFocusReason) standOnAmount(true);
    else if (e->reason() != Qt::MouseFocusReason && !currentIndex().isValid()) standOnAmount(false);
    QTableView::focusInEvent(e);
}

bool AmountsGrid::focusNextPrevChild(bool next)
{
    step(next);
    return true;
}

void AmountsGrid::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState) {
        moveOn();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void AmountsGrid::commitData(QWidget *editor)
{
    m_refused = false;
    QTableView::commitData(editor);
}

void AmountsGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab in an editor: the item views would open the next cell's editor;
    // here it steps as Tab does outside one.
    if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!m_refused) step(hint == QAbstractItemDelegate::EditNextItem);
}

void AmountsGrid::entered(QWidget *editor)
{
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!m_refused) moveOn();
}

QModelIndex AmountsGrid::typedCell(const QModelIndex &from, bool next) const
{
    const int columns = m_model->columnCount();
    const int cells = m_model->rowCount() * columns;
    int at = from.isValid() ? from.row() * columns + from.column() : (next ? -1 : cells);
    for (at += next ? 1 : -1; at >= 0 && at < cells; at += next ? 1 : -1) {
        const QModelIndex i = m_model->index(at / columns, at % columns);
        if ((m_model->flags(i) & Qt::ItemIsEditable) && !isColumnHidden(i.column())) return i;
    }
    return {};
}

void AmountsGrid::moveOn()
{
    const QModelIndex current = currentIndex();
    const int rows = m_model->rowCount();
    int row = current.isValid() ? current.row() : -1;
    for (int r = row + 1; r < rows; ++r)
        if (payable(r)) {
            row = r;
            break;
        }
    if (row < 0) return;
    const QModelIndex amount = m_model->index(row, m_model->amountColumn());
    setCurrentIndex(amount);
    scrollTo(amount);
}

void AmountsGrid::step(bool next)
{
    const QModelIndex cell = typedCell(currentIndex(), next);
    if (cell.isValid()) {
        setCurrentIndex(cell);
        scrollTo(cell);
        return;
    }
    // Past the last cell typed in (before the first): the window's next control.
    QWidget::focusNextPrevChild(next);
}

} // namespace collections
