// The agricultural-register import: unpack, prune, check, transfer. The
// unpacking runs on a thread of its own; the engine's work stays on this
// thread and hands a waiting window its events between statements and rows
// (platform/WaitPump). The import has no stop: the transfer is one
// transaction, so a failure leaves the register as it was.
#include "register/agricultural/AgriculturalImport.h"
#include "core/ActivityLog.h"
#include "core/CounterReservation.h"
#include "data/TableLayouts.h"
#include "data/records/DefZone.h"
#include "data/records/Gospodar.h"
#include "data/records/Pag2.h"
#include "data/records/RowIO.h"
#include "platform/FileResolve.h"
#include "platform/ProgramFolder.h"
#include "platform/TreeRemoval.h"
#include "platform/WaitPump.h"
#include "platform/archive/BackupArchive.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "register/agricultural/AgriculturalRegister.h"
#include "register/buildings/BuildingForm.h"
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>

namespace reg {

namespace {

// Moves a backup's households, land and buildings into the register by way of an unpacked copy on
// disk, which is the only thing handed from one stage to the next. The stages run in order: unpack
// fills the copy, prune shrinks it, the checks return a text for the first obstacle, and transfer
// reads the copy and writes the register. The checks and transfer get a locality's zone through
// the same zoneOf, so a letter that passed the check is the letter written. Progress goes out
// through two optional callbacks.
const QString OutsideZones = QStringLiteral("ABCDE");
// One letter more than outside. transfer tells the two land pages apart by these lengths, 5 for
// outside and 6 for inside, so a change of either string must keep that test right.
const QString InsideZones = QStringLiteral("ABCDEF");

void exec(const QString &sql)
{
    db::TQuery q;
    q.SQL.SetText(sql);
    q.ExecSQL();
}

// Ids also travel to the engine as doubles, which hold whole numbers exactly up to 2^53.
db::Value num(double v) { return db::Value::fromNumber(v); }
db::Value cur(Currency c) { return db::Value::fromNumber(c.toDouble()); }

// Collects the taxpayers that already have a row in a page. Several rows of one taxpayer give one
// entry, so the set answers whether to update or append, not how many rows there are.
QSet<qint64> idsIn(const QString &path)
{
    QSet<qint64> out;
    db::TQuery q;
    q.SQL.Add("SELECT IDGOS FROM " + db::quote(path));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        platform::WaitPump::idle();
        out.insert(qint64(q.FieldByName("IDGOS").AsFloat()));
    }
    return out;
}

// The land columns of a page with the zone's values, the other zones 0.
records::ColumnValues landValues(const QStringList &columns, const QVector<Currency> &values)
{
    records::ColumnValues v;
    for (int i = 0; i < columns.size(); ++i) {
        v.columns << columns[i];
        v.values << cur(values[i]);
    }
    return v;
}

} // namespace

// Loads the zones of the localities once, for zoneOf. Without DefZone.dbf the map stays empty and
// every locality gets the default zone. When a name is repeated, its first row counts.
AgriculturalImport::AgriculturalImport(AgriculturalImportSettings s) : m_s(std::move(s))
{
    const QString defzone = platform::resolveIn(m_s.dataFolder, QStringLiteral("DefZone.dbf"));
    if (db::Engine::global().tableExists(defzone))
        for (const records::Locality &l : records::select<records::Locality>(defzone))
            if (!m_zones.contains(l.name))
                m_zones.insert(l.name,
                               {l.zone.trimmed(), int(qMax<qsizetype>(0, RankItems().indexOf(l.rank.trimmed())))});
}

// A maximum of 0 is passed for stages that do not count their progress. Otherwise it is the number
// of advance() calls that follow.
void AgriculturalImport::step(const QString &caption, int maximum) const
{
    if (onStep) onStep(caption, maximum);
}

void AgriculturalImport::advance() const
{
    if (onAdvance) onAdvance();
}

QString AgriculturalImport::copyFolder() const
{
    return platform::tempFolderOf(m_s.programFolder) + QStringLiteral("/RA");
}

QString AgriculturalImport::removeCopy() const
{
    // The engine lets go of its tables first, since a file of the copy still open could keep the
    // folder from being removed.
    db::Engine::global().closeAll();
    QString why;
    if (platform::removeTree(copyFolder(), &why)) return {};
    return platform::workFolderNotRemoved(copyFolder(), why);
}

QString AgriculturalImport::unpack(const QString &backup)
{
    // An earlier copy that cannot go is not unpacked into.
    const QString left = removeCopy();
    // Files of an older backup left in the folder would otherwise mix with the new ones and be
    // imported with them.
    if (!left.isEmpty()) return left;
    QDir().mkpath(copyFolder());
    step(QStringLiteral("Despachetare baza de date..."), 0);
    QString error;
    try {
        // Another program's backup: bytes after its last entry are its own.
        // Unpacked aside, as file work only.
        const QString into = copyFolder();
        // The lambda takes its paths by reference. That holds because runAside returns only with
        // the result, while these locals are still alive.
        const archive::UnpackResult r = platform::WaitPump::runAside(
            [&] { return archive::BackupArchive::unpack(backup, into, {}, archive::BackupArchive::Tail::Ignored); });
        // A failure without a text gets a general one, because the caller takes an empty string as
        // success.
        if (r.failed) error = r.error.isEmpty() ? QStringLiteral("arhiva deteriorata") : r.error;
    } catch (const archive::ArchiveError &e) {
        error = e.message();
    }
    if (!error.isEmpty()) {
        // A half-unpacked copy is not kept. If it cannot be removed either, that warning is joined
        // to the first error, so the user sees both.
        const QString copyLeft = removeCopy();
        if (!copyLeft.isEmpty()) error += QStringLiteral("\r") + copyLeft;
    }
    return error;
}

void AgriculturalImport::prune() const
{
    const QString f = copyFolder();
    // Four advances follow: one for the identifications, one for each of the two chapter tables
    // and one for the removed files.
    step(QStringLiteral("Pregatire baza..."), 4);
    // ROL is text, so the comparison is by characters: a roll beginning with a character below 1,
    // such as 0, is deleted, while 12 and 2 stay.
    exec("DELETE FROM " + db::quote(ra::table(f, "Identificare.dbf"))
         + "\nWHERE (ANULAT=\"DA\") OR (ROL=\"\") OR (ROL<\"1\")");
    advance();
    for (const char *t : {"CAP2a.dbf", "CAP7.dbf"}) {
        const QString path = ra::table(f, QLatin1String(t));
        // A backup may lack one of these tables. The advance below still runs, so the count of
        // four holds.
        if (db::Engine::global().tableExists(path))
            exec("DELETE FROM " + db::quote(path) + QStringLiteral("\nWHERE ANUL<>%1").arg(m_s.fiscalYear));
        advance();
    }
    static const char *unread[] = {
        "Cap1.dbf",   "Cap2B.dbf",  "Cap2C.dbf",  "Cap3.dbf",       "Cap4A.dbf", "Cap4A1.dbf", "Cap4B1.dbf",
        "Cap4B2.dbf", "Cap4C.dbf",  "Cap5A.dbf",  "Cap5B.dbf",      "Cap5C.dbf", "Cap5D.dbf",  "Cap6.dbf",
        "Cap8.dbf",   "Cap9.dbf",   "Cap10A.dbf", "Cap10B.dbf",     "Cap12.dbf", "Cap13.dbf",  "Cap14.dbf",
        "Cap15A.dbf", "Cap15B.dbf", "Cap16.dbf",  "Adeverinte.dbf", "Log.dbf"};
    for (const char *t : unread) {
        const QString path = ra::table(f, QLatin1String(t));
        // The table is closed before its file is removed, as an open handle could block the
        // removal. A file that is not there is passed over.
        db::Engine::global().closeTable(path);
        QFile::remove(path);
    }
    advance();
}

int AgriculturalImport::countIdentifications() const
{
    db::TQuery q;
    q.SQL.Add("SELECT Count(*) AS TOT FROM " + db::quote(ra::table(copyFolder(), "Identificare.dbf")));
    q.Open();
    // An aggregate without grouping yields one row even for an empty table, so the count can be
    // read without a test for the end.
    return int(q.FieldByName("TOT").AsFloat());
}

// Locality and roll together are the key by which transfer finds a taxpayer. Two households with
// the same pair would be written over the same record, so the import is refused while any exist.
QString AgriculturalImport::checkDuplicates() const
{
    step(QStringLiteral("Verificare baza RA..."), 0);
    // A sorted map, so the same backup names the same example each time.
    QMap<std::pair<QString, QString>, int> groups;
    for (const ra::Household &h : ra::households(copyFolder())) {
        platform::WaitPump::idle();
        ++groups[{h.localit, h.rol}];
    }
    int repeated = 0;
    std::pair<QString, QString> example;
    bool named = false;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        if (it.value() < 2) continue;
        // Every repeated group counts; the example is the first one that
        // has a locality.
        if (repeated == 0 || (!named && !it.key().first.trimmed().isEmpty())) {
            example = it.key();
            named = !it.key().first.trimmed().isEmpty();
        }
        ++repeated;
    }
    if (repeated == 0) return {};
    return QStringLiteral("Exista in baza RA ") + QString::number(repeated) + QStringLiteral(" de ROL-uri dublate!!")
           + QStringLiteral("\rDe exemplu, localitatea ") + example.first + QStringLiteral(" ROL ") + example.second
           + QStringLiteral("!\rCorectati in RA si mai reveniti!");
}

// An unknown locality and one with a blank letter both get the default letter together with the
// default rank, so a rank stored beside a blank letter is not used.
AgriculturalImport::Zone AgriculturalImport::zoneOf(const QString &locality) const
{
    const auto it = m_zones.find(locality);
    if (it == m_zones.end() || it->letter.isEmpty()) return {m_s.defaultZone, m_s.defaultRank};
    return *it;
}

QString AgriculturalImport::checkHouseholds(bool withLand) const
{
    QSet<qint64> withRows;
    // Without land the set stays empty, so the zone test below can refuse nobody. With land only
    // the households that have land rows for the year need a letter.
    if (withLand)
        for (const ra::LandYear &l : ra::land(copyFolder(), m_s.fiscalYear)) withRows.insert(l.idid);
    for (const ra::Household &h : ra::households(copyFolder())) {
        platform::WaitPump::idle();
        const QString where = QStringLiteral("localitatea ") + h.localit + QStringLiteral(", ROL ") + h.rol;
        if (h.tipra < 1 || h.tipra > 4)
            return QStringLiteral("\rTipul de volum %1 nu este intre 1 si 4: ").arg(h.tipra) + where + "!";
        const QString z = zoneOf(h.localit).letter;
        // The length is tested because contains() looks for a substring: AB is found in ABCDE, and
        // so is an empty string. F is refused although the inside page has it, because each land
        // row is written to both pages and the outside one stops at E.
        if (withRows.contains(h.idid) && (z.size() != 1 || !OutsideZones.contains(z)))
            return QStringLiteral("\rZona ") + z + QStringLiteral(" nu are coloane pe paginile de terenuri: ") + where
                   + "!";
    }
    return {};
}

// Reads the copy and the register into memory first, counts the new ids needed, and only then
// opens the transaction. Inside it the order matters: taxpayers come first because land and
// buildings need their ids, and the filling of empty pages comes last because it looks at what the
// earlier steps wrote. Both checks must have passed beforehand.
void AgriculturalImport::transfer(bool withLand, bool withBuildings)
{
    const QString copy = copyFolder();
    const QString gospodar = platform::resolveIn(m_s.dataFolder, QStringLiteral("Gospodar.dbf"));
    const QVector<ra::Household> households = ra::households(copy);
    platform::WaitPump::idle();
    const QVector<ra::LandYear> land = withLand ? ra::land(copy, m_s.fiscalYear) : QVector<ra::LandYear>{};
    platform::WaitPump::idle();
    const QVector<ra::BuildingLine> lines =
        withBuildings ? ra::buildings(copy, m_s.fiscalYear) : QVector<ra::BuildingLine>{};
    platform::WaitPump::idle();

    // Taxpayers by locality and roll.
    QVector<records::TaxpayerRecord> register_ = records::select<records::TaxpayerRecord>(gospodar);
    platform::WaitPump::idle();
    QHash<std::pair<QString, QString>, int> byRoll;
    // The value is the position in register_, not the id. If the register itself repeats a pair,
    // the later record replaces the earlier one here and is the one updated.
    for (int i = 0; i < register_.size(); ++i) byRoll.insert({register_[i].satul, register_[i].rol}, i);
    // One id for each household not in the register. The loop below uses the same lookup, so it
    // never needs more than were reserved.
    int fresh = 0;
    for (const ra::Household &h : households)
        if (!byRoll.contains({h.localit, h.rol})) ++fresh;
    int newBuildings = 0;
    for (const ra::BuildingLine &b : lines)
        if (b.supraf > 0) ++newBuildings;

    const QString server = QStringLiteral("SERVER");
    // Nothing written: the ids go back when nobody took later ones.
    core::CounterReservation taken;
    const qint64 firstId = taken.take(server, QStringLiteral("IDGOS"), fresh);
    const qint64 firstClad = taken.take(server, QStringLiteral("IDCLAD"), newBuildings);
    const QString roll = QStringLiteral("X"), action = QStringLiteral("Preluare date din salvare RA2020.");
    core::ActivityLog::EnsureDataLog();
    {
        // Ends with the block. An exception thrown before commit() leaves the block with the
        // transaction uncommitted, and the reserved ids are not confirmed either.
        db::Engine::Transaction tx(db::Engine::global());

        // Identification.
        step(QStringLiteral("Identificare ..."), int(households.size()));
        QHash<qint64, qint64> idgosOf;     // IDID -> IDGOS
        QHash<qint64, QString> localityOf; // IDID -> locality
        QVector<records::TaxpayerRecord> added;
        // An existing taxpayer is updated in these columns only, so the other data kept on his
        // record stays untouched.
        static const records::ColumnSet<records::TaxpayerRecord> identity{"SATUL",  "ROL",    "NUMEP", "CNP",
                                                                          "STRADA", "ADRESA", "TIP",   "NOTAX"};
        qint64 nextId = firstId;
        for (const ra::Household &h : households) {
            records::TaxpayerRecord t;
            const auto found = byRoll.find({h.localit, h.rol});
            const bool existing = found != byRoll.end();
            if (existing) t = register_[*found];
            else {
                t = records::TaxpayerRecord();
                t.idgos = nextId++;
                t.nrpers = 0;
                t.tip.clear();
            }
            t.satul = h.localit;
            t.rol = h.rol;
            t.numep = h.nume;
            t.cnp = h.cnp;
            t.strada = h.strada;
            t.adresa = h.nr.isEmpty() ? QString() : QStringLiteral("nr.") + h.nr;
            // Kinds 1 and 2 become FIZICA, 3 and 4 JURIDICA. checkHouseholds has already refused
            // any other number.
            t.tip = h.tipra > 2 ? QStringLiteral("JURIDICA") : QStringLiteral("FIZICA");
            t.notax = QStringLiteral("NU");
            if (existing) {
                register_[*found] = t;
                records::update(gospodar, records::values(t, identity), QStringLiteral("IDGOS=?"),
                                {num(double(t.idgos))});
            } else {
                // The new record joins the lookup and register_ as well as the list to append. The
                // filling of pages at the end goes through register_ and so reaches new taxpayers
                // too.
                byRoll.insert({h.localit, h.rol}, int(register_.size()));
                register_.append(t);
                added.append(t);
            }
            // Land and building lines know their household only by IDID. These two maps lead them
            // to the taxpayer's id and to the locality that decides the zone.
            idgosOf.insert(h.idid, t.idgos);
            localityOf.insert(h.idid, h.localit);
            advance();
        }
        records::appendInSlices(gospodar, added);

        // Land: the page rows of the households with land of the year.
        if (withLand) {
            struct Page {
                const char *table;
                QString zones;
                QString caption;
            };
            for (const Page &p : {Page{"Pag1.dbf", OutsideZones, QStringLiteral("Import extravilan...")},
                                  Page{"Pag4.dbf", InsideZones, QStringLiteral("Import intravilan...")}}) {
                step(p.caption, int(land.size()));
                const QString path = platform::resolveIn(m_s.dataFolder, QLatin1String(p.table));
                const bool outside = p.zones.size() == 5;
                QStringList columns;
                if (outside) {
                    // The columns run letter by letter within each number: L1A to L1E, then L2A to
                    // L2E, up to L11E, 55 in all. The index arithmetic below depends on this
                    // order.
                    for (int c = 1; c <= 11; ++c)
                        for (QChar z : p.zones) columns << QStringLiteral("L%1%2").arg(c).arg(z);
                } else {
                    // The CC columns stand first and act as number 0, followed by AL1 to AL8,
                    // which makes 9 groups of 6, or 54 columns.
                    for (QChar z : p.zones) columns << QStringLiteral("CC%1").arg(z);
                    for (int c = 1; c <= 8; ++c)
                        for (QChar z : p.zones) columns << QStringLiteral("AL%1%2").arg(c).arg(z);
                }
                QSet<qint64> present = idsIn(path);
                QHash<qint64, records::ColumnValues> rows;
                QVector<qint64> order;
                for (const ra::LandYear &l : land) {
                    // Called before the skip below, so lines without a household still move the
                    // progress towards its maximum.
                    advance();
                    // The household may have been pruned while its land rows stayed in the copy.
                    if (!idgosOf.contains(l.idid)) continue;
                    const qint64 id = idgosOf.value(l.idid);
                    // The letter's position among the page's zones. checkHouseholds guarantees it
                    // is found, which the indexing below relies on.
                    const int zi = int(p.zones.indexOf(zoneOf(localityOf.value(l.idid)).letter));
                    QVector<Currency> values(columns.size());
                    const int zones = int(p.zones.size());
                    if (outside) {
                        const auto v = ra::outsideColumns(l);
                        // Group times zones plus letter: for c = 2 and zone B (zi = 1) the place
                        // is 2 * 5 + 1 = 11, which is L3B.
                        for (int c = 0; c < 11; ++c) values[c * zones + zi] = v[size_t(c)];
                    } else {
                        const auto v = ra::insideColumns(l);
                        // With six zones, c = 3 and zone B give 3 * 6 + 1 = 19, which is AL3B,
                        // since group 0 is CC.
                        for (int c = 0; c < 9; ++c) values[c * zones + zi] = v[size_t(c)];
                    }
                    // The order list keeps each taxpayer once, in the order first met, because a
                    // hash has none. If a second land line leads to the same taxpayer, its values
                    // replace the first ones and are not added to them.
                    if (!rows.contains(id)) order.append(id);
                    rows.insert(id, landValues(columns, values));
                }
                QVector<records::ColumnValues> appended;
                for (qint64 id : order) {
                    platform::WaitPump::idle();
                    records::ColumnValues v = rows.value(id);
                    if (present.contains(id)) {
                        records::update(path, v, QStringLiteral("IDGOS=?"), {num(double(id))});
                    } else {
                        // The id is put in front of both lists, so columns and values stay paired.
                        // An update needs it only in its condition.
                        v.columns.prepend(QStringLiteral("IDGOS"));
                        v.values.prepend(num(double(id)));
                        appended.append(v);
                    }
                }
                records::appendInSlices(path, appended);
            }
        }

        // Buildings: every building of an imported taxpayer is replaced.
        if (withBuildings) {
            step(QStringLiteral("Transfer Cladiri.."), int(lines.size()));
            const QString pag2 = platform::resolveIn(m_s.dataFolder, QStringLiteral("Pag2.dbf"));
            // A set, so that an id shared by two households is listed once. It covers all imported
            // taxpayers, including those without a building in the backup, whose old buildings go
            // as well.
            QSet<qint64> imported(idgosOf.cbegin(), idgosOf.cend());
            QStringList ids;
            for (qint64 id : imported) ids << QString::number(id);
            // A few hundred taxpayers a statement: a long IN list is slow.
            constexpr qsizetype Slice = 250;
            // With 600 ids the statements take 250, 250 and 100. With none the loop does not run,
            // which avoids an empty IN list.
            for (qsizetype from = 0; from < ids.size(); from += Slice) {
                exec("DELETE FROM " + db::quote(pag2) + "\nWHERE IDGOS IN (" + ids.mid(from, Slice).join(", ") + ")");
                platform::WaitPump::idle();
            }
            // The last day of the year before the fiscal one: 31.12.2021 for 2022.
            const QDate yearEnd(m_s.fiscalYear - 1, 12, 31);
            QVector<records::BuildingRow> rows;
            qint64 nextClad = firstClad;
            for (const ra::BuildingLine &l : lines) {
                advance();
                // The area test must match the one that counted newBuildings. A line let through
                // here but not counted there would take an id beyond the reserved range.
                if (l.supraf <= 0 || !idgosOf.contains(l.idid)) continue;
                const Zone z = zoneOf(localityOf.value(l.idid));
                const ra::BuildingKind k = ra::buildingKind(l.tip);
                records::BuildingRow b;
                b.idgos = idgosOf.value(l.idid);
                b.idclad = b.idmanual = nextClad++;
                b.apt8 = b.actagr = QStringLiteral("NU");
                b.tipc = QStringLiteral("R");
                b.dataeval = b.datadob = b.datain = yearEnd;
                b.datavanz = b.dataout = QDate(1900, 1, 1);
                b.zona = z.letter;
                b.rang = z.rank;
                b.suprafd = l.supraf;
                b.anul = l.anult;
                b.destinatie = k.destinatie;
                b.codmat = k.codmat;
                b.cuutil = k.cuutil;
                rows.append(b);
            }
            records::appendInSlices(pag2, rows);
        }

        // Every taxpayer has a row in every page.
        const QDate yearStart(m_s.fiscalYear - 1, 1, 1);
        for (const char *t : {"Pag5.dbf", "Pag1.dbf", "Pag2.dbf", "Pag4.dbf", "Pag6.dbf", "Pag7.dbf", "Pag8.dbf"}) {
            // The fourth character of the file name is the chapter number, so Pag5.dbf shows 5.
            step(QStringLiteral("Completare Cap.%1 ...").arg(QLatin1String(t).mid(3, 1)), 0);
            const data::TableLayout *l = data::layout(QLatin1String(t));
            const QString path = platform::resolveIn(m_s.dataFolder, QLatin1String(t));
            // Read again after the land and building steps, so a taxpayer who just got a row is
            // not given a second one. One whose buildings were deleted without replacement gets an
            // empty row in Pag2 here.
            const QSet<qint64> present = idsIn(path);
            QStringList columns;
            for (const data::ColumnDef &c : l->columns) columns << c.name;
            QVector<QVector<db::Value>> rows;
            for (const records::TaxpayerRecord &r : register_) {
                platform::WaitPump::idle();
                if (present.contains(r.idgos)) continue;
                QVector<db::Value> v;
                // The values follow the layout's columns one by one, in the order of the names
                // collected above. Numbers become 0, dates the year's start, and every other type
                // an empty text.
                for (const data::ColumnDef &c : l->columns) {
                    if (c.name == QLatin1String("IDGOS")) v << num(double(r.idgos));
                    else if (c.type == data::ColumnDef::Decimal) v << num(0);
                    else if (c.type == data::ColumnDef::Date) v << db::Value::fromDate(yearStart);
                    else v << db::Value::fromText(QString());
                }
                rows.append(v);
            }
            if (!rows.isEmpty()) db::Engine::global().appendRows(path, columns, rows);
        }
        // The log's line last, so that the log is held only for the commit
        // and the other workstations' lines do not wait on the import.
        db::Engine::global().lockTablesForWrite({core::ActivityLog::dataLogPath()}, -1);
        core::ActivityLog::LogInDataFolder(roll, action);
        tx.commit();
        // The ids are confirmed only once the rows that use them are committed. In the reverse
        // order a failed commit would leave them used up for nothing.
        taken.commit();
    }
    // Written after the transaction has ended, so this computer's log gets the line only for an
    // import that was committed.
    core::ActivityLog::LogOnThisComputer(roll, action);
}

} // namespace reg
