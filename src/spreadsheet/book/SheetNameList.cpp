// Registering, numbering and cleaning sheet names.
#include "spreadsheet/book/SheetNameList.h"
#include "spreadsheet/XlsError.h"

namespace xls {

bool SheetNameLess(const QString &a, const QString &b)
{
    if (a.size() != b.size()) return a.size() < b.size();
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return a[i].unicode() < b[i].unicode();
    return false;
}

qsizetype TSheetNameList::findFull(const QString &text, bool &found) const
{
    qsizetype lo = 0, hi = qsizetype(m_items.size());
    while (lo < hi) {
        const qsizetype mid = (lo + hi) / 2;
        if (SheetNameLess(m_items[size_t(mid)].Full(), text)) lo = mid + 1;
        else hi = mid;
    }
    found = lo < qsizetype(m_items.size()) && m_items[size_t(lo)].Full() == text;
    return lo;
}

qsizetype TSheetNameList::findBase(const QString &text, bool &found) const
{
    found = false;
    qsizetype lo = 0, hi = qsizetype(m_items.size()) - 1, at = 0;
    while (lo <= hi) {
        const qsizetype mid = (lo + hi) / 2;
        const QString &base = m_items[size_t(mid)].Base;
        if (SheetNameLess(base, text)) {
            lo = mid + 1;
        } else {
            if (base == text) {
                found = true;
                at = mid;
            }
            hi = mid - 1;
        }
    }
    return found ? at : lo;
}

bool TSheetNameList::Contains(const QString &name) const
{
    bool found;
    findFull(name, found);
    return found;
}

void TSheetNameList::Add(const QString &name)
{
    bool found;
    const qsizetype at = findFull(name, found);
    if (found) raise(msg::SheetNameExists, name);
    m_items.insert(m_items.begin() + at, Item{name, 0});
}

QString TSheetNameList::AddUnique(const QString &name)
{
    int n = 0;
    bool found;
    const qsizetype b = findBase(name, found);
    if (found) n = m_items[size_t(b)].Number + 1;
    Item item{name, n};
    qsizetype at = findFull(item.Full(), found);
    while (found) {
        item.Number = ++n;
        at = findFull(item.Full(), found);
    }
    m_items.insert(m_items.begin() + at, item);
    return item.Full();
}

void TSheetNameList::Delete(const QString &name)
{
    bool found;
    const qsizetype at = findFull(name, found);
    if (!found) raise(msg::LogicalError);
    m_items.erase(m_items.begin() + at);
}

void TSheetNameList::Rename(const QString &oldName, const QString &newName)
{
    if (oldName == newName) return;
    if (!Contains(oldName)) raise(msg::LogicalError);
    if (Contains(newName)) raise(msg::SheetNameExists, newName);
    Delete(oldName);
    Add(newName);
}

QByteArray TSheetNameList::CleanName(const QByteArray &name)
{
    QByteArray r = name.left(31);
    for (char &c : r) {
        if (c == '/' || c == '\\' || c == '?' || c == '[' || c == ']' || c == '*') c = '_';
        else if (c == ':') c = '.';
    }
    return r;
}

} // namespace xls
