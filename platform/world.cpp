#include "platform/world.h"

#include <algorithm>
#include <stdexcept>

namespace septet {

namespace {
World* g_world = nullptr;
constexpr float kWaitEpsilon = 1e-5f;
}  // namespace

bool DrawItem::operator==(const DrawItem& o) const {
    return kind == o.kind && transform == o.transform && rect == o.rect && color == o.color && sprite == o.sprite &&
           cornerRadius == o.cornerRadius && ringThickness == o.ringThickness && fillAmount == o.fillAmount &&
           text == o.text && fontSize == o.fontSize && alignment == o.alignment && bold == o.bold && font == o.font &&
           fitWidth == o.fitWidth;
}

World::World(WorldServices services, Vec2 canvasSize) : services_(std::move(services)), canvasSize_(canvasSize) {
    if (!services_.store) services_.store = std::make_unique<MemorySettingsStore>();
    if (!services_.random) services_.random = std::make_unique<SeededRandom>();
    if (!services_.ads) services_.ads = std::make_unique<ScriptedAds>();
    if (!services_.audio) services_.audio = std::make_unique<SilentAudio>();
    if (!services_.app) services_.app = std::make_unique<AppServices>();
    previousWorld_ = g_world;
    g_world = this;
    previousLog_ = Log::Current();
    Log::SetCurrent(&log_);
    Random::SetCurrent(services_.random.get());
    root_ = std::make_unique<View>("Canvas");
    root_->world_ = this;
    root_->anchorMin = root_->anchorMax = root_->pivot = {0, 0};
    root_->sizeDelta = canvasSize;
}

World::~World() {
    // The views go first: their components may still talk to the process-wide services.
    TearDown(root_.get());
    root_.reset();
    sequences_.Clear();
    while (!singletons_.empty()) singletons_.pop_back();
    g_world = previousWorld_;
    Log::SetCurrent(previousLog_);
    Random::SetCurrent(previousWorld_ ? &previousWorld_->random() : nullptr);
}

World* World::Current() { return g_world; }

World& World::Get() {
    if (!g_world) throw std::logic_error("no world is running");
    return *g_world;
}

// ---- lifecycle ----

void World::Register(Behaviour* b) {
    b->serial_ = nextSerial_++;
    unstarted_.Add(b, b->serial_);
    if (auto* a = dynamic_cast<Animator*>(b)) animators_.Add(a, b->serial_);
    if (auto* l = dynamic_cast<LayoutGroup*>(b)) layoutGroups_.Add(l, b->serial_);
    if (instantiateDepth_ > 0) {
        pendingAwake_.emplace_back(b);
        return;
    }
    if (b->view_->ActiveInHierarchy()) {
        RunAwake(b);
        RunEnable(b);
    }
}

static bool IsPending(const std::vector<Ref<Behaviour>>& pending, Behaviour* b) {
    for (auto& p : pending)
        if (p.get() == b) return true;
    return false;
}

void World::RunAwake(Behaviour* b) {
    if (b->awoken_ || b->destroyed_) return;
    b->awoken_ = true;
    b->Awake();
}

void World::RunEnable(Behaviour* b) {
    if (b->destroyed_ || !b->enabled_ || b->onEnableCalled_) return;
    if (instantiateDepth_ > 0 && IsPending(pendingAwake_, b)) return;
    if (!b->view_->ActiveInHierarchy()) return;
    RunAwake(b);
    if (b->destroyed_) return;
    b->onEnableCalled_ = true;
    if (!b->started_) startPending_ = true;
    b->OnEnable();
}

void World::RunDisable(Behaviour* b) {
    if (!b->onEnableCalled_ || b->destroyed_) return;
    b->onEnableCalled_ = false;
    b->OnDisable();
}

void World::DestroyBehaviour(Behaviour* b) {
    if (b->destroyed_) return;
    RunDisable(b);
    b->destroyed_ = true;
    ViewChanges::Note();
    sequences_.Stop(b, b->serial_);
    clock_.ResumeGameTime(b);  // a behaviour's pause request goes with it
    b->subscriptions_.clear();
    if (b->awoken_) b->OnDestroy();
    unstarted_.Remove(b->serial_);
    updaters_.Remove(b->serial_);
    animators_.Remove(b->serial_);
    layoutGroups_.Remove(b->serial_);
    compactPending_ = true;
}

void World::WakeUpdater(Behaviour* b) {
    if (b->destroyed_ || !b->started_ || b->inUpdatePass_) return;
    const size_t at = updaters_.Insert(b, b->serial_);
    b->inUpdatePass_ = true;
    if (updating_) {
        // Before the pass's place (or at it, the one running now): its turn this frame has gone.
        if (at <= updateAt_) ++updateAt_;
        ++updateEnd_;
    }
}

void World::TearDown(View* view) {
    if (!view) return;
    view->destroyPending_ = true;
    std::vector<Ref<View>> kids;
    for (auto& c : view->children_) kids.emplace_back(c.get());
    for (auto& k : kids)
        if (k) TearDown(k.get());
    std::vector<Ref<Behaviour>> comps;
    for (auto& c : view->components_) comps.emplace_back(c.get());
    for (auto& c : comps)
        if (c) DestroyBehaviour(c.get());
}

void World::Destroy(View* view, float delay) {
    if (!view || view == root_.get()) return;
    if (delay > 0) {
        delayedDestroys_.push_back({Ref<View>(view), delay});
        return;
    }
    endOfFrameDestroys_.emplace_back(view);
}

void World::DestroyImmediate(View* view) {
    if (!view || view == root_.get()) return;
    Ref<View> ref(view);
    TearDown(view);
    if (!ref) return;  // a hook already removed it
    View* parent = view->parent_;
    if (!parent) return;
    auto& siblings = parent->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [view](auto& c) { return c.get() == view; });
    if (it == siblings.end()) return;
    std::unique_ptr<View> doomed = std::move(*it);
    siblings.erase(it);
    ViewChanges::Note();
    doomed.reset();
}

void World::FlushDestroys() {
    while (!endOfFrameDestroys_.empty()) {
        auto batch = std::move(endOfFrameDestroys_);
        endOfFrameDestroys_.clear();
        for (auto& v : batch)
            if (v) DestroyImmediate(v.get());
    }
    for (size_t i = 0; i < delayedDestroys_.size();) {
        auto& d = delayedDestroys_[i];
        if (!d.view) {
            delayedDestroys_.erase(delayedDestroys_.begin() + (long)i);
            continue;
        }
        d.remaining -= clock_.deltaTime;
        if (d.remaining <= kWaitEpsilon) {
            Ref<View> v = d.view;
            delayedDestroys_.erase(delayedDestroys_.begin() + (long)i);
            DestroyImmediate(v.get());
            continue;
        }
        ++i;
    }
}

// ---- templates and screens ----

void World::RegisterTemplate(const std::string& name, TemplateFn fn) { templates_[name] = std::move(fn); }

View* World::Instantiate(const std::string& name, View* parent) {
    auto it = templates_.find(name);
    if (it == templates_.end()) throw std::invalid_argument("Unknown view template \"" + name + "\"");
    if (!parent) parent = root_.get();
    ++instantiateDepth_;
    View* made = nullptr;
    try {
        made = it->second(*parent);
    } catch (...) {
        --instantiateDepth_;
        throw;
    }
    if (--instantiateDepth_ == 0) {
        auto pending = std::move(pendingAwake_);
        pendingAwake_.clear();
        for (auto& b : pending)
            if (b && b->view_->ActiveInHierarchy()) RunEnable(b.get());
    }
    return made;
}

void World::LoadScreen(const std::string& name) {
    std::vector<Ref<View>> old;
    for (auto& c : root_->children_) old.emplace_back(c.get());
    for (auto& v : old)
        if (v) DestroyImmediate(v.get());
    activeScreen_ = name;
    View* screen = Instantiate(name, root_.get());
    if (screen) screen->Stretch();
}

void World::ReloadScreen(const std::string& name) { reloadRequest_ = name; }

// ---- sequences ----

void DelayedCall(Behaviour& host, float delay, std::function<void()> fn) {
    struct Local {
        static Sequence Run(float d, std::function<void()> f) {
            co_await WaitSeconds{d};
            if (f) f();
        }
    };
    host.StartSequence(Local::Run(delay, std::move(fn)));
}

// ---- hit testing and drawing ----

namespace {
bool TakesPointer(const View& v) {
    for (auto& c : v.components())
        if (c->graphicKind() != Behaviour::GraphicKind::None && static_cast<const Graphic&>(*c).raycastTarget &&
            c->IsActiveAndEnabled())
            return true;
    return false;
}

DrawItem ItemFor(DrawItem::Kind kind, const WalkedView& w, const Graphic& g) {
    DrawItem d;
    d.kind = kind;
    d.transform = w.toCanvas;
    d.rect = w.rect;
    d.color = g.color.WithAlpha(g.color.a * w.alpha);
    return d;
}

void AddDrawItems(const WalkedView& w, std::vector<DrawItem>& out) {
    if (w.alpha <= 0) return;
    const Rect& r = w.rect;
    for (auto& c : w.view->components()) {
        Behaviour::GraphicKind kind = c->graphicKind();
        if (kind != Behaviour::GraphicKind::Image && kind != Behaviour::GraphicKind::Text) continue;
        if (!c->IsActiveAndEnabled()) continue;
        if (kind == Behaviour::GraphicKind::Image) {
            auto& img = static_cast<const Image&>(*c);
            if (img.color.a * w.alpha <= 0) continue;
            DrawItem d = ItemFor(DrawItem::Kind::Shape, w, img);
            d.sprite = img.sprite;
            d.cornerRadius =
                img.cornerFraction > 0 ? std::min(r.width, r.height) * img.cornerFraction : img.cornerRadius;
            d.ringThickness = img.ringThickness;
            d.fillAmount = img.fillAmount;
            out.push_back(std::move(d));
        } else {
            auto& txt = static_cast<const Text&>(*c);
            if (txt.text.empty() || txt.color.a * w.alpha <= 0) continue;
            DrawItem d = ItemFor(DrawItem::Kind::Text, w, txt);
            d.text = txt.text;
            d.fontSize = txt.relativeSize > 0 ? r.height * txt.relativeSize : txt.fontSize;
            d.alignment = txt.alignment;
            d.bold = txt.bold;
            d.font = txt.font;
            d.fitWidth = txt.fitWidth;
            out.push_back(std::move(d));
        }
    }
}
}  // namespace

void World::WalkIfChanged() {
    // The count is read before the walk: a change made during it (none is) would show as a later count.
    const std::uint64_t now = ViewChanges::Count();
    if (walkValid_ && walkCount_ == now) return;
    WalkInDrawOrder(*root_, walk_);
    walkCount_ = now;
    walkValid_ = true;
}

View* World::HitTest(Vec2 p) {
    const std::uint64_t now = ViewChanges::Count();
    if (!pointerTargetsValid_ || pointerTargetsCount_ != now) {
        WalkIfChanged();
        pointerTargets_.clear();
        pointerTargetsUnscanned_ = walk_.size();
        pointerTargetsCount_ = walkCount_;
        pointerTargetsValid_ = true;
    }
    // The targets found so far lie above every view not yet looked at.
    for (const PointerTarget& t : pointerTargets_)
        if (t.rect.Contains(t.fromCanvas.Apply(p))) return t.view;
    // Then on down the walk, keeping each target found, until one takes the point. The walk may have
    // been made again since (by a draw list), but with the count unchanged it lists the same views in
    // the same places.
    while (pointerTargetsUnscanned_ > 0) {
        const WalkedView& w = walk_[--pointerTargetsUnscanned_];
        Affine2 inv;
        // A view scaled to nothing covers no point.
        if (!TakesPointer(*w.view) || !w.toCanvas.TryInverse(inv)) continue;
        pointerTargets_.push_back({w.view, inv, w.rect});
        if (w.rect.Contains(inv.Apply(p))) return w.view;
    }
    return nullptr;
}

DrawList World::BuildDrawList() {
    DrawList list;
    list.clearColor = cameraColor;
    list.canvasSize = canvasSize_;
    // The walk is made afresh: opacity, which only draws, is not counted as a change.
    walkCount_ = ViewChanges::Count();
    WalkInDrawOrder(*root_, walk_);
    walkValid_ = true;
    for (const WalkedView& w : walk_) AddDrawItems(w, list.items);
    return list;
}

// ---- frame ----

void World::Step(float unscaledDelta) {
    World* outer = g_world;
    g_world = this;
    Log::SetCurrent(&log_);
    Random::SetCurrent(services_.random.get());

    clock_.ApplyPauses();
    clock_.frameCount++;
    clock_.unscaledDeltaTime = unscaledDelta;
    clock_.deltaTime = unscaledDelta * clock_.timeScale;
    clock_.unscaledTime += unscaledDelta;
    clock_.time += clock_.deltaTime;

    input_.ProcessFrame(*this);

    // Start runs for every behaviour created before this frame's updates, in creation order. Only a
    // behaviour whose OnEnable ran since the last pass can have become ready, so most frames skip it.
    if (startPending_) {
        startPending_ = false;
        for (size_t i = 0; i < unstarted_.size(); ++i) {
            Behaviour* b = unstarted_[i];
            if (b && b->IsActiveAndEnabled() && b->onEnableCalled_) {
                unstarted_.ClearAt(i);
                compactPending_ = true;
                b->started_ = true;
                updaters_.Insert(b, b->serial_);
                b->inUpdatePass_ = true;
                b->Start();
            }
        }
    }
    // Only started behaviours are in the list: the Start pass adds them, and a wake-up adds back one
    // that slept. One that turns out to have nothing to update leaves it after its first call; one that
    // sleeps leaves it after the call in which it fell asleep, until it is woken.
    updating_ = true;
    updateEnd_ = updaters_.size();
    for (updateAt_ = 0; updateAt_ < updateEnd_ && updateAt_ < updaters_.size(); ++updateAt_) {
        Behaviour* b = updaters_[updateAt_];
        if (!b || !b->IsActiveAndEnabled()) continue;
        b->Update();
        // Destroyed by its own Update, it is gone from the slot (and maybe from memory); one woken
        // before it moved it along, and updateAt_ with it.
        if (updaters_[updateAt_] == b && (b->emptyUpdate_ || b->asleep_)) {
            updaters_.ClearAt(updateAt_);
            b->inUpdatePass_ = false;
            compactPending_ = true;
        }
    }
    updating_ = false;
    sequences_.Run(clock_);

    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (a && a->IsActiveAndEnabled()) a->Advance(clock_.deltaTime, clock_.unscaledDeltaTime);
    }

    FlushDestroys();
    if (compactPending_) {
        compactPending_ = false;
        unstarted_.Compact();
        updaters_.Compact();
        animators_.Compact();
        layoutGroups_.Compact();
    }

    if (!reloadRequest_.empty()) {
        std::string name = std::move(reloadRequest_);
        reloadRequest_.clear();
        LoadScreen(name);
    }
    // Parents before children: registration follows creation, and a parent is built before its children.
    for (LayoutGroup* l : layoutGroups_)
        if (l && l->IsActiveAndEnabled()) l->Apply();
    g_world = outer ? outer : this;
}

bool World::IsIdle() const {
    if (input_.HasPending() || !endOfFrameDestroys_.empty() || !delayedDestroys_.empty() || !reloadRequest_.empty())
        return false;
    // While game time stands still, what runs on game time waits for it, and only real-time work
    // (panel motion, the hub's chrome) keeps the world awake.
    const bool gameTimeStopped = clock_.IsGameTimePaused() || clock_.timeScale <= 0;
    if (sequences_.Busy(gameTimeStopped)) return false;
    for (Animator* a : animators_)
        if (a && a->IsActiveAndEnabled() && a->IsPlaying() && (a->unscaledTime || !gameTimeStopped)) return false;
    return true;
}

}  // namespace septet
