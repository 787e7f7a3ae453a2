// Authored data assets (JSON files under the data folder). A file that cannot be read stops the
// operation with std::invalid_argument naming the file and the fault.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/json_record.h"

namespace septet {

// The data folder: set by the program at start, else $SEPTET_DATA_DIR, else the build's data folder.
void SetDataRoot(const std::string& folder);
const std::string& DataRoot();
// DataRoot() + "/" + relative.
std::string DataPath(const std::string& relative);
bool DataFileExists(const std::string& relative);
// True for a name that may become part of a data file's path: ASCII letters, digits, '_' and '-', and
// not empty. Anything else could climb out of its folder.
bool IsPlainName(const std::string& name);
// The file's text; throws std::invalid_argument("<path>: cannot be read") when it is missing.
std::string ReadDataFile(const std::string& relative);

// Parses a data file into a record; throws std::invalid_argument("<path>: <fault>").
template <class T>
T LoadDataRecord(const std::string& relative) {
    T record;
    std::string error;
    if (!FromJson(ReadDataFile(relative), record, &error)) throw std::invalid_argument(DataPath(relative) + ": " + error);
    return record;
}

}  // namespace septet
