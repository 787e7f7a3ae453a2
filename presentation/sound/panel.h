// A panel opened and closed by a toggle; its hide buttons close it through the toggle, so the toggle
// always shows the panel's state.
#pragma once

#include <utility>
#include <vector>

#include "platform/object.h"
#include "platform/view.h"
#include "platform/widgets.h"

namespace septet {

// The fields are set where the panel is built (its template), before the panel wakes.
class Panel : public Behaviour {
public:
    Toggle* showToggle = nullptr;
    std::vector<Button*> hideButtons;
    View* content = nullptr;

    virtual void Show();
    virtual void Hide();
    void OnOptionsToggleClick(bool value);

protected:
    // Wires the toggle and the hide buttons. Derived panels that replace it call it first.
    void Awake() override;

private:
    Ref<Toggle> toggle_;
};

}  // namespace septet
