/*
 * Plugs two features into the headless script runner: a command that saves the current frame, and
 * a sink that hands script text to the text input.
 */
#include "engine/platform/window_screenshot.h"

#include "engine/render/screenshot.h"
#include "engine/ui/text_input.h"

namespace eng {

ScriptCommand screenshotCommand() {
    ScriptCommand c;
    c.minArgs = c.maxArgs = 1;
    c.usage = "screenshot FILE";
    // Empty means accepted; a path that cannot be written only fails later, in run.
    c.check = [](const std::vector<std::string>& args) -> std::string {
        return args[0].empty() ? "no file name" : "";
    };
    c.run = [](HeadlessRunner&, const ScriptLine& line, std::string& error) {
        return saveScreenshot(line.args[0], &error);
    };
    return c;
}

void addWindowParts(HeadlessOptions& options) {
    options.commands.emplace("screenshot", screenshotCommand());
    if (!options.textSink) {
        options.textSink = [](const std::string& text) { return TextInput::insertText(text); };
    }
}

}  // namespace eng
