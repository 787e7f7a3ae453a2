// A board's "busy" state, derived from the work in play instead of a flag set and cleared at many
// sites: every chain of animations keeps a Hold for as long as it runs, and the board is busy while one
// is alive. A chain dropped with its bricks (an undo in the middle of a move) lets go with them, and
// ReleaseAll forgets every hold at once.
#pragma once

#include <functional>
#include <memory>

namespace septet {

class WorkHolds {
public:
    using Hold = std::shared_ptr<const int>;

    Hold Take() {
        Hold hold = current_.lock();
        if (!hold) {
            hold = std::make_shared<const int>(0);
            current_ = hold;
        }
        return hold;
    }
    bool Any() const { return !current_.expired(); }
    // Holds taken before no longer count.
    void ReleaseAll() { current_.reset(); }

private:
    std::weak_ptr<const int> current_;
};

// A read-only flag computed when read, for state that existing callers read as a field.
class DerivedFlag {
public:
    explicit DerivedFlag(std::function<bool()> value) : value_(std::move(value)) {}
    DerivedFlag(const DerivedFlag&) = delete;
    DerivedFlag& operator=(const DerivedFlag&) = delete;
    operator bool() const { return value_(); }

private:
    std::function<bool()> value_;
};

}  // namespace septet
