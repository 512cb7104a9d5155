// A table made by another workstation between a look and a create.
#include "support/TableMadeMeanwhile.h"
#include "platform/db/Engine.h"
#include "support/Files.h"
#include <QFileInfo>

namespace testsupport {

using db::filecalls::Call;

// Reads the other table's bytes up front, then sits in the global file-call hook and plants them
// when the watched name is opened or linked. The previous hook is put back at the end, so nested
// objects must end in reverse order.
TableMadeMeanwhile::TableMadeMeanwhile(const QString &fileName, const QString &madeAt, bool headerLate)
    : m_fileName(fileName), m_headerLate(headerLate), m_previous(db::filecalls::g_hook)
{
    db::Engine::global().closeTable(madeAt);
    m_made = readFile(madeAt);
    db::filecalls::setHook(this);
}

TableMadeMeanwhile::~TableMadeMeanwhile() { db::filecalls::setHook(m_previous); }

int TableMadeMeanwhile::before(Call call, const QString &file)
{
    if ((call != Call::Open && call != Call::Link)
        || QFileInfo(file).fileName().compare(m_fileName, Qt::CaseInsensitive) != 0)
        return 0;
    ++m_opens;
    // With a late header, opens 1 and 2 meet an empty file and the third the full table.
    if (m_opens == 1) writeFile(file, m_headerLate ? QByteArray() : m_made);
    else if (m_opens == 3 && m_headerLate) writeFile(file, m_made);
    return 0;
}

} // namespace testsupport
