// Authored data assets (JSON files under the data folder). A file that cannot be read stops the
// operation with std::invalid_argument naming the file and the fault.
#pragma once

#include <cstddef>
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

// Reads a whole file into text with the C library's stdio (the web module then carries no stream or
// locale code, which is a tenth of it). Under the data root, embedded data answers instead of the disk.
enum class FileRead { Ok, CannotOpen, CannotRead };
FileRead ReadWholeFile(const std::string& path, std::string& text);

// Data carried inside the program (the web module has no file system): once set, every path under the
// data root is looked up here and nothing is read from the disk. Paths are relative to the data root
// ("Themes/classic.json"); the table outlives the program's use of it.
struct EmbeddedDataFile {
    const char* path;
    const unsigned char* bytes;
    size_t size;
};
void SetEmbeddedData(const EmbeddedDataFile* files, size_t count);

// Parses a data file into a record; throws std::invalid_argument("<path>: <fault>").
template <class T>
T LoadDataRecord(const std::string& relative) {
    T record;
    std::string error;
    if (!FromJson(ReadDataFile(relative), record, &error)) throw std::invalid_argument(DataPath(relative) + ": " + error);
    return record;
}

}  // namespace septet
