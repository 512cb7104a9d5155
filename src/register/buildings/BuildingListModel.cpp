// The register window's buildings grid.
#include "register/buildings/BuildingListModel.h"
#include "platform/Currency.h"
#include "widgets/grid/ExtDBColumn.h"
#include "widgets/grid/ExtDBGrid.h"

namespace reg {

namespace {

// Feeds the buildings grid from a table of columns and a text copy of each building. setRows takes
// the buildings and formats all their cells at once; data and text then only look them up. The
// position in Columns ties everything together: it is the model's column number, the index into a
// line's cells and the order in which showIn adds the grid's columns. m_rows and m_cells run in
// parallel, so a line number means the same building in both.
struct Column {
    const char *field, *title;
    int width, band;
};

// Bands: 0 "Evidenta", 1 "Clasificare", 2 "Rezidentiala", 3 "Nerezidentiala".
// clang-format off
constexpr Column Columns[] = {
    {"IDMANUAL", "ID", 40, -1},             {"ADRESA", "Adresa", 150, -1},
    {"DATAIN", "Data intrarii", 76, 0},     {"DATAOUTS", "Data iesirii", 76, 0},
    {"MIXTA", "Mixta", 40, 1},              {"TIPC", "Tip", 30, 1},
    {"DESTINATIES", "Destinatie", 100, -1}, {"SUPRAFD", "Suprafata desfasurata (mp)", 76, 2},
    {"ANULS", "Anul terminarii", 56, 2},    {"CODMATS", "Material", 70, 2},
    {"CUUTIL", "Cu util.", 40, 2},          {"APT8", "La bloc", 40, 1},
    {"ZONA", "Zona", 36, 2},                {"RANG", "Rang", 36, 2},
    {"VALOAREJR", "Valoare (P.J.)", 80, 2}, {"DATAEVALS", "Data evaluarii", 76, -1},
    {"VALOAREN", "Valoare", 80, 3},         {"ACTAGR", "Activ. agr.", 44, 3},
    {"VALIMPOZ", "Valoare impozabila", 90, -1}, {"IMPOZIT", "Impozit", 70, -1}};
// clang-format on
constexpr int ColumnCount = int(std::size(Columns));

// The cells of a line in the order of Columns: stored amounts in their
// shortest exact text, the taxable value with two decimals.
QStringList cellsOf(const BuildingListRow &b)
{
    const records::BuildingRow &r = b.row;
    auto number = [](double v) { return Currency::fromStored(v).toPlainString(); };
    // One entry for each entry of Columns, in the same order; a column added or moved there must
    // be added or moved here, or values appear under the wrong title and a short list is read past
    // its end.
    return {QString::number(r.idmanual),
            r.adresa,
            r.datain.toString(QStringLiteral("dd.MM.yyyy")),
            b.dataouts,
            r.mixta,
            r.tipc,
            b.destinaties,
            number(double(r.suprafd)),
            b.anuls,
            b.codmats,
            r.cuutil,
            r.apt8,
            r.zona,
            QString::number(r.rang),
            number(double(r.valoarejr)),
            b.dataevals,
            number(double(r.valoaren)),
            r.actagr,
            Currency::fromStored(double(b.valimpoz)).toString(),
            QString::number(b.impozit)};
}

} // namespace

BuildingListModel::BuildingListModel(QObject *parent) : QAbstractTableModel(parent) {}

// The reset calls enclose the whole change, so that attached views drop their old indexes and read
// again. Pointers obtained from row() do not survive this call.
void BuildingListModel::setRows(QVector<BuildingListRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_cells.clear();
    m_cells.reserve(m_rows.size());
    for (const BuildingListRow &b : m_rows) m_cells.append(cellsOf(b));
    endResetModel();
}

const BuildingListRow *BuildingListModel::row(int line) const
{
    return line >= 0 && line < m_rows.size() ? &m_rows[line] : nullptr;
}

int BuildingListModel::lineOf(qint64 idclad) const
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].row.idclad == idclad) return r;
    return -1;
}

// Finds the column by name, ignoring case: "zona" matches ZONA, entry 12, and gives that cell of
// the line. A line outside the list gives an empty text.
QString BuildingListModel::text(int line, const QString &field) const
{
    if (line < 0 || line >= m_cells.size()) return {};
    for (int c = 0; c < ColumnCount; ++c)
        if (field.compare(QLatin1String(Columns[c].field), Qt::CaseInsensitive) == 0) return m_cells[line][c];
    return {};
}

void BuildingListModel::showIn(widgets::TExtDBGrid &grid)
{
    grid.setBands({QStringLiteral("Evidenta"), QStringLiteral("Clasificare"), QStringLiteral("Rezidentiala"),
                   QStringLiteral("Nerezidentiala")});
    grid.setModel(this);
    for (const Column &c : Columns) {
        auto *col = static_cast<widgets::TExtDBColumn *>(
            grid.AddColumn(QLatin1String(c.field), QLatin1String(c.title), c.width));
        // Band numbers index the list given to setBands above, so 3 is "Nerezidentiala"; -1 names
        // none of them.
        col->BandIndex = c.band;
    }
}

// A valid parent is a cell, and cells of a flat table have no children.
int BuildingListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_cells.size()); }

int BuildingListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant BuildingListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cells.size() || index.column() >= ColumnCount) return {};
    // Editing and display get the same formatted text; other roles get nothing.
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return m_cells[index.row()][index.column()];
}

QVariant BuildingListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The header gives the field name, not the title; titles reach the grid through AddColumn in
    // showIn.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
    return QLatin1String(Columns[section].field);
}

} // namespace reg
