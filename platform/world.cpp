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
    for (auto& s : sequences_)
        if (s->handle) s->handle.destroy();
    sequences_.clear();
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
    behaviours_.push_back(b);
    if (auto* a = dynamic_cast<Animator*>(b)) animators_.push_back(a);
    if (dynamic_cast<LinearLayoutGroup*>(b) || dynamic_cast<GridLayoutGroup*>(b)) layoutGroups_.push_back(b);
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
    StopSequencesOf(b);
    b->subscriptions_.clear();
    if (b->awoken_) b->OnDestroy();
    for (auto& slot : behaviours_)
        if (slot == b) slot = nullptr;
    for (auto& slot : animators_)
        if (slot == b) slot = nullptr;
    for (auto& slot : layoutGroups_)
        if (slot == b) slot = nullptr;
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

void World::StartSequenceFor(Behaviour* owner, Sequence sequence) {
    Sequence::Handle h = sequence.Release();
    if (!h) return;
    sequences_.push_back(std::make_unique<Slot>(Slot{h, owner, owner->serial_}));
    ResumeSlot(sequences_.size() - 1);
}

void World::ResumeSlot(size_t index) {
    Slot* s = sequences_[index].get();
    s->running = true;
    s->handle.promise().wait = WaitKind::None;
    s->handle.resume();
    s->running = false;
    if (s->cancelled || s->handle.done()) {
        s->handle.destroy();
        s->handle = {};
        return;
    }
    s->handle.promise().suspendedFrame = clock_.frameCount;
}

void World::StopSequencesOf(Behaviour* owner) {
    for (auto& s : sequences_) {
        if (!s->handle || s->owner != owner || s->ownerSerial != owner->serial_) continue;
        if (s->running) {
            s->cancelled = true;  // destroyed as soon as it suspends
        } else {
            s->handle.destroy();
            s->handle = {};
        }
    }
}

bool World::SlotReady(const Slot& slot) const {
    auto& p = slot.handle.promise();
    switch (p.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        case WaitKind::Seconds:
        case WaitKind::SecondsRealtime: return p.remaining <= kWaitEpsilon;
        case WaitKind::Until: return !p.predicate || p.predicate();
    }
    return true;
}

void World::RunSequences() {
    for (size_t i = 0; i < sequences_.size(); ++i) {
        Slot* s = sequences_[i].get();
        if (!s->handle || s->cancelled) continue;
        auto& p = s->handle.promise();
        if (p.suspendedFrame >= clock_.frameCount) continue;  // suspended during this frame
        if (p.wait == WaitKind::Seconds) p.remaining -= clock_.deltaTime;
        if (p.wait == WaitKind::SecondsRealtime) p.remaining -= clock_.unscaledDeltaTime;
        if (SlotReady(*s)) ResumeSlot(i);
    }
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(), [](auto& s) { return !s->handle; }),
                     sequences_.end());
}

void DelayedCall(Behaviour& host, float delay, std::function<void()> fn) {
    struct Local {
        static Sequence Run(float d, std::function<void()> f) {
            co_await WaitSeconds{d};
            if (f) f();
        }
    };
    host.StartSequence(Local::Run(delay, std::move(fn)));
}

// ---- input ----

void World::PointerDown(Vec2 p, int id) { input_.push_back({InputEvent::Kind::Down, p, id}); }
void World::PointerMove(Vec2 p, int id) { input_.push_back({InputEvent::Kind::Move, p, id}); }
void World::PointerUp(Vec2 p, int id) { input_.push_back({InputEvent::Kind::Up, p, id}); }
void World::KeyDown(Key key) { input_.push_back({InputEvent::Kind::Key, {}, 0, key}); }

bool World::GetKeyDown(Key key) const {
    return std::find(keysThisFrame_.begin(), keysThisFrame_.end(), key) != keysThisFrame_.end();
}

Behaviour* World::HandlerOn(View* view, int mask) const {
    for (auto& c : view->components_)
        if (c->IsActiveAndEnabled() && (c->PointerHandlers() & mask)) return c.get();
    return nullptr;
}

View* World::FindHandler(View* from, int mask) const {
    for (View* v = from; v; v = v->parent_)
        if (HandlerOn(v, mask)) return v;
    return nullptr;
}

void World::Deliver(View* target, int mask, const PointerEvent& e) {
    if (!target) return;
    std::vector<Ref<Behaviour>> comps;
    for (auto& c : target->components_)
        if (c->IsActiveAndEnabled() && (c->PointerHandlers() & mask)) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Behaviour* c = r.get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        switch (mask) {
            case kHandlesPointerDown: c->OnPointerDown(e); break;
            case kHandlesPointerUp: c->OnPointerUp(e); break;
            case kHandlesPointerClick: c->OnPointerClick(e); break;
            case kHandlesBeginDrag: c->OnBeginDrag(e); break;
            case kHandlesDrag: c->OnDrag(e); break;
            case kHandlesEndDrag: c->OnEndDrag(e); break;
            default: break;
        }
    }
}

void World::ProcessInput(const InputEvent& in) {
    if (in.kind == InputEvent::Kind::Key) {
        keysThisFrame_.push_back(in.key);
        return;
    }
    PointerState& st = pointers_[in.pointerId];
    PointerEvent e;
    e.position = in.position;
    e.pointerId = in.pointerId;
    switch (in.kind) {
        case InputEvent::Kind::Down: {
            st = PointerState{};
            st.down = true;
            st.pressPosition = st.lastPosition = in.position;
            View* hit = HitTest(in.position);
            st.pressedGraphic = hit;
            View* downTarget = FindHandler(hit, kHandlesPointerDown);
            st.clickTarget = FindHandler(hit, kHandlesPointerClick);
            st.pressTarget = downTarget ? downTarget : st.clickTarget.get();
            st.dragTarget = FindHandler(hit, kHandlesBeginDrag | kHandlesDrag);
            e.pressPosition = in.position;
            e.pressView = st.pressTarget.get();
            if (downTarget) Deliver(downTarget, kHandlesPointerDown, e);
            break;
        }
        case InputEvent::Kind::Move: {
            if (!st.down) break;
            e.pressPosition = st.pressPosition;
            e.delta = in.position - st.lastPosition;
            e.pressView = st.pressTarget.get();
            st.lastPosition = in.position;
            if (!st.dragging && st.dragTarget && Vec2::Distance(in.position, st.pressPosition) > kDragThreshold) {
                st.dragging = true;
                PointerEvent begin = e;
                begin.delta = in.position - st.pressPosition;
                Deliver(st.dragTarget.get(), kHandlesBeginDrag, begin);
            }
            if (st.dragging) Deliver(st.dragTarget.get(), kHandlesDrag, e);
            break;
        }
        case InputEvent::Kind::Up: {
            if (!st.down) break;
            e.pressPosition = st.pressPosition;
            e.delta = in.position - st.lastPosition;
            e.pressView = st.pressTarget.get();
            PointerState done = st;
            pointers_.erase(in.pointerId);
            if (done.pressTarget) Deliver(done.pressTarget.get(), kHandlesPointerUp, e);
            if (!done.dragging && done.clickTarget) {
                View* releaseClick = FindHandler(HitTest(in.position), kHandlesPointerClick);
                if (releaseClick == done.clickTarget.get()) Deliver(releaseClick, kHandlesPointerClick, e);
            }
            if (done.dragging && done.dragTarget) Deliver(done.dragTarget.get(), kHandlesEndDrag, e);
            break;
        }
        default: break;
    }
}

// ---- hit testing and drawing ----

namespace {
bool TakesPointer(View* v) {
    for (auto& c : v->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()))
            if (g->raycastTarget && g->IsActiveAndEnabled()) return true;
    return false;
}

bool Contains(View* v, Vec2 p) {
    Vec2 local;
    if (!v->ScreenPointToLocal(p, local)) return false;
    return v->rect().Contains(local);
}

struct LayerRoot {
    View* view;
    int order;
    size_t sequence;
};
}  // namespace

void World::CollectHits(View* view, bool inLayer, std::vector<View*>& order, std::vector<View*>& layerRoots) {
    if (!view->activeSelf_) return;
    if (view->overrideSorting && !inLayer) {
        layerRoots.push_back(view);
        return;
    }
    order.push_back(view);
    for (auto& c : view->children_) CollectHits(c.get(), false, order, layerRoots);
}

View* World::HitTest(Vec2 p) {
    std::vector<View*> base;
    std::vector<View*> roots;
    CollectHits(root_.get(), false, base, roots);
    // Layers, nested ones included, in drawing order.
    std::vector<std::pair<View*, std::vector<View*>>> layers;
    for (size_t i = 0; i < roots.size(); ++i) {
        std::vector<View*> order;
        std::vector<View*> inner;
        CollectHits(roots[i], true, order, inner);
        layers.push_back({roots[i], std::move(order)});
        roots.insert(roots.end(), inner.begin(), inner.end());
    }
    std::stable_sort(layers.begin(), layers.end(),
                     [](auto& a, auto& b) { return a.first->sortingOrder < b.first->sortingOrder; });
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        for (auto v = it->second.rbegin(); v != it->second.rend(); ++v)
            if (TakesPointer(*v) && Contains(*v, p)) return *v;
    for (auto v = base.rbegin(); v != base.rend(); ++v)
        if (TakesPointer(*v) && Contains(*v, p)) return *v;
    return nullptr;
}

void World::CollectDraw(View* view, const Affine2& parentToWorld, float parentAlpha, bool inLayer,
                        std::vector<std::pair<View*, Affine2>>& layers, std::vector<DrawItem>& out) {
    if (!view->activeSelf_) return;
    if (view->overrideSorting && !inLayer) {
        layers.push_back({view, parentToWorld});
        return;
    }
    Affine2 m = parentToWorld * view->LocalToParent();
    float alpha = parentAlpha * view->alpha * view->animAlpha;
    if (alpha > 0) {
        Rect r = view->rect();
        for (auto& c : view->components_) {
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* img = dynamic_cast<Image*>(c.get())) {
                if (img->color.a * alpha <= 0) continue;
                DrawItem d;
                d.kind = DrawItem::Kind::Shape;
                d.transform = m;
                d.rect = r;
                d.color = img->color.WithAlpha(img->color.a * alpha);
                d.sprite = img->sprite;
                d.cornerRadius = img->cornerFraction > 0 ? std::min(r.width, r.height) * img->cornerFraction
                                                         : img->cornerRadius;
                d.ringThickness = img->ringThickness;
                d.fillAmount = img->fillAmount;
                out.push_back(std::move(d));
            } else if (auto* txt = dynamic_cast<Text*>(c.get())) {
                if (txt->text.empty() || txt->color.a * alpha <= 0) continue;
                DrawItem d;
                d.kind = DrawItem::Kind::Text;
                d.transform = m;
                d.rect = r;
                d.color = txt->color.WithAlpha(txt->color.a * alpha);
                d.text = txt->text;
                d.fontSize = txt->relativeSize > 0 ? r.height * txt->relativeSize : txt->fontSize;
                d.alignment = txt->alignment;
                d.bold = txt->bold;
                d.font = txt->font;
                d.fitWidth = txt->fitWidth;
                out.push_back(std::move(d));
            }
        }
    }
    for (auto& c : view->children_) CollectDraw(c.get(), m, alpha, false, layers, out);
}

DrawList World::BuildDrawList() {
    DrawList list;
    list.clearColor = cameraColor;
    list.canvasSize = canvasSize_;
    std::vector<std::pair<View*, Affine2>> layers;
    CollectDraw(root_.get(), Affine2{}, 1, false, layers, list.items);
    std::vector<std::pair<View*, Affine2>> pending = layers;
    std::vector<std::pair<View*, Affine2>> all;
    // Expand nested layers first so that every layer is sorted once by its order.
    while (!pending.empty()) {
        auto next = pending.front();
        pending.erase(pending.begin());
        all.push_back(next);
        std::vector<std::pair<View*, Affine2>> inner;
        std::vector<DrawItem> scratch;
        CollectDraw(next.first, next.second, 1, true, inner, scratch);
        pending.insert(pending.end(), inner.begin(), inner.end());
    }
    std::stable_sort(all.begin(), all.end(),
                     [](auto& a, auto& b) { return a.first->sortingOrder < b.first->sortingOrder; });
    for (auto& layer : all) {
        std::vector<std::pair<View*, Affine2>> ignored;
        float parentAlpha = layer.first->parent_ ? layer.first->parent_->WorldAlpha() : 1;
        CollectDraw(layer.first, layer.second, parentAlpha, true, ignored, list.items);
    }
    return list;
}

// ---- frame ----

void World::Step(float unscaledDelta) {
    World* outer = g_world;
    g_world = this;
    Log::SetCurrent(&log_);
    Random::SetCurrent(services_.random.get());

    clock_.frameCount++;
    clock_.unscaledDeltaTime = unscaledDelta;
    clock_.deltaTime = unscaledDelta * clock_.timeScale;
    clock_.unscaledTime += unscaledDelta;
    clock_.time += clock_.deltaTime;

    keysThisFrame_.clear();
    auto events = std::move(input_);
    input_.clear();
    for (auto& e : events) ProcessInput(e);

    // Start runs for every behaviour created before this frame's updates, in creation order.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && !b->started_ && b->IsActiveAndEnabled() && b->onEnableCalled_) {
            b->started_ = true;
            b->Start();
        }
    }
    size_t count = behaviours_.size();
    for (size_t i = 0; i < count && i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->IsActiveAndEnabled()) b->Update();
    }
    RunSequences();

    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (a && a->IsActiveAndEnabled()) a->Advance(clock_.deltaTime, clock_.unscaledDeltaTime);
    }

    FlushDestroys();
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
    layoutGroups_.erase(std::remove(layoutGroups_.begin(), layoutGroups_.end(), nullptr), layoutGroups_.end());

    if (!reloadRequest_.empty()) {
        std::string name = std::move(reloadRequest_);
        reloadRequest_.clear();
        LoadScreen(name);
    }
    // Parents before children: registration follows creation, and a parent is built before its children.
    for (Behaviour* b : layoutGroups_) {
        if (!b || !b->IsActiveAndEnabled()) continue;
        if (auto* l = dynamic_cast<LinearLayoutGroup*>(b)) l->Apply();
        else if (auto* g = dynamic_cast<GridLayoutGroup*>(b)) g->Apply();
    }
    g_world = outer ? outer : this;
}

bool World::IsIdle() const {
    if (!input_.empty() || !endOfFrameDestroys_.empty() || !delayedDestroys_.empty() || !reloadRequest_.empty())
        return false;
    for (auto& s : sequences_)
        if (s->handle && !s->cancelled) return false;
    for (Animator* a : animators_)
        if (a && a->IsActiveAndEnabled() && a->IsPlaying()) return false;
    return true;
}

}  // namespace septet
