// The register of confirmations of receipt of debts (CONFIRM.dbf) behind
// TConfDeb: the rows ordered by date and number, filtered on a roll and a
// name's beginning, a confirmation added with the next IDCONF and CONFNR,
// and only the last row deleted (the number does not go back).
#pragma once
#include "collections/confirmations/ConfirmationPicker.h"
#include "data/records/Confirm.h"
#include <QVector>

namespace collections {

class ConfirmationRegister {
public:
    // Reads the rows; `rol` exact, `name` the beginning of NUMEP (both
    // trimmed; empty: any).
    void Load(const QString &rol = {}, const QString &name = {});
    const QVector<records::ConfirmationRow> &rows() const { return m_rows; }

    // Inserts the picker's confirmation; returns its IDCONF. STRADA stays
    // empty.
    static qint64 Add(const ConfirmationFields &f);
    // The refusal text of deleting row `index` of the list as loaded: only
    // the last one may go.
    QString DeleteRefusal(int index) const;
    // "Doriti sa stergeti Confirmarea nr.57 / 10.03.2022 ?"
    static QString DeleteQuestion(const records::ConfirmationRow &r);
    static void Delete(qint64 idconf);

private:
    QVector<records::ConfirmationRow> m_rows;
};

} // namespace collections
