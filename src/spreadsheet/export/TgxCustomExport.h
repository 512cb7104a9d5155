// TgxCustomExport: the grid export's options, events and the export run
// (target name, write sequence, row formatting); descendants supply the
// rows and the column metadata.
#pragma once
#include "spreadsheet/export/ExportOptions.h"
#include "spreadsheet/export/ExportRowSource.h"
#include "spreadsheet/export/ExportTypes.h"
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class TgxSheetWriter;
class Tfrm_ProgressForm;
class Tfrm_Selection;
class ExportFormat;

// One cell of a row being written.
struct ExportCell {
    int field = 0;    // grid-field index
    QString text;     // value text, cut with xoTruncate
    QString fullText; // the value's whole text
    bool isNull = false;
    ExportAlignment align = alNone; // only with xoUseAlignments
    int width = 0;                  // column width in characters
    bool textField = false;         // the field holds text (codes stay text)
};

// A caption row or a data row, with the row-number cell when asked for.
struct ExportRow {
    bool caption = false;
    bool rowNumbers = false;
    QString rowNumber; // data rows
    int rowNumberWidth = 0;
    bool odd = false; // rows visited so far is odd
    QVector<ExportCell> cells;
};

class TgxCustomExport : public QObject {
public:
    explicit TgxCustomExport(QObject *owner = nullptr);
    ~TgxCustomExport() override;

    // Writes the grid's rows in the chosen format; failures go to OnError
    // (and a file not written to ShowMessage too). A view opens the file
    // only once it is written whole.
    void Export();

    // Properties.
    QStringList Captions;
    QStringList ColumnWidths;
    QString DateFormat = QStringLiteral("dd.MM.yyyy");
    QString TimeFormat = QStringLiteral("hh:mm");
    QString DateTimeFormat = QStringLiteral("hh:mm dd.MM.yyyy");
    TgxExportStyle ExportStyle = xsView;
    QString FileName;
    TgxHTMLOptions HTML;
    TgxMessagesOptions Messages;
    QString TruncateSymbol = QStringLiteral("...");
    TgxRTFOptions DOC_RTF;
    TgxExcelOptions EXCEL;
    TgxExportOptionSet Options = xoClipboardMessage | xoFooterLine | xoHeaderLine | xoShowExportDate | xoShowHeader
                                 | xoShowProgress | xoUseAlignments;

    TgxExportType ExportType() const { return m_exportType; }
    void SetExportType(TgxExportType t);
    TgxExportTypeSet ExportTypes() const { return m_exportTypes; }
    void SetExportTypes(TgxExportTypeSet s);
    const QString &RowNumberFormat() const { return m_rowNumberFormat; }
    void SetRowNumberFormat(const QString &format);
    const QString &TempDir() const { return m_tempDir; }
    void SetTempDir(const QString &dir);
    QString Version() const;
    void SetVersion(const QString &) {}

    // Events, the sender first.
    std::function<void(TgxCustomExport *)> OnBeginExport;
    std::function<void(TgxCustomExport *)> OnEndExport;
    std::function<void(TgxCustomExport *, QString &extension)> OnGetExtension;
    std::function<void(TgxCustomExport *, TgxExportError)> OnError;
    std::function<void(TgxCustomExport *, quint32 current, quint32 total, TgxValues &values, bool canExport)> OnExport;
    std::function<void(TgxCustomExport *, quint32 recordCount, QString &header)> OnGetHeader;
    std::function<void(TgxCustomExport *, quint32 recordCount, QString &footer)> OnGetFooter;
    std::function<void(TgxCustomExport *, const QString &outputFileName, bool &canOverWrite)> OnFileExist;

    // Services, replaceable in tests: a message box (error or information),
    // opening a written file with its program, the clock, the screen's
    // pixels per inch.
    std::function<void(const QString &text, bool error)> ShowMessage;
    std::function<void(const QString &path)> OpenDocument;
    std::function<QDateTime()> Now;
    std::function<double()> ScreenPixelsPerInch;

    TgxSheetWriter &SheetWriter() { return *m_writer; }
    Tfrm_ProgressForm *ProgressForm() const { return m_progress; }
    // The format-selection form, created on first use.
    Tfrm_Selection &SelectionForm();

    // Column helpers, shared by the formats.
    QString ValueText(const QVariant &value, int width) const;
    int ColumnWidthOf(int index);
    int TotalLineWidth();
    QString SeparatorLine(bool header);
    bool IsColumnExported(int index) { return (Options & xoExportInvisibles) || IsColumnVisible(index); }
    int ExportedColumnCount();
    static bool IsLinkText(const QString &text);
    static QString ExportPadRight(const QString &text, int width);
    static QString ExportPadLeft(const QString &text, int width);
    static QString ExportPadCenter(const QString &text, int width);
    static QString ExportRepeatChar(QChar c, int n) { return QString(n, c); }
    // Doubles inner quotes; encloses the text in quotes when asked, or
    // when it holds a space, a comma, a quote or a line break.
    static QString ExportQuoteText(const QString &text, bool always);
    QString HTMLColor(int role) const;
    QString HTMLFontFace(int face) const;
    unsigned RTFColor(int role) const;
    static QString RTFColorEntry(unsigned color);
    static QString RTFFontEntry(int n, const TgxFont &font);
    static QString RTFFontFormat(const TgxFont &font);
    // Row-number text of the next exported row and its width.
    QString RowNumberText(quint32 number) const;
    int RowNumberWidth() const;
    QString CreationLine() const;

    // Run-time state of one export.
    quint32 TotalRecords() const { return m_total; }
    quint32 RowsVisited() const { return m_visited; }
    quint32 RowsExported() const { return m_exported; }
    QStringList &OutputLines() { return m_lines; }
    QByteArray &RtfStream() { return m_rtf; }
    int &SylkRow() { return m_sylkRow; }
    QString ClassNameUpper() const { return m_className.toUpper(); }

protected:
    // Data source, answered by the descendant.
    virtual void OpenSource() {}
    virtual void CloseSource() {}
    virtual void FirstRecord() = 0;
    virtual ExportAlignment ColumnAlignment(int) { return alNone; }
    virtual bool IsSourceReady() = 0;
    virtual bool AllRecordsVisited() = 0;
    virtual bool IsColumnVisible(int index) = 0;
    virtual bool IsRowSelected() = 0;
    virtual int ColumnDefaultWidth(int index) = 0;
    virtual QString ColumnCaption(int index) = 0;
    virtual int ColumnCount() = 0;
    virtual bool IsTextColumn(int) { return false; }
    virtual void ReadRecord(TgxValues &values) = 0;
    virtual qint64 RecordCount() = 0;

    // Writes the rows to target (a file written whole, or the clipboard);
    // true when it was. A file that cannot be written is said through
    // ShowMessage (its name and the reason) and OnError.
    bool WriteDocument(const QString &target);
    QString m_className = QStringLiteral("TgxCustomExport");

private:
    ExportRow BuildRow(bool caption);
    // The exported columns' metadata, read once per export.
    void cacheColumns();
    struct ColumnInfo {
        int field;
        int width;
        ExportAlignment align;
        bool textField;
    };
    QVector<ColumnInfo> m_columns;
    std::unique_ptr<ExportFormat> makeFormat();
    void showProgress();
    void closeProgress();

    TgxExportType m_exportType = xtExcel;
    TgxExportTypeSet m_exportTypes = kAllExportTypes;
    QString m_rowNumberFormat = QStringLiteral("%d");
    QString m_tempDir;
    int m_version = 0x0225;

    TgxSheetWriter *m_writer = nullptr;
    Tfrm_ProgressForm *m_progress = nullptr;
    Tfrm_Selection *m_selection = nullptr;

    quint32 m_total = 0, m_visited = 0, m_exported = 0;
    int m_sylkRow = 1;
    TgxValues m_values;
    QStringList m_lines;
    QByteArray m_rtf;
};
