// The PDF document writer: the whole file in one pass at the end of the
// export, objects numbered by a fixed plan, every byte counted for the
// cross-reference table.
#include "platform/Clock.h"
#include "reporting/export/TRepPDFDocumentFilter.h"
#include "reporting/page/RepError.h"
#include "platform/WholeFile.h"
#include <QDateTime>
#include <cmath>
#include <QCoreApplication>

namespace rep {

void TRepPDFDocumentFilter::writeRaw(const QByteArray &bytes)
{
    if (!m_target->write(bytes)) throw ERepError(m_target->error());
    m_byteCount += bytes.size();
}

void TRepPDFDocumentFilter::writeLine(const QByteArray &line) { writeRaw(line + "\r\n"); }

void TRepPDFDocumentFilter::RecordObjectOffset()
{
    m_objectOffsets << QString::asprintf("%010lld", static_cast<long long>(m_byteCount));
}

void TRepPDFDocumentFilter::WriteDocument()
{
    if (!m_target) throw ERepError(QCoreApplication::translate("reporting", "The PDF filter was not started"));
    struct Close {
        TRepPDFDocumentFilter &f;
        ~Close() { f.m_target.reset(); }
    } close{*this};
    ClosePageText();
    m_byteCount = 0;
    m_objectOffsets.clear();
    const int p = int(m_pageBoxes.size()), f = int(m_fontKeys.size());
    writeLine(QByteArray("%PDF-1.3"));
    writeLine(QByteArray("%\xC5\xAD\x6F\x81"));
    RecordObjectOffset();
    for (const char *l : {"1 0 obj", "<<", "/Type /Catalog", "/Pages 3 0 R", "/Outlines 2 0 R",
                          "/ViewerPreferences << /HideToolbar false /FitWindow true >>", ">>", "endobj"})
        writeLine(QByteArray(l));
    RecordObjectOffset();
    for (const char *l : {"2 0 obj", "<<", "/Type /Outlines", "/Count 0", ">>", "endobj"}) writeLine(QByteArray(l));
    RecordObjectOffset();
    writeLine(QByteArray("3 0 obj"));
    writeLine(QByteArray("<<"));
    writeLine(QByteArray("/Type /Pages"));
    writeLine(QString::asprintf("/Count %d", p));
    QString kids;
    for (int i = 0; i < p; ++i) kids += QString::asprintf("%d 0 R ", 4 + 2 * i);
    writeLine(QStringLiteral("/Kids [") + kids.trimmed() + QStringLiteral("]"));
    writeLine(QString::asprintf("/MediaBox [0 0 %d %d]", int(std::trunc(m_pageBoxes[0].first)),
                                int(std::trunc(m_pageBoxes[0].second))));
    writeLine(QByteArray("/Resources << "));
    writeLine(QByteArray("/Font << "));
    for (int k = 0; k < f; ++k) writeLine(QString::asprintf("  /F%02d %d 0 R ", k, 2 * p + 4 + 2 * k));
    writeLine(QByteArray("  >>"));
    writeLine(QString::asprintf("/ProcSet %d 0 R", 2 * p + 2 * f + 5));
    writeLine(QByteArray(">>"));
    writeLine(QByteArray(">>"));
    writeLine(QByteArray("endobj"));
    m_currentObject = 3;
    RecordObjectOffset();
    for (int i = 0; i < p; ++i) {
        const PageLines &pl = m_pages[i];
        writeLine(QString::asprintf("%d 0 obj", m_currentObject + 1));
        writeLine(QByteArray("<<"));
        writeLine(QByteArray("/Type /Page"));
        writeLine(QByteArray("/Parent 3 0 R"));
        writeLine(QString::asprintf("/Contents %d 0 R", m_currentObject + 2));
        writeLine(QString::asprintf("/MediaBox [0 0 %d %d]", int(std::trunc(m_pageBoxes[i].first)),
                                    int(std::trunc(m_pageBoxes[i].second))));
        writeLine(QByteArray(">>"));
        writeLine(QByteArray("endobj"));
        RecordObjectOffset();
        writeLine(QString::asprintf("%d 0 obj", m_currentObject + 2));
        writeLine(QString::asprintf("<< /Length %lld >>", static_cast<long long>(pl.textBytes + pl.graphicsBytes + 4)));
        writeLine(QByteArray("stream"));
        QByteArray body;
        body.reserve(pl.graphicsBytes + pl.textBytes + 4);
        for (const QByteArray &l : pl.graphics) body += l + "\r\n";
        body += "BT\r\n";
        for (const QByteArray &l : pl.text) body += l + "\r\n";
        writeRaw(body);
        writeLine(QByteArray("endstream"));
        writeLine(QByteArray("endobj"));
        m_currentObject += 2;
        RecordObjectOffset();
    }
    m_currentObject = 2 * p + 4;
    for (int k = 0; k < f; ++k) WriteTrueTypeFont(k);
    writeLine(QString::asprintf("%d 0 obj", m_currentObject));
    writeLine(QByteArray("<<"));
    // A PDF date, as readers expect it.
    writeLine(QStringLiteral("/CreationDate (D:")
              + platform::Clock::current().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(")"));
    writeLine(QByteArray("/Producer (Report PDF Export)"));
    writeLine(QStringLiteral("/Subject (") + Subject + QStringLiteral(" )"));
    writeLine(QStringLiteral("/Creator (") + Creator + QStringLiteral(")"));
    writeLine(QStringLiteral("/Title (") + Title + QStringLiteral(")"));
    writeLine(QStringLiteral("/Author (") + Author + QStringLiteral(")"));
    writeLine(QByteArray(">>"));
    writeLine(QByteArray("endobj"));
    ++m_currentObject;
    RecordObjectOffset();
    writeLine(QString::asprintf("%d 0 obj", m_currentObject));
    writeLine(QByteArray("[/PDF /Text]"));
    writeLine(QByteArray("endobj"));
    ++m_currentObject;
    WriteXrefAndTrailer();
    if (!m_target->commit()) throw ERepError(m_target->error());
    m_written = true;
}

void TRepPDFDocumentFilter::WriteXrefAndTrailer()
{
    const qint64 x = m_byteCount;
    const int n = int(m_objectOffsets.size());
    writeLine(QByteArray("xref"));
    writeLine(QString::asprintf("0 %d", n + 1));
    writeLine(QByteArray("0000000000 65535 f"));
    for (const QString &o : m_objectOffsets) writeLine(o + QStringLiteral(" 00000 n"));
    writeLine(QByteArray("trailer"));
    writeLine(QByteArray("<<"));
    writeLine(QString::asprintf("/Size %d", n + 1));
    writeLine(QByteArray("/Root 1 0 R"));
    writeLine(QString::asprintf("/Info %d 0 R", n - 1));
    writeLine(QByteArray(">>"));
    writeLine(QByteArray("startxref"));
    writeLine(QByteArray::number(x));
    writeLine(QByteArray("%%EOF"));
}

} // namespace rep
