// The engine's messages in the program's language. The table storage and
// the facade finish their messages from English texts; each of those texts
// is an entry of the program's catalogue, recognised here in a finished
// message with its arguments, which are put into the language in turn (a
// system's reason, a message nested in another).
#pragma once
#include <QString>

namespace db {

// message in the program's language; as given when the catalogue is not
// installed or knows none of its texts.
QString localMessage(const QString &message);

} // namespace db
