// The data folder compiled into the web module (written at build time by cmake/embed_data.cmake).
#pragma once

#include <cstddef>

#include "platform/data_files.h"

namespace septet {

extern const EmbeddedDataFile kEmbeddedDataFiles[];
extern const size_t kEmbeddedDataFileCount;

}  // namespace septet
