// The outline of named targets that rides along with the page list; a
// preview binds it to a tree of nodes and jumps to an entry's page.
#pragma once
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

namespace rep {

struct TRepOutlineEntry {
    QString caption; // at most 51 characters
    int level = 0;
    QRect target;
    int page = 0;
    int id = 0;
};

class TRepOutline {
public:
    void AddEntry(TRepOutlineEntry entry);
    const std::vector<TRepOutlineEntry> &Entries() const { return m_entries; }
    // Binds a tree builder (empty unbinds) and builds the tree at once.
    using TreeBuilder = std::function<void(const std::vector<TRepOutlineEntry> &)>;
    void SetTreeNodes(TreeBuilder builder);
    // The entry with the id: its target and page; an empty rectangle and
    // page 0 when no entry has it.
    void GetNodeTarget(int id, QRect &target, int &page) const;
    void Clear() { m_entries.clear(); }
private:
    std::vector<TRepOutlineEntry> m_entries;
    TreeBuilder m_builder;
};

} // namespace rep
