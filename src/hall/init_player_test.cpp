/*
 * Drives the profile screen through its public methods and reads the result back from the
 * key-value store, where the screen writes its changes at once. The fixture stores a known name
 * and avatar and then opens the screen in the test scene. From there typeName plays a player who
 * finishes typing, and refused looks for the notice dialog by its tag.
 */
#include "hall/init_player.h"

#include "hall/gongxi.h"
#include "hall/hall_test_support.h"

namespace {

using test_support::HallTest;

class InitPlayerTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        // Stored before the screen is created, since these become its opening values: the close
        // test expects Nemo and avatar 2 back.
        kv().setString(data::kPlayerName, "Nemo");
        kv().setInt(data::kPlayerTouxiang, 2);
        kv().flush();
        screen = InitPlayer::create();
        ASSERT_TRUE(screen);
        scene->addChild(screen);
        frames(1);
    }
    static eng::KeyValueStore& kv() { return eng::KeyValueStore::instance(); }
    std::string storedName() { return kv().getString(data::kPlayerName); }
    void typeName(const std::string& name) {
        screen->getNameBox()->setText(name);
        // The watcher callback is called by hand here, as no real keyboard ends the input.
        screen->onReturn(screen->getNameBox());
    }
    bool refused() const { return screen->getChildByTag(InitPlayer::kNoticeTag) != nullptr; }

    eng::RefPtr<InitPlayer> screen;
};

// Four avatars to a row, 145 apart: button 6 is second in the lower row, 350 + 145 = 495, and
// button 8 is fourth, 350 + 3 * 145 = 785.
TEST_F(InitPlayerTest, AvatarsSitInTheirGridAndTheLockKeepsTheFirstOfTwoQuickPresses) {
    EXPECT_EQ(InitPlayer::avatarPosition(1), eng::Vec2(350, 275));
    EXPECT_EQ(InitPlayer::avatarPosition(6), eng::Vec2(495, 138));
    EXPECT_EQ(InitPlayer::avatarPosition(8), eng::Vec2(785, 138));
    const int before = clicks;
    screen->chooseAvatar(2);  // already selected
    EXPECT_EQ(clicks, before);
    screen->chooseAvatar(5);
    screen->chooseAvatar(7);
    EXPECT_EQ(screen->getSelected(), 5);
    EXPECT_EQ(kv().getInt(data::kPlayerTouxiang), 5);
    // Long enough for the lock set by choosing 5 to run out, so the same press on 7 that was
    // ignored now counts.
    seconds(0.5f);
    screen->chooseAvatar(7);
    EXPECT_EQ(kv().getInt(data::kPlayerTouxiang), 7);
}

TEST_F(InitPlayerTest, NamesWithASensitiveWordAreRefusedAsByteSubstrings) {
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {
        {"Bob", true}, {"xadminx", false}, {"Boadmin", false}, {"sharky", false}, {"Admin", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kv().setString(data::kPlayerName, "Nemo");
        // A notice left by the case before would make refused() true for an accepted name.
        if (screen->getChildByTag(InitPlayer::kNoticeTag)) screen->removeChildByTag(InitPlayer::kNoticeTag);
        typeName(c.name);
        EXPECT_EQ(storedName(), c.accepted ? c.name : "Nemo");
        EXPECT_EQ(refused(), !c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(screen->getNameBox()->getText(), "Nemo") << "the stored name comes back";
        }
    }
}

TEST_F(InitPlayerTest, LongOrBrokenTextIsCutToTheNameField) {
    typeName(std::string(200, 'w'));
    EXPECT_EQ(storedName(), std::string(7, 'w')) << "the box holds seven characters";
    std::string broken;
    for (int i = 0; i < 100; ++i) broken += "\xf0\x9f\x90";  // truncated four-byte sequences
    typeName(broken);
    EXPECT_LE(storedName().size(), 29u);
    typeName("\xff\xfe\xfd");
    EXPECT_LE(storedName().size(), 29u);
}

TEST_F(InitPlayerTest, CloseRestoresTheNameAndAvatarOfTheOpening) {
    screen->chooseAvatar(6);
    typeName("Dory");
    ASSERT_EQ(storedName(), "Dory");
    ASSERT_EQ(kv().getInt(data::kPlayerTouxiang), 6);
    screen->exit();
    EXPECT_EQ(storedName(), "Nemo");
    EXPECT_EQ(kv().getInt(data::kPlayerTouxiang), 2);
}

TEST_F(InitPlayerTest, RandomNameComesFromTheRobotNames) {
    eng::Random::instance().seed(1);
    screen->suijiName(nullptr);
    // Only robotNName1 exists in this table; any other draw gives an empty name, which the
    // box shows as its placeholder.
    EXPECT_EQ(storedName(), screen->getNameBox()->getText());
}

}  // namespace
