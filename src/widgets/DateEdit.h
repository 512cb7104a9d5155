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

    // The date of the text; invalid while the text is no date.
    QDate date() const { return parseTyped(text()); }
    // Shows the date as "dd.MM.yyyy" (empty for an invalid date).
    void setDate(const QDate &date);
    bool hasDate() const { return date().isValid(); }

    // "dd.MM.yyyy", "d.M.yyyy" (blanks around allowed) or eight digits
    // ddMMyyyy; invalid for anything else.
    static QDate parseTyped(const QString &text);

signals:
    // The field was left with a text that is no date.
    void refused();

private:
    void finished();
    void pickFromCalendar();
};

} // namespace widgets
