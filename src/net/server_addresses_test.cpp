/*
 * Checks how the text of a server-address answer becomes a ServerAddresses value, and which
 * results count as usable. The parsing cases run a text through parseServerAddresses, or through a
 * ServerAddressParser fed in two parts, and compare the four fields. The usability cases pass the
 * parsed result on to unusableAddresses and look for a phrase in the problem it returns. Decimal
 * port texts are checked separately through portFromText.
 */
#include "net/server_addresses.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace net {
namespace {

constexpr std::string_view kExample = "1.2.3.4,8001H5.6.7.8,8100G";

void expectExample(const ServerAddresses& a) {
    EXPECT_EQ(a.hallIp, "1.2.3.4");
    EXPECT_EQ(a.hallPort, 8001);
    EXPECT_EQ(a.gameIp, "5.6.7.8");
    EXPECT_EQ(a.gamePort, 8100);
}

TEST(ServerAddressesTest, TheExampleSetsAllFourValues) {
    ServerAddresses a;
    parseServerAddresses(kExample, a);
    expectExample(a);
}

TEST(ServerAddressesTest, AnAnswerSplitAnywhereParsesTheSame) {
    // The bound is inclusive, so the 26 characters give 27 cuts, and the first and last feed one
    // empty part. Cut 10 falls inside the hall port, leaving "80" for the first call and "01" for
    // the second, so the parser has to carry the unfinished field over.
    for (size_t cut = 0; cut <= kExample.size(); ++cut) {
        ServerAddresses a;
        ServerAddressParser parser(a);
        parser.feed(kExample.substr(0, cut));
        parser.feed(kExample.substr(cut));
        SCOPED_TRACE(cut);
        expectExample(a);
    }
}

TEST(ServerAddressesTest, MalformedAnswersChangeOnlyTheFieldsTheyClose) {
    // EXPECT checks carry on after a failure, so the matching call at the end is reached and
    // logging comes back on.
    eng::setLogToStderr(false);
    // Values that occur in none of the texts, so a field that was wrongly written shows up as a
    // difference.
    const ServerAddresses before{"9.9.9.9", 1111, "8.8.8.8", 2222};
    struct Case {
        const char* name;
        std::string_view text;
        ServerAddresses expected;
    };
    const Case cases[] = {
        {"no H: ports unchanged", "1.2.3.4,8001,5.6.7.8,8100,", {"8100", 1111, "8.8.8.8", 2222}},
        {"empty", "", before},
        {"cut after the hall address", "1.2.3.4,80", {"1.2.3.4", 1111, "8.8.8.8", 2222}},
        {"a blank ends a value early", "1.2.3.4 x,8001 9H5.6.7.8,8100G\n",
         {"1.2.3.4", 8001, "5.6.7.8", 8100}},
        {"a port that is not a number", "1.2.3.4,80a1H5.6.7.8,G", {"1.2.3.4", 1111, "5.6.7.8", 2222}},
        {"a port above 65535", "1.2.3.4,65536H5.6.7.8,65535G", {"1.2.3.4", 1111, "5.6.7.8", 65535}},
    };
    for (const Case& c : cases) {
        ServerAddresses a = before;
        parseServerAddresses(c.text, a);
        EXPECT_EQ(a.hallIp, c.expected.hallIp) << c.name;
        EXPECT_EQ(a.hallPort, c.expected.hallPort) << c.name;
        EXPECT_EQ(a.gameIp, c.expected.gameIp) << c.name;
        EXPECT_EQ(a.gamePort, c.expected.gamePort) << c.name;
    }
    eng::setLogToStderr(true);
}

TEST(ServerAddressesTest, OnlyAnAnswerNamingBothServersIsUsable) {
    eng::setLogToStderr(false);
    struct Case {
        const char* name;
        std::string_view text;
        const char* problem;  // "" when usable
    };
    const Case cases[] = {
        {"the example", kExample, ""},
        {"empty", "", "names no hall server"},
        {"no H or G", "1.2.3.4,8001,5.6.7.8,8100,", "no IPv4 address"},
        {"no G", "1.2.3.4,8001H5.6.7.8,8100", "gives the game server no port"},
        {"a port above 65535", "1.2.3.4,65536H5.6.7.8,8100G", "gives the hall server no port"},
        {"letters in a port", "1.2.3.4,80a1H5.6.7.8,8100G", "gives the hall server no port"},
        {"letters in an address", "hall.example,8001H5.6.7.8,8100G", "no IPv4 address"},
        {"port 0", "1.2.3.4,8001H5.6.7.8,0G", "gives the game server no port"},
    };
    for (const Case& c : cases) {
        // Starts from empty addresses and zero ports, unlike the test above, so a field that was
        // never closed is seen as missing.
        ServerAddresses a;
        parseServerAddresses(c.text, a);
        const std::string problem = unusableAddresses(a);
        // Every string contains the empty text, so a search for "" would pass on any problem; the
        // usable case needs the exact comparison.
        if (*c.problem == 0) {
            EXPECT_EQ(problem, "") << c.name;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
        }
    }
    eng::setLogToStderr(true);
}

TEST(ServerAddressesTest, PortsAreDecimalFromOneTo65535) {
    EXPECT_EQ(portFromText("8001"), 8001);
    EXPECT_EQ(portFromText("65535"), 65535);
    for (const char* bad : {"", "0", "65536", "80a1", " 80", "-1", "99999999999"}) EXPECT_FALSE(portFromText(bad)) << bad;
}

}  // namespace
}  // namespace net
