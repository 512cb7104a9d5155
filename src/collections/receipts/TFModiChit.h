// TFModiChit ("Modificare"): the date, series and number of a collection
// document; "Modifica" accepts a number above 0.
#pragma once
#include "core/ui/DialogBase.h"
#include <QDate>

class QLineEdit;
class QPushButton;
namespace widgets {
class TDateEdit;
}

namespace collections {

class TFModiChit : public core::DialogBase {
    Q_OBJECT
public:
    explicit TFModiChit(QWidget *parent = nullptr);

    // Shows the values; true when "Modifica" accepted them.
    bool Execute(const QDate &date, const QString &series, qint64 number);
    // "Modifica": a date and a number above 0, or the balloon.
    void ModiButClick();

    QDate date() const;
    QString series() const;
    qint64 number() const;

    widgets::TDateEdit *DinData = nullptr;
    QLineEdit *Seria = nullptr;
    QLineEdit *Numar = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;
};

} // namespace collections
