// The hook on the storage's file calls as the layers above and their tests
// see it: the platform's one hook (platform/FileCalls.h) under the engine's
// names, the name of each call, and the test of a stored index's name. The
// calls themselves (storage/files/FileCalls.h) are the engine's own.
#pragma once
#include "platform/FileCalls.h"
#include <QString>

namespace db::filecalls {

// The hook is the platform's one (platform/FileCalls.h), so that it sees
// the whole files' and the settings files' writes as well.
using platform::filecalls::Call;
using platform::filecalls::CallInfo;
using platform::filecalls::g_hook;
using platform::filecalls::Hook;
using platform::filecalls::hooked;
using platform::filecalls::setHook;
const char *callName(Call call);

// Tells a stored index by its file name: a hook may leave the calls on them
// out, as whether an index gets stored depends on the file clock. Set by
// the indexes when their code is linked in, null before.
inline bool (*g_storedIndexName)(const QString &fileName) = nullptr;

} // namespace db::filecalls
