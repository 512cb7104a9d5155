// VehicleFileStore: a taxpayer's vehicle files in AutoDet.dbf (add, change,
// delete with its log line) and the two minutes filled from PVAutoIn.rtf and
// PVAutoOut.rtf.
#pragma once
#include "data/records/AutoDet.h"
#include <QVector>

namespace reg {

class VehicleFileStore {
public:
    // Files still in the register first (DataOut ascending), then the
    // newest taken in first (DataIn descending).
    static QVector<records::VehicleFileRow> files(qint64 idgos);
    // A new file with the next IDDETA; returns it.
    static qint64 add(records::VehicleFileRow row);
    static void change(const records::VehicleFileRow &row);
    // Deletes the file and logs "Stergere Auto Dosar nr." + its number
    // under the roll given.
    static void remove(const records::VehicleFileRow &row, const QString &rol);

    // A date column as the list shows it: "-" below day 101.
    static QString listDate(qint64 day);

    enum class Minutes { In, Out };
    // The minutes of a file, written whole and opened: the filled RTF's
    // path, or empty with the reason in `problem` (a missing template, or
    // the file and the system's reason when it could not be written).
    static QString WriteMinutes(Minutes which, const records::VehicleFileRow &file, QString *problem = nullptr);
    // The placeholders set on each minutes, in order (the "not set" ones left out).
    static QVector<std::pair<QString, QString>> MinutesPairs(Minutes which, const records::VehicleFileRow &file);
};

} // namespace reg
