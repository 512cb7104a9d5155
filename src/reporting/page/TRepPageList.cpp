// Appending, finding and reading pages. Reading checks every record and
// link against the stream's size, so a damaged file gives an error and a
// walk always ends.
#include "reporting/page/TRepPageList.h"
#include "reporting/page/RepError.h"
#include "reporting/page/TRepCompress.h"
#include "platform/WholeFile.h"
#include <QDateTime>
#include <QtEndian>
#include <cstring>
#include <QCoreApplication>

namespace rep {

namespace {
ERepError damaged(const QString &what)
{
    return ERepError(QCoreApplication::translate("reporting", "The report file is damaged: %1").arg(what));
}

double nowAsDays()
{
    QDateTime now = QDateTime::currentDateTime();
    QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    qint64 ms = epoch.msecsTo(QDateTime(now.date(), now.time()));
    return double(ms) / 86400000.0;
}

void putI32(TRepStream &s, qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    s.Write(b, 4);
}
} // namespace

TRepPageList::TRepPageList() = default;
TRepPageList::~TRepPageList() = default;

void TRepPageList::SetStream(std::unique_ptr<TRepStream> stream)
{
    QMutexLocker lock(&m_lock);
    m_stream = std::move(stream);
    m_position = 0;
    m_headerSize = 128;
}

std::unique_ptr<TRepStream> TRepPageList::DetachStream()
{
    QMutexLocker lock(&m_lock);
    return std::move(m_stream);
}

void TRepPageList::writeHeader()
{
    char h[128] = {0};
    qToLittleEndian<quint16>(3, h);
    qToLittleEndian<quint16>(40, h + 2);
    qToLittleEndian<qint32>(m_pageCount, h + 8);
    double t = nowAsDays();
    quint64 bits;
    std::memcpy(&bits, &t, 8);
    qToLittleEndian<quint64>(bits, h + 16);
    h[25] = m_compression ? 1 : 0;
    m_stream->Seek(0);
    m_stream->Write(h, 128);
}

void TRepPageList::AppendPage(const canvas::Page &page) { AppendPageBytes(page.toBytes()); }

void TRepPageList::AppendPageBytes(const QByteArray &bytes)
{
    QMutexLocker lock(&m_lock);
    if (!m_stream) throw ERepError(QCoreApplication::translate("reporting", "No page stream"));
    QMutexLocker slock(&m_stream->Lock());
    ++m_pageCount;
    if (m_pageCount == 1) writeHeader();
    qint64 p = m_stream->Seek(0, TRepStream::FromEnd);
    putI32(*m_stream, m_pageCount);
    qint64 q = m_stream->Position();
    putI32(*m_stream, 0);
    if (m_compression) {
        TRepCompress coder;
        for (char c : bytes) coder.EncodeByte(std::uint8_t(c));
        coder.Flush();
        putI32(*m_stream, qint32(bytes.size()));
        m_stream->Write(coder.Output().constData(), coder.Output().size());
    } else {
        m_stream->Write(bytes.constData(), bytes.size());
    }
    putI32(*m_stream, qint32(p));
    qint64 e = m_stream->Position();
    m_stream->Seek(q);
    putI32(*m_stream, qint32(e));
    m_stream->Seek(e);
    m_position = e;
}

qint32 TRepPageList::readI32At(qint64 offset)
{
    char b[4];
    if (offset < 0 || offset + 4 > m_stream->Size())
        throw damaged(QCoreApplication::translate("reporting", "a link points outside the file"));
    m_stream->Seek(offset);
    m_stream->ReadBuffer(b, 4);
    return qFromLittleEndian<qint32>(b);
}

// A record must lie inside the stream, carry a page number of the list and
// link forward past its own fields to a back link that names it.
TRepPageList::Record TRepPageList::readRecordAt(qint64 offset)
{
    qint64 size = m_stream->Size();
    if (offset < m_headerSize || offset + 12 > size)
        throw damaged(QCoreApplication::translate("reporting", "a page record lies outside the file"));
    Record r;
    r.start = offset;
    r.page = readI32At(offset);
    r.next = readI32At(offset + 4);
    if (r.page < 1 || r.page > m_pageCount)
        throw damaged(QCoreApplication::translate("reporting", "invalid page number %1").arg(r.page));
    if (r.next < offset + 12 || r.next > size)
        throw damaged(
            QCoreApplication::translate("reporting", "the link of page %1 points outside the file").arg(r.page));
    if (readI32At(r.next - 4) != offset)
        throw damaged(QCoreApplication::translate("reporting", "the back link of page %1 is wrong").arg(r.page));
    return r;
}

qint64 TRepPageList::SeekToPage(int n)
{
    if (n == 1) return readRecordAt(m_headerSize).start;
    qint64 size = m_stream->Size();
    qint64 pos = m_position;
    if (pos < m_headerSize || pos >= size) pos = readI32At(size - 4);
    Record r = readRecordAt(pos);
    // Every step moves one page and strictly forward or back in the
    // stream, so the walk ends.
    while (r.page < n) {
        Record next = readRecordAt(r.next);
        if (next.page != r.page + 1)
            throw damaged(
                QCoreApplication::translate("reporting", "page %1 does not follow page %2").arg(next.page).arg(r.page));
        r = next;
    }
    while (r.page > n) {
        qint64 prev = readI32At(r.start - 4);
        if (prev >= r.start)
            throw damaged(
                QCoreApplication::translate("reporting", "the back link before page %1 is wrong").arg(r.page));
        Record before = readRecordAt(prev);
        if (before.page != r.page - 1 || before.next != r.start)
            throw damaged(QCoreApplication::translate("reporting", "page %1 does not precede page %2")
                              .arg(before.page)
                              .arg(r.page));
        r = before;
    }
    return r.start;
}

QByteArray TRepPageList::GetPageBytes(int pageNumber)
{
    QMutexLocker lock(&m_lock);
    if (pageNumber > m_pageCount || pageNumber < 1 || !m_stream) return {};
    QMutexLocker slock(&m_stream->Lock());
    Record r = readRecordAt(SeekToPage(pageNumber));
    qint64 dataStart = r.start + 8, dataEnd = r.next - 4;
    QByteArray raw(dataEnd - dataStart, Qt::Uninitialized);
    m_stream->Seek(dataStart);
    m_stream->ReadBuffer(raw.data(), raw.size());
    m_position = r.next;
    if (!m_compression) return raw;
    if (raw.size() < 4)
        throw damaged(QCoreApplication::translate("reporting", "coded page %1 is too short").arg(pageNumber));
    qint32 count = qFromLittleEndian<qint32>(raw.constData());
    // A byte's code is at least one bit long.
    if (count < 0 || qint64(count) > (qint64(raw.size()) - 4) * 8)
        throw damaged(QCoreApplication::translate("reporting", "coded page %1 has an invalid length").arg(pageNumber));
    TRepCompress decoder;
    decoder.SetInput(raw.constData() + 4, raw.size() - 4);
    QByteArray out(count, Qt::Uninitialized);
    for (qint32 i = 0; i < count; ++i) out[i] = char(decoder.DecodeByte());
    return out;
}

std::unique_ptr<canvas::Page> TRepPageList::GetPage(int pageNumber)
{
    QMutexLocker lock(&m_lock);
    if (pageNumber > m_pageCount || pageNumber < 1 || !m_stream) return nullptr;
    QByteArray bytes = GetPageBytes(pageNumber);
    try {
        return std::make_unique<canvas::Page>(canvas::Page::fromBytes(bytes));
    } catch (const canvas::PageFormatError &e) {
        throw damaged(
            QCoreApplication::translate("reporting", "page %1: %2").arg(pageNumber).arg(QString::fromUtf8(e.what())));
    }
}

void TRepPageList::Finish()
{
    QMutexLocker lock(&m_lock);
    if (!m_stream) return;
    QMutexLocker slock(&m_stream->Lock());
    qint64 keep = m_stream->Position();
    writeHeader();
    m_stream->Seek(keep);
}

void TRepPageList::Reset()
{
    QMutexLocker lock(&m_lock);
    m_pageCount = 0;
    m_position = 0;
}

void TRepPageList::SaveAs(const QString &fileName)
{
    QMutexLocker lock(&m_lock);
    platform::WholeFile f(fileName);
    if (!f.open() || (m_stream && !m_stream->CopyTo([&](const QByteArray &block) { return f.write(block); }))
        || !f.commit())
        throw ERepError(f.error());
}

void TRepPageList::LoadFromFile(const QString &fileName)
{
    QMutexLocker lock(&m_lock);
    m_stream.reset();
    m_pageCount = 0;
    m_stream = TRepStream::CreateOnFile(fileName);
    m_position = 0;
    QMutexLocker slock(&m_stream->Lock());
    m_headerSize = m_stream->HeaderSize();
    if (m_stream->Size() < m_headerSize)
        throw damaged(QCoreApplication::translate("reporting", "the header is incomplete"));
    char h[128] = {0};
    m_stream->Seek(0);
    m_stream->ReadBuffer(h, m_headerSize);
    m_stream->UpgradeHeader(h);
    qint32 count = qFromLittleEndian<qint32>(h + 8);
    // Each page record takes at least 12 bytes.
    if (count < 0 || qint64(count) * 12 > m_stream->Size() - m_headerSize)
        throw damaged(QCoreApplication::translate("reporting", "invalid page count %1").arg(count));
    m_pageCount = count;
    m_compression = h[25] != 0;
    if (m_pageCount > 0) {
        // The last record must be where the last 4 bytes say.
        qint64 last = readI32At(m_stream->Size() - 4);
        Record r = readRecordAt(last);
        if (r.page != m_pageCount || r.next != m_stream->Size())
            throw damaged(
                QCoreApplication::translate("reporting", "the last page record does not match the page count"));
        m_position = last;
        // Every page is read once, so that a damaged page (a size outside
        // sane bounds, a command cut short) fails the load rather than a
        // later paint or print.
        for (int p = 1; p <= m_pageCount; ++p) GetPage(p);
    }
}

} // namespace rep
