// The view tree: anchored rectangles, their components and the behaviour lifecycle.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/sequence.h"
#include "platform/view_changes.h"

namespace septet {

class View;
class World;

struct PointerEvent {
    Vec2 position;       // canvas position, reference pixels, origin at the lower left
    Vec2 pressPosition;  // where the gesture was pressed
    Vec2 delta;          // movement since the last event of the gesture
    int pointerId = 0;
    View* pressView = nullptr;  // the view that received the press, if any
};

enum PointerHandler : int {
    kHandlesPointerDown = 1 << 0,
    kHandlesPointerUp = 1 << 1,
    kHandlesPointerClick = 1 << 2,
    kHandlesBeginDrag = 1 << 3,
    kHandlesDrag = 1 << 4,
    kHandlesEndDrag = 1 << 5,
};

// A component attached to a view and owned by it. The world calls the hooks in this order: Awake when
// created, OnEnable when it becomes active, Start once before its first Update, Update every frame,
// OnDisable, OnDestroy.
class Behaviour : public Object {
public:
    ~Behaviour() override;

    View& view() const { return *view_; }
    World& world() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Active in the hierarchy and enabled.
    bool IsActiveAndEnabled() const;

    // Runs the first step at once; later steps in later frames. The sequence ends silently when this
    // behaviour is destroyed or StopAllSequences is called.
    void StartSequence(Sequence sequence);
    void StopAllSequences();
    int RunningSequences() const;
    // Running work of this behaviour: a state such as "a move is playing" reads this instead of a flag.
    bool HasRunningSequences() const { return RunningSequences() > 0; }
    // Brings back one that slept (SleepUntilWoken) into the frame's pass at its place in creation order:
    // it updates in the same frame when woken before its turn came, else in the next, as it would have
    // seen the change by checking every frame. Nothing for one awake.
    void WakeUpdate();

    // What the drawing and the hit test see in this component, fixed when it is constructed.
    enum class GraphicKind : unsigned char { None, Image, Text, Other };
    GraphicKind graphicKind() const { return graphicKind_; }

    // Which pointer events this component takes; the event goes to the nearest view, itself or an
    // ancestor, with a component that takes it.
    virtual int PointerHandlers() const { return 0; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}

protected:
    // Listens for as long as this behaviour lives: the listener is removed when the behaviour is
    // destroyed, before its OnDestroy runs, or with the event if that goes first.
    template <class... Args, class Handler>
    void Listen(Event<Args...>& event, Handler&& handler) {
        subscriptions_.push_back(event.Listen(std::forward<Handler>(handler)));
    }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Behaviours without an Update of their own are called once and then left out of the frame's
    // pass, so an override must not call this one.
    virtual void Update() { emptyUpdate_ = true; }
    // From Update: leave the frame's pass until WakeUpdate, for an Update that only acts on a change it
    // hears of.
    void SleepUntilWoken() { asleep_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    void SetGraphicKind(GraphicKind kind) {
        graphicKind_ = kind;
        ViewChanges::Note();
    }

private:
    friend class View;
    friend class World;
    View* view_ = nullptr;
    GraphicKind graphicKind_ = GraphicKind::None;
    std::vector<Subscription> subscriptions_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;
    bool destroyed_ = false;
    bool emptyUpdate_ = false;  // the base Update ran
    bool asleep_ = false;       // SleepUntilWoken ran and no WakeUpdate since
    bool inUpdatePass_ = false;  // in the world's list of behaviours to update
    long long serial_ = 0;
};

class View : public Object {
public:
    explicit View(std::string name = "View");
    ~View() override;

    std::string name;
    // The geometry is tracked (platform/view_changes.h): a write that changes it is counted, so the
    // hit test knows when its list of targets no longer stands.
    Tracked<Vec2> anchorMin{Vec2{0.5f, 0.5f}};
    Tracked<Vec2> anchorMax{Vec2{0.5f, 0.5f}};
    Tracked<Vec2> pivot{Vec2{0.5f, 0.5f}};
    Tracked<Vec2> anchoredPosition;
    Tracked<Vec2> sizeDelta{Vec2{100, 100}};
    Tracked<Vec3> localScale{Vec3{1, 1, 1}};
    Tracked<float> localRotation = 0;  // degrees, counter-clockwise

    // Offsets that animation clips play on top of the layout; they never change the layout itself.
    Tracked<Vec2> animOffset;
    Tracked<Vec2> animScale{Vec2{1, 1}};
    Tracked<float> animRotation = 0;
    // Opacity only draws: a view the player cannot see still takes the pointer, so it is not tracked.
    float animAlpha = 1;
    // Opacity of this view and everything below it.
    float alpha = 1;

    // A view with its own drawing layer is drawn after the base layer, by order, and hit-tested first.
    Tracked<bool> overrideSorting = false;
    Tracked<int> sortingOrder = 0;

    // Tree.
    View* parent() const { return parent_; }
    const std::vector<std::unique_ptr<View>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    View* child(size_t i) const { return children_[i].get(); }
    View* AddChild(const std::string& childName);
    // Moves this view under another parent (last sibling). With worldPositionStays the view keeps its
    // place on screen.
    void SetParent(View* newParent, bool worldPositionStays = false);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Direct child by name, or a path of names separated by '/'.
    View* Find(const std::string& path) const;
    // First view of that name in this subtree (depth first, this view included).
    View* FindDeep(const std::string& viewName);
    // Names from the root down to this view, joined by '/'.
    std::string Path() const;
    bool IsChildOf(const View* ancestor) const;

    // Activity.
    bool activeSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Geometry. rect() is in this view's own space, the pivot at the origin.
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    Vec2 ParentSize() const;
    // Position of the pivot in the parent's space.
    Vec2 LocalPosition() const;
    Affine2 LocalToParent() const;
    Affine2 LocalToWorld() const;
    // Lower left, upper left, upper right, lower right.
    void GetWorldCorners(Vec3 corners[4]) const;
    // World position of the pivot.
    Vec3 position() const;
    // Moves the view so that its pivot lands on a world position.
    void SetPosition(Vec2 worldPosition);
    // False when the view is scaled to nothing.
    bool ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const;
    // Sets anchors and offsets so the view fills its parent (with an optional inset).
    void Stretch(float inset = 0);
    float WorldAlpha() const;
    // This view's rectangle and its transform to the parent's space, given the parent's rectangle
    // (none for the root): the step from which walks down the tree compute each view once.
    void LayoutIn(const Rect* parentRect, Rect& rect, Affine2& localToParent) const;
    // A component of this view is drawn or takes the pointer (Image, Text or another Graphic).
    bool HasGraphics() const { return graphicCount_ > 0; }

    // Components.
    template <class T>
    T* Get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetInParent() const {
        for (const View* v = this; v; v = v->parent_)
            if (auto* t = v->Get<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->GetInChildren(out);
    }
    template <class T, class... A>
    T* Add(A&&... args) {
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    const std::vector<std::unique_ptr<Behaviour>>& components() const { return components_; }

    World& world() const;

private:
    friend class World;
    friend class Behaviour;
    void Attach(std::unique_ptr<Behaviour> component);
    void PropagateActive(bool nowActive);
    // Recomputes the cached activity of this subtree from the activeSelf flags.
    void RefreshActive();

    View* parent_ = nullptr;
    World* world_ = nullptr;
    std::vector<std::unique_ptr<View>> children_;
    std::vector<std::unique_ptr<Behaviour>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // cached: read for every component every frame
    bool destroyPending_ = false;
    int graphicCount_ = 0;
};

// Read for every component in the per-frame passes and walks, so it is inlined.
inline bool Behaviour::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && view_ && view_->ActiveInHierarchy();
}

}  // namespace septet
