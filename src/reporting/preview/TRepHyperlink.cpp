// The hyperlink source list and following a link.
#include "reporting/preview/TRepHyperlink.h"
#include "platform/ShellOpen.h"
#include <memory>
#include <vector>

namespace rep {

namespace {

// Created on first use, freed at program end.
std::vector<TRepHyperlinkSourceRecord> &sources()
{
    static std::unique_ptr<std::vector<TRepHyperlinkSourceRecord>> list;
    if (!list) list = std::make_unique<std::vector<TRepHyperlinkSourceRecord>>();
    return *list;
}

} // namespace

void RegisterHyperlinkSource(const QString &prefix, TRepHyperlinkSourceHandler handler, void *userData)
{
    sources().push_back({prefix, std::move(handler), userData});
}

void UnregisterHyperlinkSource(const QString &prefix)
{
    auto &list = sources();
    std::erase_if(list, [&](const TRepHyperlinkSourceRecord &s) { return s.prefix == prefix; });
}

bool PassToHyperlinkSources(TRepPrinter *printer, const QString &link)
{
    // A copy: a handler may change the list.
    const std::vector<TRepHyperlinkSourceRecord> list = sources();
    for (const TRepHyperlinkSourceRecord &s : list)
        if (link.startsWith(s.prefix, Qt::CaseSensitive)) {
            if (s.handler) s.handler(s.userData, printer, link.mid(s.prefix.size()));
            return true;
        }
    return false;
}

void FollowHyperlink(TRepPrinter *printer, const QString &link)
{
    if (link.startsWith(QLatin1String("EXT:"), Qt::CaseInsensitive)) platform::openLink(link.mid(4));
    else if (link.startsWith(QLatin1String("INT:"))) PassToHyperlinkSources(printer, link.mid(4));
    else if (!PassToHyperlinkSources(printer, link)) platform::openLink(link);
}

} // namespace rep
