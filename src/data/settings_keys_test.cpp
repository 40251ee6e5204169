/*
 * Reads settings through an eng::Settings that was given no file, so a change to one of the
 * defaults checked here makes the test fail.
 */
#include "data/settings_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// With no settings file the game aims at the local reference server, with tokens of the
// lengths the analytics service takes.
TEST(SettingsKeys, BuiltInDefaultsAimAtTheLocalServer) {
    using namespace settings;
    eng::Settings s;
    EXPECT_EQ(s.get(kServerHost), "127.0.0.1");
    EXPECT_EQ(s.get(kServerPort), 8080);
    EXPECT_EQ(s.get(kConnectivityCheckUrl), "http://127.0.0.1:8080/");
    // Only the length of a token is checked, so its text may change but must keep 12 characters
    // for the app and 6 for an event.
    EXPECT_EQ(s.get(kAnalyticsAppToken).size(), 12u);
    EXPECT_EQ(s.get(kAnalyticsEnvironment), "production");
    // The key is printed on failure because the loop alone would not tell which room failed.
    for (const auto& k : kAnalyticsEventRoom) EXPECT_EQ(s.get(k).size(), 6u) << k.key;
    for (const auto& k : kAnalyticsEventMatchTier) EXPECT_EQ(s.get(k).size(), 6u) << k.key;
    EXPECT_EQ(s.get(kAnalyticsEventRating).size(), 6u);
    EXPECT_EQ(s.get(kAnalyticsEventMoreGames).size(), 6u);
    EXPECT_EQ(s.get(kConnectTimeoutSeconds), 5);
    EXPECT_EQ(s.get(kRequestTimeoutSeconds), 30);
    EXPECT_EQ(s.get(kDownloadLowSpeedBytesPerSecond), 1024);
    EXPECT_EQ(s.get(kDownloadLowSpeedSeconds), 20);
    EXPECT_EQ(s.get(kDownloadTimeoutSeconds), 600);
    EXPECT_EQ(s.get(kDownloadMaxMegabytes), 64);
    EXPECT_EQ(s.get(kNetworkType), "wifi");
    EXPECT_TRUE(s.get(kSoundOnAtLaunch));
}

}  // namespace
