// The rollback journal: written by a batch, replayed, emptied or removed
// after it.
// Its bytes are JournalFormat's.
#include "platform/db/storage/commit/Journal.h"
#include "platform/db/Value.h"
#include "platform/db/storage/files/FileCalls.h"
#include "platform/db/storage/files/KeptFile.h"
#include "platform/db/storage/commit/CommitRecord.h"
#include "platform/db/storage/commit/JournalFormat.h"
#include "platform/db/storage/commit/NamedFile.h"
#include "platform/db/storage/commit/Protocol.h"
#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace fc = filecalls;
using commit::fileNameOf;
using commit::NamedFile;

namespace {

bool writeAll(int fd, const char *data, qint64 size, qint64 offset, const QString &file)
{
    while (size > 0) {
        const ssize_t n = fc::pwrite(fd, data, size_t(size), offset, file);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

// Saved bytes written out once this many wait (a batch saving ahead).
constexpr qsizetype kPendingMost = 1 << 20;

QByteArray readRange(int fd, qint64 offset, qint64 length, const QString &file)
{
    QByteArray buf(length, '\0');
    qint64 done = 0;
    while (done < length) {
        ssize_t n = fc::pread(fd, buf.data() + done, size_t(length - done), offset + done, file);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw DbError(QStringLiteral("cannot read table %1: %2").arg(fileNameOf(file), fc::reason(errno)));
        if (n == 0) break;
        done += n;
    }
    buf.truncate(done);
    return buf;
}

NamedFile journalOf(const QString &tablePath) { return NamedFile{Journal::pathFor(tablePath), fileNameOf(tablePath)}; }

// The journal's bytes; false when there is none.
bool readJournal(const QString &tablePath, QByteArray &data)
{
    const NamedFile file = journalOf(tablePath);
    const int fd = file.open(O_RDONLY);
    if (fd < 0) return false;
    try {
        commit::readWhole(fd, file, std::numeric_limits<qint32>::max(), data);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return !commit::isEmptied(data); // an emptied journal is none (R12)
}

qint64 sizeOf(int tableFd, const QString &tablePath)
{
    struct stat st;
    if (::fstat(tableFd, &st) != 0)
        throw DbError(QStringLiteral("cannot read table %1: %2").arg(fileNameOf(tablePath), fc::reason(errno)));
    return st.st_size;
}

// The journal read and checked against the table as it is, which must be
// the one it was written for (named `table`).
commit::JournalPlan planFor(const QString &tablePath, const QString &table, const QByteArray &data, int tableFd)
{
    const qint64 size = sizeOf(tableFd, tablePath);
    // The lengths of header and record, the generation and the id of the
    // batch that last wrote the header, as read of any header.
    QByteArray head(32, '\0');
    if (!fc::readFully(tableFd, head.data(), head.size(), 0)) head.clear();
    return commit::parseJournal(data, table, fileNameOf(Journal::pathFor(tablePath)), size, head);
}

// R14: the table holds what the journal's batch declared it leaves: the
// size, the bytes of every range the journal saved and those past the
// original size.
bool holdsAfter(int tableFd, const QString &tablePath, const QByteArray &nonce, const QByteArray &after,
                const QVector<commit::JournalEntry> &entries, qint64 originalSize)
{
    if (after.isEmpty() || tableFd < 0 || originalSize < 0) return false;
    struct stat st;
    if (::fstat(tableFd, &st) != 0 || st.st_size != commit::afterSize(after)) return false;
    commit::AfterSum sum(nonce);
    auto add = [&](qint64 offset, qint64 length) {
        const QByteArray now = readRange(tableFd, offset, length, tablePath);
        if (now.size() != length) return false;
        sum.add(offset, now.constData(), now.size());
        return true;
    };
    for (const commit::JournalEntry &e : entries)
        if (!add(e.offset, e.length)) return false;
    if (st.st_size > originalSize && !add(originalSize, st.st_size - originalSize)) return false;
    return sum.check(st.st_size) == after;
}

// A journal of no record whose batch finished (its table holds what it
// declared, R14): the table synced, then the journal removed unapplied (R7).
bool removeFinished(const QString &tablePath, const commit::JournalPlan &plan, int tableFd)
{
    if (!holdsAfter(tableFd, tablePath, plan.nonce, plan.after, plan.entries, plan.originalSize)) return false;
    if (fc::fdatasync(tableFd, tablePath) != 0)
        throw DbError(QStringLiteral("cannot write table %1: %2").arg(fileNameOf(tablePath), fc::reason(errno)));
    journalOf(tablePath).remove();
    return true;
}

// R13: a journal of the table's own batch that lacks, whole, what the
// batch synced before its first write to the table is damage, never a tail
// never synced: refused, table and journal left as they are.
void refuseDamaged(const QString &tablePath, const QString &table, const commit::JournalPlan &plan)
{
    if (!plan.damaged.isEmpty())
        throw commit::journalDamaged(table, fileNameOf(Journal::pathFor(tablePath)), plan.damaged);
}

// Puts the table back from a checked journal (newest entry first: the
// earliest copy of a region is its original), durably, then removes the
// journal (R7).
void apply(const QString &tablePath, const QByteArray &data, const commit::JournalPlan &plan, int tableFd)
{
    const QString table = fileNameOf(tablePath);
    auto failed = [&] {
        return DbError(QStringLiteral("cannot restore %1 from its journal: %2").arg(table, fc::reason(errno)));
    };
    for (auto it = plan.entries.crbegin(); it != plan.entries.crend(); ++it) {
        qint64 done = 0;
        while (done < it->length) {
            const ssize_t n = fc::pwrite(tableFd, data.constData() + it->at + done, size_t(it->length - done),
                                         it->offset + done, tablePath);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw failed();
            done += n;
        }
    }
    if (plan.originalSize >= 0) {
        if (fc::ftruncate(tableFd, plan.originalSize, tablePath) != 0) throw failed();
        if (fc::fdatasync(tableFd, tablePath) != 0) throw failed();
    }
    journalOf(tablePath).remove();
}

} // namespace

QString Journal::pathFor(const QString &tablePath) { return tablePath + commit::kJournalSuffix; }
QString Journal::recordPathFor(const QString &tablePath) { return tablePath + commit::kRecordSuffix; }

Journal::Journal(const QString &tablePath, qint64 originalSize, commit::CommitRecord *record, Kept kept,
                 KeptFile *keptFile)
    : m_path(pathFor(tablePath)), m_tablePath(tablePath), m_table(fileNameOf(tablePath)),
      m_record(kept == Kept::InMemory ? nullptr : record), m_kept(kept == Kept::InMemory ? nullptr : keptFile),
      m_originalSize(originalSize), m_inMemory(kept == Kept::InMemory)
{
}

Journal::~Journal()
{
    // A batch left half way leaves what it saved in the file, unsynced, as
    // if each save had been written at once (not a record made for it now).
    if (!m_pending.isEmpty() && !m_inMemory && (m_fd >= 0 || !m_record)) {
        try {
            writeOut();
        } catch (...) {
        }
    }
    if (m_fd >= 0) ::close(m_fd);
}

// Whole blocks are saved, so that a run of changed rows in one block costs
// one sync of the journal instead of one per row.
void Journal::save(int tableFd, qint64 offset, qint64 length)
{
    const qint64 end = std::min(offset + length, m_originalSize);
    for (qint64 block = offset / kBlock * kBlock; block < end; block += kBlock) {
        if (m_saved.contains(block)) continue;
        const qint64 from = std::max(offset, block), to = std::min(end, block + kBlock);
        if (pagesCover(from, to) || exactCovers(from, to)) continue;
        saveOriginal(tableFd, block, std::min(kBlock, m_originalSize - block));
        m_saved.insert(block);
    }
}

void Journal::savePages(int tableFd, qint64 offset, qint64 length)
{
    const qint64 end = std::min(offset + length, m_originalSize);
    auto saved = [&](qint64 page) {
        return m_saved.contains(page / kBlock * kBlock) || m_savedPages.contains(page)
               || exactCovers(std::max(offset, page), std::min(end, page + kPage));
    };
    for (qint64 page = offset / kPage * kPage; page < end; page += kPage) {
        if (saved(page)) continue;
        // A run of pages not saved yet goes in as one entry.
        qint64 last = page;
        while (last + kPage < end && !saved(last + kPage)) last += kPage;
        saveOriginal(tableFd, page, std::min(last + kPage, m_originalSize) - page);
        for (qint64 p = page; p <= last; p += kPage) m_savedPages.insert(p);
        page = last;
    }
}

QByteArray Journal::saveExact(int tableFd, qint64 offset, qint64 length)
{
    const qint64 end = std::min(offset + length, m_originalSize);
    if (offset >= end || hasSaved(offset, end)) return {};
    QByteArray original = saveOriginal(tableFd, offset, end - offset);
    m_savedExact.append({offset, end});
    return original;
}

bool Journal::exactCovers(qint64 from, qint64 to) const
{
    for (const auto &[f, t] : m_savedExact)
        if (f <= from && to <= t) return true;
    return false;
}

bool Journal::hasSaved(qint64 from, qint64 to) const
{
    const bool inSavedBlock = m_saved.contains(from / kBlock * kBlock) && from / kBlock == (to - 1) / kBlock;
    return inSavedBlock || pagesCover(from, to) || exactCovers(from, to);
}

// True when pages saved on their own hold all of [from, to).
bool Journal::pagesCover(qint64 from, qint64 to) const
{
    if (m_savedPages.isEmpty() || from >= to) return false;
    for (qint64 page = from / kPage * kPage; page < to; page += kPage)
        if (!m_savedPages.contains(page)) return false;
    return true;
}

QByteArray Journal::saveOriginal(int tableFd, qint64 offset, qint64 size)
{
    const QByteArray original = readRange(tableFd, offset, size, m_tablePath);
    if (m_inMemory) {
        m_memory.append({offset, original});
        return original;
    }
    m_pending += commit::journalEntry(batchId(), offset, original);
    // Not while the record gathers its group: its first journal waits for it.
    if (m_pending.size() >= kPendingMost && (m_fd >= 0 || !m_record || !m_record->gathering())) writeOut();
    return original;
}

// The file, taken or made, with the header in front of what waits. The
// record it names lists it first (R3).
void Journal::create()
{
    if (m_record && m_record->covers(m_tablePath)) {
        admitted(m_record->admit(m_tablePath));
        return;
    }
    if (m_kept) {
        const int kept = m_kept->take(m_named);
        m_fromKept = kept >= 0;
        m_fd = m_fromKept ? kept : journalOf(m_tablePath).take(m_named);
    } else {
        m_fd = journalOf(m_tablePath).take(m_named);
    }
    headed({}, {});
}

void Journal::admitted(const commit::CommitRecord::Admission &a)
{
    m_fd = a.fd;
    m_named = true; // the record's sync of the folder made the name last
    m_listed = true;
    headed(a.record, a.nonce);
}

void Journal::headed(const QString &record, const QByteArray &recordNonce)
{
    m_written = 0;
    // R13: the mark says the batch writes its id into the table's header.
    m_pending.prepend(commit::journalHeader(batchId(), m_originalSize, m_table, record, recordNonce,
                                            record.isEmpty() ? m_after : QByteArray())
                      + commit::journalMark(batchId()));
}

void Journal::declareAfter(const QList<QPair<qint64, QByteArray>> &after, const QByteArray &appended)
{
    m_after.clear();
    // Only before the header is written, by a batch of its own that saved by the byte alone.
    if (m_inMemory || m_record || m_fd >= 0 || m_written > 0 || !m_saved.isEmpty() || !m_savedPages.isEmpty()
        || after.size() != m_savedExact.size())
        return;
    commit::AfterSum sum(batchId());
    for (qsizetype i = 0; i < after.size(); ++i) {
        const auto &[from, to] = m_savedExact[i];
        if (after[i].first != from || after[i].second.size() != to - from) return;
        sum.add(from, after[i].second.constData(), after[i].second.size());
    }
    if (!appended.isEmpty()) sum.add(m_originalSize, appended.constData(), appended.size());
    m_after = sum.check(m_originalSize + appended.size());
}

bool Journal::mayDeclare(qsizetype ranges, qint64 bytes)
{
    if (m_inMemory || m_record || m_fd >= 0 || m_written > 0 || !m_saved.isEmpty() || !m_savedPages.isEmpty()
        || !fc::syncsSeen())
        return false;
    // An entry is a mark's bytes and what it saved; the header, the mark
    // and the mark again come first and last.
    const qint64 mark = commit::journalMark(batchId()).size();
    const qint64 header =
        commit::journalHeader(batchId(), m_originalSize, m_table, {}, {}, QByteArray(commit::kAfterSize, '\1')).size();
    return header + 2 * mark + m_pending.size() + ranges * mark + bytes <= commit::kSector;
}

// The batch saved nothing since it declared what it leaves, its journal
// lies within the file's first sector, which a power cut leaves whole (so a
// later batch writing over it leaves it whole or replaces it), and the
// table holds what it declared.
bool Journal::leftAsDeclared(int tableFd) const
{
    if (m_after.isEmpty() || m_written > commit::kSector || !m_saved.isEmpty() || !m_savedPages.isEmpty()) return false;
    QVector<commit::JournalEntry> ranges;
    for (const auto &[from, to] : m_savedExact) ranges.append({from, 0, qint32(to - from)});
    return holdsAfter(tableFd, m_tablePath, m_nonce, m_after, ranges, m_originalSize);
}

void Journal::closeSaved()
{
    if (m_inMemory || (m_closed && m_pending.isEmpty())) return;
    m_pending += commit::journalMark(batchId());
    m_closed = true;
}

void Journal::startWriteback()
{
    if (m_fd >= 0 && m_dirty) fc::startWriteback(m_fd);
}

QByteArray Journal::batchId()
{
    if (m_inMemory) return {};
    if (m_nonce.isEmpty()) m_nonce = commit::newBatchId();
    return m_nonce;
}

// What waits goes to the file in one write.
void Journal::writeOut()
{
    if (m_fd < 0) create();
    if (m_pending.isEmpty()) return;
    if (!writeAll(m_fd, m_pending.constData(), m_pending.size(), m_written, m_path))
        throw DbError(QStringLiteral("cannot write the journal of %1: %2").arg(m_table, fc::reason(errno)));
    m_written += m_pending.size();
    m_pending.clear();
    m_dirty = true;
}

void Journal::flush()
{
    if (m_inMemory) return;
    if (m_fd < 0 && m_record && m_record->covers(m_tablePath) && !m_record->started()) {
        m_record->flushGroup(this);
        return;
    }
    writeOut();
    if (!m_dirty) return;
    if (fc::fdatasync(m_fd, m_path) != 0)
        throw DbError(QStringLiteral("cannot write the journal of %1: %2").arg(m_table, fc::reason(errno)));
    // A new journal's name must last as well as its bytes (R2).
    if (!m_named) {
        if (fc::syncFolderOf(m_path) != 0)
            throw DbError(QStringLiteral("cannot write the journal of %1: %2").arg(m_table, fc::reason(errno)));
        journalOf(m_tablePath).nameLasts(m_fd);
        m_named = true;
    }
    m_dirty = false;
}

void Journal::unsynced()
{
    m_tableSynced = false;
    if (m_listed) m_record->unsynced(m_tablePath);
}

void Journal::tableSynced()
{
    m_tableSynced = true;
    if (m_listed) m_record->synced(m_tablePath);
}

void Journal::commit(int tableFd)
{
    // R7: the table is durably in its final state before its journal goes.
    commit::require(m_fd < 0 || m_tableSynced, "R7");
    m_memory.clear();
    m_pending.clear(); // saved for no write
    if (m_fd < 0) return;
    // Emptied, the file is no journal; its name serves the next batch (R12),
    // and the table's handle keeps it open for its next one.
    const bool declared = !m_listed && leftAsDeclared(tableFd);
    const int fd = std::exchange(m_fd, -1);
    const bool emptied = commit::emptyFile(fd, m_path);
    if (!emptied) {
        ::close(fd);
        journalOf(m_tablePath).remove();
    }
    m_none = true;
    // R14: a journal no record lists would undo the batch if a power cut
    // brought it back, so it is none on the disk before the batch returns;
    // unless it declared what the batch left, which the table holds: brought
    // back, it is removed unapplied. One listed in a record ended with the
    // record's emptying (R5).
    if (!m_listed && !(emptied && declared)) {
        const int synced = emptied ? fc::fdatasync(fd, m_path) : fc::syncFolderOf(m_path);
        if (synced != 0) {
            const int error = errno;
            if (emptied) ::close(fd);
            throw DbError(QStringLiteral("the change of %1 is written but may not last a power cut: %2")
                              .arg(m_table, fc::reason(error)));
        }
    }
    if (!emptied) return;
    if (m_kept) m_kept->keep(fd, m_named, m_fromKept);
    else ::close(fd);
}

void Journal::rollback(int tableFd)
{
    if (m_inMemory) {
        // The earliest copy of a block is its original: newest first.
        const auto failed = [&] {
            return DbError(QStringLiteral("cannot restore %1: %2").arg(m_table, fc::reason(errno)));
        };
        for (auto it = m_memory.crbegin(); it != m_memory.crend(); ++it) {
            qint64 done = 0;
            while (done < it->second.size()) {
                const ssize_t n = fc::pwrite(tableFd, it->second.constData() + done, size_t(it->second.size() - done),
                                             it->first + done, m_tablePath);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) throw failed();
                done += n;
            }
        }
        m_memory.clear();
        if (fc::ftruncate(tableFd, m_originalSize, m_tablePath) != 0) throw failed();
        return;
    }
    m_pending.clear();    // saved for no write
    if (m_fd < 0) return; // nothing was written to the table
    ::close(m_fd);
    m_fd = -1;
    replay(m_tablePath, tableFd);
}

bool Journal::exists(const QString &tablePath) { return journalOf(tablePath).exists(); }

bool Journal::exists(const QString &tablePath, KeptFile &kept) { return journalOf(tablePath).exists(kept); }

void Journal::forget(const QString &tablePath)
{
    try {
        journalOf(tablePath).remove();
    } catch (const DbError &) {
        // Left as it was: the table's first writer judges it.
    }
}

void Journal::removeEmptied(const QString &tablePath)
{
    for (const NamedFile &file : {journalOf(tablePath), NamedFile{recordPathFor(tablePath), fileNameOf(tablePath)}}) {
        try {
            if (!file.exists()) file.remove();
        } catch (const DbError &) {
            // An empty file left there is none.
        }
    }
}

void Journal::replay(const QString &tablePath, int tableFd, const QString &journaledFor)
{
    QByteArray data;
    if (!readJournal(tablePath, data)) return;
    const QString table = journaledFor.isEmpty() ? fileNameOf(tablePath) : journaledFor;
    const commit::JournalPlan plan = planFor(tablePath, table, data, tableFd);
    refuseDamaged(tablePath, table, plan);
    apply(tablePath, data, plan, tableFd);
}

void Journal::recover(const QString &tablePath, int tableFd)
{
    QByteArray data;
    if (!readJournal(tablePath, data)) return;
    const QString table = fileNameOf(tablePath);
    const commit::JournalPlan plan = planFor(tablePath, table, data, tableFd);
    if (plan.record.isEmpty()) {
        refuseDamaged(tablePath, table, plan);
        if (!removeFinished(tablePath, plan, tableFd)) apply(tablePath, data, plan, tableFd);
        return;
    }
    // Named in the table's own folder, wherever the folder is mounted.
    const QString recordPath = commit::folderOf(tablePath) + plan.record;
    const commit::RecordContent record = commit::CommitRecord::read(recordPath, table);
    if (record.state != commit::RecordContent::Live || record.nonce != plan.recordNonce) {
        // Its transaction ended (R5): the table stands, whatever the journal
        // holds (the next batch may have written over it once its emptying
        // was lost).
        journalOf(tablePath).remove();
        return;
    }
    // Its transaction is unfinished: the record lists every journal that
    // names it (R3), so one it does not list is another table's.
    const QString journalName = fileNameOf(pathFor(tablePath));
    if (!record.journals.contains(journalName, Qt::CaseInsensitive))
        throw commit::journalDamaged(
            table, journalName,
            QCoreApplication::translate("db", "its commit record %1 does not list it").arg(plan.record));
    refuseDamaged(tablePath, table, plan);
    apply(tablePath, data, plan, tableFd);
    commit::CommitRecord::finish(recordPath, plan.recordNonce, tablePath, tableFd);
}

bool Journal::isCommitted(const QString &tablePath)
{
    QByteArray data;
    if (!readJournal(tablePath, data)) return false;
    const QString table = fileNameOf(tablePath);
    const commit::JournalPlan plan = commit::parseJournal(data, table, fileNameOf(pathFor(tablePath)), -1);
    if (plan.record.isEmpty()) {
        if (plan.after.isEmpty()) return false;
        const int fd = fc::open(tablePath, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool finished = holdsAfter(fd, tablePath, plan.nonce, plan.after, plan.entries, plan.originalSize);
        ::close(fd);
        return finished;
    }
    const commit::RecordContent record = commit::CommitRecord::read(commit::folderOf(tablePath) + plan.record, table);
    return record.state != commit::RecordContent::Live || record.nonce != plan.recordNonce;
}

} // namespace db
