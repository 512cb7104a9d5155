// The guard the platform's file calls ask (platform/FileCalls.h,
// WholeFile, copyWholeFile): a file standing at a path (the entry, or what
// its link leads to) known as a guarded table, or of a guarded name in a
// data folder, is neither removed, renamed, opened for writing nor written
// over outside the store's scope or a whole tables' pass.
#pragma once
#include <QString>

namespace db::guard {

// The refusal of a change of the file at `path`, or empty when it may be
// changed. Put in as the platform's table guard with the first names
// guarded (guardTables).
QString fileCallRefusal(const QString &path);

} // namespace db::guard
