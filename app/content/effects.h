// Behaviours of the view assets: the coin that flies to the coin counter and the destroy burst.
#pragma once

#include "platform/view.h"

namespace septet::content {

// Flies its view onto the coin icon of the view named "CoinsCounter" (or upwards when there is none), then
// fades. Its coin is on the way to the counter (CoinsOnTheWay) until it lands there, or until it goes.
class CoinFlight : public Behaviour {
public:
    float flightTime = 0.7f;
    float fadeTime = 0.4f;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Arrive();
    bool arrived_ = false;
};

// A ring that widens and fades, with sparks thrown outwards, all in game time.
class BurstEffect : public Behaviour {
public:
    float duration = 0.6f;

protected:
    void Start() override;
};

}  // namespace septet::content
