// Planted lists of moves beside a data folder.
#include "support/datafolder/PlantedMoveLists.h"
#include "platform/RestoreSwap.h"
#include "support/Files.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <sys/stat.h>

namespace testsupport {

// Sets up the lists an undo has to refuse, with the files and links each one needs. A planting
// puts those in place and writes its list through writeMoveList, or through writeListText when it
// spells the lines out itself. A move is a pair, where the file came from and where it went, so an
// undo would carry the second path back to the first. The text of files() taken before and after
// shows whether a refused list changed anything.
QString RestorePlaces::work() const { return platform::RestoreSwap::workFolderOf(data); }

QString RestorePlaces::list() const { return work() + "/mutari.lst"; }

// The map keeps the paths sorted, so two calls over the same files give the same text. A file
// moved, added, lost or rewritten changes a line.
std::string RestorePlaces::files() const
{
    QMap<QString, QByteArray> all;
    for (const QString &root : {work(), bak, outside}) {
        const auto found = tree(root);
        for (auto it = found.cbegin(); it != found.cend(); ++it) all.insert(root + "/" + it.key(), it.value());
    }
    // Of the data folder only these two are looked at: the table some lists would take out and the
    // outside file others would bring in. A missing one gives no line.
    for (const QString name : {"Datorii.dbf", "Strain.dbf"})
        if (QFileInfo::exists(data + "/" + name)) all.insert(data + "/" + name, readFile(data + "/" + name));
    std::string lines;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        lines += (it.key() + " " + QCryptographicHash::hash(it.value(), QCryptographicHash::Sha1).toHex() + "\n")
                     .toStdString();
    return lines;
}

QString PlantedMoveList::reason(const RestorePlaces &places) const
{
    if (!stranger) return "lista mutarilor este deteriorata";
    return "fisierul " + QDir::toNativeSeparators(places.data + "/" + stranger) + " nu este cel mutat de restaurare";
}

void writeListText(const RestorePlaces &places, const QByteArray &text)
{
    QDir().mkpath(places.work());
    writeFile(places.list(), text);
}

void writeMoveList(const RestorePlaces &places, const QList<QPair<QString, QString>> &out,
                   const QList<QPair<QString, QString>> &in, int head)
{
    QByteArray text = "birlova restaurare " + QByteArray::number(head) + "\n";
    for (const auto &[kind, moves] : {std::pair{QByteArray("out"), &out}, std::pair{QByteArray("in"), &in}})
        for (const auto &m : *moves) {
            // Percent encoding turns a space or line end inside a name into a code, so a plain
            // space can part the fields and a line end the moves.
            text += kind + ' ' + QFile::encodeName(m.first).toPercentEncoding() + ' '
                    + QFile::encodeName(m.second).toPercentEncoding();
            // The file the move takes, wherever it stands now.
            struct stat st {};
            QString at = m.second;
            if (::lstat(QFile::encodeName(at).constData(), &st) != 0) {
                at = m.first;
                ::lstat(QFile::encodeName(at).constData(), &st);
            }
            if (head == 2)
                text += ' ' + QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(quint64(st.st_dev))
                        + ' ' + QByteArray::number(quint64(st.st_ino));
            if (head >= 3)
                text += ' ' + QByteArray::number(qint64(st.st_size)) + ' '
                        + QCryptographicHash::hash(readFile(at), QCryptographicHash::Sha256).toHex();
            text += '\n';
        }
    writeListText(places, text + "sfarsit\n");
}

namespace {

// QFile::link fails where the name is already taken, so a link goes in before anything makes a
// folder there. The throw keeps a case from running without its link.
void link(const QString &target, const QString &at)
{
    QDir().mkpath(QFileInfo(at).absolutePath());
    if (!QFile::link(target, at)) throw std::runtime_error("cannot link " + at.toStdString());
}

} // namespace

QList<PlantedMoveList> plantedMoveLists()
{
    using P = const RestorePlaces &;
    // Under the first head, which the undo reads with the fewest rules (a
    // list of a copy of the program from before).
    return {
        {"an outside file into another outside folder it makes",
         [](P p) {
             writeFile(p.outside + "/acte/Acte.txt", "acte");
             writeMoveList(p, {}, {{p.outside + "/facut/Acte.txt", p.outside + "/acte/Acte.txt"}}, 1);
         }},
        {"Datorii.dbf out of the data folder",
         [](P p) {
             writeMoveList(p, {}, {{p.outside + "/luat/Datorii.dbf", p.data + "/Datorii.dbf"}}, 1);
         }},
        {"an outside file into the data folder",
         [](P p) {
             writeFile(p.outside + "/Strain.dbf", "strain");
             writeMoveList(p, {{p.data + "/Strain.dbf", p.outside + "/Strain.dbf"}}, {}, 1);
         }},
        {"Datorii.dbf out by a path climbing with ..",
         [](P p) {
             // One climb for each slash of the work folder's path and one more for vechi reach the
             // root: /a/b has two slashes, so /a/b/vechi takes three. The path still begins with
             // the work folder's own name.
             const QString up = p.work() + "/vechi" + QString("/..").repeated(p.work().count('/') + 1);
             // The folder has to exist, or the system could not resolve the climb that starts from
             // it.
             QDir().mkpath(p.work() + "/vechi");
             writeMoveList(p, {}, {{up + p.outside + "/Datorii.dbf", p.data + "/Datorii.dbf"}}, 1);
         }},
        {"an outside file in through the work folder's vechi, a link",
         [](P p) {
             writeFile(p.outside + "/Strain.dbf", "strain");
             link(p.outside, p.work() + "/vechi");
             writeMoveList(p, {{p.data + "/Strain.dbf", p.work() + "/vechi/Strain.dbf"}}, {}, 1);
         }},
        {"Datorii.dbf out through the work folder, a link",
         [](P p) {
             // Linked before the list is written, as writeListText would otherwise make a real
             // folder at this path.
             link(p.outside, p.work());
             writeMoveList(p, {}, {{p.work() + "/nou/Datorii.dbf", p.data + "/Datorii.dbf"}}, 1);
         }},
        {"the data folder itself, named with a NUL that ends the system's name",
         [](P p) {
             // %00 decodes to a NUL, where a system call stops reading, so the second path shrinks
             // to the data folder with a slash and the undo would move the whole folder.
             writeListText(p, "birlova restaurare 1\nin " + QFile::encodeName(p.work()).toPercentEncoding()
                                  + "/nou/%00 " + QFile::encodeName(p.data).toPercentEncoding() + "/%00\nsfarsit\n");
         }},
        {"DataBAK itself, named with a NUL that ends the system's name",
         [](P p) {
             writeFile(p.bak + "/Datorii.dbf", "the copy kept");
             writeListText(p, "birlova restaurare 1\nin " + QFile::encodeName(p.work()).toPercentEncoding()
                                  + "/nou/%00 " + QFile::encodeName(p.bak).toPercentEncoding() + "/%00\nsfarsit\n");
         }},
        {"a live table moved in by no out, in the program's own shape",
         [](P p) {
             // The line is well formed, with a size and 64 digest digits as the third head has
             // them, and both paths lie in the program's places. Only the lack of an out for the
             // table tells it apart, so reason() names the file instead of damage.
             writeListText(p, "birlova restaurare 3\nin " + QFile::encodeName(p.work()).toPercentEncoding()
                                  + "/nou/Datorii.dbf " + QFile::encodeName(p.data).toPercentEncoding()
                                  + "/Datorii.dbf 1 " + QByteArray(64, '0') + "\nsfarsit\n");
         },
         "Datorii.dbf"},
        {"an outside file in through DataBAK, a link",
         [](P p) {
             writeFile(p.outside + "/Strain.dbf", "strain");
             link(p.outside, p.bak);
             writeMoveList(p, {{p.data + "/Strain.dbf", p.bak + "/Strain.dbf"}}, {}, 1);
         }},
    };
}

} // namespace testsupport
