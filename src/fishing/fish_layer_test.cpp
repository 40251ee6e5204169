/*
 * Checks the layer's set-up and its two banners by posting the notifications and stepping frames.
 * The fixture registers banner frames and boss art first, since the banners are built from frames
 * looked up by name. The lifetime checks step to just before and just after the expected end,
 * leaving the exact boundary frame untested.
 */
#include "fishing/fish_layer.h"

#include <gtest/gtest.h>

#include "fishing/aquarium_test_support.h"
#include "fishing/boss_coming_tips_layer.h"
#include "engine/ui/sprite.h"
#include "fishing/notice_text.h"

namespace {

using test_support::AquariumTest;

class FishLayerTest : public AquariumTest {
protected:
    void SetUp() override {
        AquariumTest::SetUp();
        for (const char* name : {"yuchao.png", "fontbgkq.png", "bossbgguangkq.png", "smallfontkq.png", "bigfontkq.png"})
            eng::SpriteFrameCache::instance().addFrame(name, eng::SpriteFrame::create("banners.png", eng::Rect(0, 0, 300, 80)));
        // The pictures for the two boss cases: 70 is the number the test gives SmallBossId, while
        // 85 must already stand in BigBossId, which is not set here.
        addBossArt(85);
        addBossArt(70);
    }
    static std::vector<BossComingTipsLayer*> banners(FishLayer* layer) {
        std::vector<BossComingTipsLayer*> out;
        for (const auto& c : layer->getChildren())
            if (auto* b = dynamic_cast<BossComingTipsLayer*>(c.get())) out.push_back(b);
        return out;
    }
    // Children that are not sprites are left out; the order is that of the child list, which the
    // boss test compares as drawing order.
    static std::vector<std::string> frameNames(eng::Node* n) {
        std::vector<std::string> out;
        for (const auto& c : n->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(c.get())) out.push_back(s->getSpriteFrameName());
        return out;
    }
};

TEST_F(FishLayerTest, SetUpClearsTheFreezeFlag) {
    // Raised before the layer exists, so the check fails if init stops clearing it.
    FishLayer::bDingping = true;
    addFishLayer();
    EXPECT_FALSE(FishLayer::bDingping);
}

TEST_F(FishLayerTest, TideBannerForThreeSeconds) {
    FishLayer* layer = addFishLayer();
    eng::NotificationCenter::instance().post("fishGroupComing");
    auto* banner = dynamic_cast<eng::Sprite*>(layer->getChildByTag(FishLayer::kTideBannerTag));
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->getSpriteFrameName(), "yuchao.png");
    EXPECT_EQ(banner->getPosition(), eng::Vec2(512, 384));
    EXPECT_EQ(banner->getLocalZOrder(), 99);
    // At 60 frames a second 179 frames are 2.98 s and 181 are 3.02 s, on either side of the 3 s
    // delay.
    frames(179);
    EXPECT_TRUE(layer->getChildByTag(FishLayer::kTideBannerTag));
    frames(2);
    EXPECT_FALSE(layer->getChildByTag(FishLayer::kTideBannerTag));
}

TEST_F(FishLayerTest, BossBannerByKind) {
    GameScene::SmallBossId = 70;
    struct Case {
        const char* kind;
        std::vector<std::string> pictures;  // in drawing order
    } cases[] = {
        {"24", {"fontbgkq.png", "smallfontkq.png", "bossbgguangkq.png", "boss_70.png"}},
        {"25", {"fontbgkq.png", "bigfontkq.png", "bossbgguangkq.png", "boss_85.png"}},
        {"7", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        FishLayer* layer = addFishLayer();
        eng::NotificationCenter::instance().post("bossComing", NoticeText::create(c.kind));
        auto shown = banners(layer);
        // Kind 7 is no boss, yet a banner layer is still added; it just holds no pictures.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->getLocalZOrder(), 99);
        EXPECT_EQ(frameNames(shown[0]), c.pictures);
        if (!c.pictures.empty()) {
            const auto& kids = shown[0]->getChildren();
            EXPECT_EQ(kids[1]->getPosition(), eng::Vec2(1024 * 0.6f, 384));
            EXPECT_FLOAT_EQ(kids[1]->getScale(), 0.9f);
            EXPECT_EQ(kids[3]->getPosition(), eng::Vec2(1024 * 0.185f, 384));
        }
        // The boss banner lasts 4 s: it is there after 239 frames, or 3.98 s, and gone after 241.
        frames(239);
        EXPECT_EQ(banners(layer).size(), 1u);
        frames(2);
        EXPECT_TRUE(banners(layer).empty());
        layer->removeFromParent();
    }
}

}  // namespace
