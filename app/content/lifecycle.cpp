#include "app/content/lifecycle.h"

namespace septet {

// The place where the hub flushes its records. Every change reaches the settings store at once (the
// SQLite store commits each write), so there is nothing buffered to write yet; a record that starts
// caching its writes flushes them here.
void SaveAll(World&) {}

}  // namespace septet
