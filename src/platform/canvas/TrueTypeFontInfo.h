// What the PDF export needs to know of an installed TrueType face: its
// tables, metrics in thousandths of the em, and the advance width of
// given characters. Arial, Times New Roman and Courier New resolve to the
// Liberation faces.
#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>

namespace canvas {

struct TrueTypeFontInfo {
    bool valid = false; // an outline face with its "head" table was found
    QString family;     // the installed family used
    int unitsPerEm = 1000;
    int ascent = 0;  // thousandths of the em
    int descent = 0; // negative below the baseline
    int italicAngle = 0;
    int familyClass = 0; // byte 30 of the OS/2 table, 0 without one
    bool hasOs2 = false;
    std::array<int, 4> bbox{}; // thousandths of the em
    // Advance widths in thousandths of the em, one per character asked.
    QVector<int> widths;

    static TrueTypeFontInfo load(const QString &family, bool bold, bool italic, const QVector<QChar> &chars);
};

} // namespace canvas
