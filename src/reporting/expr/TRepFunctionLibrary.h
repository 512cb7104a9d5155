// The library of built-in report functions: name, description, argument
// data and the element class that computes each; the parser makes a new
// element for every call it meets.
#pragma once
#include "reporting/expr/TRepEvElement.h"
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace rep {

struct TRepLibraryEntry {
    QString Name;
    QString Description;
    QString Data; // category digit, then the argument kinds
    QString Vendor;
    std::function<std::unique_ptr<TRepEvElement>()> Create;
};

class TRepLibrary {
public:
    void AddEntry(std::function<std::unique_ptr<TRepEvElement>()> create, const QString &name,
                  const QString &description, const QString &data, const QString &vendor);
    const TRepLibraryEntry *EntryAt(int index) const;
    int Count() const { return int(m_entries.size()); }
protected:
    std::vector<TRepLibraryEntry> m_entries;
};

class TRepFunctionLibrary : public TRepLibrary {
public:
    // A new element of the named function, or an error element
    // "Unknown function : NAME".
    std::unique_ptr<TRepEvElement> CreateFunctionElement(const QString &name) const;
};

TRepFunctionLibrary &ReportFunctionLibrary();

template <typename T>
void RegisterReportFunction(const QString &name, const QString &description, const QString &data, const QString &vendor)
{
    ReportFunctionLibrary().AddEntry([] { return std::make_unique<T>(); }, name, description, data, vendor);
}

} // namespace rep
