/*
 * Implements a tree of rectangles in which each view owns its children and components, and has its
 * place, size and opacity worked out on request from its ancestors. Structural and enabled-state
 * changes call ViewChanges::Note, while SetPosition and Stretch only write layout fields. Activity
 * is cached per view: a change first refreshes the flags of the whole subtree, then walks it to
 * run enable or disable hooks through the world. Behaviours reach that world through their view,
 * and most of their calls do nothing while either link is absent.
 */
#include "platform/view.h"

#include <algorithm>
#include <stdexcept>

#include "platform/world.h"

namespace septet {

// ---- Behaviour ----

Behaviour::~Behaviour() { ViewChanges::Note(); }

// Needs view_ to be set, which Attach does; a view outside a world then makes this throw.
World& Behaviour::world() const { return view_->world(); }

// The flag is stored even when no hook can run. On an inactive view only the flag changes, and the
// enable hook waits until PropagateActive reaches this component.
void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    ViewChanges::Note();
    if (!view_ || !view_->world_ || !view_->ActiveInHierarchy()) return;
    if (enabled) view_->world_->RunEnable(this);
    else view_->world_->RunDisable(this);
}

void Behaviour::StartSequence(Sequence sequence) {
    if (destroyed_ || !view_ || !view_->world_) return;
    World& w = *view_->world_;
    // The pointer and serial_ together identify the owner; Stop and Count are given the same pair.
    w.sequences_.Start(this, serial_, std::move(sequence), w.clock_.frameCount);
}

void Behaviour::StopAllSequences() {
    if (view_ && view_->world_) view_->world_->sequences_.Stop(this, serial_);
}

// Clearing asleep_ first makes repeated calls cheap: only the first one after falling asleep
// reaches the world.
void Behaviour::WakeUpdate() {
    if (!asleep_) return;
    asleep_ = false;
    if (view_ && view_->world_) view_->world_->WakeUpdater(this);
}

int Behaviour::RunningSequences() const {
    if (!view_ || !view_->world_) return 0;
    return view_->world_->sequences_.Count(this, serial_);
}

void Sequence::promise_type::unhandled_exception() {
    try {
        // Rethrowing the current exception lets the handlers below sort it by type. Neither lets
        // it out, so the coroutine goes on to its final suspend point and the code that resumed it
        // sees no throw.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A timed sequence stopped on an error: ") + e.what());
    } catch (...) {
        Log::Error("A timed sequence stopped on an unknown error");
    }
}

// ---- View ----

View::View(std::string name_) : name(std::move(name_)) {}

View::~View() {
    ViewChanges::Note();
    // Children first, so a child's components never outlive their parent's.
    children_.clear();
    components_.clear();
}

World& View::world() const {
    if (!world_) throw std::logic_error("view \"" + name + "\" is not in a world");
    return *world_;
}

// The parent owns the child; the returned pointer is only borrowed. World and activity are copied
// from the parent here because no RefreshActive follows.
View* View::AddChild(const std::string& childName) {
    auto child = std::make_unique<View>(childName);
    View* raw = child.get();
    raw->parent_ = this;
    raw->world_ = world_;
    raw->activeInHierarchy_ = activeInHierarchy_;
    children_.push_back(std::move(child));
    ViewChanges::Note();
    return raw;
}

void View::SetParent(View* newParent, bool worldPositionStays) {
    // Views without a parent, null targets and descendants of this view are refused. Naming the
    // current parent again only moves the view to the end of its siblings.
    if (!parent_ || !newParent || newParent == parent_ || newParent->IsChildOf(this)) {
        if (newParent == parent_ && parent_) SetAsLastSibling();
        return;
    }
    // Both values depend on the ancestor chain, so they must be read before parent_ changes.
    Vec3 worldPos = position();
    bool wasActive = ActiveInHierarchy();
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    // Ownership is taken out before the erase, which would otherwise destroy this view in the
    // middle of its own method.
    std::unique_ptr<View> self = std::move(*it);
    siblings.erase(it);
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    ViewChanges::Note();
    // Only the position is kept; rotation and scale now combine with those of the new ancestors.
    if (worldPositionStays) SetPosition(worldPos.xy());
    RefreshActive();
    bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) PropagateActive(nowActive);
}

int View::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return (int)i;
    return 0;
}

// The index is the final position, counted after removal: moving A to 2 in A, B, C, D gives B, C,
// A, D. Out-of-range values are clamped to the ends.
void View::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    int from = GetSiblingIndex();
    index = std::clamp(index, 0, (int)s.size() - 1);
    if (from == index) return;
    auto self = std::move(s[from]);
    s.erase(s.begin() + from);
    s.insert(s.begin() + index, std::move(self));
    ViewChanges::Note();
}

void View::SetAsLastSibling() {
    if (parent_) SetSiblingIndex((int)parent_->children_.size() - 1);
}
void View::SetAsFirstSibling() { SetSiblingIndex(0); }

// Each path part is matched against direct children only, and the first sibling with that name
// wins. The path starts below this view, so "a/b" means child a, then its child b; a missing part
// gives null.
View* View::Find(const std::string& path) const {
    const View* current = this;
    size_t start = 0;
    while (current && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const View* next = nullptr;
        for (auto& c : current->children_)
            if (c->name == part) {
                next = c.get();
                break;
            }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<View*>(current);
}

View* View::FindDeep(const std::string& viewName) {
    if (name == viewName) return this;
    for (auto& c : children_)
        if (View* found = c->FindDeep(viewName)) return found;
    return nullptr;
}

std::string View::Path() const { return parent_ ? parent_->Path() + "/" + name : name; }

bool View::IsChildOf(const View* ancestor) const {
    for (const View* v = parent_; v; v = v->parent_)
        if (v == ancestor) return true;
    return false;
}

// The view's own flag is set before recursing, since each child reads its parent's cached value.
void View::RefreshActive() {
    activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    for (auto& c : children_) c->RefreshActive();
}

void View::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = ActiveInHierarchy();
    activeSelf_ = active;
    ViewChanges::Note();
    RefreshActive();
    bool now = ActiveInHierarchy();
    // Under an inactive parent both values are false, so only activeSelf_ changes and no hook
    // runs.
    if (was != now) PropagateActive(now);
}

void View::PropagateActive(bool nowActive) {
    if (!world_) return;
    // Copy: a hook may add components or children.
    std::vector<Ref<Behaviour>> comps;
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& c : comps) {
        // An earlier hook may have destroyed this component, leaving the reference empty.
        if (!c) continue;
        if (nowActive) world_->RunEnable(c.get());
        else world_->RunDisable(c.get());
    }
    // Gathered after the component hooks, so children they added are included.
    std::vector<Ref<View>> kids;
    for (auto& ch : children_) kids.emplace_back(ch.get());
    // A child that is inactive itself was not active before and does not become active now.
    for (auto& k : kids)
        if (k && k->activeSelf_) k->PropagateActive(nowActive);
}

Vec2 View::ParentSize() const {
    if (parent_) return parent_->rect().size();
    return {0, 0};
}

namespace {
Rect RectFor(const View& v, Vec2 parentSize) {
    // Anchors take a share of the parent and sizeDelta adds to it: a parent 200 wide, anchors 0 to
    // 1 and sizeDelta -20 give 180. With pivot 0.5 the rectangle starts at x = -90, which keeps
    // the pivot at the local origin.
    Vec2 size = Vec2::Scale(parentSize, v.anchorMax - v.anchorMin) + v.sizeDelta;
    return {-v.pivot.x * size.x, -v.pivot.y * size.y, size.x, size.y};
}

Vec2 PositionIn(const View& v, const Rect* pr) {
    if (!pr) return v.anchoredPosition;
    Vec2 anchor{v.anchorMin.x + (v.anchorMax.x - v.anchorMin.x) * v.pivot.x,
                v.anchorMin.y + (v.anchorMax.y - v.anchorMin.y) * v.pivot.y};
    return pr->min() + Vec2::Scale(pr->size(), anchor) + v.anchoredPosition;
}

Affine2 ToParent(const View& v, Vec2 localPosition) {
    Vec2 scale{v.localScale.x * v.animScale.x, v.localScale.y * v.animScale.y};
    // Points are scaled, then rotated, then moved, so both turn and scale act about the pivot.
    // Animation values are combined here without altering the base fields.
    return Affine2::Translation(localPosition + v.animOffset) * Affine2::Rotation(v.localRotation + v.animRotation) *
           Affine2::Scaling(scale);
}
}  // namespace

void View::LayoutIn(const Rect* parentRect, Rect& r, Affine2& localToParent) const {
    r = RectFor(*this, parentRect ? parentRect->size() : Vec2{0, 0});
    localToParent = ToParent(*this, PositionIn(*this, parentRect));
}

Rect View::rect() const { return RectFor(*this, ParentSize()); }

Vec2 View::LocalPosition() const {
    if (!parent_) return PositionIn(*this, nullptr);
    Rect pr = parent_->rect();
    return PositionIn(*this, &pr);
}

Affine2 View::LocalToParent() const { return ToParent(*this, LocalPosition()); }

// Computed from the root down, each rectangle once.
Affine2 View::LocalToWorld() const {
    std::vector<const View*> chain;
    for (const View* v = this; v; v = v->parent_) chain.push_back(v);
    Rect r;
    Affine2 m;
    chain.back()->LayoutIn(nullptr, r, m);
    // Starts just below the root, already laid out above; a lone root skips the loop. Each step
    // needs the parent's rectangle from the previous one.
    for (size_t i = chain.size() - 1; i-- > 0;) {
        Rect childRect;
        Affine2 local;
        chain[i]->LayoutIn(&r, childRect, local);
        m = m * local;
        r = childRect;
    }
    return m;
}

void View::GetWorldCorners(Vec3 corners[4]) const {
    Rect r = rect();
    Affine2 m = LocalToWorld();
    // Corners run from the minimum corner along y first, then around the rectangle.
    Vec2 pts[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) corners[i] = Vec3(m.Apply(pts[i]));
}

Vec3 View::position() const { return Vec3(LocalToWorld().Apply({0, 0})); }

void View::SetPosition(Vec2 worldPosition) {
    Vec2 target = worldPosition;
    if (parent_) {
        Affine2 inv;
        // A parent transform with no inverse, such as one with zero scale, leaves the position
        // unchanged.
        if (!parent_->LocalToWorld().TryInverse(inv)) return;
        target = inv.Apply(worldPosition);
    }
    // The shift leaves anchors and animation alone: with local position 10, animOffset 2 and
    // target 20, 8 is added, and 18 + 2 lands on 20.
    anchoredPosition += target - (LocalPosition() + animOffset);
}

bool View::ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const {
    Affine2 inv;
    if (!LocalToWorld().TryInverse(inv)) return false;
    local = inv.Apply(screenPoint);
    return true;
}

// With pivot 0.5, an inset of 10 makes the view 20 smaller than its parent on each axis, leaving
// 10 on every side.
void View::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {-2 * inset, -2 * inset};
}

float View::WorldAlpha() const {
    float a = 1;
    for (const View* v = this; v; v = v->parent_) a *= v->alpha * v->animAlpha;
    return a;
}

void View::Attach(std::unique_ptr<Behaviour> component) {
    Behaviour* raw = component.get();
    raw->view_ = this;
    if (raw->graphicKind_ != Behaviour::GraphicKind::None) ++graphicCount_;
    components_.push_back(std::move(component));
    ViewChanges::Note();
    // Registration comes last, so the world receives a component that already has its view and is
    // in the list.
    if (world_) world_->Register(raw);
}

}  // namespace septet
