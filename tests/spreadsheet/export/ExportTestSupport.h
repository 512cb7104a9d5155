// Helpers of the export tests: an export over the taxpayer table into a
// file of a folder, with the services that would show windows replaced.
#pragma once
#include "MemoryRowSource.h"
#include "spreadsheet/export/TgxDBGridExport.h"
#include <QDir>
#include <QFile>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

struct ExportRun {
    MemoryRowSource source;
    TgxDBGridExport exporter;
    QList<TgxExportError> errors;
    QStringList opened;
    QStringList messages;
    int ended = 0;

    ExportRun()
    {
        fillTaxpayers(source);
        exporter.SetDBGrid(&source);
        exporter.Options &= ~xoShowProgress;
        exporter.OnError = [this](TgxCustomExport *, TgxExportError e) { errors << e; };
        exporter.OpenDocument = [this](const QString &p) { opened << p; };
        exporter.ShowMessage = [this](const QString &t, bool) { messages << t; };
        exporter.OnEndExport = [this](TgxCustomExport *) { ++ended; };
        exporter.Now = [] { return QDateTime(QDate(2022, 3, 31), QTime(10, 20, 30)); };
        exporter.ScreenPixelsPerInch = [] { return 96.0; };
    }

    // Writes the format to folder/name (the extension follows the format).
    QString writeFile(TgxExportType type, const QString &folder, const QString &name)
    {
        exporter.SetExportType(type);
        exporter.ExportStyle = xsFile;
        exporter.FileName = QDir(folder).filePath(name);
        exporter.Export();
        static const char *const kExt[] = {"HTML", "XLS", "DOC", "TXT", "CSV", "TXT", "RTF", "DIF", "SLK", "TMP"};
        return QDir(folder).filePath(name + "." + kExt[type]);
    }
};
