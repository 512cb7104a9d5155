// A folder on a full disk, for the tests of what the program says when a
// file cannot be written there. Where the tests may mount a file system it
// is a small tmpfs filled to the last byte (SmallDisk): every write into it
// fails as on a real full disk, a buffered one at its flush or close.
// Elsewhere it is a plain folder whose writes fail with ENOSPC through the
// hooks: the engine's writes and every write through platform's file moves
// (WholeFile's writes and commits among them), but not a plain QFile's,
// which only the real one fails. The Romanian texts are installed while it
// lives, so that a test reads the boxes a clerk would.
#pragma once
#include "platform/FileMoves.h"
#include "platform/db/storage/files/FileCallHook.h"
#include "support/SmallDisk.h"
#include <QTemporaryDir>
#include <QTranslator>

namespace testsupport {

class FullFolder : private platform::filemoves::Hook, private db::filecalls::Hook {
public:
    // Full at once, or from fill() on (files put there first).
    explicit FullFolder(bool fullNow = true);
    ~FullFolder() override;
    FullFolder(const FullFolder &) = delete;
    FullFolder &operator=(const FullFolder &) = delete;

    QString path() const { return m_disk.available() ? m_disk.path() : m_plain.path(); }
    // A real full file system (else the hooks play it).
    bool real() const { return m_disk.available(); }
    void fill();
    // Room again.
    void free();

private:
    bool inside(const QString &file) const;
    int beforeRename(const QString &, const QString &) override { return 0; }
    int beforeWrite(const QString &file, qint64) override;
    int before(db::filecalls::Call call, const QString &file) override;

    SmallDisk m_disk;
    QTemporaryDir m_plain;
    QTranslator m_texts;
    bool m_hooked = false;
    db::filecalls::Hook *m_previous = nullptr;
};

} // namespace testsupport
