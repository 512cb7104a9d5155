// Opens a produced file with the program the desktop associates with it
// (the shell's "open" verb). Tests install a recorder in its place.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// Returns false when the desktop could not open the file: no opener, or no
// program associated with its type. The failure handler hears of it.
bool openWithAssociatedProgram(const QString &path);
// Called with the path of a file the desktop could not open (the program
// shows a box naming it); an empty function removes it.
void setOpenFailureHandler(std::function<void(const QString &path)> handler);
// A link (an address or a file path) opened the same way.
bool openLink(const QString &target);

// While it lives, files are recorded instead of opened.
class OpenRecorder {
public:
    // `opens` false: every open fails, as on a desktop without an opener.
    explicit OpenRecorder(bool opens = true);
    ~OpenRecorder();
    OpenRecorder(const OpenRecorder &) = delete;
    OpenRecorder &operator=(const OpenRecorder &) = delete;
    const QStringList &opened() const { return m_opened; }
    void clear() { m_opened.clear(); }
private:
    QStringList m_opened;
    std::function<bool(const QString &)> m_previous;
};

} // namespace platform
