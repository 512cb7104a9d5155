// The start-up steps of the core.
#include "core/StartupService.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/EditableTemplates.h"
#include "core/Settings.h"
#include "core/SettingsTable.h"
#include "core/TempFiles.h"
#include "core/money/TaxpayerMoney.h"
#include "data/TableMaintenance.h"
#include "platform/Clock.h"
#include "platform/Dates.h"
#include "platform/FileCalls.h"
#include "platform/FileResolve.h"
#include "platform/MountOptions.h"
#include "platform/Registry.h"
#include "platform/RestoreSwap.h"
#include "platform/TreeRemoval.h"
#include "platform/WholeFileLeftovers.h"
#include "platform/db/Engine.h"
#include "platform/db/GuardedTables.h"
#include "platform/db/Value.h"
#include <QDir>
#include <QFile>
#include <QLocale>

namespace core {

namespace {

const QString Server = QStringLiteral("SERVER");

struct PackStep {
    const char *table;
    int step;
};
const PackStep OtherPacks[] = {{"DefZone.dbf", 2},  {"Gospodar.dbf", 5}, {"Pag1.dbf", 5},     {"Pag2.dbf", 5},
                               {"Pag4.dbf", 5},     {"Pag5.dbf", 5},     {"Pag6.dbf", 5},     {"Pag7.dbf", 5},
                               {"Pag8.dbf", 5},     {nullptr, 0}, // index on Datorii
                               {"SoldCalc.dbf", 5}, {"Chitante.dbf", 5}, {"UndelDat.dbf", 3}, {"UndelSold.dbf", 2},
                               {"CodCL.dbf", 3},    {"ChitAnul.dbf", 2}, {"Confirm.dbf", 3}};

} // namespace

StartupService::StartupService(MessageFn message, ProgressFn progress)
    : m_message(std::move(message)), m_progress(std::move(progress))
{
}

const QStringList &StartupService::coreTables()
{
    static const QStringList t = {"Gospodar.dbf", "Pag1.dbf", "Pag2.dbf", "Pag4.dbf",    "Pag5.dbf",
                                  "Pag6.dbf",     "Pag7.dbf", "Pag8.dbf", "Datorii.dbf", "SoldCalc.dbf"};
    return t;
}

void StartupService::message(const QString &heading, const QString &text, int mask, int kind)
{
    m_messages << heading + QLatin1String(": ") + text;
    if (m_message) m_message(heading, text, mask, kind);
}

void StartupService::step(int by, const QString &status)
{
    if (!status.isEmpty()) m_status = status;
    m_bar = qMin(100, m_bar + by);
    if (m_progress) m_progress(m_bar, m_status);
}

bool StartupService::undoCutRestore(const QString &folder, bool inUseStops)
{
    const QString data = QDir::cleanPath(QDir(folder).absolutePath());
    const QString heading = QStringLiteral("Restaurare intrerupta");
    const QString stop = QStringLiteral("\rProgramul se opreste.");
    const QString again = QStringLiteral("porniti din nou programul");
    const QString bakFolder = QDir(folders().program).filePath(QStringLiteral("DataBAK"));
    const QString list = QDir::toNativeSeparators(platform::RestoreSwap::listOf(data));
    QString why;
    platform::RestoreSwap::Found found;
    const platform::RestoreSwap::Left left = platform::RestoreSwap::undoLeft(data, bakFolder, &why, &found);
    switch (left) {
    case platform::RestoreSwap::Left::Undone: {
        // What the undo moved out of the data folder stays, in the work
        // folder kept under a name of its own.
        QString notMoved;
        const QString kept = platform::RestoreSwap::keepWorkFolder(data, &notMoved);
        QString text = QStringLiteral("O restaurare intrerupta a fost anulata: datele din %1 sunt cele dinaintea ei.")
                           .arg(QDir::toNativeSeparators(folder));
        if (!kept.isEmpty())
            text += QStringLiteral(
                        "\rFisierele restaurarii scoase din dosarul de date sunt pastrate in %1; "
                        "stergeti-le cand nu mai sunt de folos.")
                        .arg(QDir::toNativeSeparators(kept));
        if (!notMoved.isEmpty()) text += QStringLiteral("\r") + notMoved + QStringLiteral(".");
        message(heading, text, 4, 0);
        return true;
    }
    case platform::RestoreSwap::Left::InUse:
        if (!inUseStops) return true;
        message(QStringLiteral("Restaurare in curs"),
                QStringLiteral("O restaurare a datelor din %1 este in curs (lista %2 este folosita).\rPorniti din nou "
                               "programul dupa ce se incheie.")
                        .arg(QDir::toNativeSeparators(data), list)
                    + stop,
                4, 1);
        break;
    case platform::RestoreSwap::Left::Refused:
    case platform::RestoreSwap::Left::Unproven:
        message(heading,
                QStringLiteral("Lista de mutari %1 a unei restaurari nu a fost urmata: %2.\r").arg(list, why)
                    + platform::RestoreSwap::leftWords(left, data, bakFolder, again, found) + stop,
                4, 1);
        break;
    case platform::RestoreSwap::Left::Failed:
        message(heading,
                QStringLiteral("O restaurare intrerupta nu a putut fi anulata: %1.\r").arg(why)
                    + platform::RestoreSwap::leftWords(left, data, bakFolder, again) + stop,
                4, 1);
        break;
    case platform::RestoreSwap::Left::None: return true;
    }
    m_stopped = true;
    return false;
}

bool StartupService::chooseDataFolder()
{
    // Read without making the store: a start that stops makes nothing.
    const QString server = platform::Registry::peek(registryKey(), Server);
    // A restore a power cut or a kill stopped part way is undone before
    // anything reads the folder and before the engine is told it (its
    // guard would refuse the money tables' moves back); one that cannot
    // be undone stops the start. A shared folder's swap under way is left
    // alone: the folder is then incomplete, or whole as the swap left it.
    if (!server.isEmpty()) {
        if (!undoCutRestore(server, false)) return false;
        bool complete = QDir(server).exists();
        for (const QString &t : coreTables())
            if (complete && !platform::existsNoCase(server + '/' + t)) complete = false;
        if (complete) folders().data = QDir::cleanPath(server);
        else
            message(QStringLiteral("Conectare server"),
                    QStringLiteral("Baza de date ") + server
                        + QStringLiteral("\rNU este accesibila sau este incompleta!")
                        + QStringLiteral("\rVerificati conexiunea si baza si reporniti programul!"),
                    4, 1);
    }
    if (folders().isLocal() && !undoCutRestore(folders().data, true)) return false;
    return true;
}

QString StartupService::LocalLocksText(const QString &folder, const QStringList &options)
{
    return QStringLiteral(
               "Dosarul bazei de date %1 este montat cu optiunea %2: blocarile de fisiere raman pe acest "
               "calculator, iar doua calculatoare pot scrie unul peste altul aceleasi date!\r"
               "Montati dosarul partajat fara aceasta optiune (NFS fara nolock si local_lock, SMB fara nobrl).")
        .arg(folder, options.join(QStringLiteral(", ")));
}

void StartupService::warnOfLocalLocks()
{
    const QStringList options = platform::localLockOptionsOf(folders().data);
    if (!options.isEmpty())
        message(QStringLiteral("Baza de date partajata"), LocalLocksText(folders().data, options), 4, 0);
}

QString StartupService::UnwatchedText(const QString &folder, const QString &reason)
{
    return QStringLiteral(
               "Programul nu poate urmari schimbarile din dosarul bazei de date %1: %2.\r"
               "Dosarul este citit din nou la fiecare acces la tabele, ceea ce poate incetini lucrul. Cereti "
               "administratorului sa mareasca limitele inotify ale sistemului si reporniti programul.")
        .arg(folder, reason);
}

void StartupService::warnOfUnwatchedFolder()
{
    const QString reason = db::dataFolderUnwatched(folders().data);
    if (!reason.isEmpty())
        message(QStringLiteral("Urmarirea bazei de date"), UnwatchedText(folders().data, reason), 4, 0);
}

void StartupService::createMissingTables()
{
    const QString folder = folders().data;
    SettingsTable::EnsureSettingsTable(AdminSettings::instance());
    ClassificationCodes::EnsureTable();
    for (const data::TableLayout &t : data::dataFolderTables()) {
        if (t.fileName == QLatin1String("Ini.dbf") || t.fileName == QLatin1String("CODCL.dbf")) continue;
        data::createIfMissing(folder, t.fileName);
    }
}

QString StartupService::dataVersionText()
{
    return Settings::ReadSetting(QStringLiteral("CONST"), QStringLiteral("VER22"));
}

void StartupService::upgradeDataFolder()
{
    const QString folder = folders().data;
    const auto stored = Currency::parse(dataVersionText());
    const Currency version = stored ? *stored : Currency::fromLei(1);
    if (version < Currency::fromRaw(10003)) {
        // Found whatever the case of their names.
        for (const char *name : {"DeclImpPF.rtf", "DeclImpPJ.rtf"}) {
            const QString p = platform::resolveIn(folder, name);
            if (QFile::exists(p)) platform::filecalls::unlink(p);
        }
        m_templates << EditableTemplates::ExtractMissingTemplates(folder);
    }
    if (ProgramVersion > version)
        Settings::WriteSetting(QStringLiteral("CONST"), QStringLiteral("VER22"), ProgramVersion.toPlainString());
    m_registerEmpty = data::isEmptyTable(dataFile(QStringLiteral("Gospodar.dbf")));

    const QString regCasa = dataFile(QStringLiteral("RegCasa.dbf"));
    if (data::GetFieldDescriptor(regCasa, QStringLiteral("PLATIT")).width < 9) {
        for (const char *col : {"PLATIT", "INCASAT"}) {
            try {
                db::FieldDef d = data::GetFieldDescriptor(regCasa, col);
                d.width = 9; // DECIMAL(8,0)
                data::RestructureField(regCasa, col, d);
            } catch (const db::DbError &) {
                // tried again at the next start
            }
        }
    }
    // Fee quantities are fractional (2.5 units): older tables had no decimals.
    const QString pag7 = dataFile(QStringLiteral("Pag7.dbf"));
    for (int i = 1; i <= 6; ++i) {
        const QString col = QStringLiteral("LIN%1").arg(i);
        try {
            db::FieldDef d = data::GetFieldDescriptor(pag7, col);
            if (d.decimals >= 4) continue;
            d.type = 'N';
            d.width = 12; // DECIMAL(10,4)
            d.decimals = 4;
            data::RestructureField(pag7, col, d);
        } catch (const db::DbError &) {
            break; // in use elsewhere: tried again at the next start
        }
    }
}

void StartupService::packOtherTables()
{
    const QString folder = folders().data;
    for (const PackStep &p : OtherPacks) {
        if (!p.table) {
            try {
                data::AddIndex(dataFile(QStringLiteral("Datorii.dbf")), QStringLiteral("IDGOS"));
            } catch (const std::exception &) {
            }
            continue;
        }
        data::PackTable(platform::resolveIn(folder, p.table));
        m_packed << p.table;
        step(p.step);
    }
}

void StartupService::rebaseCounters()
{
    struct Pair {
        const char *table;
        const char *column;
    };
    static const Pair pairs[] = {{"Gospodar.dbf", "IDGOS"},  {"Datorii.dbf", "IDDAT"},   {"SoldCalc.dbf", "IDRES"},
                                 {"Debit.dbf", "IDDEB"},     {"Chitante.dbf", "IDCHIT"}, {"RegCasa.dbf", "IDRC"},
                                 {"UndelDat.dbf", "IDANUL"}, {"CodCL.dbf", "IDCOD"},     {"Confirm.dbf", "IDCONF"},
                                 {"AutoDet.dbf", "IDDETA"}};
    for (const Pair &p : pairs) {
        qint64 top = data::maxValue(dataFile(p.table), p.column);
        // The undo snapshot's id lives in every snapshot table and in the
        // receipts that name it: rebase over all of them.
        if (QLatin1String(p.column) == QLatin1String("IDANUL"))
            for (const char *t : {"UndelSold.dbf", "UndelDebit.dbf", "Chitante.dbf"})
                top = qMax(top, data::maxValue(dataFile(t), p.column));
        // Never lowered: a counter ahead of the tables keeps its ids unused.
        Settings::RaiseCounterValue(Server, p.column, top + 1);
    }
}

void StartupService::run()
{
    QLocale::setDefault(QLocale::c()); // "." decimals, dates written by hand
    // The engine is told the data folder once the folder is chosen.
    initFolderPaths();
    if (!chooseDataFolder()) return;
    // Made only once the start goes on: one that stops makes nothing.
    makeFolders();
    db::Engine::global().setDataFolder(folders().data);
    // Temp and TmpSQL are emptied only when they are the program's own and
    // no other copy of the program folder runs; else this copy works apart.
    for (const QString &w : ClaimWorkFolders()) message(QStringLiteral("Dosare de lucru"), w, 4, 0);
    db::Engine::global().setPrivateFolder(folders().sqlPrivate);
    const bool local = folders().isLocal();
    warnOfLocalLocks();
    warnOfUnwatchedFolder();

    m_registerEmpty = false;
    const QString today = QString::number(dates::dayNumber(platform::Clock::today()));
    m_packDay = today != Settings::ReadSetting(Server, QStringLiteral("LASTPACK"));

    AdminSettings &settings = AdminSettings::instance();
    SettingsTable::LoadSettings(settings);
    if (!local) settings.setTypedText(QStringLiteral("CaleServer"), folders().data);

    createMissingTables();

    if (m_packDay) {
        try {
            data::PackTable(dataFile(QStringLiteral("Datorii.dbf")));
            m_datoriiPacked = true;
            Settings::WriteSetting(Server, QStringLiteral("LASTPACK"), today);
        } catch (const db::DbError &) {
            // Another workstation has the shared table open: the pack waits
            // for the next start instead of stopping this one.
            if (local) throw;
        }
    }

    upgradeDataFolder();
    Settings::WriteRegistryValue(QStringLiteral("CALE"), folders().program);
    Settings::WriteRegistryValue(QStringLiteral("VER"), ProgramVersion.toString4());

    m_villages = data::villageList(folders().data);
    if (local && m_packDay) data::DeleteOrphanRows(folders().data, m_villages);
    // What writers killed mid-write left (Temp is emptied apart).
    platform::removeWriterLeftovers(folders().program);
    if (m_packDay) platform::removeWriterLeftovers(folders().data);
    if (m_packDay) {
        try {
            TaxpayerMoney::deleteOrphanSnapshots(folders().data);
        } catch (const db::DbError &) {
            // held by another workstation: tried again at the next pack day
        }
    }

    m_templates << EditableTemplates::ExtractMissingTemplates(folders().data);
    step(0, QStringLiteral("Incarcare ..."));

    try {
        if (local && m_packDay) packOtherTables();
        if (local) rebaseCounters();
    } catch (const std::exception &e) {
        m_deferredError = QString::fromUtf8(e.what());
    }
}

void StartupService::finish()
{
    db::Engine::global().closeAll();
    for (const QString &w : ReleaseWorkFolders()) message(QStringLiteral("Dosare de lucru"), w, 4, 0);
}

} // namespace core
