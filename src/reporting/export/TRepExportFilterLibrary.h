// The filters a preview's Save dialog offers besides the report file.
#pragma once
#include "reporting/export/TRepExportFilter.h"
#include <functional>
#include <memory>
#include <vector>

namespace rep {

class TRepExportFilterLibrary {
public:
    using Factory = std::function<std::unique_ptr<TRepExportFilter>(const QString &fileName)>;
    struct Entry {
        Factory create;
        QString description;
        QString extension; // without the dot
    };

    void AddEntry(Factory create, const QString &description, const QString &extension);
    const std::vector<Entry> &Entries() const { return m_entries; }
    // "Report file(*.RPF)|*.RPF", then "|desc (*.ext)|*.ext" per entry.
    QString BuildSaveFilter() const;
    // The filter of dialog index k + 2 is entry k; null for the report file.
    std::unique_ptr<TRepExportFilter> CreateFilter(int entry, const QString &fileName) const;

    static TRepExportFilterLibrary &Instance();

private:
    std::vector<Entry> m_entries;
};

} // namespace rep
