// A folder bound onto another (mount --bind) while it lives: the tests of
// removals that must leave another mount whole. Refused where the process
// may not mount (not root, a container without the right); the test then
// skips with the reason.
#pragma once
#include <QString>

namespace testsupport {

class BindMount {
public:
    // Binds source onto target, making target when missing.
    BindMount(const QString &source, const QString &target);
    ~BindMount();
    BindMount(const BindMount &) = delete;
    BindMount &operator=(const BindMount &) = delete;

    bool mounted() const { return m_refusal.isEmpty(); }
    // Why the mount was refused; empty when it stands.
    QString refusal() const { return m_refusal; }

private:
    QString m_target;
    QString m_refusal;
};

} // namespace testsupport
