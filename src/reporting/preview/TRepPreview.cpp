// The preview control and the page painting.
#include "reporting/preview/TRepPreview.h"
#include "platform/canvas/PagePlayer.h"
#include "reporting/page/RepError.h"
#include "reporting/page/TRepPrinter.h"
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QThread>
#include <cmath>

namespace rep {

void DrawPageMetafile(const canvas::Page *page, QPainter &p, const QRect &r, bool always)
{
    const int left = r.left(), top = r.top(), w = r.width(), h = r.height();
    if (page || always) {
        p.setPen(Qt::white);
        p.setBrush(Qt::white);
        p.drawRect(QRect(QPoint(left + 1, top + 1), QPoint(left + w - 3, top + h - 3)));
    }
    if (page) canvas::PagePlayer::replay(*page, p, QRectF(r));
    if (!page && !always) return;
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygon({QPoint(left, top), QPoint(left, top + h - 3), QPoint(left + w - 3, top + h - 3),
                             QPoint(left + w - 3, top), QPoint(left, top)}));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRect(QPoint(left + w - 2, top + 2), QPoint(r.right(), r.bottom())));
    p.drawRect(QRect(QPoint(left + 2, top + h - 2), QPoint(r.right(), r.bottom())));
}

TRepPreviewImage::TRepPreviewImage(QWidget *parent) : QWidget(parent)
{
    resize(100, 50);
    setMouseTracking(true); // link areas follow the pointer without a button held
}

void TRepPreviewImage::callHyperlink(TRepHyperlinkEventType type, const QString &link, bool &handled)
{
    if (OnHyperlink) OnHyperlink(m_printer, type, link, handled);
}

void TRepPreviewImage::mouseMoveEvent(QMouseEvent *e)
{
    QWidget::mouseMoveEvent(e);
    const int zoom = std::max(1, Zoom);
    const QPoint at(int(std::nearbyint(e->position().x() / zoom * 100)),
                    int(std::nearbyint(e->position().y() / zoom * 100)));
    const bool wasOnLink = m_onLink;
    m_onLink = false;
    for (const TRepLinkArea &a : LinkAreas)
        if (a.area.contains(at)) {
            m_lastLink = a.link;
            m_onLink = true;
            break;
        }
    setCursor(m_onLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (m_onLink != wasOnLink) {
        bool handled = false;
        if (m_onLink) callHyperlink(TRepHyperlinkEventType::heCursorMoveOver, m_lastLink, handled);
        else callHyperlink(TRepHyperlinkEventType::heCursorMoveAway, QString(), handled);
    }
}

void TRepPreviewImage::mousePressEvent(QMouseEvent *e)
{
    QWidget::mousePressEvent(e);
    if (!m_onLink || !OnHyperlink) return;
    e->accept();
    bool handled = false;
    const QString link = m_lastLink;
    callHyperlink(TRepHyperlinkEventType::heGoto, link, handled);
    if (!handled) FollowHyperlink(m_printer, link);
}

void TRepPreviewImage::ShowPage(int pageNumber)
{
    m_pageNumber = pageNumber;
    try {
        m_page = m_printer ? m_printer->GetPageMetafile(pageNumber) : nullptr;
    } catch (const ERepError &) {
        m_page = nullptr; // a page that cannot be read shows blank, never takes the window down
    }
    update();
}

void TRepPreviewImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawPageMetafile(m_page.get(), p, rect(), false);
}

TRepPreview::TRepPreview(QWidget *parent) : QScrollArea(parent), m_image(new TRepPreviewImage)
{
    setWidget(m_image);
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter); // a page smaller than the view sits in its middle
    resize(250, 250);
    setBackgroundRole(QPalette::Dark);
}

TRepPreview::~TRepPreview() { AttachPrinter(nullptr); }

void TRepPreview::AttachPrinter(TRepPrinter *printer)
{
    if (m_printer && m_printer->Client() == this) {
        m_printer->SetClient(nullptr);
        m_printer->SetShowingPreview(false);
    }
    m_printer = printer;
    m_image->SetPrinter(printer);
    if (printer) {
        printer->SetClient(this);
        printer->SetShowingPreview(true);
    }
    m_pageNumber = 0;
    SetPageNumber(1);
    m_image->ShowPage(1);
    m_pageNumber = 1;
    update();
}

void TRepPreview::SetPageNumber(int value)
{
    if ((value == m_pageNumber && m_image->HasPage()) || value < 1 || !m_printer || value > m_printer->PageCount())
        return;
    m_image->ShowPage(value);
    m_pageNumber = value;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void TRepPreview::LayoutPageImage()
{
    int w, h;
    if (m_printer) {
        w = int(std::nearbyint(m_printer->ToDeviceWidth(m_printer->PageWidth() * (long double)m_zoom / 100))) + 4;
        h = int(std::nearbyint(m_printer->ToDeviceHeight(m_printer->PageHeight() * (long double)m_zoom / 100))) + 4;
    } else {
        w = int(std::nearbyint(215.9 / 100 * m_zoom)) + 4;
        h = int(std::nearbyint(279.4 / 100 * m_zoom)) + 4;
    }
    const int vw = viewport()->width(), vh = viewport()->height();
    m_image->setGeometry(w < vw ? (vw - w) / 2 : 0, h < vh ? (vh - h) / 2 : 0, w, h);
    m_image->resize(w, h);
    widget()->move(w < vw ? (vw - w) / 2 : 0, h < vh ? (vh - h) / 2 : 0);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    m_image->Zoom = m_zoom;
}

void TRepPreview::SetZoom(int value)
{
    if (value < 2 || value > 2000) return;
    m_zoomState = TRepZoomState::rpZoomOther;
    m_zoom = value;
    LayoutPageImage();
}

void TRepPreview::ZoomToFit()
{
    double dw = 215.9, dh = 279.4;
    if (m_printer) {
        dw = m_printer->ToDeviceWidth(m_printer->PageWidth());
        dh = m_printer->ToDeviceHeight(m_printer->PageHeight());
    }
    const int a = int(std::nearbyint(viewport()->width() / std::max(1.0, dw) * 95));
    const int b = int(std::nearbyint(viewport()->height() / std::max(1.0, dh) * 95));
    SetZoom(std::min(a, b));
    LayoutPageImage();
    m_zoomState = TRepZoomState::rpZoomToFit;
}

void TRepPreview::ZoomToWidth()
{
    if (m_printer)
        m_zoom = int(std::nearbyint(viewport()->width()
                                    / std::max(1.0, double(m_printer->ToDeviceWidth(m_printer->PageWidth()))) * 90));
    else m_zoom = int(std::nearbyint(viewport()->width() / 215.9 * 95));
    m_zoom = std::clamp(m_zoom, 2, 2000);
    LayoutPageImage();
    m_zoomState = TRepZoomState::rpZoomToWidth;
}

void TRepPreview::applyZoomState()
{
    if (m_zoomState == TRepZoomState::rpZoomToFit) ZoomToFit();
    else if (m_zoomState == TRepZoomState::rpZoomToWidth) ZoomToWidth();
    else LayoutPageImage();
}

void TRepPreview::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    applyZoomState();
}

void TRepPreview::focusInEvent(QFocusEvent *e)
{
    QScrollArea::focusInEvent(e);
    applyZoomState();
}

void TRepPreview::ProgressChanged(int percent)
{
    if (QThread::currentThread() != thread())
        QMetaObject::invokeMethod(
            this, [this, percent] { HandleProgress(percent); }, Qt::QueuedConnection);
    else HandleProgress(percent);
}

void TRepPreview::PagesReady(int pages)
{
    if (QThread::currentThread() != thread())
        QMetaObject::invokeMethod(
            this, [this, pages] { HandlePagesReady(pages); }, Qt::QueuedConnection);
    else HandlePagesReady(pages);
}

void TRepPreview::HandlePagesReady(int pages)
{
    if (m_printer && pages == m_pageNumber && !m_image->HasPage() && m_printer->PagesReady() >= m_image->PageNumber())
        m_image->ShowPage(m_image->PageNumber());
    if (OnPageAvailable) OnPageAvailable(this, pages);
}

void TRepPreview::HandleProgress(int percent)
{
    if (OnProgressUpdate) OnProgressUpdate(this, percent);
}

} // namespace rep
