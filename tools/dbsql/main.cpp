// dbsql FOLDER: runs the statements of standard input (one per line) with
// FOLDER as the engine's private folder; result sets go to standard output
// as UTF-8 CSV with a header row, NULL as an empty field. An engine error
// is printed as "error: <message>" on standard error, exit code 1.
#include "platform/db/Engine.h"
#include "platform/db/dataset/TField.h"
#include "platform/db/exec/Executor.h"
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

QString csvField(const db::Value &v)
{
    const QString text = db::TField::text(v);
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r'))) {
        QString q = text;
        q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: dbsql FOLDER < statements\n";
        return 2;
    }
    db::Engine engine;
    // The folder holds data tables: journaled and synced, never scratch.
    engine.setPrivateFolder(QString::fromLocal8Bit(argv[1]));
    engine.setDataFolder(QString::fromLocal8Bit(argv[1]));
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString sql = QString::fromUtf8(line.data(), qsizetype(line.size())).trimmed();
        if (sql.isEmpty()) continue;
        try {
            const db::ResultSet rs = db::execute(engine, sql);
            if (!rs.isQuery) continue;
            QStringList header;
            for (const db::FieldDef &f : rs.columns) header << csvField(db::Value::fromText(f.name));
            std::string out = header.join(QLatin1Char(',')).toStdString() + "\n";
            for (const auto &row : rs.rows) {
                QStringList cells;
                for (const db::Value &v : row) cells << csvField(v);
                out += cells.join(QLatin1Char(',')).toStdString() + "\n";
            }
            std::fwrite(out.data(), 1, out.size(), stdout);
        } catch (const db::DbError &e) {
            std::fflush(stdout);
            std::cerr << "error: " << e.message().toStdString() << std::endl;
            return 1;
        }
    }
    return 0;
}
