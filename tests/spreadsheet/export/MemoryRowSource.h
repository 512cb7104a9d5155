// An in-memory table behind the export's row-source interface, standing in
// for the grid in the tests.
#pragma once
#include "spreadsheet/export/ExportRowSource.h"
#include <QSet>
#include <QStringList>
#include <QVector>
#include <stdexcept>

// Serves rows held in memory one at a time through a cursor: first() sets position to 0, next()
// advances it, and displayText() and isCurrentSelected() read the row it stands on. Tests fill
// columns and rows directly and set the public fields to change what the overrides answer.
// keepPosition() and restorePosition() share one slot, so a second keep replaces the first.
class MemoryRowSource : public ExportRowSource {
public:
    QVector<ExportColumn> columns;
    QVector<QStringList> rows;
    bool active = true;
    bool selectsRows = false;
    QSet<int> selected;
    bool unknownCount = false;
    int badField = -1; // this field's text cannot be read
    int position = 0;
    int kept = -1;
    int restored = 0;

    bool isActive() const override { return active; }
    int fieldCount() const override { return int(columns.size()); }
    ExportColumn column(int field) const override { return columns[field]; }
    void keepPosition() override { kept = position; }
    void restorePosition() override
    {
        position = kept;
        ++restored;
    }
    void first() override { position = 0; }
    // With no rows this is true at once, at position 0.
    bool atEnd() const override { return position >= rows.size(); }
    void next() override { ++position; }
    // -1 stands for a count that is not known; walking by atEnd() still works then.
    qint64 recordCount() override { return unknownCount ? -1 : rows.size(); }
    QString displayText(int field) const override
    {
        if (field == badField) throw std::runtime_error("unreadable");
        // Needs atEnd() to be false and the row to hold a text for this field, since neither index
        // is checked here.
        return rows[position][field];
    }
    bool rowSelect() const override { return selectsRows; }
    bool isCurrentSelected() const override { return selected.contains(position); }
};

inline ExportColumn textColumn(const QString &name, int size, ExportAlignment a = alLeft)
{
    ExportColumn c;
    c.fieldName = name;
    c.kind = ExportFieldKind::String;
    c.size = size;
    c.alignment = a;
    return c;
}

inline ExportColumn numberColumn(const QString &name)
{
    ExportColumn c;
    c.fieldName = name;
    c.kind = ExportFieldKind::Number;
    c.alignment = alRight;
    return c;
}

// Five taxpayers; the second row holds a quote, a comma, a line break, an
// ampersand and a "<"; roll numbers and personal codes are texts.
inline void fillTaxpayers(MemoryRowSource &s)
{
    // The texts in rows must keep this column order, because displayText() uses the field number
    // as the index into a row.
    s.columns = {textColumn("ROL", 6), textColumn("NUME", 30), textColumn("CNP", 13), numberColumn("SUMA")};
    s.columns[1].titleCaption = QStringLiteral("Nume si prenume");
    s.rows = {
        {"00123", QString::fromUtf8("Ştefan Ţară"), "1800101123456", "1234.50"},
        {"00124", "Ion \"Nelu\" Pop, & fiii\nstr. Mare <1>", "2900202123457", "-15.25"},
        {"07000", "Maria Ionescu", "2750303123458", "0"},
        {"12345", "SC Agro SRL", "14003999", "1000000"},
        {"00001", "Vasile", "1610404123459", "70000"},
    };
}
