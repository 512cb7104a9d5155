// A full disk while it lives: every write of the engine (tables, journals,
// commit records, scratch tables) and every write through platform's file
// moves (settings files, the backup's copies, and every WholeFile's writes
// and commit: the user file, documents, exports, archives) fails with
// ENOSPC, and the program's Romanian texts are installed, so that a test
// sees the boxes a clerk would read. A plain QFile's buffered write is not
// failed: only a real full file system fails that (SmallDisk, and
// FullFolder where it can mount one).
#pragma once
#include "platform/FileMoves.h"
#include "platform/db/storage/files/FaultInjector.h"
#include <QString>
#include <QTranslator>

namespace testsupport {

class FullDisk : public platform::filemoves::Hook {
public:
    FullDisk();
    ~FullDisk() override;
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    // The system's reason in Romanian ("Nu mai este spatiu pe disc").
    static QString reason();

    int beforeRename(const QString &, const QString &) override { return 0; }
    int beforeWrite(const QString &, qint64) override { return ENOSPC; }

private:
    QTranslator m_texts;
    db::FaultInjector m_engine{db::FaultInjector::Action::Fail, 1, ENOSPC};
};

} // namespace testsupport
