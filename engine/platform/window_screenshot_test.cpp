/*
 * Runs short headless scripts against a small app and checks what they leave behind. run() saves
 * the script to a file, adds the screenshot command and the text sink to the options, and returns
 * the runner's exit code. The tests then load the PNG or ask the edit box for its text, which
 * works after the run because the fixture owns both the app and the directory.
 */
#include "engine/platform/window_screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/resource/resource_test_support.h"
#include "engine/scene/application.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scene.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/color_layer.h"

namespace eng {
namespace {

// Launches a scene with a red band across the bottom 100 units and an edit box.
class BandApp : public Application {
public:
    bool onStart() override {
        Conductor* d = &Conductor::instance();
        d->setDesignResolutionSize(1024, 768);
        RefPtr<Scene> s = Scene::create();
        s->addChild(ColorLayer::create({255, 0, 0, 255}, 1024, 100));
        box = EditBox::create(Size(200, 40));
        box->setPosition(512, 400);
        s->addChild(box);
        d->replaceScene(s);
        return true;
    }
    void onBackground() override {}
    void onForeground() override {}
    RefPtr<EditBox> box;
};

class WindowScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override { Conductor::instance().reset(); }
    void TearDown() override {
        app.box = nullptr;
        Conductor::instance().reset();
    }
    int run(const std::string& script, Size frame = {1024, 768}) {
        // A test may call run() several times, so each call starts from a fresh Conductor.
        Conductor::instance().reset();
        HeadlessOptions o;
        o.scriptPath = dir.write("run.txt", script);
        o.frameSize = frame;
        addWindowParts(o);
        return runHeadless(o, app);
    }
    TempDir dir;
    BandApp app;
};

TEST_F(WindowScreenshotTest, WritesTheFrameAtOnePixelPerUnit) {
    struct Case {
        Size frame;
        // Expected height is 1024 * frame height / frame width: 1280 x 720 gives 1024 * 720 / 1280
        // = 576.
        int height;
    } cases[] = {{{1024, 768}, 768}, {{2048, 1536}, 768}, {{1280, 720}, 576}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const std::string file = dir.file("shot.png");
        ASSERT_EQ(run("wait 2\nscreenshot " + file + "\n", c.frame), kHeadlessOk);
        SDL_Surface* s = IMG_Load(file.c_str());
        ASSERT_NE(s, nullptr);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        EXPECT_EQ(rgba->w, 1024);
        EXPECT_EQ(rgba->h, c.height);
        // Rows are stepped by pitch, which may be larger than width * 4. Byte 0 of an RGBA32 pixel
        // is red.
        auto px = [&](int x, int y) { return static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4; };
        EXPECT_EQ(px(10, c.height - 50)[0], 255);  // inside the band, at the bottom
        EXPECT_EQ(px(10, c.height - 150)[0], 0);   // above it
        SDL_FreeSurface(rgba);
    }
}

TEST_F(WindowScreenshotTest, AnUnwritableFileFailsTheRun) {
    EXPECT_EQ(run("screenshot " + dir.file("no/such/dir/shot.png") + "\n"), kHeadlessFailed);
    // A missing file name is an error in the script, so its code differs from that of a failed
    // write.
    EXPECT_EQ(run("screenshot\n"), kHeadlessBadScript);
}

TEST_F(WindowScreenshotTest, ScriptTextReachesTheFocusedEditBox) {
    // The tap lands on the centre given to the box in onStart(). Enter ends the editing, so "lost"
    // finds no focused box.
    ASSERT_EQ(run("wait 1\ntap 512 400\ntext \"reef\"\nkey enter\ntext \"lost\"\n"), kHeadlessOk);
    EXPECT_EQ(app.box->getText(), "reef");
}

}  // namespace
}  // namespace eng
