#pragma once
// The game's desktop settings: every key of "settings.plist" with its built-in default,
// which points at the local reference server. The file's format and the reader are the
// engine's (eng::Settings); the keys are the game's.

#include "engine/platform/settings.h"

namespace settings {

using eng::BoolSetting;
using eng::IntSetting;
using eng::StringSetting;


// HTTP endpoints of the game server (address request, room packages, odds files).
inline constexpr StringSetting kServerHost{"serverHost", "127.0.0.1"};
inline constexpr IntSetting kServerPort{"serverPort", 8080, 1, 65535};
// A second address endpoint, asked when the first does not answer; none while the host is empty.
inline constexpr StringSetting kSecondServerHost{"secondServerHost", ""};
inline constexpr IntSetting kSecondServerPort{"secondServerPort", 8080, 1, 65535};
// Target of the connectivity check made before a match (a full http or https URL).
inline constexpr StringSetting kConnectivityCheckUrl{"connectivityCheckUrl",
                                                     "http://127.0.0.1:8080/"};

// The install-attribution service: the app token (12 characters) and the event tokens
// (6 characters each).
inline constexpr StringSetting kAnalyticsAppToken{"analyticsAppToken", "reefshot0app"};
inline constexpr StringSetting kAnalyticsEnvironment{"analyticsEnvironment", "production"};
inline constexpr StringSetting kAnalyticsEventRating{"analyticsEventRating", "rate01"};
inline constexpr StringSetting kAnalyticsEventMoreGames{"analyticsEventMoreGames", "more01"};
// The first three rooms of the hall, in room order.
inline constexpr StringSetting kAnalyticsEventRoom[3] = {
    {"analyticsEventRoom1", "room01"},
    {"analyticsEventRoom2", "room02"},
    {"analyticsEventRoom3", "room03"},
};
// The four match tiers, in tier order.
inline constexpr StringSetting kAnalyticsEventMatchTier[4] = {
    {"analyticsEventMatchTier1", "tier01"},
    {"analyticsEventMatchTier2", "tier02"},
    {"analyticsEventMatchTier3", "tier03"},
    {"analyticsEventMatchTier4", "tier04"},
};

// Store pages opened from the game: its own page (rating) and the more-games page.
inline constexpr StringSetting kStorePageUrl{"storePageUrl", "http://127.0.0.1:8080/store/reefshot"};
inline constexpr StringSetting kMoreGamesUrl{"moreGamesUrl", "http://127.0.0.1:8080/store/more"};

// Network time-outs: every request blocks the frame loop, so each one is bounded.
inline constexpr IntSetting kConnectTimeoutSeconds{"connectTimeoutSeconds", 5, 1, 3600};
inline constexpr IntSetting kRequestTimeoutSeconds{"requestTimeoutSeconds", 30, 1, 86400};
// The start-up asks the player what to do when the hall server has not answered for this long.
inline constexpr IntSetting kHallAnswerSeconds{"hallAnswerSeconds", 10, 1, 3600};
// A download is given up when it stays below this speed for this long.
inline constexpr IntSetting kDownloadLowSpeedBytesPerSecond{"downloadLowSpeedBytesPerSecond",
                                                            1024, 1, 1 << 30};
inline constexpr IntSetting kDownloadLowSpeedSeconds{"downloadLowSpeedSeconds", 20, 1, 86400};
// A download is given up after this long in all, however fast it moves...
inline constexpr IntSetting kDownloadTimeoutSeconds{"downloadTimeoutSeconds", 600, 10, 86400};
// ...and once it grows past this size (a shipped package is a few megabytes).
inline constexpr IntSetting kDownloadMaxMegabytes{"downloadMaxMegabytes", 64, 1, 4096};

// What the desktop host reports: the network kind ("wifi" or anything else for "not on
// Wi-Fi") and whether music and effects are on at launch.
inline constexpr StringSetting kNetworkType{"networkType", "wifi"};
inline constexpr BoolSetting kSoundOnAtLaunch{"soundOnAtLaunch", true};

}  // namespace settings
