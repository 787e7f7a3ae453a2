// The world: the view tree under one canvas, the frame loop, input, templates and the services of one
// running application. Everything runs headless; backends only feed input and draw the draw list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/animator.h"
#include "platform/frame_clock.h"
#include "platform/input_router.h"
#include "platform/layer_walk.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/random.h"
#include "platform/sequence.h"
#include "platform/sequence_scheduler.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/view.h"
#include "platform/widgets.h"

namespace septet {

// One flattened drawing command, in canvas space (reference pixels, origin at the lower left).
struct DrawItem {
    enum class Kind { Shape, Text } kind = Kind::Shape;
    Affine2 transform;  // local rectangle to canvas
    Rect rect;
    Color color;
    std::string sprite;
    float cornerRadius = 0;
    float ringThickness = 0;
    float fillAmount = 1;
    std::string text;
    float fontSize = 0;
    TextAlign alignment = TextAlign::Center;
    bool bold = true;
    std::string font;
    bool fitWidth = true;
    bool operator==(const DrawItem& o) const;
};

struct DrawList {
    Color clearColor;
    Vec2 canvasSize;
    std::vector<DrawItem> items;
    bool operator==(const DrawList& o) const {
        return clearColor == o.clearColor && canvasSize == o.canvasSize && items == o.items;
    }
};

struct WorldServices {
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<Random> random;
    std::unique_ptr<AdsService> ads;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<AppServices> app;
};

using TemplateFn = std::function<View*(View& parent)>;

class World {
public:
    static constexpr float kDragThreshold = InputRouter::kDragThreshold;

    explicit World(WorldServices services, Vec2 canvasSize = {1080, 1920});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world whose frame is running or that was created last; the process-wide services and the
    // static Log and Random calls use it.
    static World* Current();
    static World& Get();

    View& root() { return *root_; }
    Vec2 canvasSize() const { return canvasSize_; }
    FrameClock& clock() { return clock_; }
    const FrameClock& clock() const { return clock_; }
    SettingsStore& store() { return *services_.store; }
    Random& random() { return *services_.random; }
    AdsService& ads() { return *services_.ads; }
    Audio& audio() { return *services_.audio; }
    AppServices& app() { return *services_.app; }
    Log& log() { return log_; }
    Color cameraColor{0.1f, 0.1f, 0.12f, 1};

    // Game time stops while any owner holds a request (see FrameClock). A behaviour that goes releases
    // the request it holds under its own address.
    void PauseGameTime(const void* owner) { clock_.PauseGameTime(owner); }
    void ResumeGameTime(const void* owner) { clock_.ResumeGameTime(owner); }
    // A behaviour asks under its Behaviour address, the one released when it goes.
    void PauseGameTime(const Behaviour* owner) { clock_.PauseGameTime(static_cast<const void*>(owner)); }
    void ResumeGameTime(const Behaviour* owner) { clock_.ResumeGameTime(static_cast<const void*>(owner)); }
    bool IsGameTimePaused() const { return clock_.IsGameTimePaused(); }

    // One frame: input events → Start of new behaviours → Update → sequences → animators →
    // end-of-frame destructions and delayed destructions → layout. Draw after it with BuildDrawList.
    void Step(float unscaledDelta);

    // Input, delivered at the start of the next Step.
    void PointerDown(Vec2 canvasPosition, int pointerId = 0) { input_.PointerDown(canvasPosition, pointerId); }
    void PointerMove(Vec2 canvasPosition, int pointerId = 0) { input_.PointerMove(canvasPosition, pointerId); }
    void PointerUp(Vec2 canvasPosition, int pointerId = 0) { input_.PointerUp(canvasPosition, pointerId); }
    void KeyDown(Key key) { input_.KeyDown(key); }
    // Pressed during the current frame.
    bool GetKeyDown(Key key) const { return input_.GetKeyDown(key); }
    const std::vector<Key>& KeysDown() const { return input_.KeysDown(); }
    // The pointers pressed during the current frame, by id.
    const std::vector<int>& PointerPresses() const { return input_.PointerPresses(); }

    // Destruction at the end of this frame, or after a delay in game time.
    void Destroy(View* view, float delay = 0);
    void DestroyImmediate(View* view);

    // Templates: functions that build a view subtree with its components.
    void RegisterTemplate(const std::string& name, TemplateFn fn);
    bool HasTemplate(const std::string& name) const { return templates_.count(name) != 0; }
    // Builds a registered template under parent; components created by it get Awake / OnEnable once
    // the whole subtree exists, so a template can set their fields first. Throws std::invalid_argument
    // for an unknown name.
    View* Instantiate(const std::string& name, View* parent);

    // Screens are templates that fill the canvas; one is active at a time.
    void LoadScreen(const std::string& name);
    // Rebuilds the screen at the end of the frame.
    void ReloadScreen(const std::string& name);
    const std::string& activeScreen() const { return activeScreen_; }

    // Topmost view whose graphic takes the pointer at a canvas point (layers first). Reads the list of
    // pointer targets the last walk left while no view changed since (see ViewChanges).
    View* HitTest(Vec2 canvasPosition);
    DrawList BuildDrawList();
    // Nothing scheduled: no running sequence, no playing animation, no pending destruction or input.
    bool IsIdle() const;
    int RunningSequenceCount() const { return sequences_.SlotCount(); }
    // Every animator of the world, in creation order (the world's own list, no walk of the tree).
    template <class Fn>
    void ForEachAnimator(Fn&& fn) const {
        for (Animator* a : animators_)
            if (a) fn(*a);
    }


    View* FindView(const std::string& name) { return root_->FindDeep(name); }

    // Process-wide services: created on first use, destroyed with the world (in reverse order).
    template <class T>
    T& Service() {
        auto key = std::type_index(typeid(T));
        for (auto& s : singletons_)
            if (s.type == key) return *static_cast<T*>(s.object.get());
        auto holder = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        T* raw = static_cast<T*>(holder.get());
        singletons_.push_back({key, std::move(holder)});
        return *raw;
    }
    template <class T>
    bool HasService() const {
        for (auto& s : singletons_)
            if (s.type == std::type_index(typeid(T))) return true;
        return false;
    }

private:
    friend class View;
    friend class Behaviour;

    struct DelayedDestroy {
        Ref<View> view;
        float remaining;
    };
    struct Singleton {
        std::type_index type;
        std::shared_ptr<void> object;
    };

    void Register(Behaviour* b);
    void RunAwake(Behaviour* b);
    void RunEnable(Behaviour* b);
    void RunDisable(Behaviour* b);
    void DestroyBehaviour(Behaviour* b);
    void TearDown(View* view);
    void FlushDestroys();
    // Puts a started behaviour that slept back into the update pass, at its place by creation.
    void WakeUpdater(Behaviour* b);
    // Fills walk_ unless it already holds the tree as it stands.
    void WalkIfChanged();

    // A view that takes the pointer: its rectangle and the transform from the canvas into it.
    struct PointerTarget {
        View* view;
        Affine2 fromCanvas;
        Rect rect;
    };

    WorldServices services_;
    Log log_;
    Log* previousLog_ = nullptr;
    Random* previousRandom_ = nullptr;
    World* previousWorld_ = nullptr;
    Vec2 canvasSize_;
    FrameClock clock_;
    std::unique_ptr<View> root_;
    // Behaviours in creation order, each with its serial. A destroyed one leaves a null slot until the
    // end of the frame, so that a pass over the list keeps its place; serials rise with creation, so a
    // slot is found by binary search and tearing down a whole screen stays linear.
    template <class T>
    class CreationList {
    public:
        void Add(T* item, long long serial) {
            items_.push_back(item);
            serials_.push_back(serial);
        }
        void Remove(long long serial) {
            auto it = std::lower_bound(serials_.begin(), serials_.end(), serial);
            if (it != serials_.end() && *it == serial) items_[size_t(it - serials_.begin())] = nullptr;
        }
        // In serial order, for an item that joins a list after later ones; returns its index.
        size_t Insert(T* item, long long serial) {
            auto it = std::lower_bound(serials_.begin(), serials_.end(), serial);
            const size_t at = size_t(it - serials_.begin());
            items_.insert(items_.begin() + (long)at, item);
            serials_.insert(it, serial);
            return at;
        }
        void ClearAt(size_t i) { items_[i] = nullptr; }
        // Drops the null slots.
        void Compact() {
            size_t kept = 0;
            for (size_t i = 0; i < items_.size(); ++i) {
                if (!items_[i]) continue;
                items_[kept] = items_[i];
                serials_[kept] = serials_[i];
                ++kept;
            }
            items_.resize(kept);
            serials_.resize(kept);
        }
        size_t size() const { return items_.size(); }
        T* operator[](size_t i) const { return items_[i]; }
        // Spelled out rather than deduced: clang will not use a deduced return type in a member
        // template of the enclosing class (ForEachAnimator) before this class is complete.
        typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
        typename std::vector<T*>::const_iterator end() const { return items_.end(); }

    private:
        std::vector<T*> items_;
        std::vector<long long> serials_;
    };

    // The lists of the per-frame passes, compacted at the end of a frame that left null slots.
    CreationList<Behaviour> unstarted_;  // Start not yet run
    CreationList<Behaviour> updaters_;   // started, less those whose Update turned out to be the empty one
    CreationList<Animator> animators_;
    CreationList<LayoutGroup> layoutGroups_;
    bool startPending_ = false;    // an OnEnable ran for an unstarted behaviour since the last Start pass
    // The update pass's place and end while it runs, moved along by a behaviour woken into the list.
    bool updating_ = false;
    size_t updateAt_ = 0;
    size_t updateEnd_ = 0;
    bool compactPending_ = false;  // a list has null slots
    long long nextSerial_ = 1;
    int instantiateDepth_ = 0;
    std::vector<Ref<Behaviour>> pendingAwake_;
    SequenceScheduler sequences_;
    InputRouter input_;
    std::vector<WalkedView> walk_;  // reused by each walk
    // The ViewChanges count each list was made at: it stands while the count has not moved. A world
    // starts with both stale, since its count is unknown.
    std::uint64_t walkCount_ = 0;
    bool walkValid_ = false;
    // Topmost first, as far down the walk as hit tests have looked: walk_'s first
    // pointerTargetsUnscanned_ views are still to be looked at.
    std::vector<PointerTarget> pointerTargets_;
    size_t pointerTargetsUnscanned_ = 0;
    std::uint64_t pointerTargetsCount_ = 0;
    bool pointerTargetsValid_ = false;
    std::vector<Ref<View>> endOfFrameDestroys_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::map<std::string, TemplateFn> templates_;
    std::string activeScreen_;
    std::string reloadRequest_;
    std::vector<Singleton> singletons_;
};

// Calls fn after a delay in game time, as a one-step sequence of the host: it never runs once the host
// is destroyed.
void DelayedCall(Behaviour& host, float delay, std::function<void()> fn);

}  // namespace septet
