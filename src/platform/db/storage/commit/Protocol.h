// The commit protocol of the engine: rollback journals, commit records,
// their recovery and the lock order, the rules they rest on and what a
// shared folder must provide for them. Each rule is numbered; the code
// that relies on one names it ("R2: ..."), checks it with require() where
// that is cheap, and the tests that guard it name it ("Guards R2").
// R1-R4, R6, R7, R9, R11 and R13 are checked so, each from what the code
// keeps in memory (a table's open write batch, storage/table/WriteBatch,
// with its journal and flags; the tables a record waits on; the last table
// locked); R5, R8, R12 and the recovery half of R6 are no assumptions
// but what recovery and a new batch decide of what they find on disk; and
// R10's entry is written only by the commit step that synced its table under
// its lock the line before, and R14's sync is the line after the emptying it
// makes last, so a check would only restate those lines.
//
// Files. A table T has its journal "T-journal" beside it. A transaction
// whose first journaled table is T has its commit record "T-tx-journal".
// A journal names its table and its record, and a record lists its
// journals, by file name only, resolved in the folder of the table being opened: a folder
// mounted, copied or restored elsewhere recovers as it would in place.
//
// R1. A writer holds its table's statement write lock from its first byte
//     written (to the journal or the table) until its journal is removed
//     or replayed. So a statement holding any lock of the table finds a
//     journal only when its writer is gone; it repairs the table under the
//     write lock or refuses with "in use", and never reads through it.
// R2. A journal's bytes, and its name, are durable before the table region
//     they keep is overwritten.
// R3. A commit record, with its name and every journal it lists, is
//     durable before any table of its transaction is written. It is made
//     at the transaction's first write, listing the tables joined so far in
//     one write within its first sector, and synced together with their
//     journals (each holding what its table saved ahead: its header, its
//     last page, the records it looked up under its lock); no table is
//     written before every one of those syncs has returned. So a journal
//     found naming a record that is not there, or that holds another
//     nonce, finds its table as its batch found it, and a record found
//     whole lists every journal that names it. A record longer than a
//     sector is synced before any journal names it. A table that joins the
//     transaction later is listed (and the record synced) before its
//     journal names the record. A table of another folder than the
//     record's has a journal that names no record: it commits alone, after
//     the record is removed.
// R4. Every table of the transaction is durable before its record is
//     removed; the removal, made durable, is the commit.
// R5. A journal naming a record that is gone, or that holds another nonce,
//     belongs to a transaction that ended: its table stands and the journal
//     is only removed. A journal naming a record that holds its nonce is
//     of an unfinished transaction: its table is put back.
// R6. A record is changed or removed only under the statement write lock
//     of the table it is named for, and removed by recovery only when no
//     journal it lists still names it.
// R7. A journal is removed only once its table is durably in its final
//     state (committed, or put back and synced), so that a removal lost in
//     a power cut leaves a journal R5 judges harmlessly.
// R8. Nothing found under the name of a journal or a record is trusted: it
//     is opened without following a link and without waiting (O_NOFOLLOW,
//     O_NONBLOCK), and anything but a regular file of one link is damage,
//     never written. A name read from a journal or a record that is not a
//     plain name of the folder is damage; so is a journal that names
//     another table than the one beside which it lies, or that names a
//     live record which does not list it (R3). New files are made with
//     O_CREAT|O_EXCL|O_NOFOLLOW after a leftover is removed under R1; an
//     emptied regular file of one link is taken as it is (R12).
// R9. Tables are locked for a money operation in one order for the whole
//     program, by file name without regard to case (LockOrder.h), so two
//     operations never wait on each other crosswise.
// R10. A table's change log ("T-changes", ChangeLog.h) is only a cache of
//     which records each commit changed, never synced. Its entry for a
//     commit is written under the write lock after the table is durable
//     and before the commit's final step, naming the table's whole stamp
//     before and after. A reader uses it only through an unbroken chain of
//     entries from the stamp its index was made at to the stamp of the
//     table now, each step the newest entry that produced the state: an
//     entry of a commit that did not stand names a state the table went
//     back from, and a later commit that reaches the same stamp logs its
//     entry after it. Besides, a writer whose logged commit does not stand,
//     and the repair of a dead writer's journal, remove the log under the
//     write lock before the table is put back. Missing, torn or damaged
//     entries only break the chain: the reader rebuilds. A table's handle
//     keeps its log open from one commit to the next and writes through it
//     only while the name, looked at without following a link, still
//     holds that very file (device and inode); anything else there is
//     taken as a fresh handle would take it.
// R11. Scratch tables (those whose folder, as named and by canonical path,
//     is Temp, TmpSQL or the engine's private folder, never the data
//     folder; the engine decides, ScratchFolders.h) are outside this
//     protocol: no journal file, no sync, never listed in a commit record,
//     so never in a transaction with a data table's durability. A crash
//     throws them away. A failed statement or transaction is still undone,
//     from a journal kept in memory; their appends are buffered and written
//     as one block before the table is read or closed.
// R12. An emptied regular file of one link under the name of a journal or
//     a record is none: empty, or holding the mark "BRLEMPTY" in its first
//     8 bytes (the magic of no journal and no record). A journal that is no
//     longer needed and the record at its commit point are emptied where
//     they were removed, a removal is still right, and the next batch takes
//     the emptied file as it is instead of making one. Emptied by the mark
//     (one write within the first sector), a file keeps its blocks and its
//     size, so the next batch's syncs of it move no size and free or take
//     no blocks; a file grown past 1 MiB is cut to nothing instead. A batch
//     writes over an emptied file from its start: what lies past its own
//     bytes is an earlier batch's, whose checksums are seeded with another
//     nonce, so it ends the entries read as a torn tail does. An emptying
//     lost in a power cut leaves what a lost removal left. A copy of an
//     earlier version, which knows only the empty file, reads a marked one
//     as a journal that puts nothing back and a record of none of its
//     transactions, and removes it. A taken file's name is synced with its
//     folder unless this process did so since it last saw this very file
//     (device, inode and the time the inode was made) there. A table's
//     handle may keep its emptied journal open for its next batch, which
//     takes it only while the name still holds this very file, emptied and
//     of one link (its open descriptor keeps device and inode its own).
// R13. A journal is applied only to the table as its batch found it or
//     left it. Every batch has an id no other batch has: its journal's
//     nonce, 8 random bytes (never all zero). The journal holds it in its
//     header, and its first entry (empty, at offset 0) marks a batch that
//     writes it into the table. The batch saves the header's first 32 bytes
//     before its first write to the table and, once that save is durable
//     (R2), writes its id into the header (bytes 16-19 and 24-27, reserved
//     by the dBASE format) with the next generation (20-23), in one write.
//     A header made afresh (a new table, a pack, a restructure) gets an id
//     of its own too. So the header names the last batch that wrote it, and
//     only that batch's journal holds that name: a recovery puts the saved
//     id back, and the next batch writes a new one, never the one the dead
//     batch wrote. A marked journal is applied only when the table holds
//     its id and the generation after the saved one (the batch's own
//     writes), or exactly the saved id and generation (its first write not
//     made). A journal without the mark is an earlier version's, whose
//     batch wrote no id: it is applied when the table holds the saved id
//     and the saved generation or the next, as before ids. Anything else
//     is damage, refused as R8 refuses, table and journal left as they
//     are; so is a saved header cut short of the id, or one counting
//     records past the journal's original size. A journal that saved no
//     header never wrote its table: nothing is put back, it is only
//     removed; unless the table holds the journal's nonce as its id. The
//     journal's header, its mark, the header it saved and all else it saved
//     so far, closed by the mark again (an empty entry at offset 0, which
//     an earlier version reads as one that puts nothing back; written
//     after what waits at each flush before the first write to the table:
//     the record's group flush, then the batch's own when it saved more),
//     are written and synced before the batch's first write to the table,
//     so a journal of the table's own batch whose bytes end or fail a
//     checksum before its last mark again (cut in it, in an entry or in its
//     header, shorter than its nonce with bytes that begin as its header
//     does, or a bit flipped in its header, its mark, its saved header or
//     an entry) was damaged after its sync: refused as R8 refuses, naming
//     table and journal. One whose header declares what its batch leaves
//     (R14) is of this version, which always writes the mark again: without
//     it, it is refused so. One that declares nothing, written without a
//     mark again, may be an earlier version's (its bytes tell no more): it
//     must hold its header, mark and saved header whole. A journal
//     no record lists is none on the disk before its batch returns, or lies
//     whole within the file's first sector (R14), so no later batch leaves
//     a torn mixture of one still whole and its own; a transaction's
//     emptied journal may be written over by the next batch with the
//     emptying lost, which damages it so (its first sector its own, the
//     rest the next batch's): it names a record that ended, and R5 only
//     removes it. A header that fails its checksum or is cut lies within
//     the journal's first sector, which a power cut leaves whole.
//     What this can tell: a marked journal is refused on any state but
//     those two, whoever wrote the table since (a copy of this version or of
//     an earlier one); an unmarked one is refused once a batch of this
//     version wrote the table after its batch's start. What it cannot: (a)
//     the table just after its batch's own commit holds what it held at
//     that batch's crash, so a copy of a journal taken while its batch
//     wrote and put back before the table's next batch is applied (it takes
//     back that batch only); (b) between two batches of this version, the
//     commits of a copy of an earlier version, which writes no id, are told
//     by the generation alone: an unmarked journal put back after one such
//     commit that followed its own repair is applied, as before ids; (c) a
//     table put back by hand (a backup copied over it) to the very state a
//     journal's batch found or left; (d) a journal of the table's own batch
//     cut within the entries saved after that first sync reads as a tail
//     never synced, which those entries may be: up to the cut it is
//     applied; (e) so is one of the table's own batch that declares
//     nothing and lost its mark again, cut or failing a checksum after its
//     saved header: it reads as an earlier version's. A journal of the
//     first version (no nonce) is judged as an unmarked one.
// R14. A batch's change lasts once its commit returns. A journal that no
//     live record lists (a statement outside a transaction, a table of
//     another folder than its transaction's record) is applied whenever it
//     is found (R5), and the table after its batch's commit holds what the
//     journal accepts (R13): left on the disk, it would undo the batch at
//     the next open. So the commit makes it none durably before it returns:
//     its emptying synced (fdatasync: the mark is written within the file's
//     first sector, no size moves), or, removed, its folder synced. A
//     journal listed in a record needs no sync of its own: the record's
//     emptying, synced, is the commit, after which R5 removes the journal
//     unapplied; so a transaction pays no sync for its journals' ends.
//     Nor does a batch of its own that declared, before its first write to
//     the table, what it leaves there: its journal's header (in place of
//     the record's nonce) carries the sum of every range the journal saved,
//     with the bytes the batch leaves there, of the rows it appends past
//     the table's end, and the table's size after it (JournalFormat.h,
//     AfterSum); only a batch that writes nothing else declares, since a
//     sum of a state the batch passes through would keep part of it. A journal of no record, closed by its
//     mark again with no entry saved after it, found beside a table that
//     holds that sum, is of a batch that finished: the table is synced and
//     the journal removed unapplied (R7). The commit leaves such a journal
//     emptied without a sync only when it read back from the table what
//     was declared, the batch saved nothing else, and the journal lies
//     within its file's first sector, which a power cut leaves whole: the
//     next batch, writing over it, leaves on the disk that journal whole or
//     its own first sector, never the old one's header before the new one's
//     entries (which would read as damage of the table's own batch).
//
// What a shared folder must provide, as a local disk does:
// - byte-range locks (fcntl open-file-description locks) that every
//   workstation sees, let go when their holder's file is closed or its
//   process dies (R1, R6, R9);
// - what a workstation wrote before it let a lock go, read by the next to
//   take it (the client's cache kept true through the locks);
// - fdatasync and fsync that return once the bytes are on the server's
//   disk, and an fsync of the folder that makes its names last (R2-R4, R7);
// - atomic rename and unlink, and O_CREAT|O_EXCL, O_NOFOLLOW and O_NONBLOCK
//   as on a local disk (R8);
// - the type, size and link count of a file as they are (R8, R12);
// - a file's device and inode its own while it is open: no other file
//   takes them meanwhile (the kept journal and change log, R10 and R12).
#pragma once
#include <QString>

namespace db::commit {

constexpr QLatin1String kJournalSuffix("-journal");
// The first sector of a file, which a power cut leaves whole: as it was
// last synced, or as written since (R3, R12, R13, R14).
constexpr qint64 kSector = 512;
constexpr QLatin1String kRecordSuffix("-tx-journal");

// A name that stands for a file of the folder it is resolved in: not empty,
// no folder part, not "." or "..".
inline bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name.size() <= 255 && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0))
           && name != QLatin1String(".") && name != QLatin1String("..");
}

// The folder part of a path, with its slash ("" for a bare name).
inline QString folderOf(const QString &path)
{
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? QString() : path.left(slash + 1);
}

inline QString fileNameOf(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// A rule ("R2") the code at hand relies on, checked in every build (the
// release builds leave Q_ASSERT out): broken, it throws a DbError naming
// the rule before what the rule guards is done, and the statement is
// undone as any failed one is.
[[noreturn]] void ruleBroken(const char *rule);
inline void require(bool holds, const char *rule)
{
    if (!holds) [[unlikely]]
        ruleBroken(rule);
}

} // namespace db::commit
