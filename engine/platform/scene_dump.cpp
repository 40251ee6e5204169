/*
 * Turns the visible node tree into JSON text, and offers that as a script command. The command
 * calls writeSceneDump(), which finds the running scene, has sceneDump() build the text and writes
 * it to the file. Walker goes down the tree once, carrying the world transform, opacity, depth and
 * parent index, and appends one entry per visible node in draw order, so an entry's place in the
 * array is also its index. The touch field comes from the event dispatcher, so it reflects the
 * listeners at the moment of the dump.
 */
#include "engine/platform/scene_dump.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <typeinfo>
#include <vector>

#include "engine/event/event_dispatcher.h"
#include "engine/resource/file_utils.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scene.h"
#include "engine/ui/char_map_label.h"
#include "engine/ui/label.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/nine_slice.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/sprite.h"

namespace eng {
namespace {

using nlohmann::json;

// typeid on the reference gives the node's dynamic class, so a game's own subclasses show under
// their own names. With the Itanium ABI, N3eng6SpriteE becomes eng::Sprite and then Sprite.
std::string className(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // The demangler returns a malloc'ed buffer that the caller owns, hence std::free as the
    // deleter. When it fails, the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                 std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    constexpr std::string_view kEngine = "eng::";
    if (name.rfind(kEngine, 0) == 0) name.erase(0, kEngine.size());
    return name;
}

// Hundredths are plenty for design units and keep the text stable.
double rounded(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

// A picture file as the game names it: without the resources or writable directory in front,
// so that dumps read the same on every machine.
std::string pictureName(const std::string& path) {
    FileUtils& files = FileUtils::instance();
    for (const std::string& dir : {files.resourcesDir(), files.writableDirSetting()}) {
        // An empty directory setting must be skipped, since back() on an empty string is
        // undefined.
        if (dir.empty()) continue;
        // The prefix ends in a slash so that only whole folder names match: with the directory
        // /data/res, the path /data/res2/a.png stays as it is.
        std::string prefix = dir.back() == '/' ? dir : dir + "/";
        if (path.rfind(prefix, 0) == 0) return path.substr(prefix.size());
    }
    return path;
}

const char* touchText(EventDispatcher::TouchUse use) {
    switch (use) {
    case EventDispatcher::TouchUse::Listens: return "listens";
    case EventDispatcher::TouchUse::Swallows: return "swallows";
    case EventDispatcher::TouchUse::None: break;
    }
    return "none";
}

// A menu item's touches are handled by its menu, so the answer combines both nodes; an item whose
// parent is not a menu reports none. Other nodes report the dispatcher's answer for themselves.
const char* touchOf(const Node& node) {
    EventDispatcher& events = Conductor::instance().events();
    if (const auto* item = dynamic_cast<const MenuItem*>(&node)) {
        const auto* menu = dynamic_cast<const Menu*>(item->getParent());
        if (!menu) return "none";
        // A menu claims a touch only on an enabled item, and then swallows it.
        bool claims = item->isEnabled() && menu->isEnabled() &&
                      events.touchUseOf(menu) != EventDispatcher::TouchUse::None;
        return claims ? "swallows" : "none";
    }
    return touchText(events.touchUseOf(&node));
}

// The first matching class in the chain wins, so a kind derived from one listed here has to be
// tested before its base to get fields of its own. The menu item test stands outside the chain and
// adds to whatever was matched.
void addKindFields(const Node& node, json& out) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        if (!sprite->getSpriteFrameName().empty()) out["frame"] = sprite->getSpriteFrameName();
        if (SpriteFrame* f = sprite->getSpriteFrame()) out["texture"] = pictureName(f->textureName());
    } else if (const auto* panel = dynamic_cast<const NineSlice*>(&node)) {
        if (!panel->getSpriteFrameName().empty()) out["frame"] = panel->getSpriteFrameName();
        if (SpriteFrame* f = panel->getSpriteFrame()) out["texture"] = pictureName(f->textureName());
    } else if (const auto* label = dynamic_cast<const Label*>(&node)) {
        out["text"] = label->getString();
        out["font"] = label->getFontName();
        out["size"] = rounded(label->getFontSize());
    } else if (const auto* digits = dynamic_cast<const CharMapLabel*>(&node)) {
        out["text"] = digits->getString();
        if (Texture* t = digits->getTexture()) out["texture"] = pictureName(t->name());
    } else if (const auto* emitter = dynamic_cast<const ParticleSystem*>(&node)) {
        out["particles"] = emitter->getParticleCount();
        out["texture"] = pictureName(emitter->getConfig().texture);
    }
    if (const auto* item = dynamic_cast<const MenuItem*>(&node)) out["enabled"] = item->isEnabled();
}

class Walker {
public:
    // Starts as an empty array, not null, so a dump whose root is invisible still holds a list.
    json nodes = json::array();

    void visit(const Node& node, const AffineTransform& parentWorld, int parent, int depth,
               unsigned parentOpacity) {
        if (!node.isVisible()) return;
        const AffineTransform world = parentWorld.concat(node.nodeToParentTransform());
        // Integer arithmetic that rounds down: a node of opacity 128 under a parent of 128 gets
        // 128 * 128 / 255 = 64.
        const unsigned opacity = parentOpacity * node.getOpacity() / 255;
        // Children in draw order; the node itself comes before its first child of z >= 0.
        const std::vector<RefPtr<Node>> children = node.getChildren();
        size_t i = 0;
        std::vector<const Node*> early;
        // Stops at the first child of z >= 0, so it relies on the children being sorted by z. The
        // raw pointers stay valid because the local vector holds references to the children.
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) early.push_back(children[i].get());
        // The index is known only once the negative children are out, so they are written
        // with a placeholder parent and patched.
        const size_t firstEarly = nodes.size();
        for (const Node* c : early) visit(*c, world, -2, depth + 1, opacity);
        const int self = static_cast<int>(nodes.size());
        // Only this node's direct early children still carry -2 here, because each nested visit
        // patches its own before it returns. In a scene with one backdrop of z -5, the backdrop is
        // entry 0 with parent -2, the scene becomes entry 1, and the backdrop's parent is set to
        // 1.
        for (size_t k = firstEarly; k < nodes.size(); ++k)
            if (nodes[k]["parent"] == -2) nodes[k]["parent"] = self;
        // Nothing may be appended between taking self and this push, or the index would no longer
        // be the entry's position.
        nodes.push_back(describe(node, world, self, parent, depth, opacity));
        for (; i < children.size(); ++i) visit(*children[i], world, self, depth + 1, opacity);
    }

private:
    static json describe(const Node& node, const AffineTransform& world, int index, int parent, int depth,
                         unsigned opacity) {
        const Size size = node.getContentSize();
        // For a rotated node this is the upright rectangle around it, so it can be larger than the
        // content.
        const Rect box = transformedBounds(world, {0, 0, size.width, size.height});
        const Rgb c = node.getColor();
        // The anchor point is a fraction of the content size, so it is scaled to local units
        // before the world transform is applied.
        const Vec2 anchor = world.apply(Vec2(size.width * node.getAnchorPoint().x, size.height * node.getAnchorPoint().y));
        json out = {
            {"index", index},
            {"parent", parent},
            {"depth", depth},
            {"class", className(node)},
            {"tag", node.getTag()},
            {"z", node.getLocalZOrder()},
            {"box", {{"x", rounded(box.origin.x)}, {"y", rounded(box.origin.y)},
                     {"width", rounded(box.size.width)}, {"height", rounded(box.size.height)}}},
            {"opacity", opacity},
            {"color", {c.r, c.g, c.b}},
            {"touch", touchOf(node)},
            {"at", {{"x", rounded(anchor.x)}, {"y", rounded(anchor.y)}}},
            {"placed", node.isPlaced()},
        };
        if (!node.getName().empty()) out["name"] = node.getName();
        addKindFields(node, out);
        return out;
    }
};

}  // namespace

std::string sceneDump(const Node& root, uint64_t frame) {
    Walker walker;
    // The root starts from an identity transform, no parent (-1) and full opacity. Ancestors of a
    // root that is not the scene are therefore left out of positions and opacity.
    walker.visit(root, AffineTransform{}, -1, 0, 255);
    const Size visible = Conductor::instance().getVisibleSize();
    json out = {
        {"frame", frame},
        {"visible", {{"width", rounded(visible.width)}, {"height", rounded(visible.height)}}},
        {"nodes", std::move(walker.nodes)},
    };
    // One blank of indent puts each value on its own line, and json's default object type sorts
    // its keys, so two dumps can be compared line by line.
    return out.dump(1) + "\n";
}

bool writeSceneDump(const std::string& path, uint64_t frame, std::string* error) {
    // A scene handed to the conductor is not running until frames have run, so a dump ahead of the
    // first frame ends here.
    Scene* scene = Conductor::instance().getRunningScene();
    if (!scene) {
        if (error) *error = "no scene is running";
        return false;
    }
    if (!FileUtils::instance().writeFileAtomic(path, sceneDump(*scene, frame))) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

ScriptCommand dumpCommand() {
    ScriptCommand c;
    // Exactly one word is what lets check and run read args[0] without testing the size.
    c.minArgs = c.maxArgs = 1;
    c.usage = "dump FILE";
    c.check = [](const std::vector<std::string>& args) -> std::string {
        return args[0].empty() ? "no file name" : "";
    };
    c.run = [](HeadlessRunner& runner, const ScriptLine& line, std::string& error) {
        return writeSceneDump(line.args[0], runner.framesRun(), &error);
    };
    return c;
}

}  // namespace eng
