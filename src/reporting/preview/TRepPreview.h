// The preview control: one recorded page of a report printer at a chosen
// zoom in a scroll area, following the generation while it runs (pages
// and progress arrive from the generating thread and are handled on the
// window's own), and DrawPageMetafile, which paints a page with its paper
// frame and shadow.
#pragma once
#include "platform/canvas/CanvasPage.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/page/TRepPrinterOwner.h"
#include "reporting/preview/TRepHyperlink.h"
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace rep {

class TRepPrinter;

// Paints the page (or, with always, an empty sheet) into the rectangle.
void DrawPageMetafile(const canvas::Page *page, QPainter &painter, const QRect &rect, bool always);

class TRepPreviewImage : public QWidget {
public:
    explicit TRepPreviewImage(QWidget *parent = nullptr);
    void SetPrinter(TRepPrinter *p) { m_printer = p; }
    void ShowPage(int pageNumber);
    int PageNumber() const { return m_pageNumber; }
    bool HasPage() const { return m_page != nullptr; }
    const canvas::Page *Page() const { return m_page.get(); }
    int Zoom = 100;
    // Link areas of the shown page; the pointer over one shows a hand and
    // a click follows its link.
    std::vector<TRepLinkArea> LinkAreas;
    TRepPreviewHyperlinkEvent OnHyperlink;
    bool OnLink() const { return m_onLink; }
    const QString &LastLink() const { return m_lastLink; }
protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
private:
    void callHyperlink(TRepHyperlinkEventType type, const QString &link, bool &handled);
    TRepPrinter *m_printer = nullptr;
    bool m_onLink = false;
    QString m_lastLink;
    int m_pageNumber = 1;
    std::unique_ptr<canvas::Page> m_page;
};

class TRepPreview : public QScrollArea, public TRepPrinterClient {
public:
    explicit TRepPreview(QWidget *parent = nullptr);
    ~TRepPreview() override;

    void AttachPrinter(TRepPrinter *printer);
    TRepPrinter *Printer() const { return m_printer; }
    // Lets go of the printer without telling it (it is being released).
    void ForgetPrinter()
    {
        m_printer = nullptr;
        m_image->SetPrinter(nullptr);
    }
    int PageNumber() const { return m_pageNumber; }
    void SetPageNumber(int value);
    int Zoom() const { return m_zoom; }
    void SetZoom(int value);
    TRepZoomState ZoomState() const { return m_zoomState; }
    void ZoomToFit();
    void ZoomToWidth();
    void LayoutPageImage();
    TRepPreviewImage *Image() const { return m_image; }
    // Kept on the page image.
    const TRepPreviewHyperlinkEvent &OnHyperlink() const { return m_image->OnHyperlink; }
    void SetOnHyperlink(TRepPreviewHyperlinkEvent handler) { m_image->OnHyperlink = std::move(handler); }

    std::function<void(TRepPreview *, int)> OnPageAvailable;
    std::function<void(TRepPreview *, int)> OnProgressUpdate;

    // From the generating thread: forwarded to this window's thread.
    void ProgressChanged(int percent) override;
    void PagesReady(int pages) override;
    // The handlers of the forwarded messages.
    void HandlePagesReady(int pages);
    void HandleProgress(int percent);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    void applyZoomState();
    TRepPrinter *m_printer = nullptr;
    TRepPreviewImage *m_image;
    int m_zoom = 100;
    TRepZoomState m_zoomState = TRepZoomState::rpZoomOther;
    int m_pageNumber = 1;
};

} // namespace rep
