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
    connect(this, &QLineEdit::editingFinished, this, &TDateEdit::finished);
}

QDate TDateEdit::parseTyped(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression eightDigits(QStringLiteral("^\\d{8}$"));
    if (eightDigits.match(t).hasMatch())
        return QDate(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    return dates::parse(t);
}

void TDateEdit::setDate(const QDate &date)
{
    setText(dates::format(date));
}

void TDateEdit::finished()
{
    const QDate d = date();
    if (!d.isValid()) {
        emit refused();
        return;
    }
    // Written back in the one form, so "5.3.2019" reads 05.03.2019.
    setDate(d);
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

} // namespace widgets
