// The HTTP side against the reference server: the match odds file of every tier read by the
// game's parser, the room package download, and the connectivity check.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/resource/zip_archive.h"
#include "net/connectivity.h"
#include "net/odds_file.h"
#include "net/room_package.h"
#include "support/game_client.h"

namespace e2e {
namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A room package: a background picture's worth of incompressible bytes (stored, so the
// transfer spans several chunks) and a small fish table.
bool writePackage(const std::filesystem::path& path, int room, uint32_t seed) {
    std::mt19937 draw(seed);
    std::string background(150 * 1024, '\0');
    for (char& c : background) c = static_cast<char>(draw());
    const std::string table = "<plist><dict><key>room</key><integer>" + std::to_string(room) + "</integer></dict></plist>";
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    const std::string prefix = "scene" + std::to_string(room);
    bool ok = true;
    const std::pair<std::string, const std::string*> members[] = {{prefix + "BG.jpg", &background},
                                                                  {prefix + "fishinfo.plist", &table}};
    for (const auto& [name, bytes] : members) {
        zip_source_t* src = zip_source_buffer(z, bytes->data(), bytes->size(), 0);
        const zip_int64_t index = src ? zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            zip_source_free(src);
            ok = false;
        } else {
            zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
    }
    // The buffers must live until the archive is written.
    return zip_close(z) == 0 && ok;
}

// A loopback port with nothing listening on it (bound, never listened to, so no one else
// takes it while the test runs).
class DeadPort {
public:
    DeadPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
    }
    ~DeadPort() { ::close(m_fd); }
    uint16_t port() const { return m_port; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

class HttpEndpointsTest : public EndToEndTest {
protected:
    void prepareServerData() override {
        std::filesystem::create_directories(server.packagesDir());
        ASSERT_TRUE(writePackage(server.packagesDir() / "scene4.zip", 4, 1));
    }

    // Number i is i + 0.25, the last one (the second roll's match second) 30.
    static std::string editedOdds() {
        std::string text;
        for (int i = 0; i < net::kOddsNumbers - 1; ++i) text += std::to_string(i) + ".25%";
        return text + "30%";
    }

    std::string downloaded(int room) const {
        return readFile(std::filesystem::path(dirs.writable.path()) / net::roomPackageFileName(room));
    }
};

TEST_F(HttpEndpointsTest, TheOddsFileOfEveryTierIsReadWhole) {
    for (int tier = 0; tier < 4; ++tier) {
        SCOPED_TRACE("tier " + std::to_string(tier));
        net::OddsFile file;
        ASSERT_EQ(net::requestOddsFile(settings, tier, file), net::OddsRequest::Loaded);
        // What came over HTTP is the file the server keeps, and it names a bonus chance and
        // a second inside the 4:59 match.
        net::OddsFile onDisk;
        ASSERT_TRUE(net::parseOddsFile(readFile(server.oddsDir() / ("gailv" + std::to_string(tier) + "_5.1.txt")), onDisk));
        EXPECT_EQ(file.jian, onDisk.jian);
        EXPECT_EQ(file.jia, onDisk.jia);
        EXPECT_EQ(file.jianGailv, onDisk.jianGailv);
        EXPECT_EQ(file.jiaGailv, onDisk.jiaGailv);
        EXPECT_EQ(file.shijian, onDisk.shijian);
        EXPECT_GT(file.jiaGailv, 0);
        EXPECT_LE(file.jiaGailv, 100);
        EXPECT_GE(file.shijian, 0);
        EXPECT_LT(file.shijian, 299);
        EXPECT_GT(file.jian[0], 0) << "the per-kind lists are filled";
    }
}

// Files the operator edits are served as they are; a file the server cannot vouch for is
// not handed out, and the game keeps what it had.
TEST_F(HttpEndpointsTest, EditedOddsFilesAreServedAndBrokenOnesRefused) {
    server.stop();
    std::ofstream(server.oddsDir() / "gailv2_5.1.txt") << editedOdds();
    std::ofstream(server.oddsDir() / "gailv3_5.1.txt") << "1%2%3%";
    ASSERT_TRUE(server.start()) << server.error();
    settings = netSettingsFor(server);

    net::OddsFile edited;
    ASSERT_EQ(net::requestOddsFile(settings, 2, edited), net::OddsRequest::Loaded);
    for (int k = 0; k < net::kOddsKinds; ++k) {
        EXPECT_FLOAT_EQ(edited.jian[static_cast<size_t>(k)], k + 0.25f) << "number " << k;
        EXPECT_FLOAT_EQ(edited.jia[static_cast<size_t>(k)], net::kOddsKinds + k + 0.25f) << "number " << net::kOddsKinds + k;
    }
    EXPECT_FLOAT_EQ(edited.jianGailv, 66.25f);
    EXPECT_FLOAT_EQ(edited.jiaGailv, 67.25f);
    EXPECT_EQ(edited.shijian, 30);

    net::OddsFile kept = edited;
    EXPECT_EQ(net::requestOddsFile(settings, 3, kept), net::OddsRequest::Failed);
    EXPECT_EQ(kept.shijian, 30);
    EXPECT_TRUE(server.waitForLines("gailv3_5.1.php answered 500"));
    EXPECT_TRUE(server.waitForLines("gailv3_5.1.txt is unusable: only 3 of 69 numbers"));
}

TEST_F(HttpEndpointsTest, TheRoomPackageArrivesByteForByte) {
    ASSERT_TRUE(net::downloadRoomPackage(settings, 4, dirs.writable.path()));
    const std::string served = readFile(server.packagesDir() / "scene4.zip");
    ASSERT_EQ(downloaded(4).size(), served.size());
    EXPECT_TRUE(downloaded(4) == served);
    const std::unique_ptr<eng::ZipArchive> package =
        eng::ZipArchive::open(std::filesystem::path(dirs.writable.path()) / "scene4.zip");
    ASSERT_TRUE(package);
    const std::optional<std::vector<uint8_t>> table = package->read("scene4fishinfo.plist");
    ASSERT_TRUE(table);
    EXPECT_NE(std::string(table->begin(), table->end()).find("<integer>4</integer>"), std::string::npos);
    EXPECT_EQ(package->read("scene4BG.jpg").value_or(std::vector<uint8_t>{}).size(), 150u * 1024);

    // A new package on the server replaces the downloaded one from its start.
    ASSERT_TRUE(writePackage(server.packagesDir() / "scene4.zip", 4, 2));
    ASSERT_TRUE(net::downloadRoomPackage(settings, 4, dirs.writable.path()));
    EXPECT_TRUE(downloaded(4) == readFile(server.packagesDir() / "scene4.zip"));
    EXPECT_FALSE(downloaded(4) == served);
}

TEST_F(HttpEndpointsTest, AMissingPackageFailsAndLeavesNoFileBehind) {
    EXPECT_FALSE(net::downloadRoomPackage(settings, 5, dirs.writable.path()));
    EXPECT_TRUE(server.waitForLines("scene5.zip answered 404"));
    for (const auto& entry : std::filesystem::directory_iterator(dirs.writable.path()))
        EXPECT_EQ(entry.path().filename().string().find("scene5"), std::string::npos) << entry.path();
    // Rooms without a package never reach the network.
    EXPECT_FALSE(net::downloadRoomPackage(settings, 3, dirs.writable.path()));
    EXPECT_FALSE(net::downloadRoomPackage(settings, 13, dirs.writable.path()));
    EXPECT_EQ(server.linesWith("scene3.zip").size() + server.linesWith("scene13.zip").size(), 0u);
}

TEST_F(HttpEndpointsTest, TheConnectivityCheckNeedsAnAnsweringPeer) {
    EXPECT_TRUE(net::checkConnectivity(settings));
    DeadPort dead;
    net::NetSettings nowhere = settings;
    nowhere.connectivityCheckUrl = "http://127.0.0.1:" + std::to_string(dead.port()) + "/";
    EXPECT_FALSE(net::checkConnectivity(nowhere));
}

}  // namespace
}  // namespace e2e
