// The remote copy's request and reply files: text lines ending CR LF
// (commands or reply lines), one "#ATTACH <name> : <size>" line per attached
// file, the line "/END", then the attached files' bytes in the order of
// their lines, so that they are the last bytes of the file.
//
// A reply's attachments are checked before anything is written: negative
// sizes, sizes adding up to more than the bytes after "/END", and names that
// are empty, "." or ".." or hold a NUL fail the reply; a name keeps only its
// file-name part (after either slash), so nothing lands outside the folder.
// A refused reply leaves the folder as it was: the attachments are written
// beside their names and replace them only once all are whole. Every file
// here is written whole (platform/WholeFile.h).
#pragma once
#include <QString>
#include <QStringList>

namespace admin {

// "<command> <argument>" with the argument's line breaks made blanks, so
// that it cannot start a line of its own; the command alone without one.
QString CommandLine(const QString &command, const QString &argument = {});

// Writes the command lines, the "#ATTACH" lines of the attachments that
// exist, "/END" and the existing attachments' bytes. False with *error set
// (the file and the reason) when a file cannot be written or read; nothing
// is then left under path.
bool WriteRequestFile(const QString &path, const QStringList &commands, const QStringList &attachments,
                      QString *error = nullptr);

struct ReplyContent {
    bool ok = false;            // read, and its attachments written
    bool passwordWrong = false; // "/PASS NO"
    int codeDue = -1;           // "/CODCONF": 1 "NO", 0 otherwise, -1 absent
    QStringList messages;       // "/MSG_DLG" texts in order
    QStringList written;        // attachments written, full paths
    QString error;              // an attachment not written: the file and the reason
};

// The file-name part of an attachment name; empty when it is refused.
QString AttachmentFileName(const QString &name);

// Reads a reply file and writes its attachments into `folder` (replacing
// files of the same names). The reply file itself is deleted.
ReplyContent ParseReply(const QString &replyPath, const QString &folder);

} // namespace admin
