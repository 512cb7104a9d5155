// Two whole taxpayers worked by hand at 15.05.2022 for the notes, the
// notice and the summons tests: Ana (natural person, roll 3) with arrears,
// a credit, a fee, a carried fine, a purchase and a sale; Dan (roll 4) owes
// nothing; Bogdan SRL (legal person, roll 5) owes a building tax.
#pragma once
#include "EnforcementFixture.h"

namespace enftest {

class NoticeFixture : public EnforcementFixture {
protected:
    qint64 ana = 0, dan = 0, bogdan = 0;
    void SetUp() override;

    void fee(qint64 idgos, const QString &group, double suma, double rest, double reduc, const QDate &date,
             const QString &docjus = {});
    void account(const QString &group, const QString &persons, const QString &companies);
    // A python3 dbf dump of a data-folder table: one "|"-joined row per record.
    QStringList dbfRows(const QString &file, const QStringList &columns);
};

} // namespace enftest
