#pragma once
// ParticleSystem: an emitter read from an emitter file (particle_format.md). While active it
// emits `rate` particles a second, up to its capacity (maxParticles), for `duration` seconds
// or for ever; each particle lives its life moving with its speed, gravity and radial and
// tangential acceleration, going from its start to its end colour, size and spin.
//
// Particles live in the emitter's parent's space: they start at the emitter's position and
// then move on their own (moving the emitter does not drag the particles already out, moving
// its parent does). In a ParticleBatchNode the batch's capacity also bounds them: a full
// batch emits nothing more until particles die.
//
// A missing or damaged file, or one without a texture, gives an inert system (it emits
// nothing), named in the log and in MissingNames. Randomness comes from the engine's
// generator, so a seeded run repeats.

#include <string>
#include <vector>

#include "engine/render/render_context.h"
#include "engine/resource/sprite_frame.h"
#include "engine/scene/node.h"
#include "engine/ui/particle_config.h"

namespace eng {

class ParticleSystem : public Node {
public:
    static RefPtr<ParticleSystem> create(const std::string& plistFile);
    static RefPtr<ParticleSystem> createWithConfig(const ParticleConfig& config);

    // Stops emitting; the particles out live their lives.
    void stopSystem();
    // Removes every particle and starts emitting again from the beginning.
    void resetSystem();
    // Emitting, or with particles still alive.
    bool isActive() const { return m_emitting || !m_particles.empty(); }
    bool isEmitting() const { return m_emitting; }
    int getParticleCount() const { return static_cast<int>(m_particles.size()); }
    // The emitter's capacity.
    int getTotalParticles() const { return m_config.maxParticles; }
    // Removes the system from its parent once it has stopped and its particles are gone.
    void setAutoRemoveOnFinish(bool on) { m_autoRemove = on; }
    const ParticleConfig& getConfig() const { return m_config; }
    bool isValid() const { return m_valid; }

    void onEnter() override;
    void update(float dt) override;
    void visit(RenderContext& ctx, const AffineTransform& parentWorld, uint8_t parentOpacity,
               Rgb parentColor) override;
    void draw(RenderContext& ctx, const AffineTransform& world) override;

protected:
    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 origin;  // the emitter's position when it came out
        Vec2 offset;  // from the origin
        Vec2 velocity;
        RgbaF color, colorStep;  // per second
        float size, sizeStep;
        float spin, spinStep;
        float timeLeft;
    };

    bool initWithConfig(const ParticleConfig& config, bool valid);
    void emit(int n);
    int roomLeft() const;

    ParticleConfig m_config;
    bool m_valid = false;
    RefPtr<SpriteFrame> m_frame;
    std::vector<Particle> m_particles;
    bool m_emitting = false;
    float m_elapsed = 0;
    float m_emitCounter = 0;
    bool m_autoRemove = false;
    AffineTransform m_parentWorld;
    std::vector<Vertex> m_vertices;  // draw scratch
    std::vector<int> m_indices;
};

// Groups particle systems (its children) under one capacity: together they hold at most
// `capacity` live particles. Systems sharing a texture are drawn in one batch.
class ParticleBatchNode : public Node {
public:
    static RefPtr<ParticleBatchNode> create(int capacity = 500);
    int getCapacity() const { return m_capacity; }
    // Live particles of every system in the batch.
    int getParticleCount() const;

protected:
    ParticleBatchNode() = default;

private:
    int m_capacity = 0;
};

}  // namespace eng
