#include "framework/board/score_popups.h"

#include <algorithm>

#include "framework/bricks/move_helper.h"
#include "platform/animator.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace septet {

namespace {

// Dark enough that white type on it keeps well over 4.5:1 whatever shows through.
const Color kPill{0.1f, 0.1f, 0.12f, 0.8f};

size_t CodePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

std::string ScorePopups::ScoreText(int points, int link) {
    std::string text = "+" + std::to_string(points);
    if (link > 1) text += " \xC3\x97" + std::to_string(link);  // "+32 ×2"
    return text;
}

float ScorePopups::ScoreTextSize(int link) { return std::min(kScoreText + 8.0f * (float)(std::max(link, 1) - 1), kMaxText); }

void ScorePopups::Start() {
    if (!board)
        for (View* v = view().parent(); v && !board; v = v->parent()) board = v->Get<BaseGameController>();
    if (board) scored_ = board->ScoreMade.Listen([this](const ScorePoints& p) { ShowScore(p); });
}

void ScorePopups::ShowScore(const ScorePoints& points) {
    if (points.points <= 0) return;
    Play(Take(), ScoreText(points.points, points.link), ScoreTextSize(points.link), points.cell, kScoreTime,
         kScoreRise, true);
}

void ScorePopups::ShowLabel(Vec2 cell, const std::string& text) { Play(Take(), text, kLabelText, cell, kLabelTime, kLabelRise, false); }

std::vector<std::string> ScorePopups::Showing() const {
    std::vector<std::string> out;
    for (const Slot& slot : pool_)
        if (View* v = slot.view.get(); v && v->activeSelf())
            if (View* label = v->Find("Text"))
                if (auto* text = label->Get<Text>()) out.push_back(text->text);
    return out;
}

ScorePopups::Slot& ScorePopups::Take() {
    for (Slot& slot : pool_)
        if (slot.view && !slot.view->activeSelf()) {
            // Reused in the order shown, so the newest is drawn on top.
            slot.view->SetAsLastSibling();
            slot.view->SetActive(true);
            *slot.motion = Motion{};
            return slot;
        }
    View* popup = view().AddChild("ScorePopup");
    popup->anchorMin = popup->anchorMax = {0, 0};
    auto* pill = popup->Add<Image>();
    pill->sprite = "rect";
    pill->color = kPill;
    pill->raycastTarget = false;
    View* label = popup->AddChild("Text");
    label->Stretch();
    auto* text = label->Add<Text>();
    text->color = Color::White();
    text->raycastTarget = false;
    pool_.push_back({popup, std::make_shared<Motion>()});
    return pool_.back();
}

void ScorePopups::MakeRoom(const Slot& fresh, Vec2 size) {
    // Pop-ups rise by the same amount, the older ones ahead and slowing, so the newer ones gain on
    // them until both stop. An older one that overlaps in width is pushed up far enough to stay clear
    // at the end, and so all the way; from the newest down, each clears the one below it.
    constexpr float kGap = 6;
    float floor = fresh.motion->at.y + size.y / 2;
    float left = fresh.motion->at.x - size.x / 2, right = fresh.motion->at.x + size.x / 2;
    for (auto it = pool_.rbegin(); it != pool_.rend(); ++it) {
        View* v = it->view.get();
        if (!v || !v->activeSelf() || it->view == fresh.view) continue;
        Motion& m = *it->motion;
        const Vec2 half = v->sizeDelta * 0.5f;
        if (m.at.x + half.x <= left || m.at.x - half.x >= right) continue;
        m.push = std::max(m.push, floor + kGap + half.y - m.at.y);
        floor = m.at.y + m.push + half.y;
        left = std::min(left, m.at.x - half.x);
        right = std::max(right, m.at.x + half.x);
    }
}

void ScorePopups::Play(Slot& slot, const std::string& text, float size, Vec2 cell, float life, float rise,
                       bool pop) {
    View& popup = *slot.view;
    auto* label = popup.Find("Text") ? popup.Find("Text")->Get<Text>() : nullptr;
    auto* pill = popup.Get<Image>();
    if (!label || !pill) return;
    label->text = text;
    label->fontSize = size;
    // DejaVu Sans Bold's digits and signs are about 0.7 em wide; the pill leaves half an em each side.
    const Vec2 pillSize{size * (0.72f * (float)CodePoints(text) + 1.0f), size * 1.45f};
    popup.sizeDelta = pillSize;
    pill->cornerRadius = pillSize.y / 2;

    // Kept inside the board's width, so a pop-up from an edge column is not cut by the screen.
    Vec2 at = board ? board->GetBrickPosition(cell) : Vec2{};
    const float width = view().size().x;
    if (width > pillSize.x) at.x = std::clamp(at.x, pillSize.x / 2, width - pillSize.x / 2);
    slot.motion->at = at;
    popup.anchoredPosition = at;
    popup.alpha = 0;
    popup.localScale = {1, 1, 1};
    MakeRoom(slot, pillSize);

    Ref<View> target = slot.view;
    std::shared_ptr<Motion> motion = slot.motion;
    StartSequence(MoveHelper::DoPassingInterpolation(
        life,
        [target, motion, rise, pop](float f) {
            if (!target || !target->activeSelf()) return false;
            View& v = *target;
            // Frozen under a panel it would only keep the world awake: it goes.
            if (MoveHelper::GameTimeStopped()) {
                v.SetActive(false);
                return false;
            }
            Motion& m = *motion;
            m.rise = rise * ApplyEase(Ease::OutCubic, f);
            // Pushed up by a newer pop-up: glide there within about a tenth of a second.
            const float step = std::min(1.0f, World::Get().clock().deltaTime * 16);
            m.shownPush += (m.push - m.shownPush) * step;
            v.anchoredPosition = {m.at.x, m.at.y + m.rise + m.shownPush};
            // A score pops in (0.7 → 1.1 → 1 in the first third); a warning only fades in.
            float scale = 1;
            if (pop) scale = f < 0.15f ? 0.7f + 0.4f * ApplyEase(Ease::OutQuad, f / 0.15f)
                           : f < 0.3f  ? 1.1f - 0.1f * ApplyEase(Ease::OutQuad, (f - 0.15f) / 0.15f)
                                       : 1.0f;
            v.localScale = {scale, scale, 1};
            // Fully there almost at once; it leaves over the second half, easing in.
            const float in = std::min(f / 0.08f, 1.0f);
            const float out = f < 0.5f ? 1 : 1 - ApplyEase(Ease::InQuad, (f - 0.5f) / 0.5f);
            v.alpha = std::min(in, out);
            return true;
        },
        [target] {
            if (target) target->SetActive(false);
        }));
}

}  // namespace septet
