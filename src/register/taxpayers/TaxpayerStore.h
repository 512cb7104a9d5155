// A taxpayer's own row of Gospodar.dbf and what adding, changing and
// deleting a taxpayer writes: the six all-zero declaration rows of a new
// taxpayer, the locality and ROL carried into its debts and balances, and
// every row of every table that belongs to it. Each write runs in one
// engine transaction.
#pragma once
#include "data/records/Gospodar.h"
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace reg {

// Another taxpayer with the same personal or fiscal code.
struct TaxpayerHit {
    QString rol;
    QString numep;
};

class TaxpayerStore {
public:
    static std::optional<records::TaxpayerRecord> Read(qint64 idgos);

    // The roll number offered to a new taxpayer: the greatest ROL made of
    // digits only, plus one; "1" for a register without one.
    static QString ProposedRol();
    // Taxpayers with this ROL (any locality), leaving out excludeId (0: none).
    static int CountRol(const QString &rol, qint64 excludeId);
    // The first other taxpayer with this CNP.
    static std::optional<TaxpayerHit> FindCnp(const QString &cnp, qint64 excludeId);

    // Takes the next IDGOS (the row's own is not used) and writes the row with the taxpayer's six
    // all-zero declaration rows (Pag1, Pag4 to Pag8). Returns the id.
    static qint64 Add(const records::TaxpayerRecord &r);
    // Rewrites the row and carries the locality and ROL into the
    // taxpayer's own debt lines and balances (by IDGOS). Receipts and
    // documents keep what they were written with.
    static void Change(qint64 idgos, const records::TaxpayerRecord &r);
    // Deletes every row of the taxpayer from the tables below, all or
    // nothing. progress gets the position (0-100) after some of them.
    static void Delete(qint64 idgos, const std::function<void(int)> &progress = {});

    // The tables a delete empties of the taxpayer, in order, with the
    // progress position after each (-1: none).
    struct DeleteStep {
        const char *table;
        int position;
    };
    static const QVector<DeleteStep> &DeleteSteps();
};

} // namespace reg
