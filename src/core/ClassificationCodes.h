// The budget classification of each receivable group (CODCL.dbf), the one
// store of the table: created with its twelve default groups when missing;
// a receivable added, its two accounts changed (the receipts of its group
// follow), a receivable added later deleted; the account of a group.
#pragma once
#include "data/records/CODCL.h"
#include <QString>
#include <QStringList>
#include <QVector>

namespace core {

struct DefaultGroup {
    QString group;
    QString kind;
}; // kind "I" or "T"
const QVector<DefaultGroup> &defaultClassificationGroups();

class ClassificationCodes {
public:
    static constexpr qint64 LastDefaultId = 12;

    // Creates CODCL.dbf and inserts the twelve default groups, each with
    // the next IDCOD; true when it was created.
    static bool EnsureTable();
    // CODCLF (natural person) or CODCLJ of the group; empty when none.
    static QString BudgetCode(const QString &group, bool naturalPerson);

    // The row; IDCOD 0 when there is none.
    static records::Receivable Read(qint64 idcod);
    // Whether a receivable other than excludeId (0: none) has the name,
    // compared without regard to case and blanks around.
    static bool NameTaken(const QString &name, qint64 excludeId);
    // Inserts a "T" receivable with the next IDCOD; returns the id.
    static qint64 Add(const QString &name, const QString &personsAccount, const QString &companiesAccount);
    // New accounts of a receivable; the account of the receipt lines of its
    // group changes with the account of their person type. One transaction.
    static void Change(qint64 idcod, const QString &personsAccount, const QString &companiesAccount);
    // False (nothing deleted) for a default group.
    static bool Delete(qint64 idcod);
    static bool Deletable(qint64 idcod) { return idcod > LastDefaultId; }
};

} // namespace core
