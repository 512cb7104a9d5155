// The grids of the payment window over the session's lists.
#include "collections/payment/AmountsDueModel.h"
#include "collections/TypedAmount.h"
#include <QFont>
#include <cstring>

namespace collections {

// Presents one of the session's three lists as a table without holding any amounts itself: counts
// and cells are read from the session at each call, and edits go back through its setters. The
// column table chosen by the grid kind drives everything, since cell, flags and setData recognise
// a column by its name, and the amount column by being last. Accepted payments emit dataChanged
// for the row and then paidChanged. The session is held by reference and has to outlive the model,
// and reload has to follow any recomputation of the lists.
AmountsDueModel::AmountsDueModel(PaymentSession &session, Grid grid, QObject *parent)
    : QAbstractTableModel(parent), m_session(session), m_grid(grid)
{
}

// ACHITAT has to stay the last entry of each table, because amountColumn() is the size less one.
// The tables are static, so the returned reference stays valid.
const QVector<AmountsDueModel::Column> &AmountsDueModel::Columns(Grid grid)
{
    static const QVector<Column> main = {
        {"GRUPA", "Denumire impozit"}, {"RAM1", "Ramasite"},   {"SUMA", "Valoare initiala"},  {"RED1", "Bonificatie"},
        {"CUR1", "Rest de plata"},     {"MAJOR1", "Majorari"}, {"DEPLATA", "Total de plata"}, {"ACHITAT", "ACHITA"}};
    static const QVector<Column> fees = {
        {"DINDATA", "Din data"},  {"GRUPA", "Denumire creanta"}, {"NR", "Nr."},
        {"DOCJUS", "Explicatii"}, {"REST1", "Ramasita"},         {"CUR1", "Curent"},
        {"REDUC", "Reducere"},    {"DEPLATA", "Total de plata"}, {"ACHITAT", "ACHITA"}};
    static const QVector<Column> debits = {
        {"DINDATA", "Din data"},    {"GRUPA", "Denumire impozit"}, {"NR", "Nr."},
        {"DOCJUS", "Explicatii"},   {"CATEG", "Categoria"},        {"SUMAINI", "Valoare"},
        {"SUMAC", "Rest de plata"}, {"MAJOR", "Majorari"},         {"DEPLATA", "Total de plata"},
        {"ACHITAT", "ACHITA"}};
    switch (grid) {
    case Grid::MainTaxes: return main;
    case Grid::Fees: return fees;
    case Grid::Debits: break;
    }
    return debits;
}

int AmountsDueModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets 0, as Qt expects of a flat model.
    return parent.isValid() ? 0 : m_session.rowCount(m_grid);
}

int AmountsDueModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Columns(m_grid).size());
}

bool AmountsDueModel::payable(int row) const { return m_session.total(m_grid, row) > 0; }

// Finds the value by column name within the grid's list. The last return of each case serves
// ACHITAT and also any name not tested before it, so a new column needs its own test here or it
// would show the paid amount. The row is not checked and must be within the list.
QString AmountsDueModel::cell(int row, const char *c) const
{
    auto is = [&](const char *n) { return std::strcmp(c, n) == 0; };
    auto num = [](qint64 v) { return QString::number(v); };
    auto nr = [](const std::optional<qint64> &v) { return v ? QString::number(*v) : QString(); };
    auto paidText = [](qint64 v) { return v ? QString::number(v) : QString(); }; // "#": blank when 0
    switch (m_grid) {
    case Grid::MainTaxes: {
        const taxes::MainTaxDue &r = m_session.mainTaxes()[row];
        if (is("GRUPA")) return r.rec.grupa;
        if (is("RAM1")) return num(r.ram1);
        if (is("SUMA")) return num(r.rec.suma);
        if (is("RED1")) return num(r.red1);
        if (is("CUR1")) return num(r.cur1);
        if (is("MAJOR1")) return num(r.major1);
        if (is("DEPLATA")) return num(r.deplata);
        return paidText(r.achitat);
    }
    case Grid::Fees: {
        const taxes::FeeDue &r = m_session.fees()[row];
        if (is("DINDATA")) return r.rec.dindata.toString(QStringLiteral("dd.MM.yyyy"));
        if (is("GRUPA")) return r.rec.grupa;
        if (is("NR")) return nr(r.rec.nr);
        if (is("DOCJUS")) return r.rec.docjus;
        if (is("REST1")) return num(r.rest1);
        if (is("CUR1")) return num(r.cur1);
        if (is("REDUC")) return num(r.rec.reduc);
        if (is("DEPLATA")) return num(r.deplata);
        return paidText(r.achitat);
    }
    case Grid::Debits: {
        const taxes::DebitDue &r = m_session.debits()[row];
        if (is("DINDATA")) return r.rec.dindata.toString(QStringLiteral("dd.MM.yyyy"));
        if (is("GRUPA")) return r.rec.grupa;
        if (is("NR")) return nr(r.rec.nr);
        if (is("DOCJUS")) return r.rec.docjus;
        if (is("CATEG")) return r.rec.categ;
        if (is("SUMAINI")) return num(r.rec.sumaini);
        if (is("SUMAC")) return num(r.rec.sumac);
        if (is("MAJOR")) return num(r.major);
        if (is("DEPLATA")) return num(r.deplata);
        return paidText(r.achitat);
    }
    }
    return {};
}

QVariant AmountsDueModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) return {};
    const Column &c = Columns(m_grid)[index.column()];
    // The editor gets the same text as the display, so an amount of 0 opens as an empty field.
    if (role == Qt::DisplayRole || role == Qt::EditRole) return cell(index.row(), c.name);
    if (role == Qt::TextAlignmentRole) {
        // Names, texts and the date go left; everything else, NR included, is aligned right as a
        // number.
        const bool text = !std::strcmp(c.name, "GRUPA") || !std::strcmp(c.name, "DOCJUS")
                          || !std::strcmp(c.name, "CATEG") || !std::strcmp(c.name, "DINDATA");
        return QVariant::fromValue(
            Qt::Alignment(text ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter));
    }
    if (role == Qt::FontRole && index.column() == amountColumn()) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

QVariant AmountsDueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromLatin1(Columns(m_grid)[section].title);
}

Qt::ItemFlags AmountsDueModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const char *c = Columns(m_grid)[index.column()].name;
    // The amount can be typed in each grid, NR in fees and debits, and GRUPA in debits only.
    // AmountsGrid steps between cells by this flag, so a change here also changes where Tab stops.
    const bool editable = index.column() == amountColumn() || (m_grid != Grid::MainTaxes && !std::strcmp(c, "NR"))
                          || (m_grid == Grid::Debits && !std::strcmp(c, "GRUPA"));
    return editable ? f | Qt::ItemIsEditable : f;
}

bool AmountsDueModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid()) return false;
    const char *c = Columns(m_grid)[index.column()].name;
    const QString text = value.toString().trimmed();
    if (index.column() == amountColumn()) {
        // Whole lei: a sum with bani is refused, never rounded.
        const WholeLei paid = TypedWholeLei(text);
        if (!paid.lei) {
            // AmountsGrid notes this signal while it commits an editor and then does not move on,
            // so the user stays at the refused cell.
            emit amountRefused(paid.problem);
            return false;
        }
        if (!m_session.SetPaid(m_grid, index.row(), *paid.lei)) return false;
        // The whole row is announced, since a payment may alter more than its own cell. The
        // parameter hides the index() method, hence the explicit this.
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), amountColumn()));
        emit paidChanged();
        return true;
    }
    if (!std::strcmp(c, "NR")) {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        // Empty text clears the number, while 0 is kept as a number. The limit is ten digits:
        // 9999999999 passes, but 10000000000, -1 and 12a are refused and the old value stays.
        if (!text.isEmpty() && (!ok || n < 0 || n > 9999999999LL)) return false;
        m_session.SetNumber(m_grid, index.row(), text.isEmpty() ? std::nullopt : std::optional<qint64>(n));
    } else if (!std::strcmp(c, "GRUPA")) {
        // No grid is passed because flags makes GRUPA editable in the debits alone.
        m_session.SetDebitGroup(index.row(), text);
    }
    emit dataChanged(index, index);
    return true;
}

void AmountsDueModel::reload()
{
    // Nothing is done between the two calls because the session's lists have already changed; the
    // reset makes the views ask for counts and cells again. It also drops their current cell and
    // selection.
    beginResetModel();
    endResetModel();
}

void AmountsDueModel::toggle(int row)
{
    // The session decides what the row's amount becomes; the model then announces the row and the
    // payment as setData does for a typed amount.
    m_session.TogglePaid(m_grid, row);
    emit dataChanged(index(row, 0), index(row, amountColumn()));
    emit paidChanged();
}

} // namespace collections
