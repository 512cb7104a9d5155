// The two lists of the register's page of the year's taxes: a taxpayer's
// manual taxes (Datorii.dbf, TIP "M") and in-year debits (Debit.dbf), each
// ordered by group and date, with the change and delete buttons of each
// enabled while its list has rows. The SQL is set once per opening of the
// window; the taxpayer's line each time the page shows another taxpayer.
#pragma once
#include <QString>

class QPushButton;
namespace db {
class TQuery;
}

namespace reg {

class YearTaxLists {
public:
    struct Buttons {
        QPushButton *editTax = nullptr, *deleteTax = nullptr, *editDebit = nullptr, *deleteDebit = nullptr;
    };
    YearTaxLists(db::TQuery &taxes, db::TQuery &debits, const Buttons &buttons);

    // The lists' SQL, closed, waiting for a taxpayer.
    void prepare();
    // The lists of a taxpayer opened (-2: of nobody).
    void openFor(qint64 idgos);
    // The lists read again, each on the row with its id (IDDAT, IDDEB; 0 or
    // an id no longer listed: the first row).
    void reopenAt(qint64 iddat, qint64 iddeb);
    void close();

private:
    db::TQuery &m_taxes, &m_debits;
    Buttons m_buttons;
};

} // namespace reg
