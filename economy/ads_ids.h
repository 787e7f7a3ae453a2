// Names the system uses with the advertising service.
#pragma once

namespace septet {

// The service's placements. Every rewarded video of the system plays on the rewarded placement.
struct PlacementId {
    static constexpr const char* Video = "Rewarded_Android";
    static constexpr const char* RewardedVideo = "Rewarded_Android";
    static constexpr const char* Banner = "Banner_Android";
};

// The advertising game identifier per platform. This build has no ad network; the values only have to
// be non-empty and stable.
struct AdsGameId {
    static constexpr const char* iOS = "septet-ios";
    static constexpr const char* android = "septet-android";
    static constexpr const char* other = "septet-android";
};

}  // namespace septet
