// Small components bound to their own view's Button: quit, restart, open a web page; and Pause, which
// stops game time while its view is active.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/view.h"
#include "platform/widgets.h"

namespace septet {

// Base of the click components: subscribes OnButtonClick to the view's Button when the view starts.
class ButtonAction : public Behaviour {
protected:
    virtual void OnButtonClick() = 0;
    void Start() override;
};

// Game time stands still while the view is active.
class Pause : public Behaviour {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

class QuitButton : public ButtonAction {
public:
    static void OnClick();

protected:
    void OnButtonClick() override { OnClick(); }
};

class RestartButton : public ButtonAction {
public:
    // Marks the current game's state as over and drops its undo history, writes the state and the
    // progress, and reloads the active screen, whose board then starts a new game.
    static void OnClick();

protected:
    void OnButtonClick() override { OnClick(); }
};

class OpenUrlButton : public ButtonAction {
public:
    std::string url;
    // Opens url in the system's browser; only http and https addresses are opened, anything else is
    // refused with an error line. False when nothing was opened.
    bool OnClick();

protected:
    void OnButtonClick() override { OnClick(); }
};

}  // namespace septet
