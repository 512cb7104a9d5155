// The filter library.
#include "reporting/export/TRepExportFilterLibrary.h"

namespace rep {

void TRepExportFilterLibrary::AddEntry(Factory create, const QString &description, const QString &extension)
{
    m_entries.push_back({std::move(create), description, extension});
}

QString TRepExportFilterLibrary::BuildSaveFilter() const
{
    QString s = QStringLiteral("Report file(*.RPF)|*.RPF");
    for (const Entry &e : m_entries) s += QStringLiteral("|%1 (*.%2)|*.%2").arg(e.description, e.extension);
    return s;
}

std::unique_ptr<TRepExportFilter> TRepExportFilterLibrary::CreateFilter(int entry, const QString &fileName) const
{
    if (entry < 0 || entry >= int(m_entries.size())) return nullptr;
    return m_entries[entry].create(fileName);
}

TRepExportFilterLibrary &TRepExportFilterLibrary::Instance()
{
    static TRepExportFilterLibrary library;
    return library;
}

} // namespace rep
