// The typed date field and its calendar.
#include "widgets/DateEdit.h"
#include "platform/Dates.h"
#include <QAction>
#include <QCalendarWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QStyle>
#include <QWidgetAction>

namespace widgets {

TDateEdit::TDateEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(10);
    setPlaceholderText(QStringLiteral("zz.ll.aaaa"));
    QAction *calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Calendar"));
    connect(calendar, &QAction::triggered, this, &TDateEdit::pickFromCalendar);
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
}

QDate TDateEdit::parseTyped(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression eightDigits(QStringLiteral("^\\d{8}$"));
    if (eightDigits.match(t).hasMatch()) return QDate(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    return dates::parse(t);
}

QDate TDateEdit::date() const
{
    const QDate d = parseTyped(text());
    if (!d.isValid() || (m_min.isValid() && d < m_min) || (m_max.isValid() && d > m_max)) return {};
    return d;
}

void TDateEdit::setDate(const QDate &date)
{
    setText(dates::format(date));
    announce();
}

void TDateEdit::setDateRange(const QDate &minimum, const QDate &maximum)
{
    m_min = minimum;
    m_max = maximum;
}

void TDateEdit::announce()
{
    const QDate d = date();
    if (!d.isValid() || d == m_announced) return;
    m_announced = d;
    emit dateChanged(d);
}

void TDateEdit::refuse() { emit refused(); }

bool TDateEdit::commit()
{
    m_committed = true;
    const QDate d = date();
    if (!d.isValid()) {
        refuse();
        return false;
    }
    // Written back in the one form, so "5.3.2019" reads 05.03.2019.
    setDate(d);
    return true;
}

void TDateEdit::pickFromCalendar()
{
    QMenu popup(this);
    auto *calendar = new QCalendarWidget(&popup);
    calendar->setFirstDayOfWeek(Qt::Monday);
    if (hasDate()) calendar->setSelectedDate(date());
    auto *holder = new QWidgetAction(&popup);
    holder->setDefaultWidget(calendar);
    popup.addAction(holder);
    connect(calendar, &QCalendarWidget::clicked, &popup, [this, &popup](const QDate &d) {
        setDate(d);
        popup.close();
    });
    popup.exec(mapToGlobal(QPoint(0, height())));
}

void TDateEdit::focusOutEvent(QFocusEvent *e)
{
    // Leaving the field takes a changed text (editingFinished).
    m_committed = false;
    QLineEdit::focusOutEvent(e);
}

} // namespace widgets
