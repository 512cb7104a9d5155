// Every statement of the corpus runs, in order, against tables with the
// program's layouts (schema.sql) holding a few rows each: no statement form
// the program uses may fail to parse, bind or execute.
#include "SqlTestSupport.h"
#include "platform/db/Quote.h"
#include "platform/db/sql/Parser.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace sqltest;

namespace {

// A value for row r of a column, chosen so that the corpus's conditions
// (taxpayer 12, village BIRLOVA, person type FIZICA ...) find rows.
db::Value seedValue(const db::FieldDef &f, int r)
{
    const QString n = f.name.toUpper();
    if (f.type == 'D') {
        const char *dates[] = {"01.01.2022", "15.03.2022", "31.12.2021", nullptr};
        return dates[r] ? db::Value::fromDate(QDate::fromString(QLatin1String(dates[r]), QStringLiteral("dd.MM.yyyy")))
                        : db::Value::null();
    }
    if (f.type == 'N') {
        if (n.startsWith(QLatin1String("ID"))) {
            const int ids[] = {12, 5, 7, 13};
            return db::Value::fromNumber(ids[r]);
        }
        if (n.startsWith(QLatin1String("ANUL"))) return db::Value::fromNumber(2022);
        if (n == QLatin1String("NR") || n == QLatin1String("RAND")) return db::Value::fromNumber(r);
        const double amounts[] = {150, 0, -20, 1};
        return db::Value::fromNumber(amounts[r]);
    }
    auto pick = [r](std::initializer_list<const char *> v) { return QString::fromUtf8(*(v.begin() + r)); };
    QString t;
    if (n == QLatin1String("SATUL") || n == QLatin1String("LOCALIT") || n == QLatin1String("SAT"))
        t = pick({"BIRLOVA", "VALEA", "BIRLOVA", ""});
    else if (n == QLatin1String("TIP") && f.width == 1) t = pick({"M", "C", "A", "O"});
    else if (n == QLatin1String("TIP")) t = pick({"FIZICA", "JURIDICA", "FIZICA", "FIZICA"});
    else if (n == QLatin1String("GRUPA"))
        t = pick({"Impozit pe cladiri", "Alte taxe", "Impozit pe teren intravilan", "Amenzi"});
    else if (n == QLatin1String("ROL")) t = pick({"12", "42", "7A", ""});
    else if (n == QLatin1String("ANULAT")) t = pick({"", "DA", "", ""});
    else if (n == QLatin1String("CATEG")) t = pick({"Vanzare", "Cumparare", "Vanzare", ""});
    else if (n == QLatin1String("FISIER")) t = pick({"PAG1", "PAG4", "PAG2", ""});
    else if (n == QLatin1String("TIPC")) t = QStringLiteral("N");
    else if (n == QLatin1String("DOCJUS")) t = pick({"Decizie 48h", "", "HCL 5", "Somatie"});
    else if (n == QLatin1String("INDOP")) t = QStringLiteral("X");
    else if (r < 3) t = QStringLiteral("%1 %2").arg(n.left(3)).arg(r);
    return db::Value::fromText(t.left(f.width));
}

class CorpusRun : public SqlFixture {
protected:
    QString root;
    QHash<QString, QString> schema; // path -> CREATE TABLE

    QString localPaths(const QString &sql) const
    {
        static const QRegularExpression prefix(QStringLiteral("\"/(d|t|n|ra)/"));
        QString s = sql;
        s.replace(prefix, QStringLiteral("\"") + root + QStringLiteral("/\\1/"));
        return s;
    }

    void SetUp() override
    {
        SqlFixture::SetUp();
        root = dir.path();
        for (const char *sub : {"d/Data", "t/Temp", "t/RA", "n", "ra"}) QDir(root).mkpath(QLatin1String(sub));
        engine.setPrivateFolder(root + QStringLiteral("/d/Data"));
        engine.setDataFolder(root + QStringLiteral("/d/Data"));
        static const QRegularExpression table(QStringLiteral("^CREATE TABLE \"([^\"]+)\""));
        for (const QString &s : statementsOf("schema.sql")) {
            const QString sql = localPaths(s);
            schema.insert(table.match(sql).captured(1), sql);
        }
    }

    // Creates and fills the schema's tables that are not on disk (the
    // corpus drops and reshapes some of them).
    void ensureTables()
    {
        for (auto it = schema.cbegin(); it != schema.cend(); ++it) {
            if (engine.tableExists(it.key())) continue;
            exec(it.value());
            auto t = engine.writableTable(it.key());
            for (int r = 0; r < 4; ++r) {
                QVector<db::Value> row;
                for (const db::FieldDef &f : t->fields()) row << seedValue(f, r);
                t->append(row);
            }
        }
    }
};

TEST_F(CorpusRun, EveryStatementRunsAgainstTheProgramsTables)
{
    const QStringList corpus = statementsOf("corpus.sql");
    ASSERT_GT(corpus.size(), 140);
    static const QRegularExpression created(QStringLiteral("^(?:CREATE|DROP) TABLE \"([^\"]+)\""));
    int queries = 0, withRows = 0;
    for (const QString &s : corpus) {
        ensureTables();
        const QString sql = localPaths(s);
        // The program deletes a scratch table before creating it again.
        const QRegularExpressionMatch m = created.match(sql);
        if (sql.startsWith(QLatin1String("CREATE")) && m.hasMatch() && engine.tableExists(m.captured(1)))
            exec(QStringLiteral("DROP TABLE ") + db::quote(m.captured(1)));
        try {
            QVector<db::Value> params(db::sql::parse(sql).paramCount, db::Value::fromNumber(12));
            const db::ResultSet rs = exec(sql, params);
            if (rs.isQuery) {
                ++queries;
                if (!rs.rows.isEmpty()) ++withRows;
                EXPECT_FALSE(rs.columns.isEmpty()) << qPrintable(s);
            }
        } catch (const db::DbError &e) {
            ADD_FAILURE() << qPrintable(s) << "\n  -> " << qPrintable(e.message());
        }
    }
    // The seeded rows meet most conditions, so the statements did real work.
    EXPECT_GT(queries, 60);
    EXPECT_GT(withRows, queries * 2 / 3) << withRows << " of " << queries;
}

} // namespace
