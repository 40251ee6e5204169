/*
 * Claims the process's audio device, loads sounds on demand and plays them through SDL_mixer.
 * open() takes g_open first, then starts SDL audio, the MP3 decoder and the mixer, and leaves the
 * running device to an Impl whose destructor undoes it all. Effects get their decoded chunk from
 * chunkFor() and go onto a free channel; channelIds ties that channel to the returned EffectId,
 * which stopEffect() and isEffectPlaying() search for. Music bypasses the chunk cache and holds
 * one loaded track at a time.
 */
#include "engine/audio/sdl_mixer_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/recording_audio.h"
#include "engine/base/log.h"

namespace eng {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkBytes = 1024;
// Enough simultaneous effects for a full table of cannons, nets and coins.
constexpr int kMixChannels = 32;

std::atomic<bool> g_open{false};

}  // namespace

struct SdlMixerAudio::Impl {
    PathResolver resolver;
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    std::vector<EffectId> channelIds;  // the effect each mixing channel last started
    EffectId lastId = kNoEffect;
    Mix_Music* music = nullptr;
    std::string musicName;

    Mix_Chunk* chunkFor(const std::string& name) {
        if (auto it = chunks.find(name); it != chunks.end()) return it->second;
        std::filesystem::path path = resolver ? resolver(name) : std::filesystem::path(name);
        // An empty path means there is no file to load. Failures are not cached, so a later
        // request for the same name tries again.
        if (path.empty()) {
            reportMissingSound(name);
            return nullptr;
        }
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            reportMissingSound(name, Mix_GetError());
            return nullptr;
        }
        chunks.emplace(name, chunk);
        return chunk;
    }

    void freeMusic() {
        if (!music) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        music = nullptr;
        // With the name cleared, the next playBackgroundMusic() loads a track instead of reusing
        // the freed pointer.
        musicName.clear();
    }

    // Playback stops before the chunks and music are freed, and both are freed before the mixer
    // closes. g_open is cleared last, so a new open() cannot start during the teardown.
    ~Impl() {
        Mix_HaltChannel(-1);
        freeMusic();
        for (auto& [name, chunk] : chunks) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_open = false;
    }
};

std::shared_ptr<SdlMixerAudio> SdlMixerAudio::open(PathResolver resolver) {
    // exchange() tests and claims the flag in one step, so of two simultaneous calls only one goes
    // on. Each failure return below must clear it again.
    if (g_open.exchange(true)) {
        log("audio: the audio device is already open");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio driver (%s)", SDL_GetError());
        g_open = false;
        return nullptr;
    }
    // Not fatal: the device still opens and other formats can play.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        log("audio: MP3 decoding unavailable (%s); MP3 files will not play", Mix_GetError());
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkBytes) != 0) {
        log("audio: no audio device (%s)", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_open = false;
        return nullptr;
    }
    // From here on, destroying the Impl closes the device and clears g_open.
    auto impl = std::make_unique<Impl>();
    impl->resolver = std::move(resolver);
    // Sized by the count SDL_mixer really allocated, so any channel it returns is a valid index.
    impl->channelIds.assign(static_cast<size_t>(Mix_AllocateChannels(kMixChannels)), kNoEffect);
    return std::shared_ptr<SdlMixerAudio>(new SdlMixerAudio(std::move(impl)));
}

SdlMixerAudio::SdlMixerAudio(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

SdlMixerAudio::~SdlMixerAudio() = default;

bool SdlMixerAudio::preloadEffect(const std::string& name) {
    return m_impl->chunkFor(name) != nullptr;
}

EffectId SdlMixerAudio::startEffect(const std::string& name, bool loop, float pitch, float pan,
                                    float gain) {
    Mix_Chunk* chunk = m_impl->chunkFor(name);
    if (!chunk) return kNoEffect;
    if (pitch != 1.0f) logOnce("audio:pitch", "audio: pitch changes are not supported; playing at 1.0");
    // Channel -1 asks for the first free one; a loop count of -1 repeats until halted, 0 plays
    // once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        logOnce("audio:channels", "audio: every mixing channel is busy; an effect was dropped");
        return kNoEffect;
    }
    float g = std::clamp(gain, 0.0f, 1.0f);
    // Volume belongs to the channel and outlasts the effect, so it is set on every start. A gain
    // of 0.5 gives 64 of 128.
    Mix_Volume(channel, static_cast<int>(std::lround(g * MIX_MAX_VOLUME)));
    // Full volume on the near side, the far side fading out towards the edge.
    float p = std::clamp(pan, -1.0f, 1.0f);
    // A pan of 0.5 gives left 128 and right 255; a pan of -1 gives left 255 and right 0.
    auto left = static_cast<Uint8>(std::lround(255.0f * (p > 0 ? 1.0f - p : 1.0f)));
    auto right = static_cast<Uint8>(std::lround(255.0f * (p < 0 ? 1.0f + p : 1.0f)));
    Mix_SetPanning(channel, left, right);
    EffectId id = ++m_impl->lastId;
    if (id == kNoEffect) id = ++m_impl->lastId;  // wrapped around
    // Overwriting the entry retires the id of the effect that used this channel before.
    m_impl->channelIds[static_cast<size_t>(channel)] = id;
    return id;
}

void SdlMixerAudio::stopEffect(EffectId id) {
    if (id == kNoEffect) return;
    auto& ids = m_impl->channelIds;
    for (size_t ch = 0; ch < ids.size(); ++ch) {
        if (ids[ch] != id) continue;
        // A channel reused by a later effect carries that effect's id, so this cannot
        // cut off somebody else's sound.
        Mix_HaltChannel(static_cast<int>(ch));
        ids[ch] = kNoEffect;
    }
}

void SdlMixerAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(m_impl->channelIds.begin(), m_impl->channelIds.end(), kNoEffect);
}

bool SdlMixerAudio::isEffectPlaying(EffectId id) const {
    if (id == kNoEffect) return false;
    const auto& ids = m_impl->channelIds;
    for (size_t ch = 0; ch < ids.size(); ++ch)
        if (ids[ch] == id) return Mix_Playing(static_cast<int>(ch)) != 0;
    return false;
}

void SdlMixerAudio::playBackgroundMusic(const std::string& name, bool loop) {
    if (m_impl->musicName != name) {
        // The old track goes before the new one is resolved, so a failed request ends in silence.
        m_impl->freeMusic();
        std::filesystem::path path =
            m_impl->resolver ? m_impl->resolver(name) : std::filesystem::path(name);
        if (path.empty()) {
            reportMissingSound(name);
            return;
        }
        m_impl->music = Mix_LoadMUS(path.c_str());
        if (!m_impl->music) {
            reportMissingSound(name, Mix_GetError());
            return;
        }
        // Set only after a successful load, so repeating a failed name tries the file again.
        m_impl->musicName = name;
    }
    if (Mix_PlayMusic(m_impl->music, loop ? -1 : 1) != 0)
        logOnce("audio:music:" + name, "audio: \"%s\" would not play (%s)", name.c_str(),
                Mix_GetError());
}

void SdlMixerAudio::stopBackgroundMusic() { Mix_HaltMusic(); }

void SdlMixerAudio::pauseBackgroundMusic() { Mix_PauseMusic(); }

void SdlMixerAudio::resumeBackgroundMusic() { Mix_ResumeMusic(); }

bool SdlMixerAudio::isBackgroundMusicPlaying() const {
    // Mix_PlayingMusic() also counts a paused track, hence the second test.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

std::string SdlMixerAudio::driverName() const {
    const char* d = SDL_GetCurrentAudioDriver();
    return d ? d : "";
}

std::shared_ptr<Audio> openDeviceAudio(PathResolver resolver) {
    // The resolver is copied here because the fallback below still needs it.
    if (auto device = SdlMixerAudio::open(resolver)) return device;
    log("audio: continuing without sound; requests are only recorded");
    return std::make_shared<RecordingAudio>(std::move(resolver));
}

}  // namespace eng
