// The function library.
#include "reporting/expr/TRepFunctionLibrary.h"
#include "reporting/expr/RepFunctions.h"

namespace rep {

void TRepLibrary::AddEntry(std::function<std::unique_ptr<TRepEvElement>()> create, const QString &name,
                           const QString &description, const QString &data, const QString &vendor)
{
    m_entries.push_back({name, description, data, vendor, std::move(create)});
}

const TRepLibraryEntry *TRepLibrary::EntryAt(int index) const
{
    return index >= 0 && index < int(m_entries.size()) ? &m_entries[index] : nullptr;
}

std::unique_ptr<TRepEvElement> TRepFunctionLibrary::CreateFunctionElement(const QString &name) const
{
    for (const TRepLibraryEntry &e : m_entries)
        if (e.Name.compare(name, Qt::CaseInsensitive) == 0) return e.Create();
    return std::make_unique<TRepEvElementError>(QStringLiteral("Unknown function : %1").arg(name));
}

TRepFunctionLibrary &ReportFunctionLibrary()
{
    static TRepFunctionLibrary *library = [] {
        auto *lib = new TRepFunctionLibrary();
        RegisterBuiltInFunctions(*lib);
        return lib;
    }();
    return *library;
}

} // namespace rep
