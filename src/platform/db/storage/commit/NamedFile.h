// The files the engine keeps beside a table under fixed names (journals,
// commit records): opened without following a link or waiting on a pipe,
// used only when they are regular files of one link, made exclusively
// (rule R8 of Protocol.h). An emptied one is no journal and no record: a
// batch that ends empties its files rather than removing them, and the
// next batch takes them as they are (R12).
#pragma once
#include <QByteArray>
#include <QString>

namespace db {
class KeptFile;
}

namespace db::commit {

// R12: the bytes at the front of an emptied journal or record. Emptied so
// (not cut to nothing), the file keeps its blocks, and the next batch's
// writes and syncs of it do not change its size.
constexpr char kEmptiedMark[8] = {'B', 'R', 'L', 'E', 'M', 'P', 'T', 'Y'};
// True for the bytes of an emptied file: none, or the mark in front.
bool isEmptied(const QByteArray &bytes);
// Empties an open file (R12): the mark over its front, or, once it has
// grown past 1 MiB, cut to nothing, so that a batch's large journal does
// not hold its disk space for good. False with errno set.
bool emptyFile(int fd, const QString &path);

// A file of the protocol named for a table, for messages.
struct NamedFile {
    QString path;  // where it lies
    QString table; // the table it serves, for messages

    // Anything under the name but an emptied regular file of one link;
    // DbError when it cannot be told.
    bool exists() const;
    // The same, noting in `kept` whether the emptied file there is the one
    // it keeps (KeptFile::note).
    bool exists(KeptFile &kept) const;
    // Opens the file as it is: -1 with errno ENOENT when there is none;
    // DbError naming the table when it is anything but a regular file of
    // one link, or cannot be opened.
    int open(int flags) const;
    // Makes the file anew (read-write), removing a leftover regular file
    // first; DbError when the name holds anything else or the file cannot
    // be made.
    int create() const;
    // The file for a new journal or record, open read-write at its start:
    // an emptied regular file of one link under the name is taken as it is,
    // anything else of ours is removed and the file made anew (create()).
    // named: the file's name is known to last, because this process synced
    // its folder since it last saw this very file there (nameLasts(): the
    // same device, inode and time made; never where the file system keeps
    // no such time).
    int take(bool &named) const;
    // Called after the folder was synced with the file, open as fd, in it.
    void nameLasts(int fd) const;
    // Removes the file; gone already counts as removed. DbError otherwise.
    void remove() const;
    // The error for something under the name that the engine never made.
    [[noreturn]] void refuseForeign() const;
};

// Reads the whole of an open file, at most maxBytes; false when it is
// longer (bytes stays empty). DbError when it cannot be read.
bool readWhole(int fd, const NamedFile &file, qint64 maxBytes, QByteArray &bytes);

} // namespace db::commit
