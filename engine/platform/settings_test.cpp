/*
 * Writes small property lists to a temporary directory, loads them and checks both the values that
 * come back and the log lines that go with them. Each test uses its own Settings object rather
 * than the process-wide one, so no values pass between tests. What they do share is the memory of
 * logOnce, which SetUp resets, since several tests count lines. The keys are declared as a program
 * would declare them, and their ranges decide which file values count as bad.
 */
#include "engine/platform/settings.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/resource/resource_test_support.h"

namespace eng {
namespace {

// A program's keys, as a program lists them.
namespace settings {
inline constexpr StringSetting kServerHost{"serverHost", "127.0.0.1"};
inline constexpr IntSetting kServerPort{"serverPort", 8080, 1, 65535};
inline constexpr StringSetting kAnalyticsAppToken{"analyticsAppToken", "pearl0000app"};
inline constexpr IntSetting kConnectTimeoutSeconds{"connectTimeoutSeconds", 5, 1, 3600};
inline constexpr IntSetting kRequestTimeoutSeconds{"requestTimeoutSeconds", 30, 1, 86400};
inline constexpr StringSetting kNetworkType{"networkType", "wifi"};
inline constexpr BoolSetting kSoundOnAtLaunch{"soundOnAtLaunch", true};
}  // namespace settings

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without this, a complaint about a key in an earlier test would mute the same complaint
        // here and upset the line counts.
        resetLogOnce();
        setLogToStderr(false);
    }
    void TearDown() override { setLogToStderr(true); }
    // The name is the same every time, so a second write in a test replaces the first file.
    std::string write(const std::string& body) { return m_dir.write("settings.plist", body); }
    // Wraps key and value elements in the XML header and root dictionary. The truncated case
    // further down cuts this text at a fixed length, so a change to the header moves that cut.
    static std::string plist(const std::string& dict) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\"><dict>" + dict + "</dict></plist>\n";
    }

    TempDir m_dir;
    LogCapture m_log;
};

// The expected values are written out instead of taken from the fallback fields, so a default
// changed by accident shows up; a deliberate change has to be made here too.
void expectBuiltInDefaults(const Settings& s) {
    using namespace settings;
    EXPECT_EQ(s.get(kServerHost), "127.0.0.1");
    EXPECT_EQ(s.get(kServerPort), 8080);
    EXPECT_EQ(s.get(kAnalyticsAppToken), "pearl0000app");
    EXPECT_EQ(s.get(kConnectTimeoutSeconds), 5);
    EXPECT_EQ(s.get(kRequestTimeoutSeconds), 30);
    EXPECT_EQ(s.get(kNetworkType), "wifi");
    EXPECT_TRUE(s.get(kSoundOnAtLaunch));
}

TEST_F(SettingsTest, MissingFileGivesTheBuiltInDefaults) {
    Settings s;
    EXPECT_EQ(s.load(m_dir.file("none.plist")), Settings::LoadResult::Missing);
    expectBuiltInDefaults(s);
}

TEST_F(SettingsTest, FileValuesOverrideTheDefaultsKeyByKey) {
    Settings s;
    auto path = write(plist("<key>serverHost</key><string>10.0.0.7</string>"
                            "<key>serverPort</key><integer>9090</integer>"
                            "<key>networkType</key><string>mobile</string>"
                            "<key>soundOnAtLaunch</key><false/>"
                            "<key>volume</key><real>0.5</real>"
                            "<key>offset</key><integer>-3</integer>"));
    ASSERT_EQ(s.load(path), Settings::LoadResult::Loaded);
    EXPECT_EQ(s.get(settings::kServerHost), "10.0.0.7");
    EXPECT_EQ(s.get(settings::kServerPort), 9090);
    EXPECT_EQ(s.get(settings::kNetworkType), "mobile");
    EXPECT_FALSE(s.get(settings::kSoundOnAtLaunch));
    EXPECT_EQ(s.get(settings::kRequestTimeoutSeconds), 30) << "absent keys keep their default";
    EXPECT_DOUBLE_EQ(s.getDouble("volume"), 0.5);
    EXPECT_EQ(s.getInt("offset"), -3);
    EXPECT_DOUBLE_EQ(s.getDouble("serverPort"), 9090.0) << "an integer serves as a real";
    EXPECT_EQ(s.getString("unknown", "x"), "x");
    // Neither an absent key nor an integer read as a real is a complaint, so the log must stay
    // empty up to here.
    EXPECT_TRUE(m_log.lines().empty());

    // A second load replaces everything the first one read.
    ASSERT_EQ(s.load(write(plist("<key>serverPort</key><integer>7000</integer>"))),
              Settings::LoadResult::Loaded);
    EXPECT_EQ(s.get(settings::kServerHost), "127.0.0.1");
    EXPECT_EQ(s.get(settings::kServerPort), 7000);
}

TEST_F(SettingsTest, DamagedFilesGiveTheDefaultsAndALogLine) {
    // Each body fails at a different point: no bytes at all, text that is no property list, a
    // wrong root type, or a file that stops early. The two header lines of plist() take 142
    // characters, so the cut at 150 falls inside the opening plist tag, before any dictionary. The
    // binary case has the signature and nothing after it.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"garbage", "serverHost=10.0.0.1\n"},
        {"cut short", plist("<key>serverHost</key><string>10.0.0.7</string>").substr(0, 150)},
        {"root is not a dictionary",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string></array></plist>"},
        {"binary header only", std::string("bplist00", 8)},
    };
    for (const auto& [what, body] : cases) {
        SCOPED_TRACE(what);
        // The capture spans the whole loop, so it is emptied to count the lines of one case at a
        // time.
        m_log.clear();
        Settings s;
        s.setString("serverHost", "stale");  // nothing of an earlier state survives
        EXPECT_EQ(s.load(write(body)), Settings::LoadResult::Damaged);
        expectBuiltInDefaults(s);
        // Damage is reported through log, not logOnce, so every case gives its own line even
        // though the path is the same.
        ASSERT_EQ(m_log.lines().size(), 1u);
        EXPECT_NE(m_log.lines()[0].find("damaged"), std::string::npos);
    }
}

TEST_F(SettingsTest, WrongTypesAndOutOfRangeValuesFallBackWithoutShowingTheValue) {
    Settings s;
    auto path = write(plist("<key>serverPort</key><integer>70000</integer>"
                            "<key>connectTimeoutSeconds</key><string>5</string>"
                            "<key>analyticsAppToken</key><integer>123</integer>"
                            "<key>soundOnAtLaunch</key><integer>0</integer>"
                            "<key>requestTimeoutSeconds</key><integer>0</integer>"));
    ASSERT_EQ(s.load(path), Settings::LoadResult::Loaded);
    EXPECT_EQ(s.get(settings::kServerPort), 8080);
    // The text "5" looks like the default 5, so this check alone cannot tell a fallback from a
    // conversion; the line count below does.
    EXPECT_EQ(s.get(settings::kConnectTimeoutSeconds), 5);
    EXPECT_EQ(s.get(settings::kAnalyticsAppToken), settings::kAnalyticsAppToken.fallback);
    EXPECT_FALSE(s.get(settings::kSoundOnAtLaunch)) << "0 / 1 integers serve as booleans";
    EXPECT_EQ(s.get(settings::kRequestTimeoutSeconds), 30);
    s.get(settings::kServerPort);  // asked again: no second line
    // One line each for the port (70000 is above 65535), the connect timeout (a text), the token
    // (an integer) and the request timeout (0 is below 1). The integer 0 for the sound switch is
    // accepted without a line.
    EXPECT_EQ(m_log.lines().size(), 4u);
    // The range message does print the limits and the default, which come from the program; only
    // the file's own values must not appear.
    for (const auto& line : m_log.lines()) {
        EXPECT_EQ(line.find("70000"), std::string::npos) << line;
        EXPECT_EQ(line.find("123"), std::string::npos) << line;
    }
}

TEST_F(SettingsTest, ReadsBinaryPropertyLists) {
    // bplist00 {"serverPort": 4321}, written out by hand.
    const unsigned char bin[] = {
        'b', 'p', 'l', 'i', 's', 't', '0', '0',
        0xD1, 0x01, 0x02,                                          // dict, 1 entry: key 1, value 2
        0x5A, 's', 'e', 'r', 'v', 'e', 'r', 'P', 'o', 'r', 't',    // ASCII string of 10
        0x11, 0x10, 0xE1,                                          // 2-byte integer 4321
        0x08, 0x0B, 0x16,                                          // offset table
        0, 0, 0, 0, 0, 0, 1, 1,                                    // trailer: offset size 1, ref size 1
        0, 0, 0, 0, 0, 0, 0, 3,                                    // 3 objects
        0, 0, 0, 0, 0, 0, 0, 0,                                    // top object 0
        0, 0, 0, 0, 0, 0, 0, 0x19,                                 // offset table at 25
    };
    Settings s;
    // The length is given explicitly because the data holds zero bytes, and a string built from
    // the pointer alone would end at the first one. load is not told the format; the call is the
    // same as for XML.
    ASSERT_EQ(s.load(write(std::string(reinterpret_cast<const char*>(bin), sizeof bin))),
              Settings::LoadResult::Loaded);
    // Differs from the default 8080, so the number can only have come from the file.
    EXPECT_EQ(s.get(settings::kServerPort), 4321);
}

}  // namespace
}  // namespace eng
