/*
 * Implements the node tree, its transforms and its drawing, and hands timers, actions and
 * listeners to the Conductor's services with the node itself as key. Adding to a running parent
 * sends onEnter down the subtree, which resumes timers and actions; removal sends onExit, then
 * cleanup if asked, and only then cuts the parent link. Transform setters just set dirty flags,
 * and matrices are worked out on the next read or visit. Walks that run lifecycle code go over a
 * copy of the child list, while visit walks the list itself.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/action_manager.h"
#include "engine/base/log.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"

namespace eng {
namespace {

int g_liveNodes = 0;
// One counter for the process: a child added (or reordered) later sorts after the others
// of its z.
uint64_t g_nextArrival = 0;

Scheduler& scheduler() { return Conductor::instance().scheduler(); }
ActionManager& actions() { return Conductor::instance().actions(); }
EventDispatcher& dispatcher() { return Conductor::instance().events(); }

// Treats both values as fractions of 255: 255 leaves the other unchanged, and 128 with 128 gives
// 16384 / 255 = 64, rounded down. The product is an int, so 255 * 255 does not wrap.
uint8_t multiply(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * b / 255); }

}  // namespace

Node::Node() { ++g_liveNodes; }

Node::~Node() {
    // A child held elsewhere outlives this node, so its plain parent pointer has to be cleared
    // here.
    for (auto& c : m_children) c->setParent(nullptr);
    --g_liveNodes;
}

int Node::liveNodeCount() { return g_liveNodes; }

RefPtr<Node> Node::create() {
    RefPtr<Node> n(new Node());
    return n->init() ? n : nullptr;
}

void Node::addListener(Ptr<EventListener> listener) { dispatcher().attach(listener, this); }

// --- tree ---

void Node::addChild(Ptr<Node> child) {
    if (child) addChild(child, child->m_z, child->m_tag);
}

void Node::addChild(Ptr<Node> child, int z) {
    if (child) addChild(child, z, child->m_tag);
}

void Node::addChild(Ptr<Node> child, int z, int tag) {
    if (!child) {
        log("Node: ignored a null child");
        return;
    }
    if (child->m_parent) {
        log("Node: ignored a child that already has a parent");
        return;
    }
    // The climb starts at this node, so it covers a node added to itself as well as to a
    // descendant. A loop of parent links would keep walks such as getScene from ending.
    for (const Node* n = this; n; n = n->m_parent) {
        if (n == child) {
            log("Node: ignored adding a node under itself");
            return;
        }
    }
    child->m_z = z;
    child->m_tag = tag;
    child->m_orderOfArrival = g_nextArrival++;
    child->setParent(this);
    m_children.emplace_back(child);
    m_childrenDirty = true;
    // Comes last so that onEnter code finds the child linked, listed and with its z and tag set.
    if (m_running) child->onEnter();
}

void Node::removeFromParent(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) return;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::detachChild(size_t index, bool cleanup) {
    RefPtr<Node> child = m_children[index];  // alive through onExit and cleanup
    if (child->m_running) child->onExit();
    if (cleanup) child->cleanupSubtree();
    child->setParent(nullptr);
    RefHold::releaseAfterCallbacks(child.get());
    // onExit and cleanup run game code that may have changed our children.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) m_children.erase(it);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // onExit and cleanup may change m_children, so the loop walks a copy. A child they have
    // already detached is skipped, and one they add still has this node as parent, so the erase at
    // the end leaves it in place.
    std::vector<RefPtr<Node>> snapshot = m_children;
    for (auto& c : snapshot) {
        if (c->m_parent != this) continue;
        if (c->m_running) c->onExit();
        if (cleanup) c->cleanupSubtree();
        c->setParent(nullptr);
        RefHold::releaseAfterCallbacks(c.get());
    }
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                    [this](const RefPtr<Node>& c) { return c->m_parent != this; }),
                     m_children.end());
}

Node* Node::getChildByTag(int tag) const {
    sortChildrenIfNeeded();
    for (const auto& c : m_children)
        if (c->m_tag == tag) return c.get();
    return nullptr;
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return m_children;
}

void Node::sortChildrenIfNeeded() const {
    if (!m_childrenDirty) return;
    std::sort(m_children.begin(), m_children.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        // Arrival numbers are unique, so no two children tie and std::sort, which is not stable,
        // still gives one fixed order.
        return a->m_z != b->m_z ? a->m_z < b->m_z : a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_childrenDirty = false;
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->m_parent != this) return;
    child->m_z = z;
    // The fresh number moves the child behind its equals even when z is unchanged; setLocalZOrder
    // returns early in that case and keeps its place.
    child->m_orderOfArrival = g_nextArrival++;
    m_childrenDirty = true;
}

void Node::setLocalZOrder(int z) {
    if (z == m_z) return;
    if (m_parent)
        m_parent->reorderChild(this, z);
    else
        m_z = z;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->m_parent) n = n->m_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- transforms ---

AffineTransform Node::nodeToParentTransform() const {
    if (!m_transformDirty) return m_transform;
    // Clockwise rotation with y up: x' = x cos + y sin, y' = -x sin + y cos.
    if (m_rotation != m_sinCosDegrees) {
        // The kept values start as 0 degrees, cosine 1 and sine 0, so a node that was never
        // rotated skips the trigonometry altogether.
        m_sinCosDegrees = m_rotation;
        m_cos = 1, m_sin = 0;
        if (m_rotation != 0) {
            const float rad = degToRad(m_rotation);
            m_cos = std::cos(rad);
            m_sin = std::sin(rad);
        }
    }
    const float c = m_cos, s = m_sin;
    AffineTransform t;
    t.a = c * m_scaleX;
    t.b = -s * m_scaleX;
    t.c = s * m_scaleY;
    t.d = c * m_scaleY;
    float ax = m_anchor.x * m_contentSize.width;
    float ay = m_anchor.y * m_contentSize.height;
    // Picks the offset that puts the anchor on the position. With position (100, 50), anchor (0.5,
    // 0.5), size 10 x 20, scale 1 and no rotation, the anchor point is (5, 10) and the offset (95,
    // 40).
    t.tx = m_position.x - (t.a * ax + t.c * ay);
    t.ty = m_position.y - (t.b * ax + t.d * ay);
    m_transform = t;
    // m_worldDirty stays set: a read between two visits, from getBoundingBox say, must not hide
    // the change from worldTransformUnder.
    m_transformDirty = false;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->nodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }

Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

Rect Node::getBoundingBox() const {
    return transformedBounds(nodeToParentTransform(), {0, 0, m_contentSize.width, m_contentSize.height});
}

// --- lifecycle ---

void Node::onEnter() {
    // Set before the children are walked, so a child added by onEnter code enters at once through
    // addChild. The m_running check below then keeps a child that was taken out and put back from
    // entering twice.
    m_running = true;
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
    std::vector<RefPtr<Node>> snapshot = m_children;  // onEnter code may add or remove children
    for (auto& c : snapshot)
        if (c->m_parent == this && !c->m_running) c->onEnter();
}

void Node::onExit() {
    m_running = false;
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
    std::vector<RefPtr<Node>> snapshot = m_children;
    for (auto& c : snapshot)
        if (c->m_parent == this && c->m_running) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    dispatcher().detachAll(this);
}

void Node::cleanupSubtree() {
    cleanup();
    std::vector<RefPtr<Node>> snapshot = m_children;
    for (auto& c : snapshot) c->cleanupSubtree();
}

// --- scheduling ---

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda calls the virtual update, so a subclass only has to override it. Passing
    // !m_running makes a node outside the running scene start paused until onEnter resumes it.
    scheduler().scheduleUpdate(this, priority, [this](float dt) { update(dt); }, !m_running);
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::schedule(TimerCallback cb, float interval, const std::string& key) {
    scheduler().schedule(std::move(cb), this, interval, !m_running, key);
}

void Node::scheduleOnce(TimerCallback cb, float delay, const std::string& key) {
    scheduler().scheduleOnce(std::move(cb), this, delay, !m_running, key);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }

void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }

// --- actions ---

Action* Node::runAction(Ptr<Action> action) {
    actions().addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    // The target check keeps a node from stopping an action that runs on another node.
    if (action && action->getTarget() == this) actions().removeAction(action);
}

void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }

int Node::getNumberOfRunningActions() const { return actions().getNumberOfRunningActionsInTarget(this); }

// --- drawing ---

const AffineTransform& Node::worldTransformUnder(const AffineTransform& parentWorld) {
    const AffineTransform& p = m_worldParent;
    // A setter marks only its own node, not the descendants. They notice an ancestor's move
    // because the parentWorld passed down differs from the one kept, which is why all six fields
    // are compared as well as the flag.
    if (m_worldDirty || p.a != parentWorld.a || p.b != parentWorld.b || p.c != parentWorld.c ||
        p.d != parentWorld.d || p.tx != parentWorld.tx || p.ty != parentWorld.ty) {
        m_world = parentWorld.concat(nodeToParentTransform());
        m_worldParent = parentWorld;
        m_worldDirty = false;
    }
    return m_world;
}

void Node::visit(RenderContext& ctx, const AffineTransform& parentWorld, uint8_t parentOpacity,
                 Rgb parentColor) {
    if (!m_visible) return;
    m_displayedOpacity = multiply(m_opacity, parentOpacity);
    m_displayedColor = {multiply(m_color.r, parentColor.r), multiply(m_color.g, parentColor.g),
                        multiply(m_color.b, parentColor.b)};
    const AffineTransform& world = worldTransformUnder(parentWorld);
    sortChildrenIfNeeded();
    size_t i = 0;
    // The list is sorted, so this loop stops at the first child with z >= 0, and the loop after
    // draw carries on from the same index.
    for (; i < m_children.size() && m_children[i]->m_z < 0; ++i)
        m_children[i]->visit(ctx, world, m_displayedOpacity, m_displayedColor);
    draw(ctx, world);
    for (; i < m_children.size(); ++i) m_children[i]->visit(ctx, world, m_displayedOpacity, m_displayedColor);
}

}  // namespace eng
