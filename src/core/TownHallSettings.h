// The administration values the subsystems read, typed: the town hall's
// identity and the counties it may name, the register's default zone and
// rank, the agricultural register's folder and how documents come out. The
// one reader of those controls outside the administration window.
#pragma once
#include <QString>
#include <QStringList>

namespace core {

class AdminSettings;

struct TownHallIdentity {
    QString name; // "U.A.T."
    QString locality;
    QString cui;
    QString county;
    QString mayor;
    QString accountant;
};

TownHallIdentity townHallIdentity(const AdminSettings &settings);
TownHallIdentity townHallIdentity(); // the process's settings

// The counties the county box offers.
QStringList countyNames(const AdminSettings &settings);
QStringList countyNames();

struct RegisterDefaults {
    QString zone; // "A" .. "D"
    QString rank; // "0" .. "V"
};

RegisterDefaults registerDefaults(const AdminSettings &settings);
RegisterDefaults registerDefaults();

// The agricultural register's folder (CALERA2020); empty when not chosen.
QString agriculturalRegisterFolder(const AdminSettings &settings);
QString agriculturalRegisterFolder();

// How this workstation puts documents out.
struct OutputOptions {
    bool excel = false;          // InExcel: workbooks go through Excel
    bool receiptPdf = false;     // FormatPDF: a receipt opens as a PDF file
    bool receiptPreview = false; // PreviewC: a receipt is shown before printing
};

OutputOptions outputOptions(const AdminSettings &settings);
OutputOptions outputOptions();
// The operator's own choice of receipts as PDF files, set at login.
void setReceiptPdf(AdminSettings &settings, bool on);

} // namespace core
