// The panel base of the report and its bands: its frame, its zoom, and the
// printable controls and nested panels on it, prepared and unprepared for
// a run together.
#pragma once
#include "reporting/controls/TRepFrame.h"
#include "reporting/controls/TRepPrintable.h"
#include <vector>

namespace rep {

class TRepBasePanel {
public:
    virtual ~TRepBasePanel() = default;
    TRepFrame Frame;
    int RulerFontSize = 12;

    void AddControl(TRepPrintable *c) { m_controls.push_back(c); }
    void AddPanel(TRepBasePanel *p) { m_panels.push_back(p); }
    void RemovePanel(TRepBasePanel *p) { std::erase(m_panels, p); }
    void RemoveControl(TRepPrintable *c) { std::erase(m_controls, c); }
    const std::vector<TRepBasePanel *> &Panels() const { return m_panels; }
    const std::vector<TRepPrintable *> &Controls() const { return m_controls; }

    void PrepareControls(TRepPrinter *printer);
    void UnprepareControls();
    int Zoom() const { return m_zoom; }
    // Stores the zoom (0 ignored) and passes it to every control and
    // nested panel.
    virtual void ApplyZoom(int percent);

private:
    std::vector<TRepPrintable *> m_controls; // not owned
    std::vector<TRepBasePanel *> m_panels;   // not owned
    int m_zoom = 100;
};

} // namespace rep
