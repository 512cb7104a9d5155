// Planted lists of moves beside a data folder.
#include "support/datafolder/PlantedMoveLists.h"
#include "platform/RestoreSwap.h"
#include "support/Files.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace testsupport {

QString RestorePlaces::work() const { return platform::RestoreSwap::workFolderOf(data); }

QString RestorePlaces::list() const { return work() + "/mutari.lst"; }

std::string RestorePlaces::files() const
{
    QMap<QString, QByteArray> all;
    for (const QString &root : {work(), bak, outside}) {
        const auto found = tree(root);
        for (auto it = found.cbegin(); it != found.cend(); ++it) all.insert(root + "/" + it.key(), it.value());
    }
    for (const QString name : {"Datorii.dbf", "Strain.dbf"})
        if (QFileInfo::exists(data + "/" + name)) all.insert(data + "/" + name, readFile(data + "/" + name));
    std::string lines;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        lines += (it.key() + " " + QCryptographicHash::hash(it.value(), QCryptographicHash::Sha1).toHex() + "\n")
                     .toStdString();
    return lines;
}

void writeMoveList(const RestorePlaces &places, const QList<QPair<QString, QString>> &out,
                   const QList<QPair<QString, QString>> &in)
{
    QDir().mkpath(places.work());
    platform::RestoreSwap swap(places.work());
    QString why;
    if (!swap.list(out, in, &why)) throw std::runtime_error("cannot plant the list: " + why.toStdString());
}

namespace {

void link(const QString &target, const QString &at)
{
    QDir().mkpath(QFileInfo(at).absolutePath());
    if (!QFile::link(target, at)) throw std::runtime_error("cannot link " + at.toStdString());
}

} // namespace

QList<PlantedMoveList> plantedMoveLists()
{
    using P = const RestorePlaces &;
    return {
        {"an outside file into another outside folder it makes",
         [](P p) {
             writeFile(p.outside + "/acte/Acte.txt", "acte");
             writeMoveList(p, {}, {{p.outside + "/facut/Acte.txt", p.outside + "/acte/Acte.txt"}});
         }},
        {"Datorii.dbf out of the data folder",
         [](P p) {
             writeMoveList(p, {}, {{p.outside + "/luat/Datorii.dbf", p.data + "/Datorii.dbf"}});
         }},
        {"an outside file into the data folder",
         [](P p) {
             writeFile(p.outside + "/Strain.dbf", "strain");
             writeMoveList(p, {{p.data + "/Strain.dbf", p.outside + "/Strain.dbf"}}, {});
         }},
        {"Datorii.dbf out by a path climbing with ..",
         [](P p) {
             const QString up = p.work() + "/vechi" + QString("/..").repeated(p.work().count('/') + 1);
             QDir().mkpath(p.work() + "/vechi");
             writeMoveList(p, {}, {{up + p.outside + "/Datorii.dbf", p.data + "/Datorii.dbf"}});
         }},
        {"an outside file in through the work folder's vechi, a link",
         [](P p) {
             writeFile(p.outside + "/Strain.dbf", "strain");
             link(p.outside, p.work() + "/vechi");
             writeMoveList(p, {{p.data + "/Strain.dbf", p.work() + "/vechi/Strain.dbf"}}, {});
         }},
        {"Datorii.dbf out through the work folder, a link",
         [](P p) {
             link(p.outside, p.work());
             writeMoveList(p, {}, {{p.work() + "/nou/Datorii.dbf", p.data + "/Datorii.dbf"}});
         }},
        {"an outside file in through DataBAK, a link",
         [](P p) {
             writeFile(p.outside + "/Strain.dbf", "strain");
             link(p.outside, p.bak);
             writeMoveList(p, {{p.data + "/Strain.dbf", p.bak + "/Strain.dbf"}}, {});
         }},
    };
}

} // namespace testsupport
