// Combo boxes, date pickers and component resets.
#include "core/ui/FormHelpers.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "platform/db/dataset/TTable.h"
#include "widgets/DateEdit.h"
#include <QComboBox>
#include <QLineEdit>

namespace core {

// Helpers that act directly on the controls and components handed to them and keep no state of
// their own. The combo filler runs its own query from start to close, while the upper-case helper
// leaves a connection that lives as long as the edit.
void FillComboDistinct(QComboBox *combo, const QString &tablePath, const QString &condition, const QString &column)
{
    db::TQuery q;
    q.SQL.Add(QStringLiteral("SELECT %1 FROM %2").arg(column, db::quote(tablePath)));
    if (!condition.trimmed().isEmpty()) q.SQL.Add(QStringLiteral("WHERE ") + condition);
    q.SQL.Add(QStringLiteral("GROUP BY %1").arg(column));
    q.SQL.Add(QStringLiteral("ORDER BY %1").arg(column));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString v = q.FieldByName(column).AsString().trimmed();
        // Grouping happens before trimming, so "AB" and " AB" can arrive as two rows; the lookup
        // keeps the second out, along with items already present.
        if (!v.isEmpty() && combo->findText(v, Qt::MatchExactly) < 0) combo->addItem(v);
    }
    q.Close();
}

void SelectComboText(QComboBox *combo, const QString &text)
{
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
}

void SetPickerDate(widgets::TDateEdit *picker, const QDate &date)
{
    picker->setDate(date.isValid() ? date : QDate(1899, 12, 31));
}

void ResetQuery(db::TQuery &query)
{
    query.Close();
    query.SQL.Clear();
    query.Params.Clear();
}

void ResetTable(db::TTable &table)
{
    if (table.Active()) table.Close();
    table.setFiltered(false);
    table.setFilter(QString());
    table.setTableName(QString());
}

void makeUpperCase(QLineEdit *edit, int maxLength)
{
    if (maxLength > 0) edit->setMaxLength(maxLength);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        // The setText below fires textChanged again; this test ends that second round.
        if (upper == text) return;
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        // setText puts the cursor at the end, which would disturb typing in the middle of the
        // text.
        edit->setCursorPosition(pos);
    });
}

} // namespace core
