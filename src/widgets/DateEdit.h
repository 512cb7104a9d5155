// TDateEdit: a date field typed as a clerk writes dates ("dd.MM.yyyy",
// "d.M.yyyy" or eight digits ddMMyyyy), with a calendar to pick from. A
// text that is no date is kept as typed and reported, never changed into
// another date.
#pragma once
#include <QDate>
#include <QLineEdit>

namespace widgets {

class TDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget *parent = nullptr);

    // The date of the text; invalid while the text is no date or a date
    // outside the range.
    QDate date() const;
    // Shows the date as "dd.MM.yyyy" (empty for an invalid date).
    void setDate(const QDate &date);
    bool hasDate() const { return date().isValid(); }
    // Dates outside [minimum, maximum] are refused (an invalid end: none).
    void setDateRange(const QDate &minimum, const QDate &maximum);

    // Reports the text as refused.
    void refuse();
    // As when the field is left: a date is written back in the one form
    // and announced; anything else is refused. True for a date.
    bool commit();

    // "dd.MM.yyyy", "d.M.yyyy" (blanks around allowed) or eight digits
    // ddMMyyyy; invalid for anything else.
    static QDate parseTyped(const QString &text);

signals:
    // The field was left with a text that is no date.
    void refused();
    // A new date was set, picked, or typed and the field left or Enter
    // pressed; never while a date is half typed.
    void dateChanged(const QDate &date);

protected:
    void focusOutEvent(QFocusEvent *e) override;

private:
    void pickFromCalendar();
    void announce();
    QDate m_min, m_max, m_announced;
    bool m_committed = false;
};

} // namespace widgets
