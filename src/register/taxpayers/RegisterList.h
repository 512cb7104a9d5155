// The taxpayer list of the register window (query Gx): every taxpayer of
// Gospodar.dbf ordered by locality, name and ROL, narrowed by a locality and
// a ROL, with the name search and the moves the window makes.
#pragma once
#include "platform/db/dataset/TQuery.h"
#include <QString>

namespace reg {

struct RegisterFilter {
    QString locality; // empty: every locality
    QString rol;      // empty: every ROL
    bool operator==(const RegisterFilter &) const = default;
    bool isEmpty() const { return locality.isEmpty() && rol.isEmpty(); }
    // The filter as text: "(SATUL=<quoted>) AND (ROL=<quoted>)".
    QString text() const;
};

class RegisterList {
public:
    RegisterList();

    db::TQuery &query() { return m_query; }
    bool isOpen() const { return m_query.Active(); }
    bool isEmpty() const { return !isOpen() || m_query.IsEmpty(); }
    int count() const { return isOpen() ? m_query.RecordCount() : 0; }

    // Opens the list with the filter it has.
    void open();
    void close();
    // Applies a filter when it differs from the one in use (the list is
    // read again and stands on its first row); returns whether it did.
    bool setFilter(const RegisterFilter &filter);
    const RegisterFilter &filter() const { return m_filter; }

    // Moves to the first row whose upper-cased name begins with the text
    // (as typed); false and no move when none does.
    bool locateName(const QString &prefix);
    bool locateId(qint64 idgos);
    void moveTo(int row)
    {
        if (!isEmpty()) m_query.MoveTo(row);
    }
    // The navigator's moves; false when the row did not change.
    enum class Step { First, Prior, Next, Last };
    bool step(Step s);
    int row() const { return isEmpty() ? -1 : m_query.RecNo() - 1; }

    // Fields of the current row ("" / 0 when empty).
    QString text(const QString &column) const;
    qint64 idgos() const;
    // The IDGOS of a row (0-based); 0 when there is no such row.
    qint64 idgosAt(int row) const;
    // The taxpayer shown after the current one is deleted: the row before
    // it, else the row after it; 0 when none.
    qint64 neighbourOfCurrent() const;

private:
    db::TQuery m_query;
    RegisterFilter m_filter;
};

} // namespace reg
