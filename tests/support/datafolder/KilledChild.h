// An operation run in a forked child that the file-call hook kills at its
// k-th call: the kill tests' one way of stopping a write part-way.
#pragma once
#include "platform/db/storage/files/FileCallHook.h"
#include <QSet>
#include <QString>
#include <functional>

namespace testsupport {

// The calls that change a folder: those a kill test stops at.
extern const QSet<db::filecalls::Call> kChangingCalls;

// Runs operation in a child killed at the k-th of the calls in `only` (all
// calls when empty; 0: never killed). Returns the calls the child made, or
// -1 when it was killed; a child that throws or ends otherwise fails the test.
// countFile is where the child leaves its count.
int RunKilledAt(const QString &countFile, int k, const std::function<void()> &operation,
                const QSet<db::filecalls::Call> &only = kChangingCalls);

} // namespace testsupport
