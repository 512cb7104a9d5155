// The property lines and texts of the fiscal certificate and its dialog.
#include "enforcement/documents/certificate/CertificateProperties.h"
#include "core/AppState.h"
#include "data/records/RowIO.h"
#include "platform/db/Quote.h"
#include "platform/db/Value.h"
#include "platform/db/dataset/TQuery.h"
#include <functional>

namespace enforcement::documents {

namespace {

// Describes a taxpayer's land, buildings and vehicles in Romanian phrases, for the choice list of
// the dialog and for the certificate itself. Land comes from wide page tables with one column per
// category and zone, where each positive cell becomes a line; buildings and vehicles come from
// their own rows. The two uses share the tails of the phrases but differ in wording and in which
// vehicles they take. The zone letters form the last character of the land column names, and their
// position is also the index into the context's zone and rank texts.
const QString Zones = QStringLiteral("ABCDE");

QString money(double v) { return QString::number(v, 'f', 2); }

// Calls back on the taxpayer's row of a page table.
void pageRow(const char *file, qint64 idgos, const std::function<void(db::TQuery &)> &each)
{
    db::TQuery q;
    // Only the table name is put into the text, quoted; IDGOS is bound. The callback runs for each
    // matching row, and not at all when the taxpayer has none.
    q.SQL.Add(QStringLiteral("SELECT * FROM ") + db::quote(core::dataFile(QLatin1String(file)))
              + QStringLiteral(" WHERE IDGOS=?"));
    q.Params.Add(db::Value::fromNumber(double(idgos)));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) each(q);
    q.Close();
}

double number(db::TQuery &q, const QString &column)
{
    db::TField *f = q.FindField(column);
    // A column the table lacks reads as 0, and the callers, which take only values above 0, then
    // skip it.
    return f ? f->AsFloat() : 0;
}

QString destinationText(int destination)
{
    // The phrases start with a space so they can be appended directly; a code outside 1 to 4 adds
    // nothing.
    switch (destination) {
    case 1: return QStringLiteral(" cu destinatia cladire de locuit");
    case 2: return QStringLiteral(" cu destinatia cladire-anexa");
    case 3: return QStringLiteral(" cu destinatia mansarda/subsol locuit");
    case 4: return QStringLiteral(" cu destinatia mansarda/subsol nelocuit");
    default: return {};
    }
}

long double taxableValue(const records::BuildingRow &b, const PropertyContext &c)
{
    // The value is worked out afresh from the building, the person type and the rates, so it
    // follows the context that was passed in.
    return taxes::ComputeBuildingTax(c.personType, b, c.rates).taxableValue;
}

QString residentialTail(const records::BuildingRow &b, long double value)
{
    return QStringLiteral(", din anul ") + QString::number(b.anul)
           + (b.codmat != 0 ? QStringLiteral(", din lemn/caramida nearsa")
                            : QStringLiteral(", din beton/caramida arsa"))
           + QStringLiteral(", avand suprafata construita desfasurata de ") + taxes::sheetNumber(b.suprafd, 2)
           + QStringLiteral(" mp si valoarea impozabila de ") + taxes::sheetNumber(value, 2) + QStringLiteral(" lei");
}

QString shortTail(long double value)
{
    return QStringLiteral(" cu valoarea impozabila de ") + taxes::sheetNumber(value, 2) + QStringLiteral(" lei");
}

QVector<records::BuildingRow> buildings(qint64 idgos)
{
    // Sorting by IDMANUAL gives the dialog and the certificate the same order of buildings.
    return records::select<records::BuildingRow>(core::dataFile<records::BuildingRow>(), QStringLiteral("IDGOS=?"),
                                                 {db::Value::fromNumber(double(idgos))}, QStringLiteral("IDMANUAL"));
}

QVector<records::VehicleFileRow> vehicles(qint64 idgos, bool registeredOnly)
{
    return records::select<records::VehicleFileRow>(core::dataFile<records::VehicleFileRow>(),
                                                    registeredOnly ? QStringLiteral("IDGOS=? AND DATAOUT<100")
                                                                   : QStringLiteral("IDGOS=?"),
                                                    {db::Value::fromNumber(double(idgos))});
}

// The parts after the vehicle type; `fuel` is " combustibil " or " combustibil: ".
QString vehicleParts(const records::VehicleFileRow &v, const QString &fuel)
{
    // Each part brings its own leading space and is left out when blank or not above 0: a year of
    // 2010 and a capacity of 1400 alone give " anul fab. 2010 capacitate 1400 cmc".
    QString t;
    if (!v.marca.trimmed().isEmpty()) t += QStringLiteral(" marca ") + v.marca.trimmed();
    if (!v.combus.trimmed().isEmpty()) t += fuel + v.combus.trimmed();
    if (v.anulf > 0) t += QStringLiteral(" anul fab. ") + QString::number(v.anulf);
    if (v.capacit > 0) t += QStringLiteral(" capacitate ") + QString::number(v.capacit) + QStringLiteral(" cmc");
    if (!v.serie.trimmed().isEmpty()) t += QStringLiteral(" serie sasiu ") + v.serie.trimmed();
    if (!v.seriem.trimmed().isEmpty()) t += QStringLiteral(" serie motor ") + v.seriem.trimmed();
    return t;
}

} // namespace

QStringList YardLines(const PropertyContext &c)
{
    QStringList out;
    pageRow("Pag4.dbf", c.idgos, [&](db::TQuery &q) {
        for (int k = 0; k < 5; ++k) {
            // Step 0 reads CCA and step 4 reads CCE, each with the zone and rank texts of the same
            // index. These areas are printed in square metres, unlike the land lines below, which
            // are in hectares.
            const double v = number(q, QStringLiteral("CC") + Zones[k]);
            if (v > 0)
                out << QStringLiteral("teren curti cu constructii zona ") + c.zones.intravilanZone[k]
                           + QStringLiteral(" rang ") + c.zones.intravilanRank[k] + QStringLiteral(", cu suprafata de ")
                           + money(v) + QStringLiteral(" mp");
        }
    });
    return out;
}

QStringList IntravilanLines(const PropertyContext &c)
{
    static const char *names[] = {"teren arabil", "pasune",      "faneata", "vie",
                                  "livada",       "neproductiv", "padure",  "teren cu ape"};
    QStringList out;
    pageRow("Pag4.dbf", c.idgos, [&](db::TQuery &q) {
        for (int cat = 1; cat <= 8; ++cat)
            for (int k = 0; k < 5; ++k) {
                // Categories count from 1 in the column names but from 0 in the array: category 3
                // in step 1 reads AL3B and is named "faneata". The names must therefore stay in
                // the order of the columns.
                const double v = number(q, QStringLiteral("AL%1").arg(cat) + Zones[k]);
                if (v > 0)
                    out << QLatin1String(names[cat - 1]) + QStringLiteral(" intravilan, cu suprafata de ") + money(v)
                               + QStringLiteral(" ha, incadrat in zona ") + c.zones.intravilanZone[k]
                               + QStringLiteral(" rangul ") + c.zones.intravilanRank[k];
            }
    });
    return out;
}

QStringList ExtravilanLines(const PropertyContext &c)
{
    // clang-format off
    static const char *names[] = {"teren arabil", "pasuni-fanete", "vie pe rod", "vie pana la intrare pe rod",
                                  "livada pe rod", "livada pana la intrare pe rod", "padure", "teren de constructii",
                                  "teren neproductiv", "teren cu apa fara amenajari", "teren cu amenajari piscicole"};
    // clang-format on
    QStringList out;
    pageRow("Pag1.dbf", c.idgos, [&](db::TQuery &q) {
        for (int cat = 1; cat <= 11; ++cat)
            for (int k = 0; k < 5; ++k) {
                // The pattern is the same with the prefix L and eleven categories, so category 10
                // in step 0 reads L10A. The zone and rank texts are the extravilan ones, not those
                // used for Pag4.dbf.
                const double v = number(q, QStringLiteral("L%1").arg(cat) + Zones[k]);
                if (v > 0)
                    out << QLatin1String(names[cat - 1]) + QStringLiteral(" extravilan, cu suprafata de ") + money(v)
                               + QStringLiteral(" ha incadrat in zona ") + c.zones.extravilanZone[k]
                               + QStringLiteral(" rangul ") + c.zones.extravilanRank[k];
            }
    });
    return out;
}

QString DialogBuildingLine(const records::BuildingRow &b, const PropertyContext &c)
{
    const bool residential = b.tipc.trimmed() == QLatin1String("R");
    QString t = QStringLiteral("cladire");
    if (b.mixta.trimmed() == QLatin1String("X")) t += QStringLiteral(" mixta");
    t += residential ? QStringLiteral(" rezidentiala") : QStringLiteral(" nerezidentiala");
    if (!b.adresa.trimmed().isEmpty()) t += QStringLiteral(", adresa ") + b.adresa.trimmed() + QLatin1Char(',');
    // The destination is added here for non-residential buildings as well; the certificate's text
    // gives it only for residential ones.
    t += destinationText(b.destinatie);
    const long double value = taxableValue(b, c);
    // The long tail with year, material and built area needs both a natural person and a
    // residential building; every other pairing gets the taxable value alone.
    t += c.isPerson && residential ? residentialTail(b, value) : shortTail(value);
    return t;
}

QString CertificateBuildingText(const records::BuildingRow &b, const PropertyContext &c)
{
    const bool residential = b.tipc.trimmed() == QLatin1String("R");
    QString t = QStringLiteral("Cladire");
    if (b.mixta.trimmed() == QLatin1String("X")) t += QStringLiteral(" mixta");
    // With TIPC "R", MIXTA "X" and destination 1 the text so far reads "Cladire mixta rezidentiala
    // cu destinatia cladire de locuit", and the tail follows it.
    if (residential) t += QStringLiteral(" rezidentiala") + destinationText(b.destinatie);
    else t += QStringLiteral(" nerezidentiala");
    const long double value = taxableValue(b, c);
    t += c.isPerson && residential ? residentialTail(b, value) : shortTail(value);
    return t;
}

QString CertificateBuildingsText(const PropertyContext &c)
{
    QStringList texts;
    for (const records::BuildingRow &b : buildings(c.idgos)) texts << CertificateBuildingText(b, c);
    // A taxpayer without buildings still gets a phrase, so the result is never empty.
    return texts.isEmpty() ? QStringLiteral("0 mp construiti") : texts.join(QStringLiteral("; "));
}

QString DialogVehicleLine(const records::VehicleFileRow &v)
{
    QString type = v.tipauto.trimmed();
    // The plural type is turned into the singular because a line describes one vehicle; the
    // certificate's text keeps the type as stored.
    type.replace(QStringLiteral("Autoturisme"), QStringLiteral("Autoturism"));
    if (type.isEmpty()) return {};
    return type + vehicleParts(v, QStringLiteral(" combustibil: "));
}

QString CertificateVehicleText(const records::VehicleFileRow &v)
{
    const QString type = v.tipauto.trimmed();
    // A row without a type gives an empty text, which the list builder below drops, even if its
    // other fields are filled.
    if (type.isEmpty()) return {};
    return type + vehicleParts(v, QStringLiteral(" combustibil "));
}

QStringList CertificateVehicleTexts(qint64 idgos)
{
    QStringList out;
    for (const records::VehicleFileRow &v : vehicles(idgos, true)) {
        const QString t = CertificateVehicleText(v);
        if (!t.isEmpty()) out << t;
    }
    return out;
}

QStringList PropertyLines(const PropertyContext &c)
{
    // The order is fixed: yards, intravilan land, extravilan land, buildings, then vehicles.
    QStringList out = YardLines(c) + IntravilanLines(c) + ExtravilanLines(c);
    for (const records::BuildingRow &b : buildings(c.idgos)) out << DialogBuildingLine(b, c);
    for (const records::VehicleFileRow &v : vehicles(c.idgos, false)) {
        const QString line = DialogVehicleLine(v);
        if (!line.isEmpty()) out << line;
    }
    return out;
}

QString UnregisteredVehiclesText(qint64 idgos)
{
    QString t;
    pageRow("Pag6.dbf", idgos, [&](db::TQuery &q) {
        for (int k = 1; k <= 10; ++k) {
            // VN1 to VN10 each hold one engine capacity, while VN11 holds a number of cars whose
            // capacity is not known. VN1 of 1400 and VN11 of 2 give "autoturism neinmatriculat cu
            // cap.1400 cmc; " followed by "autoturisme neinmatriculate cu cap.neevidentiata:2
            // buc."
            const double v = number(q, QStringLiteral("VN%1").arg(k));
            if (v > 0)
                t +=
                    QStringLiteral("autoturism neinmatriculat cu cap.") + QString::number(v) + QStringLiteral(" cmc; ");
        }
        const double unknown = number(q, QStringLiteral("VN11"));
        if (unknown > 0)
            t += QStringLiteral("autoturisme neinmatriculate cu cap.neevidentiata:") + QString::number(unknown)
                 + QStringLiteral(" buc.");
    });
    // Both a missing page row and a row with no positive value end in this phrase.
    return t.isEmpty() ? QStringLiteral(" nu detine;") : t;
}

} // namespace enforcement::documents
