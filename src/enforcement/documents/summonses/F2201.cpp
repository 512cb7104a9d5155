// The F2201 file: the persons gathered from Somatii.dbf, the document written
// with QXmlStreamWriter and written whole (platform/WholeFile.h).
#include "enforcement/documents/summonses/F2201.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/CodeChecks.h"
#include "core/TempFiles.h"
#include "core/ui/Errori.h"
#include "data/records/RowIO.h"
#include "data/records/Somatii.h"
#include "core/TownHallSettings.h"
#include "platform/PlatformError.h"
#include "platform/ShellOpen.h"
#include "platform/WholeFile.h"
#include <QDir>
#include <QHash>
#include <QSet>
#include <QXmlStreamWriter>
#include <algorithm>

namespace enforcement::documents {

// Turns the period's summonses into an XML file of persons for the tax agency. MakeF2201Xml drives
// the steps: gather the persons, show the clerk those left out, ask for the folder, build the
// bytes, write them and report. Gathering merges the summonses of one code and type into one
// person and sorts the result, so the document does not depend on the order of the table rows.
// Building the document touches no disk, and writing returns its error as text, which leaves the
// messages to MakeF2201Xml.
QVector<F2201Person> F2201Persons(const QDate &from, const QDate &to, QStringList *leftOut)
{
    // Both ends of the period are included. The query asks for no order, so the merge below must
    // work for rows in whatever order they come.
    const QVector<records::SummonsRow> rows = records::select<records::SummonsRow>(
        core::dataFile<records::SummonsRow>(), QStringLiteral("ANULAT<>\"DA\" AND DINDATA>=? AND DINDATA<=?"),
        {db::Value::fromDate(from), db::Value::fromDate(to)});
    // Maps a person's key to an index in out. An index stays valid when the vector grows, while a
    // pointer or reference could be left dangling by append.
    QHash<QString, int> at;
    QVector<F2201Person> out;
    QSet<qint64> listed;
    for (const records::SummonsRow &r : rows) {
        const QString cif = r.personalCode.trimmed(), type = r.personType.trimmed();
        if (!core::IsValidCnp(cif) && !core::IsValidCui(cif)) {
            // A taxpayer with several summonses is listed once, by taxpayer id. Without a list the
            // rows are skipped silently.
            if (leftOut && !listed.contains(r.taxpayerId)) {
                listed.insert(r.taxpayerId);
                *leftOut << QStringLiteral("ROL %1 - %2, cod \"%3\"").arg(r.roll.trimmed(), r.name.trimmed(), cif);
            }
            continue;
        }
        // The separator keeps code and type from running together into the same key. One code with
        // two types gives two persons.
        const QString key = cif + QChar(1) + type;
        auto it = at.constFind(key);
        if (it == at.constEnd()) {
            at.insert(key, int(out.size()));
            out.append({cif, type, r.number, r.date});
            continue;
        }
        // The dossier's date goes with its number.
        F2201Person &p = out[*it];
        // Number and date move together. Number 15 of 03.02 followed by 20 of 01.02 gives 20 with
        // 01.02; a further 20 of 05.02 changes just the date, to 05.02.
        if (r.number > p.dossier || (r.number == p.dossier && r.date > p.dossierDate)) {
            p.dossier = r.number;
            p.dossierDate = r.date;
        }
    }
    // Code and type settle equal dossier numbers. That pair is unique in out, so the order is
    // fully determined.
    std::stable_sort(out.begin(), out.end(), [](const F2201Person &a, const F2201Person &b) {
        if (a.dossier != b.dossier) return a.dossier < b.dossier;
        if (a.cif != b.cif) return a.cif < b.cif;
        return a.personType < b.personType;
    });
    return out;
}

QString F2201RequestId(const QDateTime &now)
{
    // Day number counted from 30.12.1899; the fraction from the milliseconds.
    const qint64 day = QDate(1899, 12, 30).daysTo(now.date());
    const qint64 ms = now.time().msecsSinceStartOfDay();
    // A full day of 86,400,000 ms gives 86,400,000 * 100 / 864 = 10,000,000, one whole day in the
    // id's scale. Noon on 01.01.2024 is day 45292, so (45292 - 2024) * 10,000,000 + 5,000,000 =
    // 432685000000. Multiplying before dividing keeps the precision; one unit is 8.64 ms, so two
    // calls closer than that can get the same id.
    return QString::number((day - now.date().year()) * 10000000LL + ms * 100 / 864);
}

QByteArray F2201Document(const QString &folder, const QVector<F2201Person> &persons, const QString &townHallCode,
                         const QDateTime &now)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartElement(QStringLiteral("F2201"));
    xml.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("mfp:anaf:dgti:primarii:formulare:v1"));
    xml.writeAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    // The attribute holds a pair, the namespace and then the schema's place, parted by a space.
    // For folder C:/Export the second part is file:C:/Export/F2201_1.xsd.
    xml.writeAttribute(QStringLiteral("xsi:schemaLocation"), QStringLiteral("mfp:anaf:dgti:primarii:formulare:v1 file:")
                                                                 + folder + QStringLiteral("/F2201_1.xsd"));
    xml.writeAttribute(QStringLiteral("Req_id"), F2201RequestId(now));
    xml.writeAttribute(QStringLiteral("Cui_primarie"), townHallCode);
    xml.writeAttribute(QStringLiteral("Data_creare_mesaj"), now.toString(QStringLiteral("yyyyMMddHHmm")));
    for (const F2201Person &p : persons) {
        xml.writeStartElement(QStringLiteral("persoane"));
        xml.writeAttribute(QStringLiteral("cif"), p.cif);
        xml.writeAttribute(QStringLiteral("motiv"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("nr_dosar"), QString::number(p.dossier));
        xml.writeAttribute(QStringLiteral("data_dosar"), p.dossierDate.toString(QStringLiteral("dd.MM.yyyy")));
        xml.writeAttribute(QStringLiteral("banci"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("venituri_cu_sume"), QStringLiteral("0"));
        // The comparison is exact: a type other than "FIZICA", an empty one included, gets 1.
        xml.writeAttribute(QStringLiteral("venituri_fara_sume"),
                           p.personType == QLatin1String("FIZICA") ? QStringLiteral("0") : QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("bunuri"), QStringLiteral("1"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    // The writer was never asked for a document start, so the declaration is added here by hand.
    // It must be the very first bytes of the file, and trimmed() removes blank space that
    // formatting may put around the root element.
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + body.trimmed() + '\n';
}

QString WriteF2201(const QString &folder, const QByteArray &document)
{
    QString error;
    // An empty return means success, so the caller tests the text and not a flag.
    if (!platform::writeWholeFile(QDir(folder).filePath(QStringLiteral("F2201.xml")), document, &error))
        return QStringLiteral("Fisierul F2201.xml nu a putut fi scris in folderul\r") + QDir::toNativeSeparators(folder)
               + QStringLiteral("\r") + error;
    return {};
}

bool MakeF2201Xml(const QDate &from, const QDate &to, const std::function<QString()> &chooseFolder,
                  const QDateTime &now)
{
    QStringList leftOut;
    const QVector<F2201Person> persons = F2201Persons(from, to, &leftOut);
    // This message is for a period with no usable rows at all. When summonses exist but none has a
    // valid code, the branch below explains it instead.
    if (persons.isEmpty() && leftOut.isEmpty()) {
        TErori::ShowMessageBox(QStringLiteral("F.2201"), QStringLiteral("\rNu aveti nicio somatie in perioada aleasa!"),
                               MsgKind::Error, MsgButton::OK);
        return false;
    }
    if (!leftOut.isEmpty()) {
        // The agency refuses a file with a code that is not a CNP or a CUI:
        // those taxpayers are left out and listed, as by the property XML.
        const QStringList lines =
            QStringList{QStringLiteral("Contribuabili somati fara CNP/CUI valid, lasati in "
                                       "afara fisierului F2201"),
                        QStringLiteral("*************************************************"), QStringLiteral(" ")}
            + leftOut;
        // Failing to write or open the list is reported but does not stop the export; the warning
        // that follows still gives the count.
        try {
            platform::openWithAssociatedProgram(core::WriteTempText(QStringLiteral("Erori"), lines));
        } catch (const platform::PlatformError &e) {
            TErori::ShowMessageBox(QStringLiteral("ANAF F2201"),
                                   QStringLiteral("\rLista contribuabililor lasati in afara nu a putut fi scrisa:\r")
                                       + e.message(),
                                   MsgKind::Error, MsgButton::OK);
        }
        TErori::ShowMessageBox(QStringLiteral("ANAF F2201"),
                               persons.isEmpty()
                                   ? QStringLiteral("\rNiciun contribuabil somat in perioada aleasa\rnu are CNP/CUI "
                                                    "valid: fisierul nu se face\r(lista lor se deschide alaturi).")
                                   : QStringLiteral("\rContribuabili somati fara CNP/CUI valid: %1.\rAu fost lasati in "
                                                    "afara fisierului\r(lista lor se deschide alaturi).")
                                         .arg(leftOut.size()),
                               MsgKind::Warning, MsgButton::OK);
        // Returning before the folder is asked for avoids writing a document without persons.
        if (persons.isEmpty()) return false;
    }
    const QString chosen = chooseFolder();
    // A cancelled choice ends quietly, with no message.
    if (chosen.isEmpty()) return false;
    // The path is made absolute once and used for both the schema location and the target, so the
    // two name the same folder.
    const QString folder = QDir(chosen).absolutePath();
    const QString error = WriteF2201(folder, F2201Document(folder, persons, core::townHallIdentity().cui, now));
    if (!error.isEmpty()) {
        TErori::ShowMessageBox(QStringLiteral("ANAF F2201"), error, MsgKind::Error, MsgButton::OK);
        return false;
    }
    TErori::ShowMessageBox(QStringLiteral("ANAF F2201"),
                           QStringLiteral("\rXML a fost creat!\rIncarcati-l in DuckIntegrator!"), MsgKind::Information,
                           MsgButton::OK);
    return true;
}

} // namespace enforcement::documents
