// Column lists of the data folder's tables.
#include "data/TableLayouts.h"
#include "platform/db/Quote.h"

namespace data {

namespace {

// Builds the column lists of the data folder's tables and turns them into dBASE descriptors or
// CREATE TABLE text. Small helpers make single columns or numbered runs, and buildTables strings
// them together once, on the first call of dataFolderTables. layout searches that list and then
// the log's layout, so its callers share static data they must not free. createTableSql writes the
// columns in list order, so reordering a list changes the tables created from then on.
ColumnDef C(const QString &n, int len) { return {n, ColumnDef::Char, len, 0}; }
ColumnDef N(const QString &n, int p, int s = 0) { return {n, ColumnDef::Decimal, p, s}; }
ColumnDef D(const QString &n) { return {n, ColumnDef::Date, 0, 0}; }
// Ten digits without decimals: DECIMAL(10,0) in SQL, 11 characters wide in the file.
ColumnDef Id(const QString &n) { return N(n, 10); }

// Makes a run of number columns with both ends included: prefix "G", 1 to 15, suffix "A" gives G1A
// to G15A. A start above the end gives an empty list. The finished name has to fit the ten
// characters of a dBASE field name.
QVector<ColumnDef> numbered(const QString &prefix, int from, int to, const QString &suffix, int p, int s = 0)
{
    QVector<ColumnDef> out;
    for (int i = from; i <= to; ++i) out << N(prefix + QString::number(i) + suffix, p, s);
    return out;
}

// Fills the list in the order dataFolderTables hands it out, so a new table's place here is also
// its place there.
QVector<TableLayout> buildTables()
{
    QVector<TableLayout> t;
    t << TableLayout{"Ini.dbf", {C("FORMA", 12), C("NUME", 32), C("VALOARE", 40)}};
    t << TableLayout{"CODCL.dbf", {Id("IDCOD"), C("GRUPA", 60), C("CODCLF", 24), C("CODCLJ", 24), C("TIP", 1)}};
    t << TableLayout{"DefZone.dbf", {Id("ID"), C("LOCALIT", 32), C("ZONA", 1), C("RANG", 3)}};
    t << TableLayout{"Gospodar.dbf",
                     {Id("IDGOS"), C("SATUL", 32), C("ROL", 9), C("NUMEP", 40), C("CNP", 13), C("STRADA", 40),
                      C("ADRESA", 160), C("MOST", 200), N("NRPERS", 6), C("TIP", 8), N("SCCLAD", 6), N("SCCC", 6),
                      N("SCTI", 6), N("SCAUTO", 6), N("SCTE", 6), C("OBS", 240), C("OBS2", 240), C("NOTAX", 2),
                      C("INDOP", 6)}};
    {
        TableLayout p{"Pag1.dbf", {Id("IDGOS")}};
        // Number first, then letter: L1A to L1E, L2A and so on to L11E, 55 columns after IDGOS.
        for (int c = 1; c <= 11; ++c)
            for (QChar k : QStringLiteral("ABCDE")) p.columns << N(QStringLiteral("L%1%2").arg(c).arg(k), 8, 4);
        t << p;
    }
    t << TableLayout{"Pag2.dbf", {Id("IDGOS"),     Id("IDCLAD"),          C("ADRESA", 80),    Id("IDMANUAL"),
                                  C("MIXTA", 1),   C("APT8", 2),          C("TIPC", 1),       C("ACTAGR", 2),
                                  D("DATAEVAL"),   N("VALOAREN", 10, 2),  N("DESTINATIE", 6), C("ZONA", 1),
                                  N("RANG", 6),    N("SUPRAFD", 10, 2),   N("ANUL", 6),       N("CODMAT", 6),
                                  C("CUUTIL", 2),  N("VALOAREJR", 10, 2), D("DATADOB"),       D("DATAIN"),
                                  C("OBSIN", 120), D("DATAVANZ"),         D("DATAOUT"),       C("OBSOUT", 120)}};
    {
        TableLayout p{"Pag4.dbf", {Id("IDGOS")}};
        // CCA to CCF come first, then AL1A to AL8F: 6 + 48 columns after IDGOS.
        for (QChar k : QStringLiteral("ABCDEF")) p.columns << N(QStringLiteral("CC%1").arg(k), 8, 4);
        for (int c = 1; c <= 8; ++c)
            for (QChar k : QStringLiteral("ABCDEF")) p.columns << N(QStringLiteral("AL%1%2").arg(c).arg(k), 8, 4);
        t << p;
    }
    {
        TableLayout p{"Pag5.dbf", {Id("IDGOS")}};
        // The AUTO run skips 10: AUTO1 to AUTO9, then P30001 to P30004, then AUTO11 to AUTO16.
        // Joining the two AUTO runs would add a column and move the P3000 ones.
        p.columns << numbered("AUTO", 1, 9, "", 6) << numbered("P3000", 1, 4, "", 6) << numbered("AUTO", 11, 16, "", 6)
                  << numbered("ALTE", 1, 12, "", 6) << numbered("ATB", 1, 4, "", 6) << numbered("ATBNR", 1, 4, "", 6)
                  << numbered("TRAC", 1, 4, "", 6) << numbered("TBUC", 1, 4, "", 6) << numbered("REM", 1, 4, "", 6)
                  << numbered("G", 1, 15, "A", 6) << numbered("G", 1, 15, "B", 6) << numbered("GC", 1, 24, "A", 6)
                  << numbered("GC", 1, 24, "B", 6) << numbered("APA", 1, 13, "", 6);
        t << p;
    }
    // DataIn, DataOut, DataDob and DataInstr are six-digit numbers here, while DATAIN, DATAOUT and
    // DATADOB in Pag2.dbf are Date columns, so code for one table does not suit the other.
    t << TableLayout{"AutoDet.dbf",
                     {Id("IDGOS"),     Id("IDDETA"),    C("NrDos", 18),   C("TipAuto", 100), C("Marca", 18),
                      C("Combus", 18), N("AnulF", 6),   N("Capacit", 6),  C("Serie", 24),    C("SerieM", 24),
                      C("OBS", 100),   N("Tonaj", 6),   N("DataIn", 6),   N("DataOut", 6),   Id("PVInNr"),
                      Id("PVOutNr"),   N("DataDob", 6), C("ActD", 60),    C("NrActD", 40),   N("DataInstr", 6),
                      C("ActV", 60),   C("NrActV", 40), C("CertRad", 40), N("CertRadD", 6),  C("NumeNou", 80),
                      C("JudNou", 24), C("LocNou", 40), C("AdrNou", 80)}};
    // The vector type is spelled out because a bare braced list cannot stand on the left of +.
    t << TableLayout{"Pag6.dbf", QVector<ColumnDef>{Id("IDGOS")} + numbered("VN", 1, 11, "", 6)};
    // Fees are assessed on fractional quantities (2.5 units): four decimals.
    t << TableLayout{"Pag7.dbf", QVector<ColumnDef>{Id("IDGOS")} + numbered("LIN", 1, 6, "", 10, 4)};
    t << TableLayout{"Pag8.dbf", QVector<ColumnDef>{Id("IDGOS")} + numbered("LIN", 1, 11, "", 6)
                                     + numbered("PEN", 1, 4, "", 6) + numbered("SOLD", 1, 4, "", 6)};
    // CANT alone has decimals: DECIMAL(9,4) holds up to 99999.9999, while a SUMA of DECIMAL(6,0)
    // ends at 999999.
    t << TableLayout{"Datorii.dbf",
                     {Id("IDDAT"), Id("IDGOS"), D("DINDATA"), C("SATUL", 32), C("ROL", 9), C("GRUPA", 60),
                      C("DENUM", 50), C("DOCJUS", 50), Id("NR"), N("SUMA", 6), N("REST", 6), N("REDUC", 6), C("UM", 8),
                      N("CANT", 9, 4), N("REDUCP", 6), N("SCUTIT", 6), C("TIP", 1), N("SUMA2", 6), N("RESTINI", 6)}};
    t << TableLayout{"SoldCalc.dbf",
                     {Id("IDRES"), Id("IDGOS"), C("SATUL", 32), C("ROL", 9), C("GRUPA", 60), N("SUMA", 6), N("REST", 6),
                      N("REDUC", 6), N("SCUTIRE", 6), N("DATOR", 6), N("DEPOZ", 6), N("MAJOR", 6), N("DATORI", 6),
                      N("DEPOZI", 6), N("MAJORI", 6), C("TIP", 1)}};
    {
        TableLayout p{"Debit.dbf",
                      {Id("IDDEB"), Id("IDGOS"), C("GRUPA", 60), C("DOCJUS", 50), Id("NR"), C("CATEG", 9),
                       C("DENUM", 50), D("DINDATA"), D("PENDATA"), C("FISIER", 8)}};
        // Name and value columns alternate, CAMP1, VAL1, CAMP2, VAL2 up to VAL8, and the two
        // amounts follow after them.
        for (int i = 1; i <= 8; ++i)
            p.columns << C(QStringLiteral("CAMP%1").arg(i), 6) << C(QStringLiteral("VAL%1").arg(i), 10);
        p.columns << N("SUMAINI", 6) << N("SUMAC", 6);
        t << p;
    }
    // Shared by Chitante.dbf and ChitAnul.dbf: a column added or resized here changes both
    // layouts.
    const QVector<ColumnDef> receipts = {
        Id("IDCHIT"),      Id("IDGOS"),      Id("IDANUL"),     C("SERIA", 10),  Id("NR"),          D("DATAI"),
        C("SATUL", 32),    C("ROL", 9),      C("GRUPA", 60),   C("DENUM", 50),  C("CODCLAS", 24),  C("NUMEP", 40),
        C("CNP", 13),      C("STRADA", 40),  C("ADRESA", 160), C("TIPF", 1),    C("PLATNUME", 40), C("INCANUME", 32),
        C("LEGITIMA", 32), N("RESTANTA", 6), N("MAJOREST", 6), N("DEPOZIT", 6), N("CURENT", 6),    N("MAJOR", 6),
        N("REDUCERE", 6),  N("TOTAL", 6),    C("TIP", 1)};
    t << TableLayout{"Chitante.dbf", receipts};
    // Repeats SUMA, REST, REDUC, SUMA2 and RESTINI of Datorii.dbf at the same size, beside the
    // IDDAT of the row; resizing them in one place only would make the two tables differ.
    t << TableLayout{"UndelDat.dbf",
                     {Id("IDANUL"), Id("IDGOS"), Id("IDDAT"), N("SUMA", 6), N("REST", 6), N("REDUC", 6), N("SUMA2", 6),
                      N("RESTINI", 6)}};
    // Has the ten amount columns of SoldCalc.dbf at the same size, with IDRES to tell the row.
    t << TableLayout{"UndelSold.dbf",
                     {Id("IDANUL"), Id("IDGOS"), Id("IDRES"), N("SUMA", 6), N("REST", 6), N("REDUC", 6),
                      N("SCUTIRE", 6), N("DATOR", 6), N("DEPOZ", 6), N("MAJOR", 6), N("DATORI", 6), N("DEPOZI", 6),
                      N("MAJORI", 6)}};
    t << TableLayout{"UndelDebit.dbf", {Id("IDANUL"), Id("IDGOS"), Id("IDDEB"), N("SUMAINI", 6), N("SUMAC", 6)}};
    {
        // Works on a copy, as the removal goes by position: IDANUL must stay third in receipts, or
        // another column would be dropped here.
        QVector<ColumnDef> cancelled = receipts;
        cancelled.removeAt(2); // no IDANUL
        t << TableLayout{"ChitAnul.dbf", cancelled};
    }
    t << TableLayout{
        "RegCasa.dbf",
        {Id("IDRC"), D("DATAI"), C("DOCJUS", 50), Id("NR"), C("INCANUME", 32), N("PLATIT", 8), N("INCASAT", 8)}};
    t << TableLayout{"CONFIRM.dbf",
                     {Id("IDCONF"), Id("IDGOS"), Id("NRCONF"), D("DATACONF"), Id("BORDNR"), D("BORDATA"), C("ROL", 9),
                      C("CODCL", 24), C("NUMEDEST", 40), C("ADRDEST", 40), C("LOCDEST", 32), Id("ADRNR"), D("ADRDATA"),
                      N("SUMA", 6), C("NATCL", 60), C("NUMEP", 40), C("STRADA", 40), C("ADRESA", 160), C("SATUL", 32)}};
    // DATACONF is a six-digit number in this table but a Date in CONFIRM.dbf.
    t << TableLayout{"Somatii.dbf",
                     {Id("IDSOM"), Id("IDGOS"), Id("NR"), D("DINDATA"), N("SUMA", 10), N("DATACONF", 6),
                      C("TIPCONF", 12), C("ANULAT", 2), C("OBS", 32), C("ROL", 9), C("NUMEP", 40), C("CNP", 13),
                      C("STRADA", 40), C("ADRESA", 160), C("TIP", 8), C("OPERAT", 32)}};
    t << TableLayout{"SomDet.dbf",
                     {Id("IDSOM"), Id("IDGOS"), C("GRUPA", 60), N("TERMEN", 6), N("RAMASITA", 10), N("CURENT", 10),
                      N("ACCESORII", 10), C("DOCJUS", 50)}};
    t << TableLayout{"Instiintari.dbf",
                     {Id("IDINS"), Id("IDGOS"), Id("NR"), D("DINDATA"), N("SUMA", 10), C("ROL", 9), C("NUMEP", 40),
                      C("CNP", 13), C("STRADA", 40), C("ADRESA", 160), C("OPERAT", 32)}};
    t << TableLayout{
        "ScVeterani.dbf",
        {Id("IDSCUT"), Id("IDGOS"), N("SCCLAD", 6), N("SCCC", 6), N("SCTI", 6), N("SCAUTO", 6), N("SCTE", 6)}};
    t << TableLayout{"Popriri.dbf",
                     {Id("IDPOP"), Id("IDGOS"), Id("NRTITLU"), D("DINDATA"), C("TIP", 10), C("TERT", 40),
                      C("SEDIU", 100), N("SUMA", 10), C("OPERAT", 32)}};
    return t;
}

} // namespace

// The scale is written even when it is 0, so N("SUMA", 6) becomes DECIMAL(6,0) and N("VALOAREN",
// 10, 2) becomes DECIMAL(10,2).
QString ColumnDef::sqlType() const
{
    switch (type) {
    case Char: return QStringLiteral("CHAR(%1)").arg(size);
    case Decimal: return QStringLiteral("DECIMAL(%1,%2)").arg(size).arg(scale);
    case Date: return QStringLiteral("DATE");
    }
    // Reached only by a value outside the enum; the column would then stand in the SQL without a
    // type.
    return {};
}

char ColumnDef::dbfType() const { return type == Char ? 'C' : type == Decimal ? 'N' : 'D'; }

int ColumnDef::dbfWidth() const
{
    switch (type) {
    case Char: return size;
    // One place more for the sign and, with decimals, another for the point: DECIMAL(10,2) needs
    // 12 characters for -99999999.99.
    case Decimal: return scale == 0 ? size + 1 : size + 2;
    // dBASE stores a date as eight digits, year, month and day.
    case Date: return 8;
    }
    return 0;
}

// Gives the position in the layout, counted from 0, or -1 when no column has the name. Case is
// ignored because the lists mix styles, such as NrDos and IDGOS.
int TableLayout::indexOf(const QString &column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

const QVector<TableLayout> &dataFolderTables()
{
    // Built on the first call and kept until the program ends, which is what keeps the pointers
    // from layout() valid.
    static const QVector<TableLayout> tables = buildTables();
    return tables;
}

// Kept apart from dataFolderTables, so a loop over those tables does not meet the log; layout()
// looks here separately.
const TableLayout &logLayout()
{
    static const TableLayout log{"Log.dbf",
                                 {D("DATAA"), C("ORA", 12), C("UTILIZATOR", 20), C("ROL", 9), C("ACTIUNE", 120)}};
    return log;
}

const TableLayout *layout(const QString &fileName)
{
    QString name = fileName;
    // The extension is optional: "gospodar" and "GOSPODAR.DBF" find the same layout. An empty name
    // turns into ".dbf", matches no table and ends in nullptr.
    if (!name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) name += QLatin1String(".dbf");
    for (const TableLayout &t : dataFolderTables())
        if (t.fileName.compare(name, Qt::CaseInsensitive) == 0) return &t;
    if (logLayout().fileName.compare(name, Qt::CaseInsensitive) == 0) return &logLayout();
    return nullptr;
}

// For DefZone.dbf the first column line is "  ID DECIMAL(10,0),". The path goes through db::quote,
// but column names are written as they stand, so they have to be valid SQL names.
QString createTableSql(const TableLayout &layout, const QString &path)
{
    QStringList cols;
    for (const ColumnDef &c : layout.columns) cols << QStringLiteral("  %1 %2").arg(c.name, c.sqlType());
    // Both texts go in with one arg() call, so a path that itself contains "%2" is not taken for
    // the place of the columns.
    return QStringLiteral("CREATE TABLE %1\n(\n%2\n)").arg(db::quote(path), cols.join(QStringLiteral(",\n")));
}

} // namespace data
