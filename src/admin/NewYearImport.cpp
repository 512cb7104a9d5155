// New-year initialisation: the steps in order, the purchase and sale
// statements, and the put-back of the new folder when a step fails. The file
// copies run on a thread of their own and the statements hand a waiting
// window its events between them (platform/WaitPump); the run has no stop,
// and a failure anywhere puts the new folder back.
#include "admin/NewYearImport.h"
#include "admin/FolderFiles.h"
#include "admin/YearEndCarryOver.h"
#include "data/records/RowIO.h"
#include "platform/FileCalls.h"
#include "platform/PlatformError.h"
#include "platform/ProfileFile.h"
#include "platform/TreeRemoval.h"
#include "platform/WaitPump.h"
#include "platform/WholeFile.h"
#include "platform/db/Engine.h"
#include "platform/db/GuardedTables.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "platform/db/storage/indexes/ChangeLog.h"
#include "platform/db/storage/indexes/IndexCache.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace admin {

namespace {

// Fills the new year's data folder from the previous year's and undoes its own work there when a
// step fails. run() first saves the files it may replace into a scratch folder and notes the
// absent ones in m_absent; then it copies files, applies purchases and sales, drops buildings and
// carries balances over. An exception that leaves a step ends the sequence, and putBackReplaced()
// uses the saved copies and m_absent to restore the folder. Refused purchase and sale statements
// are the exception: they are collected into a log and the run goes on.
const QStringList Templates = {QStringLiteral("Executoriu.rtf"), QStringLiteral("Instiintare.rtf"),
                               QStringLiteral("Somatie.rtf")};

// Lets a DbError through: the purchase and sale loop catches it for each statement, while for the
// buildings it ends the run.
void exec(const QString &sql)
{
    db::TQuery q;
    q.SQL.SetText(sql);
    q.ExecSQL();
}

bool isTable(const QString &name) { return name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive); }

// The engine lets go of a table before its file is replaced, and its stored
// indexes and change log, made from the old file, go with it.
void releaseTable(const QString &path)
{
    // The lists also hold settings and document files, which have no engine state to drop.
    if (!isTable(path)) return;
    db::Engine::global().closeTable(path);
    db::IndexCache::removeAll(path);
    db::ChangeLog::remove(path);
}

} // namespace

NewYearImport::NewYearImport(NewYearFolders folders, int fiscalYear) : m_f(std::move(folders)), m_year(fiscalYear) {}

const QStringList &NewYearImport::settingsFiles()
{
    static const QStringList f = {QStringLiteral("DefZone.dbf"),  QStringLiteral("Ini.dbf"),
                                  QStringLiteral("CODCL.dbf"),    QStringLiteral("s.mpg"),
                                  QStringLiteral("Gospodar.dbf"), QStringLiteral("Birlova.set")};
    return f;
}

const QStringList &NewYearImport::registerFiles()
{
    static const QStringList f = {
        QStringLiteral("Pag1.dbf"),   QStringLiteral("Pag2.dbf"),        QStringLiteral("Pag4.dbf"),
        QStringLiteral("Pag5.dbf"),   QStringLiteral("Pag6.dbf"),        QStringLiteral("Pag7.dbf"),
        QStringLiteral("Pag8.dbf"),   QStringLiteral("AutoDet.dbf"),     QStringLiteral("Somatii.dbf"),
        QStringLiteral("SomDet.dbf"), QStringLiteral("Instiintari.dbf"), QStringLiteral("Confirm.dbf"),
        QStringLiteral("Popriri.dbf")};
    return f;
}

QString NewYearImport::logPath() const { return resolveNoCase(m_f.program, QStringLiteral("BirlovaLog.txt")); }

// Runs before the settings are copied, so a Birlova.set copied to the new folder carries the entry
// too. The key holds the old year: for fiscal year 2024 it is ADMINBLOCAT2023.
void NewYearImport::lockPreviousYear()
{
    platform::ProfileFile(resolveNoCase(m_f.oldData, QStringLiteral("Birlova.set")))
        .setValue(QStringLiteral("SERVER"), QStringLiteral("ADMINBLOCAT") + QString::number(m_year - 1),
                  QStringLiteral("DA"));
}

void NewYearImport::copyFiles(const QStringList &names)
{
    for (const QString &name : names) {
        const QString from = resolveNoCase(m_f.oldData, name);
        if (QFileInfo::exists(from)) {
            const QString to = resolveNoCase(m_f.newData, name);
            // Done on the calling thread before the copy starts, because it changes engine state,
            // which the copying thread must leave alone.
            releaseTable(to);
            // A file that is missing or locked is simply not copied. The
            // copy takes only the table's file lock, no engine state.
            platform::WaitPump::runAside([&] {
                try {
                    if (isTable(name)) db::Engine::copyTable(from, to);
                    else copyFile(from, to);
                } catch (const std::exception &) {
                }
            });
        }
        // Counted for each name, copied or not, so the six settings names fill that step's bar of
        // 6.
        if (onAdvance) onAdvance();
    }
}

QString NewYearImport::purchaseSaleStatement(const records::DebitRow &row, const QString &newFolder)
{
    static const QRegularExpression column(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Whatever is not a purchase is subtracted, so the caller must pass only purchase and sale
    // rows, as the CATEG filter in applyPurchasesAndSales does.
    const double sign = row.categ.toUpper() == QLatin1String("CUMPARARE") ? 1 : -1;
    QStringList sets;
    for (int i = 0; i < records::DebitRow::Pairs; ++i) {
        const QString camp = row.camp[size_t(i)].trimmed();
        QString val = row.val[size_t(i)].trimmed();
        if (val.isEmpty() || val == QLatin1String("0") || camp == QLatin1String("INV1")) continue;
        // Only a value that starts with a digit has its comma changed, so "2,5" parses as 2.5
        // while a comma inside a text value is kept.
        if (val.front().isDigit()) val.replace(QLatin1Char(','), QLatin1Char('.'));
        bool number = false;
        const double q = QLocale::c().toDouble(val, &number);
        // A column name is pasted as it stands only when it is a name; a
        // stray text would make the statement fail, and so be listed.
        const QString c = column.match(camp).hasMatch() ? camp : db::quote(camp);
        QString set;
        if (number) {
            // The sign moves into the operator and the number is written without one. With camp
            // L1A and val "2,5" a purchase adds 2.5 to L1A and a sale subtracts 2.5; a sale of
            // "-3" gives d = 3 and so adds 3.
            const double d = sign * q;
            set = c + "=" + c + (d < 0 ? "-" : "+") + db::quoteNumber(d < 0 ? -d : d);
        } else {
            // A value that is not a number replaces the column's content, whether the row is a
            // purchase or a sale.
            set = c + "=" + db::quote(val);
        }
        // The comma leads each assignment after the first, because the pieces are later joined by
        // line breaks alone.
        sets << (sets.isEmpty() ? set : ", " + set);
    }
    if (sets.isEmpty()) return {};
    QStringList lines;
    lines << "UPDATE " + db::quote(resolveNoCase(newFolder, row.fisier.trimmed() + QStringLiteral(".dbf")))
          << QStringLiteral("SET ") << sets << QStringLiteral("WHERE IDGOS=") + QString::number(row.idgos);
    return lines.join(QLatin1Char('\n'));
}

void NewYearImport::applyPurchasesAndSales(NewYearOutcome &out)
{
    const QString debit = resolveNoCase(m_f.oldData, QStringLiteral("Debit.dbf"));
    // Without a Debit table there is nothing to apply, and the run goes on with the next step.
    if (!db::Engine::global().tableExists(debit)) return;
    const QVector<records::DebitRow> rows = records::select<records::DebitRow>(
        debit, QStringLiteral("CATEG=\"Vanzare\" OR CATEG=\"Cumparare\""), {}, QStringLiteral("IDGOS"));
    if (onStep)
        onStep(QStringLiteral("Operez debite ") + QString::number(m_year - 1) + QStringLiteral("..."),
               int(rows.size()));
    QByteArray refused;
    for (const records::DebitRow &r : rows) {
        const QString sql = purchaseSaleStatement(r, m_f.newData);
        if (!sql.isEmpty()) {
            // Only a DbError is tolerated here; another exception leaves the loop and stops the
            // run.
            try {
                exec(sql);
            } catch (const db::DbError &) {
                // Every refused statement is kept, not only the last one.
                refused += (sql + QStringLiteral("\r\n\r\n")).toUtf8();
                ++out.failedStatements;
            }
        }
        platform::WaitPump::idle();
        if (onAdvance) onAdvance();
    }
    // run() deletes the old log beforehand, so a log is present only if this run had refused
    // statements. A failed write is reported through logError and does not stop the run.
    if (!refused.isEmpty()) platform::writeWholeFile(logPath(), refused, &out.logError);
}

void NewYearImport::dropBuildingsThatLeft()
{
    // A DATAOUT later than 31 December 1900 counts as a leaving date; an earlier one does not
    // remove the row.
    exec("DELETE FROM " + db::quote(resolveNoCase(m_f.newData, QStringLiteral("Pag2.dbf"))) + "\nWHERE DATAOUT>"
         + db::quote(QDate(1900, 12, 31)));
}

void NewYearImport::saveReplaced(const QString &backup)
{
    // Paths left from an earlier run of the same object would otherwise be deleted by a put-back.
    m_absent.clear();
    platform::WaitPump::runAside([&] {
        // This list must cover each file the run may write in the new folder, since the put-back
        // knows no others. Datorii.dbf is in none of the copy lists, so it is added by name.
        for (const QString &name : settingsFiles() + registerFiles() + Templates + QStringList{"Datorii.dbf"}) {
            const QString path = resolveNoCase(m_f.newData, name);
            if (!QFileInfo::exists(path)) {
                m_absent << path;
                continue;
            }
            if (!copyFile(path, QDir(backup).filePath(QFileInfo(path).fileName())))
                throw platform::PlatformError(QStringLiteral("Nu pot salva ") + path);
        }
    });
}

void NewYearImport::putBackReplaced(const QString &backup)
{
    // The tables it replaced, the new year's Datorii among them, go back whole.
    const db::WholeTableWrites pass{db::WholeTableWrites::Key()};
    db::Engine &engine = db::Engine::global();
    // A failed step may leave a transaction open; it is ended before the files under it are
    // replaced.
    if (engine.inTransaction()) engine.rollback();
    for (const QString &path : m_absent) {
        // A table the engine will not release must not keep the remaining files from being put
        // back.
        try {
            releaseTable(path);
        } catch (const db::DbError &) {
        }
        // The run may have stopped before creating this file, so the result of the delete is not
        // looked at.
        platform::filecalls::unlink(path);
    }
    for (const QFileInfo &saved : QDir(backup).entryInfoList(QDir::Files)) {
        const QString to = QDir(m_f.newData).filePath(saved.fileName());
        try {
            releaseTable(to);
        } catch (const db::DbError &) {
        }
        platform::filecalls::unlink(to);
        copyFile(saved.filePath(), to);
    }
}

NewYearOutcome NewYearImport::run(const NewYearChoice &choice)
{
    NewYearOutcome out;
    out.logPath = logPath();
    QString why;
    const QString backup = makeTempFolder(m_f.program, QStringLiteral("AnNou"), &why);
    if (backup.isEmpty()) {
        out.error = QStringLiteral("Nu pot crea un dosar temporar.");
        if (!why.isEmpty()) out.error += QStringLiteral("\r") + why;
        return out;
    }
    QFile::remove(out.logPath);
    bool saved = false;
    try {
        saveReplaced(backup);
        // Up to here the new folder has only been read, so a failure while saving needs no
        // put-back.
        saved = true;
        lockPreviousYear();
        if (onStep) onStep(QStringLiteral("Preiau setarile..."), 6);
        copyFiles(settingsFiles());
        if (onStep) onStep(QStringLiteral("Preiau matricola recalculata..."), 7);
        copyFiles(registerFiles());
        QStringList present;
        // Absent documents are filtered out first, so that they do not advance the bar.
        for (const QString &t : Templates)
            if (QFileInfo::exists(resolveNoCase(m_f.oldData, t))) present << t;
        copyFiles(present);
        applyPurchasesAndSales(out);
        dropBuildingsThatLeft();
        if (choice.balances || choice.fees) {
            if (onStep) onStep(QStringLiteral("Calculez ramasitele..."), 1);
            CarryOverBalances({m_f.oldData, m_f.newData}, choice.fees, m_year - 1, [&](int, int) {
                if (onAdvance) onAdvance();
            });
        }
        // Last statement of the block: an exception from any step leaves it false, which triggers
        // the put-back below.
        out.completed = true;
    } catch (const db::DbError &e) {
        out.error = e.message();
    } catch (const platform::PlatformError &e) {
        out.error = e.message();
    } catch (const std::exception &e) {
        out.error = QString::fromLocal8Bit(e.what());
    }
    if (!out.completed && saved) putBackReplaced(backup);
    // Deleted only after the put-back has read the copies. A failure here fills leftover and
    // leaves completed as it is.
    if (!deleteFolder(backup, &why)) out.leftover = platform::workFolderNotRemoved(backup, why);
    return out;
}

} // namespace admin
