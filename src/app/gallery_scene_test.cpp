/*
 * Runs the gallery headless from short scripts and compares the screenshots they leave. A small
 * application puts the scene up, and the fixture's run resets the conductor and fixes the seed, so
 * two runs differ only by their script.
 */
#include "app/gallery_scene.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/platform/window_screenshot.h"
#include "engine/resource/resource_test_support.h"
#include "engine/scene/application.h"
#include "engine/scene/conductor.h"

namespace {

class GalleryApp : public eng::Application {
public:
    bool onStart() override {
        eng::Conductor* d = &eng::Conductor::instance();
        d->setDesignResolutionSize(1024, 768);
        auto scene = createGalleryScene();
        // Returning false reports a scene that could not be built instead of running without one.
        if (!scene) return false;
        d->replaceScene(scene);
        return true;
    }
    void onBackground() override {}
    void onForeground() override {}
};

// A file that cannot be opened gives an empty string, which the size check in the test would
// catch.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Conductor::instance().reset(); }
    void TearDown() override { eng::Conductor::instance().reset(); }
    int run(const std::string& script) {
        // The test calls run twice, and the second must not start from the first one's scene or
        // clock.
        eng::Conductor::instance().reset();
        eng::HeadlessOptions o;
        o.scriptPath = dir.write("gallery.txt", script);
        o.seed = 3;
        eng::addWindowParts(o);
        GalleryApp app;
        return eng::runHeadless(o, app);
    }
    eng::TempDir dir;
};

TEST_F(GalleryTest, RunsHeadlessAndItsPicturesMoveTheSameWayEveryRun) {
    const std::string a = dir.file("a.png"), b = dir.file("b.png"), again = dir.file("again.png");
    // The points are the widgets' own positions: the "Tap me" button, a drag of 80 to the left
    // inside the scroll view, then the edit box.
    const std::string script = "wait 30\nscreenshot " + a +
                               "\ntap 80 450\ndown 560 440\nmove 500 440\nup 480 440\n"
                               "tap 860 455\ntext \"reef\"\nkey enter\nwait 30\nscreenshot " + b + "\n";
    ASSERT_EQ(run(script), eng::kHeadlessOk);
    // Only the part up to the first screenshot is repeated, since that is the picture compared.
    ASSERT_EQ(run("wait 30\nscreenshot " + again + "\n"), eng::kHeadlessOk);

    SDL_Surface* shot = IMG_Load(a.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 1024);
    EXPECT_EQ(shot->h, 768);
    SDL_FreeSurface(shot);
    const std::string first = readAll(a);
    EXPECT_GT(first.size(), 20000u);  // a full picture, not a blank one
    EXPECT_EQ(first, readAll(again));  // same seed, same frame: the same pixels
    EXPECT_NE(first, readAll(b));      // and it moves
}

}  // namespace
