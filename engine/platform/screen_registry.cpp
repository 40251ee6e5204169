/*
 * Holds screen entries in a map sorted by name and answers lookups, listings and argument checks
 * from them. Judging arguments is kept apart from building: checkArgs returns a reason without
 * calling build. find and entries hand out pointers into the map, which has no removal, so they
 * stay good across later calls to add while the registry lives.
 */
#include "engine/platform/screen_registry.h"

#include <algorithm>

#include "engine/ui/color_layer.h"
#include "engine/ui/label.h"

namespace eng {

bool ScreenRegistry::add(ScreenEntry entry) {
    if (entry.name.empty() || !entry.build || m_entries.count(entry.name)) return false;
    if (entry.usage.empty()) entry.usage = entry.name;
    // The key is copied out first, since the entry is moved in the same call that takes the key.
    std::string name = entry.name;
    m_entries.emplace(std::move(name), std::move(entry));
    return true;
}

const ScreenEntry* ScreenRegistry::find(std::string_view name) const {
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : &it->second;
}

std::vector<const ScreenEntry*> ScreenRegistry::entries() const {
    std::vector<const ScreenEntry*> out;
    for (const auto& [name, entry] : m_entries) out.push_back(&entry);
    return out;
}

std::string ScreenRegistry::checkArgs(const ScreenEntry& entry, const ScreenArgs& args) {
    const int n = static_cast<int>(args.size());
    std::string problem;
    // The count comes before the check, so a check may index the first minArgs arguments without
    // testing the size.
    if (n < entry.minArgs) problem = "too few arguments";
    else if (n > entry.maxArgs) problem = "too many arguments";
    else if (entry.check) problem = entry.check(args);
    return problem.empty() ? "" : entry.name + ": " + problem + " (usage: " + entry.usage + ")";
}

std::string ScreenRegistry::listing() const {
    size_t width = 0;
    for (const auto& [name, entry] : m_entries) width = std::max(width, entry.usage.size());
    std::string out;
    for (const auto& [name, entry] : m_entries) {
        // width is the longest usage, so the subtraction cannot wrap; usages of 12 and 11
        // characters get 3 and 4 spaces.
        out += "  " + entry.usage + std::string(width - entry.usage.size() + 3, ' ') + entry.summary + "\n";
    }
    return out;
}

RefPtr<Scene> stageScene(Ptr<Node> content, const std::string& caption, int z) {
    RefPtr<Scene> scene = Scene::create();
    if (!scene || !content) return nullptr;
    // A slate blue-grey: no dialog colour is close to it, so every edge stands out.
    scene->addChild(ColorLayer::create({46, 58, 74, 255}), -1000);
    if (!caption.empty()) {
        RefPtr<Label> label = Label::createWithFont(caption, "", 16);
        label->setAnchorPoint({0, 0});
        label->setPosition(8, 6);
        label->setColor({170, 186, 204});
        scene->addChild(label, -999);
    }
    scene->addChild(content, z);
    return scene;
}

}  // namespace eng
