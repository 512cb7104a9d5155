// The register's taxpayer list.
#include "register/taxpayers/RegisterList.h"
#include "core/AppState.h"
#include "data/records/Gospodar.h"
#include "platform/Cp1250.h"
#include "platform/db/Quote.h"

namespace reg {

// Runs the taxpayer query and moves about in its rows. setFilter keeps the new filter and calls
// open, which rebuilds the SQL with its parameters; the locate methods and step then move the
// query's current row, which text and idgos read. On a closed or empty list the readers give an
// empty text or 0 and the moves report false.
QString RegisterFilter::text() const
{
    QStringList parts;
    if (!locality.isEmpty()) parts << "(SATUL=" + db::quote(locality) + ")";
    if (!rol.isEmpty()) parts << "(ROL=" + db::quote(rol) + ")";
    return parts.join(QStringLiteral(" AND "));
}

RegisterList::RegisterList() = default;

void RegisterList::open()
{
    m_query.Close();
    m_query.SQL.Clear();
    m_query.Params.Clear();
    // NUMEM is the upper-cased name that locateName searches; without this extra column its
    // FieldByName would have nothing to find.
    m_query.SQL.Add("SELECT " + records::columnNames<records::TaxpayerRecord>().join(QStringLiteral(", "))
                    + QStringLiteral(", UPPER(NUMEP) AS NUMEM"));
    m_query.SQL.Add("FROM " + db::quote(core::dataFile<records::TaxpayerRecord>()));
    // The filter's texts are bound, never pasted: quotes and apostrophes in
    // a locality or a ROL find what they should.
    QStringList where;
    if (!m_filter.locality.isEmpty()) {
        where << QStringLiteral("SATUL=?");
        // Parameters are matched to the question marks by position, so the locality must be added
        // before the ROL, as in the WHERE text.
        m_query.Params.Add(db::Value::fromText(m_filter.locality));
    }
    if (!m_filter.rol.isEmpty()) {
        where << QStringLiteral("ROL=?");
        m_query.Params.Add(db::Value::fromText(m_filter.rol));
    }
    if (!where.isEmpty()) m_query.SQL.Add("WHERE " + where.join(QStringLiteral(" AND ")));
    m_query.SQL.Add(QStringLiteral("ORDER BY SATUL, NUMEP, ROL"));
    m_query.Open();
}

void RegisterList::close() { m_query.Close(); }

bool RegisterList::setFilter(const RegisterFilter &filter)
{
    // Typed comma-below letters are searched in their stored cedilla forms.
    RegisterFilter f{cp1250::storedForm(filter.locality), cp1250::storedForm(filter.rol)};
    // An unchanged filter still opens the list when it is closed. Both sides of the comparison are
    // in stored form.
    if (f == m_filter && isOpen()) return false;
    m_filter = f;
    open();
    return true;
}

bool RegisterList::locateName(const QString &prefix)
{
    if (isEmpty()) return false;
    const QString sought = cp1250::storedForm(prefix);
    const int col = m_query.FieldByName(QStringLiteral("NUMEM")).Index();
    for (int r = 0; r < m_query.RecordCount(); ++r) {
        // The comparison is case-sensitive, and an empty prefix matches row 0.
        if (db::TField::text(m_query.valueAt(r, col)).startsWith(sought)) {
            m_query.MoveTo(r);
            return true;
        }
    }
    return false;
}

bool RegisterList::locateId(qint64 idgos)
{
    if (isEmpty()) return false;
    const int col = m_query.FieldByName(QStringLiteral("IDGOS")).Index();
    for (int r = 0; r < m_query.RecordCount(); ++r) {
        if (qint64(m_query.valueAt(r, col).number) == idgos) {
            m_query.MoveTo(r);
            return true;
        }
    }
    return false;
}

bool RegisterList::step(Step s)
{
    if (isEmpty()) return false;
    const int r = row();
    // Prior on row 0 asks for -1 and Next on the last row asks for count(); the result comes from
    // comparing the row before and after.
    moveTo(s == Step::First ? 0 : s == Step::Prior ? r - 1 : s == Step::Next ? r + 1 : count() - 1);
    return row() != r;
}

QString RegisterList::text(const QString &column) const
{
    if (isEmpty()) return {};
    auto &q = const_cast<db::TQuery &>(m_query);
    return q.FieldByName(column).AsString();
}

qint64 RegisterList::idgosAt(int row) const
{
    if (isEmpty() || row < 0 || row >= count()) return 0;
    auto &q = const_cast<db::TQuery &>(m_query);
    return qint64(q.valueAt(row, q.FieldByName(QStringLiteral("IDGOS")).Index()).number);
}

qint64 RegisterList::neighbourOfCurrent() const
{
    if (isEmpty()) return 0;
    const int r = row();
    // Row 3 gives row 2 and row 0 gives row 1. In a list of one row, idgosAt(1) is out of range
    // and returns 0.
    return idgosAt(r > 0 ? r - 1 : r + 1);
}

qint64 RegisterList::idgos() const
{
    if (isEmpty()) return 0;
    auto &q = const_cast<db::TQuery &>(m_query);
    return q.FieldByName(QStringLiteral("IDGOS")).AsInteger();
}

} // namespace reg
