// Another workstation's create of a table between this process's look for
// it and its own create: a hook on the storage's file calls that, at the
// first open of the table's file or its naming (a new table is written
// under no name and then linked under its own), puts there the table the
// other made, its header written at once or (a create caught before its
// header) an empty file whose header comes at the open after the next. In
// force while it lives.
#pragma once
#include "platform/db/storage/files/FileCallHook.h"
#include <QByteArray>
#include <QString>

namespace testsupport {

class TableMadeMeanwhile : public db::filecalls::Hook {
public:
    // `madeAt`: the other workstation's table, made elsewhere; its bytes
    // are put under `fileName` in whatever folder this process creates it.
    TableMadeMeanwhile(const QString &fileName, const QString &madeAt, bool headerLate = false);
    ~TableMadeMeanwhile() override;
    TableMadeMeanwhile(const TableMadeMeanwhile &) = delete;
    TableMadeMeanwhile &operator=(const TableMadeMeanwhile &) = delete;

    int before(db::filecalls::Call call, const QString &file) override;
    // The opens and namings of the file seen.
    int opens() const { return m_opens; }

private:
    QString m_fileName;
    QByteArray m_made;
    bool m_headerLate;
    int m_opens = 0;
    db::filecalls::Hook *m_previous;
};

} // namespace testsupport
