// Where the authored data assets live: the platform's data folder (see platform/data_files.h).
#pragma once

#include "platform/data_files.h"
