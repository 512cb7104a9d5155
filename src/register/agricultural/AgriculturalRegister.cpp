// Reading the agricultural register's tables and converting their values.
#include "register/agricultural/AgriculturalRegister.h"
#include "platform/FileResolve.h"
#include "platform/WaitPump.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include <cmath>

namespace reg::ra {

namespace {

// Reads the agricultural register's tables into plain structs and converts their values to the tax
// program's columns. households(), land() and buildings() each run one query on a folder and copy
// the rows out through text() and number(). outsideColumns(), insideColumns() and buildingKind()
// work on those values alone and touch no table. The numbers stay in the register's square metres
// until hectares() converts them.
QString text(db::TQuery &q, const QString &column) { return q.FieldByName(column).AsString(); }
// A blank field counts as 0 and is caught before AsFloat is asked for a number.
double number(db::TQuery &q, const QString &column)
{
    const QString t = q.FieldByName(column).AsString().trimmed();
    return t.isEmpty() ? 0 : q.FieldByName(column).AsFloat();
}

} // namespace

QString table(const QString &folder, const QString &name) { return platform::resolveIn(folder, name); }

QVector<Household> households(const QString &folder)
{
    db::TQuery q;
    q.SQL.Add("SELECT I.*, V.LOCALIT, V.TIPRA FROM " + db::quote(table(folder, "Identificare.dbf")) + " I, "
              + db::quote(table(folder, "Volume.dbf")) + " V");
    // An inner join: a household whose IDVOL has no row in Volume.dbf is left out of the result.
    q.SQL.Add(QStringLiteral("WHERE I.IDVOL=V.IDVOL"));
    q.Open();
    QVector<Household> out;
    for (q.First(); !q.Eof(); q.Next()) {
        platform::WaitPump::idle();
        Household h;
        h.idid = qint64(number(q, "IDID"));
        h.rol = text(q, "ROL");
        h.localit = text(q, "LOCALIT");
        h.tipra = int(number(q, "TIPRA"));
        // The kind picks the columns and guards the index into names; outside 1 to 4 the name,
        // code and address stay empty. Kinds 1 and 2 share NUME1 and CNP1 but not the address:
        // kind 2 reads STRADA2 and NR2, kind 4 reads NUME4, NUIR, STRADA4 and NR4.
        if (h.tipra >= 1 && h.tipra <= 4) {
            static const char *names[] = {"NUME1", "NUME1", "NUME3", "NUME4"};
            h.nume = text(q, names[h.tipra - 1]);
            h.cnp = text(q, h.tipra <= 2 ? QStringLiteral("CNP1") : QStringLiteral("NUIR"));
            h.strada = text(q, QStringLiteral("STRADA%1").arg(h.tipra)).trimmed();
            h.nr = text(q, QStringLiteral("NR%1").arg(h.tipra)).trimmed();
        }
        out.append(h);
    }
    return out;
}

QVector<LandYear> land(const QString &folder, int year)
{
    db::TQuery q;
    q.SQL.Add("SELECT * FROM " + db::quote(table(folder, "Cap2A.dbf")) + QStringLiteral(" WHERE ANUL=%1").arg(year));
    q.SQL.Add(QStringLiteral("ORDER BY IDID"));
    q.Open();
    QVector<LandYear> out;
    for (q.First(); !q.Eof(); q.Next()) {
        platform::WaitPump::idle();
        LandYear l;
        l.idid = qint64(number(q, "IDID"));
        // The arrays count from 0 and the columns from 1, so EXTRA14 lands in extra[13].
        for (int i = 0; i < 16; ++i) {
            l.extra[size_t(i)] = number(q, QStringLiteral("EXTRA%1").arg(i + 1));
            l.intra[size_t(i)] = number(q, QStringLiteral("INTRA%1").arg(i + 1));
        }
        out.append(l);
    }
    return out;
}

QVector<BuildingLine> buildings(const QString &folder, int year)
{
    // The year selects a column set, not rows: 2020 reads SUPRAF1, TIP1 and ANULT1, 2022 reads
    // SUPRAF3, TIP3 and ANULT3. A year before 2020 gives no valid column number.
    const int n = year - 2019;
    db::TQuery q;
    q.SQL.Add("SELECT * FROM " + db::quote(table(folder, "CAP11.dbf")));
    q.SQL.Add(QStringLiteral("ORDER BY IDID, RAND"));
    q.Open();
    QVector<BuildingLine> out;
    for (q.First(); !q.Eof(); q.Next(), platform::WaitPump::idle())
        out.append({qint64(number(q, "IDID")), int(number(q, "RAND")), number(q, QStringLiteral("SUPRAF%1").arg(n)),
                    text(q, QStringLiteral("TIP%1").arg(n)), int(number(q, QStringLiteral("ANULT%1").arg(n)))});
    return out;
}

Currency hectares(double squareMetres)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return Currency::fromRaw(qint64(std::nearbyint(squareMetres)));
}

Currency squareMetres(double value) { return Currency::fromStored(value); }

std::array<Currency, 11> outsideColumns(const LandYear &l)
{
    // Takes the register's own column number, from 1. Each column is rounded before the sums: E1 =
    // 0.5 and E9 = 0.5 give 0 + 0, not 1 square metre.
    auto e = [&](int i) { return hectares(l.extra[size_t(i - 1)]); };
    return {e(1) + e(9), e(2) + e(3), e(5),  e(4) - e(5) - e(6), e(8), e(7) - e(8),
            e(11),       e(14),       e(15), Currency(),         e(16)};
}

std::array<Currency, 9> insideColumns(const LandYear &l)
{
    auto i = [&](int k) { return hectares(l.intra[size_t(k - 1)]); };
    // The yard, I14 at index 13, skips hectares() because its column is kept in square metres; the
    // other eight are converted.
    return {squareMetres(l.intra[13]), i(1) + i(9), i(2), i(3), i(5), i(8), i(15), i(12), i(16)};
}

BuildingKind buildingKind(const QString &code)
{
    // The padding makes positions 0 and 2 readable for a short or empty code. "A" gives 1, 0 and
    // "NU", since its third character is a blank; "D21" gives 2, 1 and "DA".
    const QString c = code.leftJustified(6, QLatin1Char(' '));
    BuildingKind k;
    k.destinatie = c.at(0) < QLatin1Char('C') ? 1 : 2;
    k.codmat = (c.at(0) == QLatin1Char('A') || c.at(0) == QLatin1Char('C')) ? 0 : 1;
    k.cuutil = c.at(2) == QLatin1Char('1') ? QStringLiteral("DA") : QStringLiteral("NU");
    return k;
}

} // namespace reg::ra
