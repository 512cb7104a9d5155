// The budget classification of each receivable group (CODCL.dbf): created
// with its twelve default groups when missing; the account of a group.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

namespace core {

struct DefaultGroup { QString group; QString kind; };   // kind "I" or "T"
const QVector<DefaultGroup> &defaultClassificationGroups();

class ClassificationCodes {
public:
    // Creates CODCL.dbf and inserts the twelve default groups, each with
    // the next IDCOD; true when it was created.
    static bool EnsureTable();
    // CODCLF (natural person) or CODCLJ of the group; empty when none.
    static QString BudgetCode(const QString &group, bool naturalPerson);
};

} // namespace core
