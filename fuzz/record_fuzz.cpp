// libFuzzer target over the stored-record readers: any text either is refused as no record, or reads
// (in full or in part), mends, and then writes text that reads back exactly, with nothing dropped and
// nothing left to mend. The strict reader of authored data must agree wherever it accepts the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/state/game_state.h"
#include "framework/state/user_progress.h"
#include "platform/json_record.h"
// A game's own state: members after the base ones and a second undo list (the tests' sample).
#include "tests/framework/state/state_test_types.h"

namespace {

using namespace septet;

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

template <class Record>
void Check(const std::string& text) {
    Record record;
    std::string error;
    std::vector<std::string> dropped;
    const bool readable = ReadStoredJson(text, record, &error, &dropped);
    if (!readable && error.empty()) Finding("refused without a reason");
    std::vector<std::string> mended;
    if (readable) record.MendStored(dropped, mended);
    const std::string written = ToJson(record);

    Record again;
    std::vector<std::string> droppedAgain;
    if (!ReadStoredJson(written, again, &error, &droppedAgain)) Finding("written text does not read");
    if (!droppedAgain.empty()) Finding("written text drops a member");
    std::vector<std::string> mendedAgain;
    again.MendStored(droppedAgain, mendedAgain);
    if (!mendedAgain.empty()) Finding("a mended record needs mending again");
    if (ToJson(again) != written) Finding("written text does not read back exactly");

    // Text the strict reader takes must read the same tolerantly, with nothing dropped.
    Record strict;
    if (FromJson(text, strict, nullptr)) {
        if (!readable || !dropped.empty()) Finding("the readers disagree");
        std::vector<std::string> none;
        strict.MendStored({}, none);
        if (ToJson(strict) != written) Finding("the readers read different records");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Check<UserProgress>(text);
    Check<GameState>(text);
    Check<testing::GameStateSample>(text);
    return 0;
}
