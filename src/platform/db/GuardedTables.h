// The tables whose rows only one store of the program writes: their names,
// given by the layer above (by file base name, without regard to case, in
// any folder), and the scope that store opens on its thread around its
// writes. A row write to one of them outside such a scope (an INSERT,
// UPDATE or DELETE, the bulk append or rewrite of records, a dataset's post
// or delete) is refused before anything of it is written. Reading, packing,
// restructuring, creating and dropping a table stay free: none writes a
// row's values.
#pragma once
#include <QString>
#include <QStringList>

namespace records {
class MoneyPass;
}

namespace db {

// Guards the tables named ("Datorii", no folder, no extension); a refused
// write is told `refusal`, its %1 the table's file name. Names are only
// ever added, and the engine alone adds none.
void guardTables(const QStringList &baseNames, const QString &refusal);

// DbError with the table's refusal when `path` is a guarded table and no
// GuardedWrites is open on this thread at this turn of its pump.
void refuseUnguardedWrite(const QString &path);

// While it lives, this thread's writes to the guarded tables go through. A
// scope opened before a turn of the thread's pump does not cover what the
// turn runs (a window's handler), only a scope opened inside the turn does.
class GuardedWrites {
public:
    // Made only by the pass of the money rows' store: no other code opens
    // the scope.
    class Key {
        Key() = default;
        friend class records::MoneyPass;
    };
    explicit GuardedWrites(Key);
    ~GuardedWrites();
    GuardedWrites(const GuardedWrites &) = delete;
    GuardedWrites &operator=(const GuardedWrites &) = delete;
    // Whether one is open on this thread at this turn of its pump.
    static bool open();
};

} // namespace db
