/*
 * Runs the two effects as coroutines that advance once per game frame. CoinFlight picks a target,
 * flies there and reports the coin as landed, while BurstEffect animates the children of its view.
 * The coroutines hold the view through a Ref and test it after each wait, because the view can be
 * destroyed between frames.
 */
#include "app/content/effects.h"

#include <cmath>
#include <functional>

#include "economy/counters.h"
#include "platform/animator.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace septet::content {

namespace {
// A flight time of zero skips the loop, so nothing is divided by zero and the coin lands at once.
Sequence Fly(Ref<View> self, Vec2 from, Vec2 to, float flightTime, float fadeTime, std::function<void()> arrived) {
    float t = 0;
    while (self && t < flightTime) {
        float k = ApplyEase(Ease::InOutQuad, t / flightTime);
        Vec2 p = Vec2::Lerp(from, to, k);
        // The lift is 0 at both ends and 120 units half-way, where k is 0.5, so the arc does not
        // shift the start or the landing point.
        p.y += std::sin(k * 3.14159f) * 120;  // an arc, not a straight line
        self->SetPosition(p);
        float s = 1 - 0.35f * k;
        self->localScale = {s, s, 1};
        co_await NextGameFrame{};
        t += World::Get().clock().deltaTime;
    }
    // The view is gone, and the callback points into its behaviour, so it must not run here;
    // CoinFlight::OnDestroy has reported the coin instead.
    if (!self) co_return;
    self->SetPosition(to);
    arrived();
    // The counter bumps when the coin lands.
    if (View* counter = World::Get().FindView("CoinsCounter"))
        if (auto* animator = counter->Get<Animator>()) animator->SetTrigger("On");
    t = 0;
    while (self && t < fadeTime) {
        self->alpha = 1 - t / fadeTime;
        co_await NextGameFrame{};
        t += World::Get().clock().deltaTime;
    }
    if (self) self->alpha = 0;
}

Sequence Burst(Ref<View> self, float duration) {
    float t = 0;
    while (self && t < duration) {
        float k = t / duration;
        for (size_t i = 0; i < self->childCount(); ++i) {
            View* c = self->child(i);
            if (c->name == "Ring") {
                float s = 0.3f + 0.9f * ApplyEase(Ease::OutCubic, k);
                c->localScale = {s, s, 1};
                c->alpha = 1 - k;
            } else {
                // 0.785398 is an eighth of a turn, so child 2 flies at 90 degrees. The index
                // counts the ring too, so the order of the children decides the directions.
                float angle = (float)i * 0.785398f;
                float r = ApplyEase(Ease::OutQuad, k) * self->size().x * 0.5f;
                c->anchoredPosition = {std::cos(angle) * r, std::sin(angle) * r};
                // Sparks fade later than the ring: half-way through they still have alpha 0.75
                // while the ring is at 0.5.
                c->alpha = 1 - k * k;
            }
        }
        co_await NextGameFrame{};
        t += World::Get().clock().deltaTime;
    }
    if (self) self->alpha = 0;
}
}  // namespace

void CoinFlight::Start() {
    Vec2 from = view().position().xy();
    // Used when no counter is found: the coin rises 220 units from where it is.
    Vec2 to = from + Vec2{0, 220};
    if (View* counter = World::Get().FindView("CoinsCounter")) {
        // Onto the counter's coin icon when it has one, else the left end of the counter.
        View* target = counter->Find("CoinIcon");
        if (!target) target = counter;
        Rect r = target->rect();
        to = target->LocalToWorld().Apply(target == counter ? Vec2{r.x + 40, r.center().y} : r.center());
    }
    StartSequence(Fly(Ref<View>(&view()), from, to, flightTime, fadeTime, [this] { Arrive(); }));
}

// Reached from both the landing and OnDestroy. The flag lets the first call through, so one coin
// is not counted as landed twice.
void CoinFlight::Arrive() {
    if (arrived_) return;
    arrived_ = true;
    CoinsOnTheWay::Of(world()).Land();
}

// A coin that goes before it lands (its board left) is shown at once.
void CoinFlight::OnDestroy() { Arrive(); }

void BurstEffect::Start() { StartSequence(Burst(Ref<View>(&view()), duration)); }

}  // namespace septet::content
