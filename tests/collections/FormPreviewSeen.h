// Records how a form's preview opened (maximised, zoom, thumbnails, search)
// and closes it.
#pragma once
#include "reporting/preview/TRepStandardPreview.h"
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace coltest {

struct FormPreviewSeen {
    FormPreviewSeen()
    {
        rep::TRepStandardPreviewInterface::OnOpen() = [this](rep::TRepStandardPreview *w) {
            ++opened;
            QTimer::singleShot(0, w, [this, w] {
                maximised = w->windowState().testFlag(Qt::WindowMaximized);
                zoom = w->RepPreview->Zoom();
                sideTabs = w->Tabs->isVisibleTo(w);
                search = w->FindButton->isVisibleTo(w);
                w->close();
            });
        };
    }
    ~FormPreviewSeen() { rep::TRepStandardPreviewInterface::OnOpen() = nullptr; }
    // Maximised at zoom 100, with neither thumbnails nor search.
    bool asAForm() const { return opened == 1 && maximised && zoom == 100 && !sideTabs && !search; }

    int opened = 0, zoom = 0;
    bool maximised = false, sideTabs = true, search = true;
};

} // namespace coltest
