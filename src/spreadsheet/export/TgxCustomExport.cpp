// TgxCustomExport: property writers, the export run with its target name,
// the write sequence, and the column helpers shared by the formats.
#include "spreadsheet/export/TgxCustomExport.h"
#include "platform/PlatformError.h"
#include "platform/ShellOpen.h"
#include "platform/WindowPlace.h"
#include "spreadsheet/export/ExportFormat.h"
#include "spreadsheet/export/Tfrm_ProgressForm.h"
#include "spreadsheet/export/Tfrm_Selection.h"
#include "spreadsheet/writer/TgxSheetWriter.h"
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// One trailing separator off, unless the text is a root.
QString stripTrailingSeparator(const QString &dir)
{
    if (dir.size() >= 2 && (dir.endsWith('/') || dir.endsWith('\\'))) return dir.left(dir.size() - 1);
    return dir;
}

QString withSeparator(const QString &dir) { return dir.endsWith('/') ? dir : dir + '/'; }

// Applies a row-number format; only %d (and %%) are known.
bool formatNumber(const QString &format, quint32 n, QString *out)
{
    QString r;
    bool used = false;
    for (int i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            r += format[i];
            continue;
        }
        if (i + 1 >= format.size()) return false;
        const QChar c = format[++i];
        if (c == '%') r += '%';
        else if (c == 'd' && !used) {
            r += QString::number(n);
            used = true;
        } else return false;
    }
    *out = r;
    return true;
}

struct ExportAborted : std::runtime_error {
    ExportAborted() : std::runtime_error("export aborted") {}
};

} // namespace

TgxCustomExport::TgxCustomExport(QObject *owner)
    : QObject(owner), m_tempDir(withSeparator(QDir::tempPath())), m_writer(new TgxSheetWriter(this))
{
    ShowMessage = [](const QString &text, bool error) {
        if (error) QMessageBox::critical(nullptr, QString(), text, QMessageBox::Ok);
        else QMessageBox::information(nullptr, QString(), text, QMessageBox::Ok);
    };
    OpenDocument = [](const QString &path) { platform::openWithAssociatedProgram(path); };
    Now = [] { return QDateTime::currentDateTime(); };
    ScreenPixelsPerInch = [] {
        const QScreen *s = QGuiApplication::primaryScreen();
        return s ? s->logicalDotsPerInch() : 96.0;
    };
}

TgxCustomExport::~TgxCustomExport()
{
    delete m_progress;
    delete m_selection;
}

void TgxCustomExport::SetExportType(TgxExportType t)
{
    m_exportType = t;
    m_exportTypes |= exportTypeBit(t);
}

void TgxCustomExport::SetExportTypes(TgxExportTypeSet s)
{
    m_exportTypes = (s & kAllExportTypes) | exportTypeBit(m_exportType);
}

void TgxCustomExport::SetRowNumberFormat(const QString &format)
{
    if (!format.contains(QStringLiteral("%d"))) {
        if (ShowMessage) ShowMessage(QStringLiteral("The format has to contain %d string."), true);
        return;
    }
    m_rowNumberFormat = format;
}

void TgxCustomExport::SetTempDir(const QString &dir)
{
    if (stripTrailingSeparator(dir).compare(stripTrailingSeparator(m_tempDir), Qt::CaseInsensitive) != 0)
        m_tempDir = dir;
}

QString TgxCustomExport::Version() const { return QStringLiteral("%1.%2").arg(m_version >> 8).arg(m_version & 0xFF); }

Tfrm_Selection &TgxCustomExport::SelectionForm()
{
    if (!m_selection) m_selection = new Tfrm_Selection(*this);
    return *m_selection;
}

void TgxCustomExport::Export()
{
    if (!IsSourceReady()) {
        if (OnError) OnError(this, xeComponentIsNull);
        return;
    }
    OpenSource();
    if (FileName.isEmpty() && ExportStyle == xsFile) {
        if (OnError) OnError(this, xeInvalidFileName);
        CloseSource();
        return;
    }
    static const char *const kExt[] = {"HTML", "XLS", "DOC", "TXT", "CSV", "TXT", "RTF", "DIF", "SLK", "TMP"};
    QString ext = QString::fromLatin1(kExt[m_exportType]);
    if (m_exportType == xtHTML && HTML.Extension == exHTM) ext = QStringLiteral("HTM");
    if (OnGetExtension) OnGetExtension(this, ext);

    auto withExtension = [&](const QString &name) {
        const QFileInfo fi(name);
        const QString base = fi.fileName().contains('.') ? name.left(name.size() - fi.suffix().size() - 1) : name;
        return base + '.' + ext;
    };
    QString target;
    if (ExportStyle == xsFile) {
        target = withExtension(FileName);
    } else {
        for (unsigned counter = 1;; ++counter) {
            target = withExtension(withSeparator(m_tempDir) + QStringLiteral("ZUV")
                                   + QString::number(counter, 16).toUpper() + QStringLiteral(".TMP"));
            if (!QFileInfo::exists(target)) break;
        }
    }
    // Only a file written whole opens; the clipboard writes none.
    if (WriteDocument(target) && ExportStyle == xsView && m_exportType != xtClipboard && OpenDocument)
        OpenDocument(target);
    CloseSource();
}

bool TgxCustomExport::WriteDocument(const QString &target)
{
    if (OnBeginExport) OnBeginExport(this);
    m_values.clear();
    m_lines.clear();
    m_rtf.clear();
    const qint64 count = RecordCount();
    m_total = count > 0 ? quint32(count) : 0;
    if (Options & xoShowProgress) showProgress();

    bool written = false;
    try {
        if (QFileInfo::exists(target)) {
            bool canOverWrite = true;
            if (OnFileExist) OnFileExist(this, target, canOverWrite);
            if (!canOverWrite) {
                if (OnError) OnError(this, xeFileExist);
                throw ExportAborted();
            }
        }
        m_visited = 0;
        m_exported = 0;
        m_sylkRow = 1;
        FirstRecord();
        if (ColumnCount() == 0) {
            m_lines.clear();
            closeProgress();
            return false;
        }
        cacheColumns();
        std::unique_ptr<ExportFormat> format = makeFormat();
        format->start();

        QString header;
        if (OnGetHeader) OnGetHeader(this, m_total, header);
        const QStringList headerLines =
            header.isEmpty() ? QStringList() : header.split(QRegularExpression("\r\n|\n|\r"));
        format->headerText(headerLines);

        const bool caption = Options & xoShowHeader;
        if (caption) {
            m_values.resize(ColumnCount());
            for (int i = 0; i < m_values.size(); ++i)
                m_values[i] = i < Captions.size() ? Captions[i] : ColumnCaption(i);
            format->captionRow(BuildRow(true));
        }
        format->afterCaption(caption);

        while (!AllRecordsVisited()) {
            const bool selected = (Options & xoSelectedRowsOnly) ? IsRowSelected() : true;
            ReadRecord(m_values);
            if (OnExport) OnExport(this, m_visited, m_total, m_values, selected);
            if (m_progress && (Options & xoShowProgress)) m_progress->setPosition(int(m_visited));
            if (selected) {
                m_writer->SetRow(m_writer->Row() + 1);
                m_writer->SetColumn(1);
                format->dataRow(BuildRow(false));
                ++m_exported;
            }
            ++m_visited;
        }
        format->tableEnd();

        QString footer;
        if (OnGetFooter) OnGetFooter(this, m_total, footer);
        const QStringList footerLines =
            footer.isEmpty() ? QStringList() : footer.split(QRegularExpression("\r\n|\n|\r"));
        format->footer(footerLines, (Options & xoShowExportDate) ? CreationLine() : QString());
        format->finish(target);
        written = true;
    } catch (const platform::PlatformError &e) {
        // A file that could not be written: its name and the reason are said.
        if (ShowMessage) ShowMessage(e.message(), true);
        if (OnError) OnError(this, xeGeneralExportError);
    } catch (...) {
        if (OnError) OnError(this, xeGeneralExportError);
    }
    closeProgress();
    m_lines.clear();
    if (OnEndExport) OnEndExport(this);
    return written;
}

void TgxCustomExport::cacheColumns()
{
    m_columns.clear();
    const int n = ColumnCount();
    for (int i = 0; i < n; ++i) {
        if (!IsColumnExported(i)) continue;
        m_columns.append(
            {i, ColumnWidthOf(i), (Options & xoUseAlignments) ? ColumnAlignment(i) : alNone, IsTextColumn(i)});
    }
}

ExportRow TgxCustomExport::BuildRow(bool caption)
{
    ExportRow row;
    row.caption = caption;
    row.rowNumbers = Options & xoRowNumbers;
    row.odd = (m_visited % 2) == 1;
    if (row.rowNumbers) {
        row.rowNumberWidth = RowNumberWidth();
        if (!caption) row.rowNumber = RowNumberText(m_exported + 1);
    }
    row.cells.reserve(m_columns.size());
    for (const ColumnInfo &col : m_columns) {
        ExportCell c;
        c.field = col.field;
        const QVariant &v = col.field < m_values.size() ? m_values[col.field] : QVariant();
        c.isNull = v.isNull() || !v.isValid();
        c.fullText = c.isNull ? QString() : v.toString();
        c.width = col.width;
        c.text = ValueText(v, c.width);
        c.align = col.align;
        c.textField = !caption && col.textField;
        row.cells.append(c);
    }
    return row;
}

std::unique_ptr<ExportFormat> TgxCustomExport::makeFormat() { return makeExportFormat(m_exportType, *this); }

void TgxCustomExport::showProgress()
{
    if (!m_progress) m_progress = new Tfrm_ProgressForm();
    m_progress->arrange(Messages.Caption, Messages.Text, Messages.Width, Messages.Height, int(m_total));
    platform::StandAboveOpener(m_progress);
    m_progress->show();
    m_progress->repaint();
}

void TgxCustomExport::closeProgress()
{
    if (m_progress) m_progress->close();
}

QString TgxCustomExport::ValueText(const QVariant &value, int width) const
{
    QString t = (value.isNull() || !value.isValid()) ? QStringLiteral("** NUL **") : value.toString();
    if ((Options & xoTruncate) && width > 0 && t.size() > width) {
        const int keep = width - int(TruncateSymbol.size());
        t = keep > 0 ? t.left(keep) + TruncateSymbol : TruncateSymbol;
    }
    return t;
}

int TgxCustomExport::ColumnWidthOf(int index)
{
    if (index < ColumnCount() && index < ColumnWidths.size()) {
        bool ok = false;
        const int w = ColumnWidths[index].trimmed().toInt(&ok);
        if (ok) return w;
    }
    return ColumnDefaultWidth(index);
}

int TgxCustomExport::TotalLineWidth()
{
    int sum = 0, columns = 0;
    for (int i = 0; i < ColumnCount(); ++i) {
        if (!IsColumnExported(i)) continue;
        sum += ColumnWidthOf(i);
        ++columns;
    }
    if (Options & xoRowNumbers) return sum + columns + RowNumberWidth();
    return sum + qMax(0, columns - 1);
}

QString TgxCustomExport::SeparatorLine(bool header)
{
    if (!(Options & (header ? xoHeaderLine : xoFooterLine))) return {};
    if (m_exportType == xtHTML) return QStringLiteral("  <HR>");
    if (m_exportType == xtTXT || m_exportType == xtClipboard) return ExportRepeatChar('-', TotalLineWidth());
    return {};
}

int TgxCustomExport::ExportedColumnCount()
{
    int n = 0;
    for (int i = 0; i < ColumnCount(); ++i)
        if (IsColumnExported(i)) ++n;
    return n;
}

bool TgxCustomExport::IsLinkText(const QString &text)
{
    static const char *const kSchemes[] = {"http:", "https:", "ftp:", "news:", "nntp:", "mailto:"};
    for (const char *s : kSchemes)
        if (text.contains(QLatin1String(s), Qt::CaseSensitive)) return true;
    return false;
}

QString TgxCustomExport::ExportPadRight(const QString &text, int width)
{
    return text.size() >= width ? text : text + QString(width - text.size(), ' ');
}

QString TgxCustomExport::ExportPadLeft(const QString &text, int width)
{
    return text.size() >= width ? text : QString(width - text.size(), ' ') + text;
}

QString TgxCustomExport::ExportPadCenter(const QString &text, int width)
{
    if (text.size() >= width) return text;
    const int before = width / 2 - int(text.size()) / 2;
    return ExportPadRight(QString(qMax(0, before), ' ') + text, width);
}

QString TgxCustomExport::ExportQuoteText(const QString &text, bool always)
{
    // Besides a space or a comma, a quote or a line break also needs the
    // quotes, or a reader would split or misread the field.
    bool needsQuotes = always, hasQuote = false;
    for (QChar c : text) {
        if (c == '"') hasQuote = needsQuotes = true;
        else if (c == ' ' || c == ',' || c == '\r' || c == '\n') needsQuotes = true;
    }
    if (!needsQuotes) return text;
    QString t = text;
    if (hasQuote) t.replace('"', QStringLiteral("\"\""));
    return '"' + t + '"';
}

QString TgxCustomExport::RowNumberText(quint32 number) const
{
    QString out;
    if (!formatNumber(m_rowNumberFormat, number, &out)) out = QString::number(number);
    return out;
}

int TgxCustomExport::RowNumberWidth() const
{
    QString out;
    if (!formatNumber(m_rowNumberFormat, m_total, &out)) out = QString::number(m_total);
    return int(out.size());
}

QString TgxCustomExport::CreationLine() const
{
    const QDateTime now = Now ? Now() : QDateTime::currentDateTime();
    const QString text = now.time() == QTime(0, 0) ? now.toString(QStringLiteral("dd.MM.yyyy"))
                                                   : now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    return Messages.CreatedText + ' ' + text;
}
