#include "app/content/keyboard_focus.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/content/card_building.h"
#include "app/content/key_list.h"
#include "app/content/view_building.h"
#include "framework/board/base_game_controller.h"
#include "framework/hub/game_selector.h"
#include "framework/kit/board_cursor.h"
#include "framework/kit/falling_input.h"
#include "framework/kit/keyboard_board.h"
#include "platform/sprites.h"
#include "platform/world.h"
#include "presentation/sound/panel.h"
#include "presentation/sound/panel_motion.h"
#include "presentation/sound/small_widgets.h"

namespace septet::content {

namespace {

bool IsOpen(const Panel& panel) { return panel.content && panel.content->ActiveInHierarchy(); }

bool Active(const View* v) { return v && v->ActiveInHierarchy(); }

// A control a click would reach: an enabled, interactable button or toggle.
bool Pressable(const View& v) {
    if (!v.ActiveInHierarchy()) return false;
    if (const auto* button = v.Get<Button>(); button && button->IsActiveAndEnabled() && button->interactable)
        return true;
    if (const auto* toggle = v.Get<Toggle>(); toggle && toggle->IsActiveAndEnabled() && toggle->interactable)
        return true;
    return false;
}

// The pressable controls under a view in drawing order. A control's own children are parts of it, and
// a scrim (the tap beside a card) is no stop.
void CollectControls(const View& root, std::vector<View*>& out) {
    for (const auto& child : root.children()) {
        View& v = *child;
        if (!v.ActiveInHierarchy() || v.name == "Scrim") continue;
        if (Pressable(v)) out.push_back(&v);
        else CollectControls(v, out);
    }
}

Vec2 WorldCentre(const View& v) {
    Vec3 corners[4];
    v.GetWorldCorners(corners);
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

// What a click does, without the pointer: every component of the view that takes a click gets one.
void Press(View& view) {
    std::vector<Ref<Behaviour>> takers;
    for (const auto& c : view.components())
        if (c->IsActiveAndEnabled() && (c->PointerHandlers() & kHandlesPointerClick)) takers.emplace_back(c.get());
    PointerEvent e;
    e.position = e.pressPosition = WorldCentre(view);
    e.pointerId = kKeyboardPointerId;
    e.pressView = &view;
    for (const Ref<Behaviour>& ref : takers)
        if (Behaviour* c = ref.get(); c && c->IsActiveAndEnabled()) c->OnPointerClick(e);
}

// Keys the board may want the moment it takes the focus.
bool IsBoardKey(Key key) {
    return key == Key::Up || key == Key::Down || key == Key::Enter || key == Key::Space || KeyDigit(key) >= 0 ||
           (key >= Key::A && key <= Key::Z);
}

// The image that gives a control its shape: its own, else its first active child's.
const Image* ShapeOf(const View& v) {
    if (const auto* image = v.Get<Image>(); image && image->sprite != "shadow") return image;
    for (const auto& child : v.children())
        if (child->ActiveInHierarchy())
            if (const auto* image = child->Get<Image>(); image && image->sprite != "shadow" && image->color.a > 0)
                return image;
    return nullptr;
}

// The card the control is on, if any.
const View* CardAround(const View& control) {
    for (const View* v = control.parent(); v; v = v->parent())
        if (v->name == kCardName) return v;
    return nullptr;
}

// The lower-left and upper-right corners of a view in the space `toSpace` maps the world into.
std::pair<Vec2, Vec2> Bounds(const View& v, const Affine2& toSpace) {
    Vec3 corners[4];
    v.GetWorldCorners(corners);
    return {toSpace.Apply({std::min(corners[0].x, corners[2].x), std::min(corners[0].y, corners[2].y)}),
            toSpace.Apply({std::max(corners[0].x, corners[2].x), std::max(corners[0].y, corners[2].y)})};
}

}  // namespace

View* BuildFocusRing(View& screen) {
    View* ring = screen.AddChild("FocusRing");
    ring->anchorMin = ring->anchorMax = {0, 0};
    // Over the panels and the booster highlight layer.
    ring->overrideSorting = true;
    ring->sortingOrder = 1000;
    View* frame = ring->AddChild("Frame");
    frame->Stretch();
    AddImage(*frame, "frame", false);
    Theme(*frame, SetThemeColor::ColorType::Button);
    ring->SetActive(false);
    return ring;
}

Panel* KeyboardFocus::TopPanel(std::vector<Panel*>& panels) const {
    // The last open panel in drawing order is the one on top.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (IsOpen(**it)) return *it;
    return nullptr;
}

bool KeyboardFocus::BoosterWaits() const {
    const View* blocker = view().Find("BoostersBlocker");
    return Active(blocker);
}

KeyboardBoard* KeyboardFocus::CurrentBoard() const {
    const auto* hub = view().Get<GameSelector>();
    BaseGameController* game = hub ? hub->CurrentGame() : nullptr;
    if (!game) return nullptr;
    std::vector<KeyboardBoard*> boards;
    game->view().GetInChildren(boards);
    for (KeyboardBoard* board : boards)
        if (board->IsActiveAndEnabled()) return board;
    return nullptr;
}

std::vector<KeyboardFocus::Stop> KeyboardFocus::HubStops() const {
    std::vector<Stop> stops;
    auto add = [&stops](const View* root, Bar bar) {
        if (!Active(root)) return;
        std::vector<View*> controls;
        CollectControls(*root, controls);
        for (View* v : controls) stops.push_back({v, nullptr, bar});
    };
    if (const View* topBar = view().Find("TopBar")) {
        std::vector<View*> controls;
        CollectControls(*topBar, controls);
        std::stable_sort(controls.begin(), controls.end(),
                         [](const View* a, const View* b) { return WorldCentre(*a).x < WorldCentre(*b).x; });
        for (View* v : controls) stops.push_back({v, nullptr, Bar::Top});
    }
    // A lost game's card and a locked game's card stand in for the board, and cover the booster bar.
    const View* gameOver = view().Find("GameOverPanel");
    const View* locked = view().Find("LockedGame");
    if (Active(gameOver)) {
        add(gameOver, Bar::Middle);
        return stops;
    }
    if (Active(locked)) {
        add(locked, Bar::Middle);
        return stops;
    }
    if (KeyboardBoard* board = CurrentBoard()) stops.push_back({nullptr, board, Bar::Middle});
    add(view().Find("BoosterBar"), Bar::Boosters);
    return stops;
}

std::vector<KeyboardFocus::Stop> KeyboardFocus::PanelStops(Panel& panel) const {
    std::vector<Stop> stops;
    if (!panel.content) return stops;
    std::vector<View*> controls;
    CollectControls(*panel.content, controls);
    for (View* v : controls) stops.push_back({v, nullptr, Bar::Panel});
    return stops;
}

View* KeyboardFocus::PanelDefault(Panel& panel, const std::vector<Stop>& stops) const {
    // The safe choice first: Enter pressed once more must not spend or restart anything.
    for (Button* close : panel.hideButtons)
        if (close && Pressable(close->view()) && close->view().name != "Scrim") return &close->view();
    return stops.empty() ? nullptr : stops.front().button;
}

int KeyboardFocus::IndexOfFocus(const std::vector<Stop>& stops) const {
    for (size_t i = 0; i < stops.size(); ++i) {
        if (stops[i].button && stops[i].button == button_.get()) return (int)i;
        if (stops[i].board && stops[i].board == board_.get()) return (int)i;
    }
    return -1;
}

void KeyboardFocus::FocusButton(View* button) {
    boardAfterPaging_ = false;
    if (KeyboardBoard* board = board_.get()) {
        board_ = nullptr;
        board->FocusChanged(false);
    }
    if (button && button == button_.get()) return;
    button_ = button;
    if (!button) return;
    ringScale_ = 1;
    StopAllSequences();
    StartSequence(Grow());
}

void KeyboardFocus::FocusBoard(KeyboardBoard* board) {
    boardAfterPaging_ = false;
    button_ = nullptr;
    if (board == board_.get()) return;
    if (KeyboardBoard* old = board_.get()) old->FocusChanged(false);
    board_ = board;
    if (board) board->FocusChanged(true);
}

void KeyboardFocus::ClearFocus() {
    FocusButton(nullptr);
    returnButton_ = nullptr;
    returnToBoard_ = false;
}

void KeyboardFocus::Move(const std::vector<Stop>& stops, int step) {
    if (stops.empty()) return;
    const int n = (int)stops.size();
    const int at = IndexOfFocus(stops);
    const int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    if (stops[(size_t)next].board) FocusBoard(stops[(size_t)next].board);
    else FocusButton(stops[(size_t)next].button);
}

void KeyboardFocus::MoveWithinBar(const std::vector<Stop>& stops, int step) {
    std::vector<Stop> bar;
    for (const Stop& stop : stops)
        if (stop.bar == bar_ && stop.button) bar.push_back(stop);
    Move(bar, step);
}

void KeyboardFocus::Page(bool next) {
    const auto* hub = view().Get<GameSelector>();
    Button* arrow = hub ? (next ? hub->next : hub->previous) : nullptr;
    if (!arrow || !Pressable(arrow->view())) return;
    if (board_) boardAfterPaging_ = true;
    const bool keepBoard = boardAfterPaging_;
    Press(arrow->view());
    boardAfterPaging_ = keepBoard;
}

// A panel that opened or closed, a control that went away: the focus follows, but only for a player
// who is using the keys (a pointer press already took the focus away).
void KeyboardFocus::KeepFocusValid(Panel* panel) {
    if (panel != panel_.get()) {
        const bool had = button_ || board_;
        if (panel && !panel_) {
            returnButton_ = button_;
            returnToBoard_ = board_ != nullptr;
        }
        panel_ = panel;
        if (panel) {
            if (had) FocusButton(PanelDefault(*panel, PanelStops(*panel)));
            else FocusButton(nullptr);
        } else {
            const Ref<View> back = returnButton_;
            const bool toBoard = returnToBoard_;
            FocusButton(nullptr);
            returnButton_ = nullptr;
            returnToBoard_ = false;
            if (had) {
                const std::vector<Stop> stops = HubStops();
                for (const Stop& stop : stops) {
                    if (toBoard && stop.board) FocusBoard(stop.board);
                    else if (!toBoard && stop.button && stop.button == back.get()) FocusButton(stop.button);
                    else continue;
                    bar_ = stop.bar;
                    break;
                }
            }
        }
    }
    const std::vector<Stop> stops = panel ? PanelStops(*panel) : HubStops();
    if (boardAfterPaging_ && !panel)
        for (const Stop& stop : stops)
            if (stop.board) FocusBoard(stop.board);
    if (!button_ && !board_) return;
    // A booster chosen with the keys waits for its target: the board takes the focus to pick it.
    if (!panel && BoosterWaits()) {
        if (board_) return;
        if (KeyboardBoard* board = CurrentBoard()) FocusBoard(board);
        else FocusButton(nullptr);
        return;
    }
    const int at = IndexOfFocus(stops);
    if (at >= 0) {
        bar_ = stops[(size_t)at].bar;
        return;
    }
    // The focused control went (a card swapped its buttons, the game ended): the first stop of the
    // same bar takes the focus, else nothing has it.
    const Bar bar = board_ ? Bar::Middle : bar_;
    for (const Stop& stop : stops)
        if (stop.bar == bar) {
            if (stop.board) FocusBoard(stop.board);
            else FocusButton(stop.button);
            return;
        }
    FocusButton(nullptr);
}

void KeyboardFocus::PanelKey(Key key, Panel& panel) {
    const std::vector<Stop> stops = PanelStops(panel);
    switch (key) {
        case Key::Tab:
        case Key::Right:
        case Key::Down: Move(stops, 1); return;
        case Key::BackTab:
        case Key::Left:
        case Key::Up: Move(stops, -1); return;
        case Key::Enter:
        case Key::Space:
            if (View* button = button_.get()) Press(*button);
            else FocusButton(PanelDefault(panel, stops));
            return;
        case Key::F1:
        case Key::Help:
            if (&panel != keysPanel) return;
            [[fallthrough]];
        case Key::Escape:
            // What the panel's close control does; a panel with none simply hides.
            for (Button* close : panel.hideButtons)
                if (close && close->IsActiveAndEnabled()) {
                    Press(close->view());
                    return;
                }
            panel.Hide();
            return;
        default: return;
    }
}

void KeyboardFocus::HubKey(Key key) {
    const bool waits = BoosterWaits();
    KeyboardBoard* board = board_.get();
    // While a booster waits the board picks the target; a key gives it the focus.
    if (waits && !board && key != Key::Escape)
        if ((board = CurrentBoard())) FocusBoard(board);
    if (board && board->TakeKey(key)) return;
    if (waits) {
        if (key != Key::Escape) return;
        if (const auto* hub = view().Get<GameSelector>(); hub && hub->boostersBlocker)
            if (Pressable(hub->boostersBlocker->view())) Press(hub->boostersBlocker->view());
        return;
    }
    std::vector<StandaloneInputController*> keyReaders;
    view().GetInChildren(keyReaders);
    const bool boardReadsArrows = std::any_of(keyReaders.begin(), keyReaders.end(),
                                              [](StandaloneInputController* c) { return c->IsActiveAndEnabled(); });
    switch (key) {
        case Key::Tab: Move(HubStops(), 1); return;
        case Key::BackTab: Move(HubStops(), -1); return;
        case Key::PageUp:
        case Key::PageDown: Page(key == Key::PageDown); return;
        case Key::F1:
        case Key::Help:
            if (keysPanel) {
                if (keysPanel->showToggle) keysPanel->showToggle->SetIsOn(true);
                else keysPanel->Show();
            }
            return;
        case Key::Escape: ClearFocus(); return;
        case Key::Enter:
        case Key::Space:
            if (View* button = button_.get()) {
                Press(*button);
                return;
            }
            break;
        case Key::Left:
        case Key::Right:
            if (button_) MoveWithinBar(HubStops(), key == Key::Right ? 1 : -1);
            else if (!board && !boardReadsArrows) Page(key == Key::Right);
            return;
        default: break;
    }
    if (board || !IsBoardKey(key)) return;
    // With nothing focused, or a bar's button: the board (or the card in its place) takes the key.
    if (!button_ && boardReadsArrows && (key == Key::Up || key == Key::Down)) return;
    for (const Stop& stop : HubStops()) {
        if (stop.bar != Bar::Middle) continue;
        if (stop.board) {
            FocusBoard(stop.board);
            bar_ = Bar::Middle;
            stop.board->TakeKey(key);
        } else if (bar_ != Bar::Middle || !button_) {
            FocusButton(stop.button);
            bar_ = Bar::Middle;
        }
        return;
    }
}

void KeyboardFocus::HandleKey(Key key, Panel* panel) {
    if (panel) PanelKey(key, *panel);
    else HubKey(key);
}

void KeyboardFocus::Update() {
    // The video plays over everything and ends itself (or through its own skip control); a key must
    // not act on what lies underneath while it plays.
    if (world().ads().IsShowing()) {
        PlaceRing();
        return;
    }
    // Most frames bring no key and find nothing focused; the walk over the screen is then skipped (it
    // would be most of what a frame with a pulsing brick costs).
    if (world().KeysDown().empty() && !button_ && !board_ && !boardAfterPaging_) return;
    for (int id : world().PointerPresses())
        if (id != kKeyboardPointerId) {
            ClearFocus();
            break;
        }
    std::vector<Panel*> panels;
    view().GetInChildren(panels);
    KeepFocusValid(TopPanel(panels));
    const std::vector<Key> keys = world().KeysDown();
    for (Key key : keys) {
        HandleKey(key, TopPanel(panels));
        KeepFocusValid(TopPanel(panels));
    }
    PlaceRing();
}

void KeyboardFocus::OnDisable() {
    ClearFocus();
    PlaceRing();
}

Sequence KeyboardFocus::Grow() {
    float elapsed = 0;
    ringScale_ = 1.2f;
    while (elapsed < kRingGrow) {
        co_await NextFrame{};
        elapsed += world().clock().unscaledDeltaTime;
        const float t = std::min(elapsed / kRingGrow, 1.0f);
        // Eased out, as arrivals are.
        ringScale_ = 1 + 0.2f * (1 - t) * (1 - t);
        PlaceRing();
    }
    ringScale_ = 1;
}

void KeyboardFocus::PlaceRing() {
    if (!ring) return;
    const View* target = button_.get();
    if (!target || !target->ActiveInHierarchy()) {
        ring->SetActive(false);
        return;
    }
    View* parent = ring->parent();
    Affine2 toParent;
    if (!parent || !parent->LocalToWorld().TryInverse(toParent)) return;
    const auto [low, high] = Bounds(*target, toParent);
    const Rect parentRect = parent->rect();
    const float pad = kRingGap + kRingStroke;
    float width = std::fabs(high.x - low.x) * ringScale_ + 2 * pad;
    float height = std::fabs(high.y - low.y) * ringScale_ + 2 * pad;
    const Vec2 centre = (low + high) * 0.5f;
    const Image* shape = ShapeOf(*target);
    const bool round = shape && (shape->sprite == "circle" || shape->sprite == "ring");
    // A control at a card's edge (a panel's close cross) keeps its ring inside the card, settling or
    // not: the ring gives up some of its gap rather than cross the edge.
    if (const View* card = CardAround(*target)) {
        const auto [cardLow, cardHigh] = Bounds(*card, toParent);
        const float roomX = 2 * (std::min(centre.x - cardLow.x, cardHigh.x - centre.x) - kRingCardMargin);
        const float roomY = 2 * (std::min(centre.y - cardLow.y, cardHigh.y - centre.y) - kRingCardMargin);
        width = std::min(width, round ? std::min(roomX, roomY) : roomX);
        height = std::min(height, round ? std::min(roomX, roomY) : roomY);
    }
    ring->SetActive(true);
    ring->anchoredPosition = {centre.x - parentRect.x, centre.y - parentRect.y};
    ring->sizeDelta = {width, height};

    // One outline round the control: a circle round a round one, a pill round a pill, round corners
    // about the control's own round corners, square ones round square ones.
    const float radius =
        shape ? std::max(shape->cornerRadius, shape->cornerFraction * std::min(high.x - low.x, high.y - low.y)) : 0;
    const bool pill = !round && width > height && radius >= std::fabs(high.y - low.y) / 2 - 1;
    if (View* frame = ring->Find("Frame"))
        if (Image* image = frame->Get<Image>()) {
            image->ringThickness = kRingStroke;
            image->cornerRadius = round || pill ? std::min(width, height) / 2 : radius > 0 ? radius * ringScale_ + pad : 0;
        }
}

View* BuildKeysPanel(View& parent) {
    // A tap beside the card closes it, like its close control.
    auto [root, content, scrimButton] = BuildPanelFrame(parent, "KeysPanel", kScrim);
    // Game time stands still while the player reads.
    content->Add<Pause>();

    constexpr float kTitleCentre = kCardPadding + 42, kFirstRow = 200, kRowPitch = 72;
    // Both columns a little under the label size, so the longest key and the longest words share a row.
    constexpr float kKeysWidth = 320, kRowText = 36;
    const std::vector<KeyUse>& keys = PlayKeys();
    const float height = kFirstRow + kRowPitch * (float)keys.size() + kCardPadding - kRowPitch / 2;
    View* card = Card(*content, height);
    content->Add<PanelMotion>()->card = card;
    Button* close = CloseButton(*card, "Close");
    AddText(*FromCardTop(*card, "Title", kTitleCentre, {kCardContentWidth - 2 * kTouchTarget, 84}), 64)->text = "Keys";

    for (size_t i = 0; i < keys.size(); ++i) {
        const float centre = kFirstRow + kRowPitch * (float)i;
        View* row = FromCardTop(*card, "Row_" + std::to_string(i), centre, {kCardContentWidth, kRowPitch});
        View* keyView = Child(*row, "Keys", {kKeysWidth, kRowPitch});
        keyView->anchorMin = keyView->anchorMax = {0, 0.5f};
        keyView->pivot = {0, 0.5f};
        Text* keyText = AddText(*keyView, kRowText, TextAlign::Left);
        keyText->text = keys[i].keys;
        // The keys in the accent colour, the words in the text colour.
        if (auto* colour = keyView->Get<SetThemeColor>()) colour->colorType = SetThemeColor::ColorType::Button;
        View* actionView = Child(*row, "Action", {kCardContentWidth - kKeysWidth - 16, kRowPitch});
        actionView->anchorMin = actionView->anchorMax = {1, 0.5f};
        actionView->pivot = {1, 0.5f};
        AddText(*actionView, kRowText, TextAlign::Left, false)->text = keys[i].action;
    }
    content->SetActive(false);

    auto* panel = root->Add<Panel>();
    panel->content = content;
    panel->hideButtons = {close, scrimButton};
    return root;
}

}  // namespace septet::content
