// ExportRowSource: what the grid export reads from a grid: its fields with
// caption, width, alignment, visibility and kind, its rows, its position.
#pragma once
#include <QString>
#include <QtGlobal>

// Field kinds that decide a column's default width and whether its texts
// may be taken as numbers.
enum class ExportFieldKind { Unknown, Binary, Date, Time, DateTime, Number, Boolean, String, Other };

// Column alignment as the export numbers it.
enum ExportAlignment { alNone = 0, alLeft = 1, alRight = 2, alCenter = 3 };

struct ExportColumn {
    QString fieldName;
    QString displayName;
    QString titleCaption;  // the grid column's title; replaces the name when set
    bool hasColumn = true; // the field is shown by a grid column
    bool visible = true;
    ExportAlignment alignment = alNone;
    ExportFieldKind kind = ExportFieldKind::String;
    int size = 0; // characters of a text field
};

class ExportRowSource {
public:
    virtual ~ExportRowSource() = default;

    // A dataset is attached and open.
    virtual bool isActive() const = 0;
    virtual int fieldCount() const = 0;
    virtual ExportColumn column(int field) const = 0;

    // Remember the current row and stop repainting; restorePosition undoes both.
    virtual void keepPosition() {}
    virtual void restorePosition() {}

    virtual void first() = 0;
    virtual bool atEnd() const = 0;
    virtual void next() = 0;
    // Rows of the dataset; negative when unknown.
    virtual qint64 recordCount() = 0;
    // Display text of a field of the current row; may throw when it cannot be read.
    virtual QString displayText(int field) const = 0;

    // Whole-row selection: whether the grid selects rows and the current one is selected.
    virtual bool rowSelect() const { return false; }
    virtual bool isCurrentSelected() const { return false; }
};
