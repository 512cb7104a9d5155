// Vehicle files in AutoDet.dbf and their two minutes.
#include "register/vehicles/VehicleFileStore.h"
#include "core/ActivityLog.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/CounterReservation.h"
#include "core/LoggedChange.h"
#include "core/Settings.h"
#include "core/TemplateDocument.h"
#include "core/TextServices.h"
#include "data/records/Gospodar.h"
#include "data/records/RowIO.h"
#include "platform/Dates.h"
#include "core/TownHallSettings.h"

namespace reg {

namespace {

QString autoDet() { return core::dataFile<records::VehicleFileRow>(); }
db::Value num(qint64 v) { return db::Value::fromNumber(double(v)); }
QString dayText(qint64 day) { return dates::format(dates::epoch().addDays(day)); }
QString optText(const std::optional<qint64> &v) { return v ? QString::number(*v) : QString(); }

} // namespace

QVector<records::VehicleFileRow> VehicleFileStore::files(qint64 idgos)
{
    return records::select<records::VehicleFileRow>(autoDet(), QStringLiteral("IDGOS=?"), {num(idgos)},
                                                    QStringLiteral("DataOut, DataIn DESC"));
}

qint64 VehicleFileStore::add(records::VehicleFileRow row)
{
    core::CounterReservation taken;
    row.iddeta = taken.next(QStringLiteral("SERVER"), QStringLiteral("IDDETA"));
    records::insert(autoDet(), row);
    taken.commit();
    return row.iddeta;
}

void VehicleFileStore::change(const records::VehicleFileRow &row)
{
    records::update(autoDet(), records::valuesExcept(row, {QStringLiteral("IDGOS"), QStringLiteral("IDDETA")}),
                    QStringLiteral("IDDETA=?"), {num(row.iddeta)});
}

void VehicleFileStore::remove(const records::VehicleFileRow &row, const QString &rol)
{
    const QString action = QStringLiteral("Stergere Auto Dosar nr.") + row.nrdos;
    {
        core::LoggedChange logged({autoDet()}, rol, action);
        records::remove(autoDet(), QStringLiteral("IDDETA=?"), {num(row.iddeta)});
        logged.commit();
    }
    core::ActivityLog::LogOnThisComputer(rol, action);
}

QString VehicleFileStore::listDate(qint64 day) { return day < 101 ? QStringLiteral("-") : dayText(day); }

QVector<std::pair<QString, QString>> VehicleFileStore::MinutesPairs(Minutes which, const records::VehicleFileRow &f)
{
    const bool in = which == Minutes::In;
    records::TaxpayerRecord owner;
    const auto owners = records::select<records::TaxpayerRecord>(core::dataFile<records::TaxpayerRecord>(),
                                                                 QStringLiteral("IDGOS=?"), {num(f.idgos)});
    if (!owners.isEmpty()) owner = owners.first();
    const core::AdminSettings &s = core::AdminSettings::instance();
    QVector<std::pair<QString, QString>> p = {
        {"[UAT]", core::townHallIdentity(s).name},
        {"[CUI]", core::townHallIdentity(s).cui},
        {"[NR]", optText(in ? f.pvInNr : f.pvOutNr)},
        {"[DATA]", dayText(in ? f.dataIn : f.dataOut)},
        {"[NUMEP]", owner.numep},
        {"[JUDET]", core::townHallIdentity(s).county},
        {"[LOCALITATEA]", core::townHallIdentity(s).locality},
        {"[SATUL]", owner.satul},
        {"[ADRESA]", core::FormatAddress(owner.strada, owner.adresa)},
        {"[CNP]", owner.cnp},
        {"[ROL]", owner.rol},
        {"[MARCA]", f.marca},
        {"[COMBUS]", f.combus},
        {"[SERIEM]", f.seriem},
        {"[SERIE]", f.serie},
        {"[ANULF]", QString::number(f.anulf)},
        {"[CAPACIT]", QString::number(f.capacit)},
        {"[TONAJ]", QString::number(f.tonaj)},
        {"[DATADOB]", dayText(f.dataDob)},
    };
    if (in) {
        p.append({"[ACTD]", f.actD});
        p.append({"[NRACTD]", f.nrActD});
    } else {
        p.append({"[DATAINSTR]", dayText(f.dataInstr)});
        p.append({"[ACTV]", f.actV});
        p.append({"[NRACTV]", f.nrActV});
        p.append({"[CERTRAD]", f.certRad});
        p.append({"[CERTRADD]", dayText(f.certRadD)});
        p.append({"[NUMENOU]", f.numeNou});
        p.append({"[JUDNOU]", f.judNou});
        p.append({"[LOCNOU]", f.locNou});
        p.append({"[ADRNOU]", f.adrNou});
    }
    p.append({"[NRDOS]", f.nrdos});
    return p;
}

QString VehicleFileStore::WriteMinutes(Minutes which, const records::VehicleFileRow &file, QString *problem)
{
    const QString base = which == Minutes::In ? QStringLiteral("PVAutoIn") : QStringLiteral("PVAutoOut");
    return core::WriteTemplateDocument(base, base, MinutesPairs(which, file), problem);
}

} // namespace reg
