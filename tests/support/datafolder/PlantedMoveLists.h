// Lists of moves planted beside a data folder by anyone who can write its
// share, as a restore cut part way would leave its own: each names a file
// outside the program's places, or reaches one through ".." or a link, or
// names a folder itself through a NUL that ends the system's name, or moves
// a live table that no restore moved, so that following it would move a
// file of another folder, a whole folder, or take a table out of the data
// folder. Also the moves a restore cut part way left, which name
// only the program's own places.
#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <string>

namespace testsupport {

// Where a planting works: the data folder (holding Datorii.dbf), the
// program's DataBAK and a folder outside the program's.
struct RestorePlaces {
    QString data, bak, outside;
    // The restore's work folder of the data folder and its list of moves.
    QString work() const;
    QString list() const;
    // Every file of the work folder, DataBAK and the outside folder, and the
    // data folder's Datorii.dbf and Strain.dbf, by full path and a hash of
    // its bytes, a line each: what a refused list leaves as found.
    std::string files() const;
};

struct PlantedMoveList {
    const char *label;
    // Writes the outside files, the links and the list.
    std::function<void(const RestorePlaces &)> plant;
    // The data folder's file the list would move that no restore moved, if
    // that is why it is refused (else it is damage).
    const char *stranger = nullptr;
    // Why the list is refused, as the program says it.
    QString reason(const RestorePlaces &places) const;
};

// The lists no undoing may follow.
QList<PlantedMoveList> plantedMoveLists();

// Writes the list of moves as the restore writes its own: under the head
// of that number, the second recording the device and inode of each file
// moved, the third its size and digest (where it stands now: at its target,
// else at its source).
void writeMoveList(const RestorePlaces &places, const QList<QPair<QString, QString>> &out,
                   const QList<QPair<QString, QString>> &in, int head = 3);
// Writes the list's text as given.
void writeListText(const RestorePlaces &places, const QByteArray &text);

} // namespace testsupport
