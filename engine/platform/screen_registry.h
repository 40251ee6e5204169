#pragma once
// ScreenRegistry: the screens and dialogs a developer can open alone, by name (the screen
// browser). Each entry says how it is written ("gongxi KIND [TEXT]"), checks its arguments
// before anything is built and builds a scene from them.
//
// The program owns one registry and fills it at start with one call per module; entries
// are registered explicitly, never by static objects (a static library drops those).
// Before an entry is built the program sets up a small default state of its own (a
// profile, coins, a room) unless the entry brings its own (ownState).

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/scene.h"

namespace eng {

using ScreenArgs = std::vector<std::string>;

struct ScreenEntry {
    std::string name;     // one word: "gongxi"
    std::string usage;    // how to write it: "gongxi KIND [TEXT]"
    std::string summary;  // one line for the list
    int minArgs = 0;
    int maxArgs = 0;
    // True when build sets up all it needs (the program's default state is not applied).
    bool ownState = false;
    // "" when the arguments will do, else what is wrong with them; may be left empty.
    std::function<std::string(const ScreenArgs& args)> check;
    // The scene; null when it cannot be made (the builder logs why).
    std::function<RefPtr<Scene>(const ScreenArgs& args)> build;
};

class ScreenRegistry {
public:
    // False (and nothing changes) when the name is empty or taken, or there is no build.
    bool add(ScreenEntry entry);
    // Null when there is no such entry.
    const ScreenEntry* find(std::string_view name) const;
    // Every entry, by name.
    std::vector<const ScreenEntry*> entries() const;
    // "" when `args` suit the entry (count and check), else the reason with the usage.
    static std::string checkArgs(const ScreenEntry& entry, const ScreenArgs& args);
    // One line per entry: the usage, then the summary.
    std::string listing() const;

private:
    std::map<std::string, ScreenEntry, std::less<>> m_entries;
};

// A scene for an entry: a plain dark backdrop (so that the screen's own edges show), a
// small caption naming what is shown at the bottom left, and `content` over them at `z`.
RefPtr<Scene> stageScene(Ptr<Node> content, const std::string& caption, int z = 0);

}  // namespace eng
