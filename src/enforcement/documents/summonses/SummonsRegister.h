// The work behind the register of summonses and executory titles: every
// summons of a taxpayer of the register with its locality, ordered by a
// column; the checks of a confirmation and of an annulment reason, and the
// two updates.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace enforcement::documents {

struct RegisterSummons {
    qint64 idsom = 0, idgos = 0, number = 0, amount = 0, confirmedDay = 0;
    QDate date;
    QString annulled, remark, confirmKind, name, personalCode, village, street, address, personType, roll, operatorName;
    // "Data": the date of DATACONF when it is above 99, " - " otherwise.
    QString confirmedText() const;
};

class SummonsRegister {
public:
    // The grid's fields in column order with their captions.
    static const QStringList &Fields();
    static const QStringList &Captions();
    // The ORDER BY of a field clicked ("DATACONFS" orders by DATACONF).
    static QString OrderFor(const QString &field);

    // Reads the register in the current order.
    void Load();
    // Orders by the clicked column when there is more than one row; true
    // when it read again.
    bool SortBy(const QString &field);
    const QVector<RegisterSummons> &Rows() const { return m_rows; }
    // The row of the summons, -1 when it is not listed.
    int IndexOf(qint64 idsom) const;
    QString Order() const { return m_order; }

    // The text of the confirmation date check, empty when accepted: no
    // earlier than the summons date + 2 days.
    static QString ConfirmationRefusal(const QDate &summonsDate, const QDate &confirmed);
    // The reason with its blanks collapsed; empty when it is not longer
    // than 2 characters.
    static QString Reason(const QString &typed);

    // ANULAT "DA" with the reason; the confirmation day and mode.
    static void Annul(qint64 idsom, const QString &reason);
    static void Confirm(qint64 idsom, const QDate &confirmed, const QString &mode);

private:
    QVector<RegisterSummons> m_rows;
    QString m_order = QStringLiteral("A.NUMEP, A.NR");
};

} // namespace enforcement::documents
