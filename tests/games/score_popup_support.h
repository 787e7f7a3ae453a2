// What a board's score pop-ups showed: every ScoreMade it raised, and the texts its pop-up view has in
// flight.
#pragma once

#include <string>
#include <vector>

#include "framework/board/base_game_controller.h"
#include "framework/board/score_popups.h"
#include "tests/support/harness.h"

namespace septet::testing {

class PopupRecorder {
public:
    explicit PopupRecorder(BaseGameController& board)
        : listening_(board.ScoreMade.Listen([this](const ScorePoints& p) { shown.push_back(p); })) {}

    int Total() const {
        int sum = 0;
        for (const ScorePoints& p : shown) sum += p.points;
        return sum;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const ScorePoints& p : shown) out.push_back(ScorePopups::ScoreText(p.points, p.link));
        return out;
    }

    std::vector<ScorePoints> shown;

private:
    Subscription listening_;
};

inline ScorePopups& PopupsOn(TestWorld& t) {
    auto* popups = t.Require("ScorePopups").Get<ScorePopups>();
    if (!popups) throw std::runtime_error("no ScorePopups component");
    return *popups;
}

}  // namespace septet::testing
