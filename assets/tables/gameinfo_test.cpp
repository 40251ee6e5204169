// The generated "gameinfo.plist": every key the game reads, and an economy that holds
// together under the game's rules.
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "gameinfo_builder.h"
#include "robot_names.h"

namespace {

const std::string kResources = REEFSHOT_TEST_RESOURCES;
const std::string kManifest = std::string(REEFSHOT_TEST_SOURCE) + "/assets/manifest/tables.txt";

// A file that cannot be opened gives an empty text; the table loader and the boss sheet test both
// rely on that instead of an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The table as the game sees it; a value that is not text is recorded as "<not text>".
std::map<std::string, std::string> loadTable(const std::string& path) {
    std::map<std::string, std::string> table;
    const auto xml = readFile(path);
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    // Anything but a dictionary at the root gives an empty table, which the fixture's SetUp turns
    // into a failure.
    if (!root || plist_get_node_type(root) != PLIST_DICT) return table;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        // The key is a copy that the caller must free, while the value still belongs to root. A
        // null key marks the end of the dictionary.
        plist_dict_next_item(root, it, &key, &value);
        if (!key) break;
        std::string text = "<not text>";
        if (plist_get_node_type(value) == PLIST_STRING) {
            char* s = nullptr;
            plist_get_string_val(value, &s);
            text = s ? s : "";
            free(s);
        }
        table[key] = text;
        free(key);
    }
    free(it);
    plist_free(root);
    return table;
}

// Loads the table once for the whole suite and shares it between the tests, which only read it.
// The lookups never insert, so a missing key cannot slip into the table and change a later test.
class GameInfoPlistTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { table = loadTable(kResources + "/gameinfo.plist"); }
    // A fatal failure here keeps the test body from running, so a missing table gives one clear
    // message instead of a flood of missing keys.
    void SetUp() override { ASSERT_FALSE(table.empty()) << "no table in " << kResources << " (build tables_data)"; }

    // The game's intFromKey: the leading number of the text, 0 when there is none.
    static long number(const std::string& key) {
        const auto it = table.find(key);
        // A missing key also reads as 0, so a check that accepts 0 cannot tell a free price from
        // an absent one.
        return it == table.end() ? 0 : std::atol(it->second.c_str());
    }
    static std::string text(const std::string& key) {
        const auto it = table.find(key);
        return it == table.end() ? std::string() : it->second;
    }
    // Element 0 holds the number of key first: with a range starting at 1, v[3] belongs to the key
    // ending in 4. The messages below add 1 to an index for that reason.
    static std::vector<long> family(const std::string& format, int first, int last) {
        std::vector<long> v;
        for (int i = first; i <= last; ++i) v.push_back(number(tables::expandFamily(format, i)));
        return v;
    }

    static inline std::map<std::string, std::string> table;
};

bool isWholeNumber(const std::string& s) { return std::regex_match(s, std::regex("-?[0-9]+")); }

TEST_F(GameInfoPlistTest, HoldsEveryKeyTheGameReads) {
    std::istringstream manifest(readFile(kManifest));
    int keys = 0;
    for (std::string key; std::getline(manifest, key);) {
        if (key.empty() || key[0] == '#') continue;
        ++keys;
        const auto it = table.find(key);
        // The assertion must be fatal, since the next lines read through the iterator.
        ASSERT_NE(it, table.end()) << "missing key " << key;
        EXPECT_FALSE(it->second.empty()) << key;
        EXPECT_NE(it->second, "<not text>") << key << ": every value is stored as text";
    }
    // An unreadable manifest would yield no lines and let the loop pass without checking anything;
    // the lower bound on keys catches that.
    EXPECT_GT(keys, 3000) << "manifest not found at " << kManifest;
}

TEST_F(GameInfoPlistTest, NumbersAreWholeNumbers) {
    // The pattern has to cover the whole key, so other bs_room keys, such as texts, are left
    // alone.
    const std::regex numeric(
        "tableVersion|bljs_.*|fwp_.*|jgp_.*|boss_.*|hall_boss_.*|QuanNum.*|Dian.*|Radius.*|weight.*|height.*|"
        "bs_room_[0-9]_(zdbeilv|zgbeilv|dengji|jinbi|jinbi1|jiangli_jb_[0-9]|jiangli_zs_[0-9])");
    int seen = 0;
    for (const auto& [key, value] : table) {
        if (!std::regex_match(key, numeric)) continue;
        ++seen;
        // The number lookup would quietly read "12x" as 12, so stray characters have to be caught
        // here.
        EXPECT_TRUE(isWholeNumber(value)) << key << " = '" << value << "'";
    }
    EXPECT_GT(seen, 300);
    EXPECT_GE(number("tableVersion"), 1);
}

TEST_F(GameInfoPlistTest, MultipliersFitTheMessagesAndRise) {
    const auto rate = family("bljs_rate_%d", 1, 20), level = family("bljs_dj_%d", 1, 20),
               price = family("bljs_zuanshi_%d", 1, 20);
    // Index e stands for entry e + 1. The multiplier must rise at each step, while level and price
    // may stay level but not fall.
    for (int e = 0; e < 20; ++e) {
        EXPECT_GT(rate[e], 0);
        EXPECT_LE(rate[e], SHRT_MAX) << "the bet travels as a 16-bit number";
        EXPECT_LE(price[e], SHRT_MAX) << "the diamond change travels as a 16-bit number";
        // The dearest fish: a big boss of value up to 500.
        EXPECT_LE(500LL * rate[e], INT_MAX) << "a reward must fit a 32-bit balance";
        EXPECT_GE(level[e], 1);
        EXPECT_LE(level[e], 49);
        if (e > 0) {
            EXPECT_GT(rate[e], rate[e - 1]) << "entry " << e + 1;
            EXPECT_GE(level[e], level[e - 1]) << "entry " << e + 1;
            EXPECT_GE(price[e], price[e - 1]) << "entry " << e + 1;
        }
    }
    // A new player has no diamonds and level 1: the first cannon must be free.
    EXPECT_EQ(price[0], 0);
    EXPECT_EQ(level[0], 1);
    // Level-ups unlock entries 2..8 by themselves, but only when both requirements are set
    // and the five diamonds of a level-up cover the price.
    for (int e = 1; e < 8; ++e) {
        EXPECT_GT(level[e], 0);
        EXPECT_GT(price[e], 0);
        EXPECT_LE(price[e], 5 * level[e]) << "entry " << e + 1 << " is out of reach when its level arrives";
    }
    // The match guide asks for the fourth cannon and names it as 10 coins.
    EXPECT_EQ(rate[3], 10);
}

TEST_F(GameInfoPlistTest, RoomsFormAProgression) {
    const auto low = family("boss_low_odd_%d", 1, 12), high = family("boss_high_%d", 1, 12),
               level = family("boss_low_level_%d", 1, 12), price = family("boss_diamond_num_%d", 1, 12);
    // Collects each cannon entry that some room accepts; being a set, it counts entries shared by
    // overlapping rooms once.
    std::set<long> accepted;
    for (int n = 0; n < 12; ++n) {
        // The station's lowest index is low - 1: a 0 would let the multiplier go negative.
        EXPECT_GE(low[n], 1) << "room " << n + 1;
        EXPECT_LE(low[n], high[n]) << "room " << n + 1;
        EXPECT_LE(high[n], 20) << "room " << n + 1;
        EXPECT_LE(price[n], INT_MAX);
        for (long e = low[n]; e <= high[n]; ++e) accepted.insert(e);
        if (n > 0) {
            EXPECT_GE(low[n], low[n - 1]) << "room " << n + 1;
            EXPECT_GE(high[n], high[n - 1]) << "room " << n + 1;
            // Neighbouring rooms must share at least one entry: if a room ends at 8, the next has
            // to start at 8 or lower.
            EXPECT_LE(low[n], high[n - 1]) << "rooms " << n << " and " << n + 1 << " leave a gap";
            EXPECT_GE(level[n], level[n - 1]) << "room " << n + 1;
            EXPECT_GE(price[n], price[n - 1]) << "room " << n + 1;
        }
    }
    // With the limits 1 and 20 checked above, 20 distinct entries mean that none is left without a
    // room.
    EXPECT_EQ(accepted.size(), 20u) << "every cannon has a room";
    EXPECT_EQ(level[0], 1);
    EXPECT_EQ(price[0], 0) << "a new player opens the first room without diamonds";
    EXPECT_EQ(high[11], 20);
}

TEST_F(GameInfoPlistTest, MatchTiersHoldThePlayersStartingCannon) {
    // The multiplier indices the game gives the player and the robots at the start of a match
    // in each tier. The player's must lie in the tier's range (its shots are credited only
    // there); the robots' draws overlap it, and each multiplier change brings them into it.
    struct Tier {
        int robotLow, robotHigh, playerLow, playerHigh;
    };
    // These indices count from 0 while the table's zdbeilv and zgbeilv count from 1, hence the - 1
    // below. In tier 1 the player's 2 to 6 needs zd of at most 3 and zg of at least 7; in tier 2
    // the single index 8 needs zd of at most 9 and zg of at least 9.
    const Tier tiers[] = {{2, 7, 2, 6}, {7, 9, 8, 8}, {9, 17, 12, 12}, {10, 19, 12, 12}};
    for (int t = 1; t <= 4; ++t) {
        const auto& tier = tiers[t - 1];
        const long zd = number("bs_room_" + std::to_string(t) + "_zdbeilv");
        const long zg = number("bs_room_" + std::to_string(t) + "_zgbeilv");
        EXPECT_GE(zd, 1) << "tier " << t;
        EXPECT_LE(zg, 20) << "tier " << t;
        EXPECT_LE(zd - 1, tier.playerLow) << "tier " << t;
        EXPECT_GE(zg - 1, tier.playerHigh) << "tier " << t;
        // Stricter by one than a mere overlap: in tier 1 zd may be at most 7, which puts the
        // tier's lowest index, 6, below the robots' highest.
        EXPECT_LE(zd, tier.robotHigh) << "tier " << t;
        EXPECT_GE(zg - 1, tier.robotLow) << "tier " << t;
        if (t > 1) {
            const auto prev = std::to_string(t - 1), cur = std::to_string(t);
            EXPECT_GE(number("bs_room_" + cur + "_dengji"), number("bs_room_" + prev + "_dengji"));
            // The required level may stay the same from tier to tier, but the coin figure has to
            // rise.
            EXPECT_GT(number("bs_room_" + cur + "_jinbi"), number("bs_room_" + prev + "_jinbi"));
        }
    }
    for (int t = 1; t <= 2; ++t) {
        const auto s = std::to_string(t);
        // In these two tiers jinbi1 must lie above jinbi, or no amount of coins would fit between
        // the two.
        EXPECT_GT(number("bs_room_" + s + "_jinbi1"), number("bs_room_" + s + "_jinbi")) << "tier " << t << " admits nobody";
    }
    EXPECT_LT(number("bs_room_2_jinbi"), number("bs_room_3_jinbi"));
    // The match hall's relief checks and first-match hint come at level 5; tier 1 follows.
    EXPECT_GE(number("bs_room_1_dengji"), 5);
    for (int t = 1; t <= 4; ++t)
        for (int k = 4; k <= 7; ++k)
            for (const char* kind : {"jb", "zs"}) {
                const auto key = "bs_room_" + std::to_string(t) + "_jiangli_" + kind + "_" + std::to_string(k);
                // Narrower than the whole number check, which lets a minus sign through: "-5"
                // fails here. An absent key reads as an empty text and fails too.
                EXPECT_TRUE(std::regex_match(text(key), std::regex("[0-9]+"))) << key << " is drawn with digits only";
            }
}

TEST_F(GameInfoPlistTest, SkillsCoolDownLongerThanTheyLast) {
    for (int g = 1; g <= 5; ++g) {
        const auto i = std::to_string(g);
        EXPECT_GT(number("fwp_time_" + i), 0);
        EXPECT_GT(number("jgp_time_" + i), 0);
        // A cooldown equal to the duration fails as well; it has to be strictly longer.
        EXPECT_GT(number("fwp_cdtime_" + i), number("fwp_time_" + i)) << "grade " << g;
        EXPECT_GT(number("jgp_cdtime_" + i), number("jgp_time_" + i)) << "grade " << g;
        EXPECT_GT(number("fwp_yb_" + i), 0) << "robots pay for scope shots";
        EXPECT_GT(number("jgp_yb_" + i), 0);
        EXPECT_GT(number("fwp_zuanshi_" + i), 0);
        // Grade 1 has no lower grade to compare with. Equal figures pass, and the diamond price is
        // held to the same rule as the effects: it may not fall.
        if (g > 1) {
            const auto p = std::to_string(g - 1);
            for (const char* f : {"fwp_time_", "jgp_time_", "fwp_fanwei_", "fwp_weili_", "fwp_zuanshi_"})
                EXPECT_GE(number(f + i), number(f + p)) << f << g << ": a higher grade is no worse";
        }
    }
    // The upgrade page draws its bars as a fraction of the grade-5 figure.
    for (const char* f : {"fwp_time_5", "jgp_time_5", "fwp_fanwei_5", "fwp_weili_5"}) EXPECT_GT(number(f), 0) << f;
}

// Which conversions the readers fill in, in order ('d' a number, 's' a text). "mission_2" is
// filled with one number by the mission panel and with two by the rating reward: one at most.
TEST_F(GameInfoPlistTest, FormatTextsMatchWhatTheReaderFillsIn) {
    // A key that is not listed here is expected to contain no conversion at all, so a stray % in
    // any other text fails the test.
    const std::map<std::string, std::string> args{
        {"gamehall_level_low", "d"},  {"gamehall_zuanshi_xiaohao", "d"}, {"gamehall_yubi_low", "d"},
        {"gamehall_beilv_low", "d"},  {"ZaiXianLingJiang", "dd"},       {"login_yubi", "dd"},
        {"mission_1", "d"},           {"mission_2", "d"},               {"mission_3", "d"},
        {"init_feifa", "s"},          {"hall_hb_xq", "d"},              {"gonewsence", "d"},
        {"jiesuokuang_ttf1", "d"},    {"jiesuokuang_ttf2", "d"},
        {"bs_guize_level", "d"},      {"bs_guize_coins", "d"},          {"bs_guize_most", "d"},
    };
    const std::set<std::string> mayOmitTheValue{"gonewsence"};
    // Takes the % together with the character after it, so "%%" is consumed as a pair and "%%d"
    // does not count as a number conversion.
    const std::regex conversion("%(.?)");
    for (const auto& [key, value] : table) {
        std::string used;
        for (std::sregex_iterator it(value.begin(), value.end(), conversion), end; it != end; ++it) {
            const auto c = (*it)[1].str();
            // A % at the very end is noted as "?", which matches no expected kind. A width such as
            // "%5d" is noted as "5" and fails as well, so only bare conversions pass.
            if (c != "%") used += c.empty() ? "?" : c;
        }
        const auto expected = args.count(key) ? args.at(key) : std::string();
        // Extra arguments are harmless; a conversion without its argument is not.
        EXPECT_EQ(expected.compare(0, used.size(), used), 0)
            << key << " = '" << value << "' uses %" << used << " where the reader gives '" << expected << "'";
    }
    for (const auto& [key, kinds] : args) {
        if (!mayOmitTheValue.count(key)) {
            // The check above accepts a text without any conversion, so this one makes sure that
            // the value is shown. A missing key reads as empty and fails here too.
            EXPECT_NE(text(key).find('%'), std::string::npos) << key << " shows no value";
        }
    }
}

TEST_F(GameInfoPlistTest, DialogLinesAreNeverEmpty) {
    for (const auto& [key, value] : table) {
        if (value.find('#') == std::string::npos) continue;
        std::string piece;
        // The extra # exposes an empty last line: reading "a#" would give only "a", while "a##"
        // gives "a" and then an empty piece.
        std::istringstream pieces(value + "#");
        while (std::getline(pieces, piece, '#')) {
            EXPECT_FALSE(piece.empty()) << key << " = '" << value << "'";
            // A dialog's panel is 400 units wide and its lines are set at size 30.
            EXPECT_LE(piece.size(), 26u) << key << ": '" << piece << "' overflows the dialog";
        }
    }
    // The help panel draws pieces 0, 2 and 3 of its second block from a digit atlas.
    const auto help = text("help_callUs1");
    std::vector<std::string> parts;
    std::istringstream in(help);
    for (std::string p; std::getline(in, p, '#');) parts.push_back(p);
    // The assertion must be fatal because the next line indexes up to piece 3. Piece 1 is left out
    // there and may be any text.
    ASSERT_EQ(parts.size(), 4u) << help;
    for (int i : {0, 2, 3}) EXPECT_TRUE(std::regex_match(parts[i], std::regex("[0-9]+"))) << parts[i];
    const auto labels = text("help_callUs");
    // Three separators make four labels, one for each of the four pieces above.
    EXPECT_EQ(std::count(labels.begin(), labels.end(), '#'), 3) << "one label per row";
}

TEST_F(GameInfoPlistTest, RobotNamesAreDistinctPronounceableAndClean) {
    std::set<std::string> names;
    std::vector<std::string> words;
    for (int i = 0; i <= 312; ++i) words.push_back(text("minganku" + std::to_string(i)));
    // One capital and three to seven small letters, so a name has 4 to 8 letters. A missing name
    // reads as empty and fails this check.
    const std::regex shape("[A-Z][a-z]{3,7}");
    // Refuses three consonants or three vowels in a row, with y counted as a vowel. Ignoring case
    // brings the capital into the count, so a name starting with "Str" is refused.
    const std::regex cluster("[bcdfghjklmnpqrstvwxz]{3}|[aeiouy]{3}", std::regex::icase);
    for (int i = 0; i <= tables::kRobotNameCount; ++i) {
        const auto name = text("robotNName" + std::to_string(i));
        EXPECT_TRUE(std::regex_match(name, shape)) << i << ": '" << name << "'";
        EXPECT_FALSE(std::regex_search(name, cluster)) << name;
        names.insert(name);
        for (const auto& w : words) EXPECT_FALSE(tables::containsIgnoringCase(name, w)) << name << " holds " << w;
    }
    // Numbers 0 to 2999 make 3000 names; a smaller set means that two numbers share a name.
    EXPECT_EQ(names.size(), static_cast<size_t>(tables::kRobotNameCount) + 1);
}

TEST_F(GameInfoPlistTest, SensitiveWordsAreAllRead) {
    std::set<std::string> distinct;
    for (int i = 0; i <= 312; ++i) {
        const auto w = text("minganku" + std::to_string(i));
        EXPECT_FALSE(w.empty()) << i << ": an empty word would refuse every name";
        distinct.insert(w);
    }
    // Numbers 0 to 312 make 313 words, so a repeated word shows up as a smaller set.
    EXPECT_EQ(distinct.size(), 313u);
    EXPECT_FALSE(table.count("minganku313")) << "the profile screen stops at 312: the rest is never read";
}

TEST_F(GameInfoPlistTest, BossCirclesLieInsideTheirBodies) {
    for (int a = 64; a <= 85; ++a) {
        const auto k = std::to_string(a);
        const long w = number("weight" + k), h = number("height" + k), n = number("QuanNum" + k);
        // Fatal, because a missing figure reads as 0 and the circle checks below would then say
        // nothing useful about this body.
        ASSERT_GT(w, 0) << a;
        ASSERT_GT(h, 0) << a;
        ASSERT_GE(n, 1) << a;
        for (long i = 1; i <= n; ++i) {
            const auto c = k + (std::string("_") + std::to_string(i));
            const long x = number("Dian" + k + "x" + std::to_string(i)), y = number("Dian" + k + "y" + std::to_string(i));
            const long r = number("Radius" + k + "_" + std::to_string(i));
            EXPECT_GT(r, 0) << c;
            // The whole circle must fit, not just its centre. A circle at (75, 75) with radius 63
            // spans 12 to 138 both ways and fits a body of 150 by 300.
            EXPECT_TRUE(x - r >= 0 && x + r <= w && y - r >= 0 && y + r <= h) << "circle " << c << " leaves the body";
        }
    }
}

// With the boss sprite sheets generated, the table's frame counts and body sizes must
// match the drawn boss and hall fish.
TEST_F(GameInfoPlistTest, BossFiguresMatchTheDrawnFrames) {
    std::map<std::string, std::pair<long, long>> frames;  // name -> (sourceW, sourceH)
    for (const char* sheet : {"/boss/bossfishlist1.plist", "/boss/bossfishlist2.plist"}) {
        const auto xml = readFile(kResources + sheet);
        plist_t root = nullptr;
        if (!xml.empty()) plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
        plist_t dict = root ? plist_dict_get_item(root, "frames") : nullptr;
        // A sheet that is absent or has no frames is passed over, so the other one can still be
        // checked on its own.
        if (!dict) {
            if (root) plist_free(root);
            continue;
        }
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(dict, &it);
        for (;;) {
            char* key = nullptr;
            plist_t frame = nullptr;
            plist_dict_next_item(dict, it, &key, &frame);
            if (!key) break;
            uint64_t w = 0, h = 0;
            // A missing size leaves the 0 set above, which the comparison at the end would show as
            // a mismatch with the table.
            if (plist_t n = plist_dict_get_item(frame, "sourceW")) plist_get_uint_val(n, &w);
            if (plist_t n = plist_dict_get_item(frame, "sourceH")) plist_get_uint_val(n, &h);
            frames[key] = {static_cast<long>(w), static_cast<long>(h)};
            free(key);
        }
        free(it);
        plist_free(root);
    }
    // The sheets are generated separately from the table; without them there is nothing to
    // compare, so the test is skipped rather than failed.
    if (frames.empty()) GTEST_SKIP() << "no boss sheets in " << kResources << " yet";
    for (int k = 22; k <= 45; ++k) {
        // Fish 22 to 45 correspond to counts 1 to 24: hall_boss_1_num belongs to fish_22 and
        // hall_boss_24_num to fish_45.
        const long n = number("hall_boss_" + std::to_string(k - 21) + "_num");
        for (long i = 1; i <= n; ++i) {
            // Each frame the table counts must exist, numbered from 1. A count lower than the
            // number of drawn frames passes.
            const auto name = "fish_" + std::to_string(k) + "_0 (" + std::to_string(i) + ").png";
            EXPECT_TRUE(frames.count(name)) << name << " is named by hall_boss_" << k - 21 << "_num";
        }
    }
    for (int a = 64; a <= 85; ++a) {
        // Body numbers run 40 ahead of the fish numbers: body 64 is compared with the first frame
        // of fish 24, and body 85 with that of fish 45.
        const auto it = frames.find("fish_" + std::to_string(a - 40) + "_0 (1).png");
        if (it == frames.end()) continue;
        const auto k = std::to_string(a);
        // The tolerance is a quarter of the drawn size: a frame 200 wide accepts a table width
        // from 150 to 250.
        EXPECT_NEAR(number("weight" + k), it->second.first, 0.25 * it->second.first) << "boss " << a << " width";
        EXPECT_NEAR(number("height" + k), it->second.second, 0.25 * it->second.second) << "boss " << a << " length";
    }
}

}  // namespace
