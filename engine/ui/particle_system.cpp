/*
 * Simulates and draws particles. Each update first emits what the rate and the free room allow,
 * then ages and moves the particles, and finally may detach a finished emitter from its parent. A
 * particle gets its random values and its per-second steps at birth, so later updates only add
 * step times dt. Drawing uses the parent's transform saved by visit, which is why visit has to run
 * before draw. A batch node takes no part in the simulation; emitters ask it for its remaining
 * capacity.
 */
#include "engine/ui/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/resource/missing_names.h"
#include "engine/resource/plist.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/texture_cache.h"
#include "engine/ui/frame_mapping.h"

namespace eng {
namespace {

// A value uniform in [v - var, v + var] from the engine's generator.
float vary(float v, float var) {
    // With no variance nothing is drawn from the generator, so turning a variance on or off shifts
    // the random numbers that later calls receive.
    if (var == 0) return v;
    // Maps 0..1 onto -1..1: for v 10, var 2 and a draw of 0.25 the result is 10 + 2 * -0.5 = 9.
    return v + var * (2 * Random::instance().uniform01() - 1);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

RgbaF varyColor(const RgbaF& c, const RgbaF& var) {
    // The braces fix the evaluation order from left to right, which keeps a seeded run repeatable.
    return {clamp01(vary(c.r, var.r)), clamp01(vary(c.g, var.g)), clamp01(vary(c.b, var.b)),
            clamp01(vary(c.a, var.a))};
}

// Clamps before converting, since stepping a colour can carry it slightly past 0 or 1; 0.5 gives
// 128.
uint8_t byte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255)); }

// The frame a particle shows: a sprite frame of that name, else a picture file.
RefPtr<SpriteFrame> particleFrame(const std::string& name) {
    SpriteFrameCache& frames = SpriteFrameCache::instance();
    if (frames.hasFrame(name)) return RefPtr<SpriteFrame>(frames.getFrame(name));
    RefPtr<Texture> t = TextureCache::instance().addImage(name);  // records a missing name
    return t ? SpriteFrame::createWithTexture(t) : nullptr;
}

}  // namespace

// Returns a system even when the file is unusable, so callers need no null check; isValid tells
// the two cases apart.
RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    const Value root = readPlistDict(plistFile);  // a missing file is recorded there
    std::string why;
    std::optional<ParticleConfig> config = ParticleConfig::fromValue(root, &why);
    RefPtr<ParticleSystem> p(new ParticleSystem());
    if (!config) {
        // An empty dictionary is what a missing file leaves, and that is already recorded, so only
        // a file with content but no texture is reported here.
        if (!root.asDict().empty()) {
            logOnce("particle:" + plistFile, "particles: %s has %s", plistFile.c_str(), why.c_str());
            MissingNames::report("particle", plistFile);
        }
        ParticleConfig inert;
        inert.maxParticles = 0;
        p->initWithConfig(inert, false);
        return p;
    }
    p->initWithConfig(*config, true);
    return p;
}

RefPtr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config) {
    RefPtr<ParticleSystem> p(new ParticleSystem());
    p->initWithConfig(config, true);
    return p;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, bool valid) {
    if (!Node::init()) return false;
    m_config = config;
    m_valid = valid;
    if (valid) m_frame = particleFrame(config.texture);
    // Reserves at most 1024 places up front, so a large capacity costs memory only once the
    // particles exist.
    m_particles.reserve(static_cast<size_t>(std::min(config.maxParticles, 1024)));
    m_emitting = valid;
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// The fraction of an interval saved up is dropped, so it cannot cause an early particle later. The
// elapsed time stays until resetSystem.
void ParticleSystem::stopSystem() {
    m_emitting = false;
    m_emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    m_particles.clear();
    m_elapsed = 0;
    m_emitCounter = 0;
    // Using m_valid here keeps an inert system inert after a reset.
    m_emitting = m_valid;
}

// The tighter of the two limits wins: with 40 places free here and 6 in the batch, the answer is
// 6. Only a direct parent counts as the batch. Joining a batch with particles already out can
// overfill it, hence the floor at 0.
int ParticleSystem::roomLeft() const {
    int room = m_config.maxParticles - getParticleCount();
    if (auto* batch = dynamic_cast<const ParticleBatchNode*>(getParent())) {
        room = std::min(room, batch->getCapacity() - batch->getParticleCount());
    }
    return std::max(room, 0);
}

void ParticleSystem::emit(int n) {
    const ParticleConfig& c = m_config;
    for (int i = 0; i < n; ++i) {
        Particle p;
        p.timeLeft = std::max(0.0f, vary(c.life, c.lifeVar));
        // A particle with no life is skipped, not replaced, so fewer than n may appear. This also
        // protects the divisions by timeLeft below.
        if (p.timeLeft <= 0) continue;
        // The position is copied at birth, so moving the emitter later leaves this particle
        // behind.
        p.origin = getPosition();
        p.offset = {vary(0, c.posVar.x), vary(0, c.posVar.y)};
        const float a = degToRad(vary(c.angle, c.angleVar));
        const float speed = vary(c.speed, c.speedVar);
        p.velocity = {std::cos(a) * speed, std::sin(a) * speed};
        p.color = varyColor(c.startColor, c.startColorVar);
        const RgbaF end = varyColor(c.endColor, c.endColorVar);
        // Steps are per second: alpha going from 1 to 0 over 2 seconds gives -0.5.
        p.colorStep = {(end.r - p.color.r) / p.timeLeft, (end.g - p.color.g) / p.timeLeft,
                       (end.b - p.color.b) / p.timeLeft, (end.a - p.color.a) / p.timeLeft};
        p.size = std::max(0.0f, vary(c.startSize, c.startSizeVar));
        // A negative end size reuses the varied start size, not the configured one, so the step is
        // exactly 0.
        const float endSize = c.endSize < 0 ? p.size : std::max(0.0f, vary(c.endSize, c.endSizeVar));
        p.sizeStep = (endSize - p.size) / p.timeLeft;
        p.spin = vary(c.startSpin, c.startSpinVar);
        p.spinStep = (vary(c.endSpin, c.endSpinVar) - p.spin) / p.timeLeft;
        m_particles.push_back(p);
    }
}

void ParticleSystem::update(float dt) {
    if (dt <= 0) return;
    const ParticleConfig& c = m_config;
    if (m_emitting && c.rate > 0) {
        const float every = 1.0f / c.rate;
        int room = roomLeft();
        // Time is saved only while there is room. At 30 a second and dt 1/60, about every second
        // update has enough saved for one particle.
        if (room > 0) m_emitCounter += dt;
        int n = 0;
        while (n < room && m_emitCounter > every) {
            ++n;
            m_emitCounter -= every;
        }
        // Keeps at most one interval when the room ran out. At 1000 a second with room for 5, a
        // 1/60 s update would otherwise carry about 0.0117 s over and release a burst once places
        // free up.
        if (n == room) m_emitCounter = std::min(m_emitCounter, every);  // no backlog while full
        emit(n);
    }
    // The duration is checked after emitting, so the update that reaches the end still emits.
    if (m_emitting) {
        m_elapsed += dt;
        if (c.duration >= 0 && m_elapsed >= c.duration) stopSystem();
    }

    // Move the living, then sweep the dead in one pass.
    size_t kept = 0;
    // Particles emitted just now are included, so they already age and move by dt in their first
    // update.
    for (size_t i = 0; i < m_particles.size(); ++i) {
        Particle& p = m_particles[i];
        p.timeLeft -= dt;
        if (p.timeLeft <= 0) continue;
        Vec2 radial;
        const float len = p.offset.length();
        // At the origin there is no direction outwards, so both radial and tangential stay zero
        // instead of dividing by zero.
        if (len > 0) radial = p.offset / len;
        const Vec2 tangential(-radial.y, radial.x);
        // Velocity changes before the offset does, so the move below already uses the new
        // velocity.
        p.velocity += (c.gravity + radial * c.radialAccel + tangential * c.tangentialAccel) * dt;
        p.offset += p.velocity * dt;
        p.color = {p.color.r + p.colorStep.r * dt, p.color.g + p.colorStep.g * dt,
                   p.color.b + p.colorStep.b * dt, p.color.a + p.colorStep.a * dt};
        p.size = std::max(0.0f, p.size + p.sizeStep * dt);
        p.spin += p.spinStep * dt;
        // Survivors slide down over the dead in their old order. kept never passes i, so no unread
        // particle is overwritten.
        m_particles[kept++] = p;
    }
    m_particles.resize(kept);

    if (m_autoRemove && !m_emitting && m_particles.empty() && getParent()) {
        // The parent may hold the last reference; self keeps the object alive until
        // removeFromParent has returned.
        RefPtr<ParticleSystem> self(this);
        removeFromParent();
    }
}

void ParticleSystem::visit(RenderContext& ctx, const AffineTransform& parentWorld, uint8_t parentOpacity,
                           Rgb parentColor) {
    // The world transform given to draw includes the emitter's own position, which would drag
    // particles already out along with it.
    m_parentWorld = parentWorld;
    Node::visit(ctx, parentWorld, parentOpacity, parentColor);
}

void ParticleSystem::draw(RenderContext& ctx, const AffineTransform&) {
    Texture* t = m_frame ? m_frame->texture() : nullptr;
    if (!t || m_particles.empty() || displayedOpacity() == 0) return;
    const FrameMapping map(*m_frame, *t);
    const Rect r = map.trimmedRect();
    // The corners run in the same order as the four vertices below, starting at the picture's
    // lower left.
    const Vec2 uv[4] = {map.uvAt({r.minX(), r.minY()}), map.uvAt({r.maxX(), r.minY()}),
                        map.uvAt({r.maxX(), r.maxY()}), map.uvAt({r.minX(), r.maxY()})};
    const Rgb tint = displayedColor();
    const float opacity = displayedOpacity() / 255.0f;
    m_vertices.clear();
    m_indices.clear();
    for (const Particle& p : m_particles) {
        const Vec2 centre = m_parentWorld.apply(p.origin + p.offset);
        const float h = p.size / 2;
        // The parent's transform turns and scales the square; spin turns it clockwise.
        const float a = degToRad(p.spin);
        const float cs = std::cos(a) * h, sn = std::sin(a) * h;
        // ex and ey are the square's half axes after spin and the parent's transform, without its
        // translation. With an identity parent and spin 90, ex is (0, -h): right has turned to
        // down.
        const Vec2 ex = Vec2(m_parentWorld.a * cs - m_parentWorld.c * sn, m_parentWorld.b * cs - m_parentWorld.d * sn);
        const Vec2 ey = Vec2(m_parentWorld.a * sn + m_parentWorld.c * cs, m_parentWorld.b * sn + m_parentWorld.d * cs);
        // The tint scales only the colour channels and the node's opacity only alpha.
        const Rgba8 col{byte(p.color.r * tint.r / 255.0f), byte(p.color.g * tint.g / 255.0f),
                          byte(p.color.b * tint.b / 255.0f), byte(p.color.a * opacity)};
        const int base = static_cast<int>(m_vertices.size());
        m_vertices.push_back({centre - ex - ey, col, uv[0]});
        m_vertices.push_back({centre + ex - ey, col, uv[1]});
        m_vertices.push_back({centre + ex + ey, col, uv[2]});
        m_vertices.push_back({centre - ex + ey, col, uv[3]});
        for (int k : {0, 1, 2, 0, 2, 3}) m_indices.push_back(base + k);
    }
    ctx.drawTriangles(t, m_vertices, m_indices, m_config.additive ? BlendMode::Additive : BlendMode::Alpha);
}

// --- ParticleBatchNode ---

RefPtr<ParticleBatchNode> ParticleBatchNode::create(int capacity) {
    RefPtr<ParticleBatchNode> b(new ParticleBatchNode());
    if (!b->init()) return nullptr;
    // A capacity of 0 is allowed and stops every emitter placed directly in the batch.
    b->m_capacity = std::clamp(capacity, 0, kMaxParticlesLimit);
    return b;
}

// Counted afresh on each call, so places freed by one emitter are open to the next one updated in
// the same frame. Children that are not particle systems are ignored.
int ParticleBatchNode::getParticleCount() const {
    int n = 0;
    for (const auto& c : getChildren())
        if (auto* p = dynamic_cast<const ParticleSystem*>(c.get())) n += p->getParticleCount();
    return n;
}

}  // namespace eng
