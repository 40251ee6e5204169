/*
 * Checks how sheets written to temporary resource directories become frames in the cache, and what
 * is left after bad input, replacement and removal. Two helpers build the property list values,
 * and the fixture writes them to disk and empties the process-wide caches around each test.
 * Several tests count log lines and recorded missing names, since reporting a fault once is part
 * of the behaviour they pin down.
 */
#include "engine/resource/sprite_frame_cache.h"

#include <gtest/gtest.h>

#include "engine/resource/missing_names.h"
#include "engine/resource/plist.h"
#include "engine/resource/resource_test_support.h"
#include "engine/resource/texture_cache.h"

namespace eng {
namespace {

// A zero `sw` or `sh` leaves its key out, so that the loader falls back to the frame's own width
// or height.
Value frame(int x, int y, int w, int h, bool rotated = false, double ox = 0, double oy = 0,
            int sw = 0, int sh = 0) {
    Value f = Value::dict({{"x", x}, {"y", y}, {"w", w}, {"h", h}, {"rotated", rotated},
                           {"offsetX", ox}, {"offsetY", oy}});
    if (sw) f.set("sourceW", sw);
    if (sh) f.set("sourceH", sh);
    return f;
}

// An empty `texture` leaves the key out, which makes the loader derive the picture's name from the
// list's. The default 64 x 64 is the border that the rectangle tests work against.
Value sheet(Value frames, std::string texture = "sheet.png", int w = 64, int h = 64) {
    Value meta = Value::dict({{"width", w}, {"height", h}});
    if (!texture.empty()) meta.set("texture", texture);
    return Value::dict({{"frames", std::move(frames)}, {"meta", std::move(meta)}});
}

// The caches outlive a single test, so they are emptied on both sides of it: before, so that
// earlier leftovers cannot satisfy a lookup, and after, so that no frame or texture stays behind.
// Missing names are cleared only before, which is enough for tests that compare the whole list.
class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        SpriteFrameCache::instance().removeAll();
        TextureCache::instance().removeAll();
        MissingNames::clear();
    }
    void TearDown() override {
        SpriteFrameCache::instance().removeAll();
        TextureCache::instance().removeAll();
    }
    std::string writeSheet(const std::string& name, const Value& v) {
        std::string path = dirs.resources.file(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(writePlist(path, v));
        return path;
    }
    ScopedFileDirs dirs;
};

TEST_F(SpriteFrameCacheTest, ReadsEveryFieldOfAFrame) {
    Value frames = Value::dict();
    frames.set("coin_1.png", frame(0, 0, 32, 32));
    // Rotation matters for the fit as well: turned, the frame ends at 32 + 20 = 52 across and 60
    // down, inside 64 x 64. Unrotated it would end at 32 + 60 = 92 and be skipped.
    frames.set("fish_0_0.png", frame(32, 0, 60, 20, true, 1.5, -2, 64, 26));
    writeSheet("common/commons0.plist", sheet(frames, "commons0.png"));
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSheet("common/commons0.plist"));

    SpriteFrame* plain = cache.getFrame("coin_1.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->rect(), Rect(0, 0, 32, 32));
    EXPECT_FALSE(plain->rotated());
    EXPECT_EQ(plain->originalSize(), Size(32, 32));
    // The picture was never written; the name alone is checked, and it must point beside the list.
    EXPECT_EQ(plain->textureName(), dirs.resources.file("common/commons0.png"));

    SpriteFrame* fish = cache.getFrame("fish_0_0.png");
    ASSERT_TRUE(fish);
    EXPECT_EQ(fish->rect(), Rect(32, 0, 60, 20));
    EXPECT_TRUE(fish->rotated());
    EXPECT_EQ(fish->offset(), Vec2(1.5f, -2.0f));
    EXPECT_EQ(fish->originalSize(), Size(64, 26));
}

TEST_F(SpriteFrameCacheTest, TextureIsDecodedOnFirstUseOnly) {
    writeSheet("s.plist", sheet(Value::dict({{"a.png", frame(0, 0, 2, 2)}}), ""));
    dirs.resources.write("s.png", encodePicture(4, 4));  // no meta texture: the list's name + .png
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSheet("s.plist"));
    // Nothing has been decoded yet, although the sheet is loaded.
    EXPECT_EQ(TextureCache::instance().size(), 0u);
    SpriteFrame* f = cache.getFrame("a.png");
    ASSERT_TRUE(f);
    Texture* t = f->texture();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(TextureCache::instance().size(), 1u);
    // The second call returns the pointer the frame kept.
    EXPECT_EQ(f->texture(), t);
}

TEST_F(SpriteFrameCacheTest, FrameWithMissingTextureReportsItOnce) {
    writeSheet("s.plist", sheet(Value::dict({{"a.png", frame(0, 0, 2, 2)}}), "gone.png"));
    ASSERT_TRUE(SpriteFrameCache::instance().addSheet("s.plist"));
    SpriteFrame* f = SpriteFrameCache::instance().getFrame("a.png");
    ASSERT_TRUE(f);
    // Capturing starts after the sheet is loaded, so the count covers the two texture() calls
    // alone.
    LogCapture log;
    EXPECT_EQ(f->texture(), nullptr);
    // The frame remembers that it tried, so this call does not reach the texture cache.
    EXPECT_EQ(f->texture(), nullptr);
    EXPECT_EQ(log.count("gone.png"), 1u);
    EXPECT_EQ(MissingNames::list().size(), 1u);
}

// Each bad frame trips one condition of the loader's check, and its name must appear in exactly
// one log line. The sheet still counts as loaded because two frames pass.
TEST_F(SpriteFrameCacheTest, ImpossibleFramesAreSkippedTheRestLoads) {
    Value frames = Value::dict();
    frames.set("ok.png", frame(0, 0, 10, 10));
    frames.set("negative.png", frame(-1, 0, 10, 10));
    frames.set("zero.png", frame(0, 0, 0, 10));
    // It would end at 60 + 10 = 70, past the width of 64.
    frames.set("outside.png", frame(60, 0, 10, 10));
    // The bottom edge is 50 + 10 = 60. Without the swap of sides it would be 50 + 20 = 70, and the
    // frame would be refused.
    frames.set("rotated-outside.png", frame(0, 50, 10, 20, true));  // covers 20 across, 10 down: fits
    // The opposite case: read unrotated it would end at 60 and fit, but turned it ends at 50 + 20
    // = 70.
    frames.set("rotated-too-tall.png", frame(0, 50, 20, 10, true));  // covers 10 across, 20 down
    frames.set("not-a-dict.png", Value("x"));
    writeSheet("s.plist", sheet(frames));
    LogCapture log;
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSheet("s.plist"));
    EXPECT_TRUE(cache.hasFrame("ok.png"));
    EXPECT_TRUE(cache.hasFrame("rotated-outside.png"));
    for (const char* bad : {"negative.png", "zero.png", "outside.png", "rotated-too-tall.png",
                            "not-a-dict.png"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(cache.hasFrame(bad));
        EXPECT_EQ(log.count(bad), 1u);
    }
    EXPECT_EQ(cache.frameCount(), 2u);
}

// Three ways to get no frame: no file, a list cut off in the middle, and a valid list with an
// empty dictionary. Only the absent file is checked for a missing-name record.
TEST_F(SpriteFrameCacheTest, SheetsThatGiveNoFrame) {
    dirs.resources.write("damaged.plist", "<plist><dict><key>frames");
    writeSheet("empty.plist", sheet(Value::dict()));
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    EXPECT_FALSE(cache.addSheet("absent.plist"));
    EXPECT_TRUE(MissingNames::contains("file", "absent.plist"));
    EXPECT_FALSE(cache.addSheet("damaged.plist"));
    EXPECT_FALSE(cache.addSheet("empty.plist"));
    EXPECT_FALSE(cache.hasSheet("empty.plist"));
    EXPECT_EQ(cache.frameCount(), 0u);
}

// The second sheet takes over "b.png" and its tag. Adding the first sheet again stops at the
// m_sheets lookup, so it does not take the name back, and removing that sheet then erases "a.png"
// alone.
TEST_F(SpriteFrameCacheTest, RemoveSheetKeepsFramesAnotherSheetReplaced) {
    writeSheet("one.plist", sheet(Value::dict({{"a.png", frame(0, 0, 1, 1)}, {"b.png", frame(1, 0, 1, 1)}})));
    writeSheet("two.plist", sheet(Value::dict({{"b.png", frame(5, 5, 2, 2)}})));
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSheet("one.plist"));
    ASSERT_TRUE(cache.addSheet("two.plist"));
    ASSERT_TRUE(cache.addSheet("one.plist"));  // already in: nothing changes
    EXPECT_EQ(cache.getFrame("b.png")->rect(), Rect(5, 5, 2, 2));
    cache.removeSheet("one.plist");
    EXPECT_FALSE(cache.hasFrame("a.png"));
    ASSERT_TRUE(cache.hasFrame("b.png"));
    EXPECT_EQ(cache.getFrame("b.png")->rect(), Rect(5, 5, 2, 2));
    EXPECT_FALSE(cache.hasSheet("one.plist"));
    EXPECT_TRUE(cache.hasSheet("two.plist"));
}

// Two failed lookups of one name must leave one record and one log line.
TEST_F(SpriteFrameCacheTest, MissingFrameIsRecordedAndLoggedOnce) {
    LogCapture log;
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    EXPECT_EQ(cache.getFrame("nope.png"), nullptr);
    EXPECT_EQ(cache.getFrame("nope.png"), nullptr);
    EXPECT_FALSE(cache.hasFrame("other.png"));  // asking quietly records nothing
    EXPECT_EQ(MissingNames::list(), (std::vector<MissingName>{{"frame", "nope.png"}}));
    EXPECT_EQ(log.count("nope.png"), 1u);
}

TEST_F(SpriteFrameCacheTest, FramesAddedOneByOne) {
    // 2 x 2 pixels of 4 bytes each make the 16 bytes that createFromPixels insists on.
    auto tex = Texture::createFromPixels(2, 2, std::vector<uint8_t>(16, 255), "drawn");
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    cache.addFrame("whole", SpriteFrame::createWithTexture(tex));
    SpriteFrame* f = cache.getFrame("whole");
    ASSERT_TRUE(f);
    // The texture was never put in the cache under "drawn", so this pointer can only come from the
    // frame itself.
    EXPECT_EQ(f->texture(), tex.get());
    EXPECT_EQ(f->rect(), Rect(0, 0, 2, 2));
    EXPECT_EQ(f->originalSize(), Size(2, 2));
    cache.removeFrame("whole");
    EXPECT_FALSE(cache.hasFrame("whole"));
}

}  // namespace
}  // namespace eng
