// The cash-register reports laid out cell by cell with the sheet writer
// (fonts Arial 10, Arial Black 12 bold, Arial 10 bold): "Chitante - Numar
// Cont" (CentrZ<n>.xls), "Chitante - Incasator" (ListaC<n>.xls) and
// "Centralizator compensari" (Bord<n>.xls) in the program's Temp folder.
// Each returns the file it wrote and opened; a failure removes the partial
// file, raises and opens nothing.
#pragma once
#include "collections/cashregister/CashReports.h"

namespace collections {

// The list of receipts issued could not delete its work table.
class WorkFileLocked : public std::runtime_error {
public:
    explicit WorkFileLocked(const QString &path) : std::runtime_error(path.toStdString()), path(path) {}
    QString path;
};

// Deletes the work table Chit.dbf of the program folder left by an earlier
// list; its path when it is there and cannot be deleted, else empty.
QString ClearReceiptsWorkTable();

QString DocumentsByAccount(const CashPeriod &p); // "Chitante - Numar Cont"
QString ReceiptsIssued(const CashPeriod &p);     // "Chitante - Incasator"; Chit.dbf in the program folder
QString Compensations(const CashPeriod &p);      // "Centralizator compensari"

} // namespace collections
