// The separators, date and time formats and names that cell texts are
// rendered and read with. The program's are fixed (decimal point, dates as
// dd.mm.yyyy), never read from the system; tests may swap them.
#pragma once
#include <QString>
#include <QStringList>

namespace xls {

struct TFormatSettings {
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    QChar DateSeparator = QLatin1Char('.');
    QChar TimeSeparator = QLatin1Char(':');
    // Date and time formats in the codes of the date formatter.
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("d mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QStringList ShortMonthNames{"ian.", "feb.", "mar.",  "apr.", "mai",  "iun.",
                                "iul.", "aug.", "sept.", "oct.", "nov.", "dec."};
    QStringList LongMonthNames{"ianuarie", "februarie", "martie",     "aprilie",   "mai",       "iunie",
                               "iulie",    "august",    "septembrie", "octombrie", "noiembrie", "decembrie"};
    QStringList ShortDayNames{"dum.", "lun.", "mar.", "mie.", "joi", "vin.", "sâm."};
    QStringList LongDayNames{"duminică", "luni", "marți", "miercuri", "joi", "vineri", "sâmbătă"};
};

// The settings in use (a "/" in a date format stands for DateSeparator).
TFormatSettings &FormatSettings();

} // namespace xls
