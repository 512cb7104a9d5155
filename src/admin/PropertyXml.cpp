// Building the property XML's lines from the register, the vehicle files,
// the land pages and the buildings.
#include "admin/PropertyXml.h"
#include "admin/FolderFiles.h"
#include "core/TextServices.h"
#include "data/records/AutoDet.h"
#include "data/records/Gospodar.h"
#include "data/records/Pag2.h"
#include "data/records/RowIO.h"
#include "platform/Currency.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include <QHash>
#include <QSet>
#include <cmath>

namespace admin {

namespace {

// Builds the property report as a list of text lines, with a second list of what was left out of
// it. BuildPropertyXml reads the taxpayers in file order, groups vehicles, land and buildings by
// taxpayer id, and writes one section after another through Writer, which escapes the attribute
// values. Taxpayers without a code are skipped and listed by roll, as are vehicles of unknown
// type. The item total is known only at the end, so its line is first written with 0 and then
// replaced. PropertyXmlBytes turns the finished lines into the bytes of the file.
const QStringList ErrorHead = {QStringLiteral("ROL-uri fara CNP/CUI excluse din raport"),
                               QStringLiteral("***************************************"), QStringLiteral(" ")};

// One land parcel group of a taxpayer. incadrare is 1 for areas from Pag1 and 0 for those from
// Pag4; landRows converts hectares before filling supraf, so readers need not know the page's
// unit.
struct Land {
    int incadrare = 0;
    int categ = 0;
    QString zona;
    Currency supraf; // square metres
};

// An invalid date gives an empty text: attr() then writes an empty attribute, while optional()
// leaves the attribute out.
QString date(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }
QString plain(long double v) { return Currency::fromStored(double(v)).toPlainString(); }

// Appends to a list owned by the caller, which must outlive the writer. Ready markup goes through
// line() unchanged; register values must go through attr() or optional(), which escape them.
class Writer {
public:
    explicit Writer(QStringList &lines) : m_lines(lines) {}
    void line(const QString &l) { m_lines << l; }
    void attr(const QString &name, const QString &value)
    {
        bool dropped = false;
        m_lines << name + "=\"" + XmlAttributeText(value, &dropped) + "\"";
        // Each taxpayer is named once, however many values lost characters. The attributes of the
        // root element are written before owner() is first called, so a drop there names nobody.
        if (dropped && !m_owner.isEmpty() && !m_dropped.contains(m_owner)) m_dropped << m_owner;
    }
    // The taxpayer whose values follow ("ROL : 5"), named in the error list
    // when one of them held a character XML cannot carry.
    void owner(const QString &label) { m_owner = label; }
    const QStringList &dropped() const { return m_dropped; }
    void optional(const QString &name, const QString &value)
    {
        // Blank values leave the attribute out altogether, whereas attr() writes it empty. The
        // text "0" is not blank and is written.
        if (!value.trimmed().isEmpty()) attr(name, value.trimmed());
    }
    void names(const records::TaxpayerRecord &t)
    {
        // The comparison is exact: any tip other than FIZICA, an empty one included, is written as
        // a firm with its undivided name.
        if (t.tip != QLatin1String("FIZICA")) {
            attr(QStringLiteral("denumire_firma"), t.numep);
        } else {
            attr(QStringLiteral("nume"), core::FirstWord(t.numep));
            attr(QStringLiteral("prenume"), core::AfterFirstWord(t.numep));
        }
    }
private:
    QStringList &m_lines;
    QString m_owner;
    QStringList m_dropped;
};

QString street(const records::TaxpayerRecord &t)
{
    const QString s = t.strada.trimmed();
    // A blank street gets this fixed name, so the street attributes are never empty.
    return s.isEmpty() ? QStringLiteral("PRINCIPALA") : s;
}

template <class Row>
QHash<qint64, QVector<Row>> byTaxpayer(const QString &folder)
{
    QHash<qint64, QVector<Row>> out;
    const QString path = resolveNoCase(folder, QLatin1String(Row::Table));
    // A missing table gives an empty result, and its section is then written without items instead
    // of failing.
    if (!db::Engine::global().tableExists(path)) return out;
    for (Row &r : records::select<Row>(path)) out[r.idgos].append(std::move(r));
    return out;
}

// The land rows of each taxpayer: Pag1 (outside, hectares) then Pag4
// (yards in square metres, land in hectares).
QHash<qint64, QVector<Land>> landRows(const PropertyXmlInput &in)
{
    QHash<qint64, QVector<Land>> out;
    // Position in these arrays is the number in the column name less one, and the letter's
    // position picks the zone. Column L3B has c = 3 and z = 1, so it gets outsideCodes[2] = 16 and
    // the second outside zone; AL4C gets insideCodes[3] = 16 and the third inside zone.
    static const int outsideCodes[11] = {1, 9, 16, 15, 5, 4, 8, 12, 13, 11, 10};
    static const int insideCodes[8] = {1, 9, 3, 16, 5, 13, 8, 11};
    const QString outsideZ = QStringLiteral("ABCDE"), insideZ = QStringLiteral("ABCDEF");
    auto walk = [&](const QString &table, const std::function<void(db::TQuery &, QVector<Land> &)> &each) {
        const QString path = resolveNoCase(in.dataFolder, table);
        if (!db::Engine::global().tableExists(path)) return;
        db::TQuery q;
        q.SQL.Add("SELECT * FROM " + db::quote(path));
        q.Open();
        // out[...] creates the taxpayer's entry even when no area on the row is above zero, so an
        // entry can hold an empty list.
        for (q.First(); !q.Eof(); q.Next()) each(q, out[qint64(q.FieldByName("IDGOS").AsFloat())]);
    };
    auto value = [](db::TQuery &q, const QString &column) {
        return Currency::fromStored(q.FieldByName(column).AsFloat());
    };
    walk(QStringLiteral("Pag1.dbf"), [&](db::TQuery &q, QVector<Land> &rows) {
        for (int c = 1; c <= 11; ++c)
            for (int z = 0; z < 5; ++z) {
                const Currency ha = value(q, QStringLiteral("L%1%2").arg(c).arg(outsideZ[z]));
                if (ha.raw() > 0)
                    rows.append(
                        {1, outsideCodes[c - 1], in.outsideZones.value(z), Currency::fromRaw(ha.raw() * 10000)});
            }
    });
    walk(QStringLiteral("Pag4.dbf"), [&](db::TQuery &q, QVector<Land> &rows) {
        for (int z = 0; z < 6; ++z) {
            const Currency m2 = value(q, QStringLiteral("CC%1").arg(insideZ[z]));
            // The CC columns are already in square metres and are stored without the factor, with
            // one fixed category for each zone.
            if (m2.raw() > 0) rows.append({0, 12, in.insideZones.value(z), m2});
        }
        for (int n = 1; n <= 8; ++n)
            for (int z = 0; z < 6; ++z) {
                const Currency ha = value(q, QStringLiteral("AL%1%2").arg(n).arg(insideZ[z]));
                if (ha.raw() > 0)
                    rows.append({0, insideCodes[n - 1], in.insideZones.value(z), Currency::fromRaw(ha.raw() * 10000)});
            }
    });
    return out;
}

// The register in the order of the file: locality, roll, then id, so that
// two taxpayers sharing a roll stay apart.
QVector<records::TaxpayerRecord> taxpayers(const QString &folder)
{
    const QString path = resolveNoCase(folder, QStringLiteral("Gospodar.dbf"));
    // Without the register there are no taxpayers, and the report comes out with a total of 0.
    if (!db::Engine::global().tableExists(path)) return {};
    return records::select<records::TaxpayerRecord>(path, {}, {}, QStringLiteral("SATUL, ROL, IDGOS"));
}

} // namespace

// The list starts with the heading lines, so only lines beyond them are errors: 3 lines mean none,
// 4 mean one roll was listed. This holds only while BuildPropertyXml starts errors with ErrorHead.
bool PropertyXmlOutput::hasErrors() const { return errors.size() > ErrorHead.size(); }

QString XmlAttributeText(const QString &value, bool *dropped)
{
    QString out;
    out.reserve(value.size());
    // XML 1.0 carries no other control character, not even as a reference,
    // nor U+FFFE, U+FFFF or half of a surrogate pair: they are left out.
    auto drop = [&] {
        // Set to true but never back to false, so the caller has to initialise the flag.
        if (dropped) *dropped = true;
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const char16_t u = c.unicode();
        // A complete pair is copied whole and the index moved past its second half. This must come
        // before the surrogate test below, which would drop both halves.
        if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            out += c;
            out += value[++i];
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != '\t' && u != '\n' && u != '\r')) {
            drop();
            continue;
        }
        switch (u) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        // Kept as references, so that a value stays on its line and a
        // reader does not turn them into blanks.
        case '\t': out += QLatin1String("&#9;"); break;
        case '\n': out += QLatin1String("&#10;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        default: out += c;
        }
    }
    return out;
}

QByteArray PropertyXmlBytes(const QStringList &lines)
{
    QByteArray out;
    // The text is encoded as UTF-8 to match the declaration on the first line, and the last line
    // gets a line end too.
    for (const QString &l : lines) out += l.toUtf8() + "\r\n";
    return out;
}

PropertyXmlOutput BuildPropertyXml(const PropertyXmlInput &in, const PropertyXmlProgress &progress)
{
    PropertyXmlOutput out;
    // hasErrors() counts lines beyond this heading, so it must be in place even when nothing is
    // excluded.
    out.errors = ErrorHead;
    Writer w(out.lines);
    const QString prev = QString::number(in.fiscalYear - 1);
    w.line(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The root tag stays open here; the attributes that follow belong to it until the totalPlata_A
    // line closes it with its bracket.
    w.line(QStringLiteral("<Patrimoniu xmlns=\"mfp:anaf:patrimoniu:v1\""));
    w.line(QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""));
    w.attr(QStringLiteral("Cui_primarie"), in.cui);
    w.attr(QStringLiteral("Data_raportarii"), date(in.today));
    w.attr(QStringLiteral("nume_declar"), in.nume);
    w.attr(QStringLiteral("prenume_declar"), in.prenume);
    w.attr(QStringLiteral("functie_declar"), in.functie);
    // The position is kept, not a reference, because the list goes on growing until the total is
    // filled in.
    const int countLine = int(out.lines.size());
    w.line(QStringLiteral("totalPlata_A=\"0\">"));

    const QVector<records::TaxpayerRecord> people = taxpayers(in.dataFolder);
    // Shared by the three sections, so a taxpayer with both a car and land is listed once. The key
    // is the roll label, so two taxpayers with the same roll also share one line.
    QSet<QString> listed;
    // Returns true when the caller must skip the taxpayer. A code made only of blanks counts as
    // missing.
    auto withoutCode = [&](const records::TaxpayerRecord &t) {
        if (!t.cnp.trimmed().isEmpty()) return false;
        const QString l = QStringLiteral("ROL : ") + t.rol;
        if (!listed.contains(l)) {
            listed.insert(l);
            out.errors << l;
        }
        return true;
    };
    auto section = [&](const QString &caption, int rows) {
        // Either callback may be unset, and calling an empty one would throw.
        if (progress.section) progress.section(caption, rows);
    };
    auto step = [&] {
        if (progress.row) progress.row();
    };

    // Vehicles.
    const auto vehicles = byTaxpayer<records::VehicleFileRow>(in.dataFolder);
    QStringList unknownTypes;
    int rows = 0;
    for (const auto &v : vehicles) rows += int(v.size());
    section(QStringLiteral("Export Auto..."), rows);
    for (const records::TaxpayerRecord &t : people) {
        for (const records::VehicleFileRow &v : vehicles.value(t.idgos)) {
            // Advances before the exclusions below, so skipped vehicles move the bar as well.
            step();
            if (withoutCode(t)) continue;
            const int type = records::vehicles::typeNumber(v.tipauto);
            // Type number 0 means the type was not recognised. The missing code is tested first,
            // so a vehicle left out for that reason is not listed here too.
            if (type == 0) {
                unknownTypes << QStringLiteral("ROL : ") + t.rol + QStringLiteral(", tip : ") + v.tipauto;
                continue;
            }
            ++out.itemCount;
            w.owner(QStringLiteral("ROL : ") + t.rol);
            w.line(QStringLiteral("<Auto>"));
            w.line(QStringLiteral("<Registru"));
            w.attr(QStringLiteral("Id_Registru"), QString::number(v.iddeta));
            w.attr(QStringLiteral("Rec"), QStringLiteral("0"));
            w.attr(QStringLiteral("Denumire_prop"), QStringLiteral("auto"));
            w.attr(QStringLiteral("Den_loc_prop"), t.satul);
            w.attr(QStringLiteral("Den_art_prop"), street(t));
            w.line(QStringLiteral("/>"));
            w.line(QStringLiteral("<Date_auto"));
            w.optional(QStringLiteral("Marca_auto"), v.marca);
            w.attr(QStringLiteral("Tip_mijloc_auto"), QString::number(type));
            w.attr(QStringLiteral("Capacitate_cilindrica"), QString::number(v.capacit));
            w.optional(QStringLiteral("Serie_motor"), v.seriem);
            w.optional(QStringLiteral("Serie_sasiu_caroserie"), v.serie);
            w.line(QStringLiteral("/>"));
            w.line(QStringLiteral("<Proprietar"));
            w.attr(QStringLiteral("Id_proprietar"), t.rol);
            w.attr(QStringLiteral("Tip_prop"), QStringLiteral("1"));
            w.attr(QStringLiteral("Cnp_cui"), t.cnp);
            w.names(t);
            w.attr(QStringLiteral("Denumire_judet"), in.county);
            w.attr(QStringLiteral("Denumire_localitate"), in.locality);
            w.attr(QStringLiteral("Denumire_artera"), street(t));
            w.attr(QStringLiteral("Cota"), QStringLiteral("100"));
            // The register rows' own dates are not used for vehicles and land: the last day of the
            // previous year is written, 31.12.2023 for fiscal year 2024. Buildings use their
            // datadob.
            w.attr(QStringLiteral("Data_dobandire"), QStringLiteral("31.12.") + prev);
            w.attr(QStringLiteral("Proc_scu_transport"), QString::number(t.scauto));
            w.line(QStringLiteral("/>"));
            w.line(QStringLiteral("</Auto>"));
        }
    }

    // Land: one Teren per taxpayer id.
    const auto land = landRows(in);
    // Progress here runs by taxpayer, not by parcel, matching the single step() for each one
    // below.
    section(QStringLiteral("Export Terenurile..."), int(land.size()));
    for (const records::TaxpayerRecord &t : people) {
        const QVector<Land> rowsOf = land.value(t.idgos);
        // landRows can leave an empty list for a taxpayer whose areas are all zero; such a
        // taxpayer gets no Teren and is not listed for a missing code.
        if (rowsOf.isEmpty()) continue;
        step();
        if (withoutCode(t)) continue;
        ++out.itemCount;
        w.owner(QStringLiteral("ROL : ") + t.rol);
        w.line(QStringLiteral("<Teren>"));
        w.line(QStringLiteral("<Registru"));
        w.attr(QStringLiteral("Id_Registru"), t.rol);
        w.attr(QStringLiteral("Rec"), QStringLiteral("0"));
        w.attr(QStringLiteral("Denumire_prop"), QStringLiteral("teren"));
        w.attr(QStringLiteral("Data_modif"), QStringLiteral("01.01.") + QString::number(in.fiscalYear));
        w.attr(QStringLiteral("Den_loc_prop"), t.satul);
        w.attr(QStringLiteral("Den_art_prop"), street(t));
        w.line(QStringLiteral("/>"));
        for (const Land &l : rowsOf) {
            w.line(QStringLiteral("<Date_teren"));
            w.optional(QStringLiteral("Intrav_extrav"), QString::number(l.incadrare));
            w.optional(QStringLiteral("Zona_teren"), l.zona);
            w.optional(QStringLiteral("Categorie_teren"), QString::number(l.categ));
            // The same area goes out as the total and, on the next line, as the occupied area.
            w.optional(QStringLiteral("Suprafata_totala_teren"), l.supraf.toString());
            w.optional(QStringLiteral("Suprafata_ocupata_teren"), l.supraf.toString());
            w.line(QStringLiteral("/>"));
        }
        w.line(QStringLiteral("<Proprietar"));
        w.attr(QStringLiteral("Id_proprietar"), t.rol);
        w.attr(QStringLiteral("Tip_prop"), QStringLiteral("1"));
        w.names(t);
        w.attr(QStringLiteral("Denumire_judet"), in.county);
        w.attr(QStringLiteral("Denumire_localitate"), in.locality);
        w.attr(QStringLiteral("Denumire_artera"), street(t));
        w.attr(QStringLiteral("Cota"), QStringLiteral("100"));
        w.attr(QStringLiteral("Cnp_cui"), t.cnp);
        w.attr(QStringLiteral("Data_dobandire"), QStringLiteral("31.12.") + prev);
        // scti wins when it is at least 1, otherwise scte is used: 20 and 50 give 20, 0 and 50
        // give 50.
        w.attr(QStringLiteral("Proc_scu_teren"), QString::number(t.scti >= 1 ? t.scti : t.scte));
        w.line(QStringLiteral("/>"));
        w.line(QStringLiteral("</Teren>"));
    }

    // Buildings still in the register at the start of the year.
    const auto buildings = byTaxpayer<records::BuildingRow>(in.dataFolder);
    const QDate yearStart(in.fiscalYear, 1, 1);
    rows = 0;
    for (const auto &b : buildings) rows += int(b.size());
    section(QStringLiteral("Export Cladiri..."), rows);
    for (const records::TaxpayerRecord &t : people) {
        for (const records::BuildingRow &b : buildings.value(t.idgos)) {
            step();
            // Compared with 1 January of the fiscal year: for 2024 a building that left on
            // 31.12.2023 is skipped, one that left on 01.01.2024 is still reported. Tested before
            // the code, so a departed building does not put its owner on the error list.
            if (b.isOut() && b.dataout < yearStart) continue;
            if (withoutCode(t)) continue;
            ++out.itemCount;
            w.owner(QStringLiteral("ROL : ") + t.rol);
            w.line(QStringLiteral("<Cladire>"));
            w.line(QStringLiteral("<Registru"));
            w.attr(QStringLiteral("Id_Registru"), QString::number(b.idclad));
            w.attr(QStringLiteral("Rec"), QStringLiteral("0"));
            w.attr(QStringLiteral("Denumire_prop"), QStringLiteral("cladire"));
            w.attr(QStringLiteral("Data_modif"), date(b.datain));
            w.attr(QStringLiteral("Den_loc_prop"), t.satul);
            w.attr(QStringLiteral("Den_art_prop"), street(t));
            w.line(QStringLiteral("/>"));
            // Only the taxable value is taken from this result; it depends on the taxpayer's tip
            // as well as on the building and the rates.
            const taxes::BuildingTaxResult tax = taxes::ComputeBuildingTax(t.tip, b, in.rates);
            w.line(QStringLiteral("<Date_cladire"));
            w.optional(QStringLiteral("Corp_anexa"), b.destinatie == 1 ? QStringLiteral("1") : QStringLiteral("0"));
            w.optional(QStringLiteral("Tip_asezare"), QStringLiteral("2"));
            // The stored code counts from 0 and the report's from 1, so codmat 0 is written as 1.
            w.optional(QStringLiteral("Tip_pereti"), QString::number(b.codmat + 1));
            w.optional(QStringLiteral("Destinatie_cladire"),
                       b.tipc == QLatin1String("N") ? QStringLiteral("1") : QStringLiteral("2"));
            w.optional(QStringLiteral("Tip_supr"), QStringLiteral("1"));
            w.optional(QStringLiteral("Supr_cladire"), plain(b.suprafd));
            // From destinatie 3 upwards the full suprafd is repeated as the attic area; below that
            // it is 0.
            w.optional(QStringLiteral("Supr_mansarda"), b.destinatie < 3 ? QStringLiteral("0") : plain(b.suprafd));
            w.optional(QStringLiteral("Supr_subsol"), QStringLiteral("0"));
            w.optional(QStringLiteral("Supr_piv"), QStringLiteral("0"));
            // Type N has only a year, so 1 January of anul is written. Other types use dataeval,
            // and an invalid date leaves the attribute out.
            w.optional(QStringLiteral("Data_constr_clad"), b.tipc != QLatin1String("N")
                                                               ? date(b.dataeval)
                                                               : QStringLiteral("01.01.") + QString::number(b.anul));
            w.optional(QStringLiteral("Valoare_de_impunere_cladire"),
                       QString::number(qint64(std::floor(tax.taxableValue + 0.5L))));
            w.optional(QStringLiteral("CTGPJ"), QStringLiteral("0"));
            w.optional(QStringLiteral("Zona_amplasare"), b.zona);
            w.line(QStringLiteral("/>"));
            w.line(QStringLiteral("<Proprietar"));
            w.attr(QStringLiteral("Id_proprietar"), t.rol);
            w.attr(QStringLiteral("Tip_prop"), QStringLiteral("1"));
            w.attr(QStringLiteral("Denumire_judet"), in.county);
            w.attr(QStringLiteral("Denumire_localitate"), t.satul);
            w.attr(QStringLiteral("Denumire_artera"), street(t));
            w.attr(QStringLiteral("Cota"), QStringLiteral("100"));
            w.attr(QStringLiteral("Cnp_cui"), t.cnp.trimmed());
            w.names(t);
            w.attr(QStringLiteral("Data_dobandire"), date(b.datadob));
            w.attr(QStringLiteral("Proc_scu_cladiri"), QString::number(t.scclad));
            w.line(QStringLiteral("/>"));
            w.line(QStringLiteral("</Cladire>"));
        }
    }
    w.line(QStringLiteral("</Patrimoniu>"));
    // Replaces the placeholder with the number of Auto, Teren and Cladire elements written;
    // excluded rows were never counted.
    out.lines[countLine] = QStringLiteral("totalPlata_A=\"%1\">").arg(out.itemCount);

    // Appended after the rolls without a code, under a heading of its own. These lines also make
    // hasErrors() true when no code was missing.
    if (!unknownTypes.isEmpty())
        out.errors << QStringLiteral(" ") << QStringLiteral("Autovehicule cu tip necunoscut excluse din raport")
                   << QStringLiteral("***************************************") << QStringLiteral(" ") << unknownTypes;
    // These taxpayers are still in the report; the list only says that some of their values were
    // shortened.
    if (!w.dropped().isEmpty())
        out.errors << QStringLiteral(" ") << QStringLiteral("ROL-uri cu caractere de control scoase din valori")
                   << QStringLiteral("***************************************") << QStringLiteral(" ") << w.dropped();
    return out;
}

} // namespace admin
