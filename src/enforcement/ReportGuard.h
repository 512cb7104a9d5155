// ReportGuard: the protected end of every report generator. Whether the
// generator ends normally or by an error, the progress window is hidden
// (the main window is enabled again), an open template workbook is
// closed, and every scratch table and template copy
// the generator took is deleted; then an error is shown under the report's
// heading. Temp names are taken through the guard, before any statement
// runs, so that a full Temp folder stops the report with a clear message.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace enforcement {

class TFInstiintari;

// A report stopped with a message of its own (no free temp name, ...).
class ReportStop : public std::runtime_error {
public:
    explicit ReportStop(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }
private:
    QString m_text;
};

class ReportGuard {
public:
    ReportGuard(TFInstiintari &worker, const QString &heading);
    ~ReportGuard();
    ReportGuard(const ReportGuard &) = delete;
    ReportGuard &operator=(const ReportGuard &) = delete;

    TFInstiintari &worker() const { return m_worker; }
    const QString &heading() const { return m_heading; }

    // Temp/<prefix><n><extension>, deleted at the end. Throws ReportStop
    // when no name from 0 to 100 is free.
    QString tempFile(const QString &prefix, const QString &extension);
    // A scratch table name (prefix, ".dbf"), kept as the worker's
    // ScratchTable and deleted at the end.
    QString scratchName(const QString &prefix);
    // A file the generator made that must stay (never deleted at the end).
    void keep(const QString &path);
    // Deletes a taken file now (a first scratch table after grouping).
    void dropNow(const QString &path);

    // The protected end; runs once (the destructor runs it too).
    void end();

private:
    TFInstiintari &m_worker;
    QString m_heading;
    QStringList m_files;
    bool m_ended = false;
};

// Runs a generator under a guard. An exception ends it through the guard
// and is then shown: a ReportStop or a sheet-limit stop with its own text,
// any other with the engine error box. Returns false when it failed.
bool RunReport(TFInstiintari &worker, const QString &heading, const std::function<void(ReportGuard &)> &body);

// The message when no temp name is free for the prefix.
QString NoTempNameText(const QString &prefix, const QString &extension);

} // namespace enforcement
