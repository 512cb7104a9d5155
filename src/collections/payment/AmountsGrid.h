// AmountsGrid: one grid of the payment window and its keyboard. Reached by
// the keyboard (Tab, the window's opening) it stands on "ACHITA" of the
// first row with something to pay; digits typed there open the amount's
// editor; Enter posts the amount and goes down to the next row to pay
// (the grid keeps the focus); Tab and Shift+Tab step through the cells
// that are typed in and, past the first or the last, leave the grid; the
// arrows move between cells and rows. An amount refused keeps its cell.
#pragma once
#include <QTableView>

namespace collections {

class AmountsDueModel;

class AmountsGrid : public QTableView {
    Q_OBJECT
public:
    AmountsGrid(QWidget *parent, const char *name, AmountsDueModel *model);

    // The "ACHITA" cell of the first row to pay (of the last with `last`),
    // or of the first (last) row when nothing is owed; false without rows.
    bool standOnAmount(bool last = false);
    // Whether a row has something to pay.
    bool payable(int row) const;

protected:
    void focusInEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *e) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // The cell typed in after (before) `from` in reading order, or none.
    QModelIndex typedCell(const QModelIndex &from, bool next) const;
    // Enter: the next row to pay, on its amount.
    void moveOn();
    // Tab: the next cell typed in, or the window's next control.
    void step(bool next);
    // Enter in the amount's editor: posted, then on to the next row to pay.
    void entered(QWidget *editor);
    AmountsDueModel *m_model;
    bool m_refused = false;
};

} // namespace collections
