// Declaration pages: load, check, store and the empty rows.
#include "register/pages/DeclarationStore.h"
#include "core/AppState.h"
#include "data/TableLayouts.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "register/pages/DeclarationLayout.h"
#include <cmath>

namespace reg {

namespace {

db::Value number(double v) { return db::Value::fromNumber(v); }

// Throws for a page without values, so callers can use the reference without a null test.
const DeclarationPageInfo &info(int page)
{
    const DeclarationPageInfo *p = DeclarationPage(page);
    if (!p) throw std::invalid_argument("not a declaration page");
    return *p;
}

} // namespace

QString DeclarationStore::negativeText() { return QStringLiteral("Valoarea nu poate fi negativa!"); }
QString DeclarationStore::tooLargeText() { return QStringLiteral("Valoare prea mare!"); }
QString DeclarationStore::capacityText() { return QStringLiteral("Capacitatea trebuie sa fie peste 3000 cmc!"); }
QString DeclarationStore::creditAndArrearText() { return QStringLiteral("Nu puteti avea si sold si restanta!"); }

// Whole pages drop the decimals towards zero without rounding: 12.9 becomes "12" and -12.9 becomes
// "-12". Other pages keep them through Currency.
QString DeclarationStore::valueText(int page, double stored)
{
    if (info(page).whole) return QString::number(qint64(std::trunc(stored)));
    return Currency::fromStored(stored).toPlainString();
}

// A missing row is created on the spot and reported as zeros. That matters for store(), whose
// UPDATE changes nothing when no row has this IDGOS.
PageTexts DeclarationStore::load(int page, qint64 idgos)
{
    const DeclarationPageInfo &p = info(page);
    const auto items = PageValueItems(page);
    PageTexts out;
    db::TQuery q;
    q.SQL.Add(QStringLiteral("SELECT *"));
    q.SQL.Add("FROM " + db::quote(core::dataFile(p.table)));
    q.SQL.Add(QStringLiteral("WHERE IDGOS=?"));
    // The id is bound as a double, which holds whole numbers exactly up to 2^53.
    q.Params.Add(number(double(idgos)));
    q.Open();
    if (q.IsEmpty()) {
        q.Close();
        insertEmptyRow(p.table, idgos);
        for (const PageItem *i : items) out.insert(i->name, QStringLiteral("0"));
        return out;
    }
    for (const PageItem *i : items) out.insert(i->name, valueText(page, q.FieldByName(i->column).AsFloat()));
    return out;
}

// Reports the first problem met, in the order sign, size, then the rules of pages 4 and 10, each
// naming the control concerned. It has to be called before store(), which writes the values
// without testing them.
std::optional<InputProblem> DeclarationStore::check(int page, const PageAmounts &values)
{
    const auto items = PageValueItems(page);
    // Areas, quantities and capacities are never negative.
    if (page >= 1 && page <= 9)
        for (const PageItem *i : items)
            if (values.value(i->name) < Currency()) return InputProblem{i->name, negativeText()};
    // A value the column cannot hold is refused here, not by the table.
    if (const data::TableLayout *l = data::layout(info(page).table))
        for (const PageItem *i : items) {
            const int c = l->indexOf(i->column);
            // A column that the layout does not list has no known size, so no limit is applied to
            // it.
            if (c < 0) continue;
            // The limit is the first number with one integer digit too many: size 8 and scale 2
            // give 10^6, so 999999.99 passes and 1000000 is refused. The absolute value is
            // compared because page 10 may hold negatives.
            const double limit = std::pow(10.0, l->columns[c].size - l->columns[c].scale);
            if (std::abs(values.value(i->name).toDouble()) >= limit) return InputProblem{i->name, tooLargeText()};
        }
    if (page == 4) {
        for (int k = 1; k <= 4; ++k) {
            const QString name = QStringLiteral("P3000%1").arg(k);
            const Currency v = values.value(name);
            // Zero passes, as it means the row is not filled in; an amount such as 1600 is
            // refused.
            if (v > Currency() && v < Currency::fromLei(3000)) return InputProblem{name, capacityText()};
        }
    }
    if (page == 10) {
        for (int i = 1; i <= 4; ++i) {
            const QString credit = QStringLiteral("Sold%1").arg(i);
            // Credit i is set against the edits numbered 11 + i: Sold1 against NumericEdit12 and
            // Pen12, Sold4 against NumericEdit15 and Pen15. The two are summed, so a positive Pen
            // amount alone is enough to clash with a credit.
            const Currency debt = values.value(QStringLiteral("NumericEdit%1").arg(11 + i))
                                  + values.value(QStringLiteral("Pen%1").arg(11 + i));
            if (values.value(credit) > Currency() && debt > Currency())
                return InputProblem{credit, creditAndArrearText()};
        }
    }
    return std::nullopt;
}

// Overwrites all value columns of the page at once, not just the edited ones, so values should
// hold the complete page, as amounts() gives it.
void DeclarationStore::store(int page, qint64 idgos, const PageAmounts &values)
{
    const DeclarationPageInfo &p = info(page);
    QStringList sets;
    db::TQuery q;
    for (const PageItem *i : PageValueItems(page)) {
        sets << i->column + QStringLiteral("=?");
        q.Params.Add(db::Value::fromNumber(values.value(i->name).toDouble()));
    }
    // Parameters are matched by position. The id comes after all the column values because its
    // placeholder stands last, in the WHERE clause.
    q.Params.Add(number(double(idgos)));
    q.SQL.Add("UPDATE " + db::quote(core::dataFile(p.table)));
    q.SQL.Add("SET " + sets.join(QStringLiteral(", ")));
    q.SQL.Add(QStringLiteral("WHERE IDGOS=?"));
    q.ExecSQL();
}

// The INSERT names no columns, so the values follow the table's own column order, with the id in
// the first column. For id 17 and a table of four columns it sends VALUES (17, 0, 0, 0). No
// existing row is looked for here.
void DeclarationStore::insertEmptyRow(const QString &table, qint64 idgos)
{
    const data::TableLayout *l = data::layout(table);
    if (!l) throw std::invalid_argument("unknown table");
    QStringList values{QString::number(idgos)};
    for (int i = 1; i < l->columns.size(); ++i) values << QStringLiteral("0");
    db::TQuery q;
    q.SQL.Add("INSERT INTO " + db::quote(core::dataFile(table)));
    q.SQL.Add("VALUES (" + values.join(QStringLiteral(", ")) + ")");
    q.ExecSQL();
}

// The tables that get a row in advance. A page whose table is not listed gets its row from load()
// when it is first read.
const QStringList &DeclarationStore::PageTables()
{
    static const QStringList t = {"Pag1.dbf", "Pag4.dbf", "Pag5.dbf", "Pag6.dbf", "Pag7.dbf", "Pag8.dbf"};
    return t;
}

// Meant for an id that has no rows yet, since a second call would send the same inserts again.
void DeclarationStore::insertEmptyPages(qint64 idgos)
{
    for (const QString &page : PageTables()) insertEmptyRow(page, idgos);
}

} // namespace reg
