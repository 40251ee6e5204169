#pragma once
// An audio backend that plays nothing and remembers every request, for headless runs and
// tests. With a resolver it also checks that each name has a file, so that the sounds the
// game asked for and did not ship show up in MissingNames.

#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace eng {

struct AudioRequest {
    enum class Kind {
        PreloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
    };
    Kind kind = Kind::PlayEffect;
    std::string name;  // empty for the requests that take no name
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    EffectId id = kNoEffect;  // the effect started or stopped
    bool found = true;        // false: the name resolved to no file and nothing played
};

class RecordingAudio : public Audio {
public:
    // Without a resolver every name counts as found.
    explicit RecordingAudio(PathResolver resolver = nullptr);

    bool preloadEffect(const std::string& name) override;
    void stopEffect(EffectId id) override;
    void stopAllEffects() override;
    void playBackgroundMusic(const std::string& name, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return m_musicPlaying && !m_musicPaused; }

    // Every request in the order it was made.
    const std::vector<AudioRequest>& requests() const { return m_requests; }
    // Names of the effects that actually started, in order.
    std::vector<std::string> playedEffects() const;
    // Names of the tracks that actually started, in order.
    std::vector<std::string> playedMusic() const;
    // The track last started (kept after stop, as a loaded track is); empty if none.
    const std::string& musicName() const { return m_musicName; }
    bool musicLooping() const { return m_musicLoop; }
    bool musicPaused() const { return m_musicPaused; }
    // Forgets the requests (not the music state or the missing names).
    void clearRequests() { m_requests.clear(); }

protected:
    EffectId startEffect(const std::string& name, bool loop, float pitch, float pan,
                         float gain) override;

private:
    bool exists(const std::string& name);
    AudioRequest& record(AudioRequest::Kind kind, const std::string& name = {});

    PathResolver m_resolver;
    std::vector<AudioRequest> m_requests;
    EffectId m_lastId = kNoEffect;
    std::string m_musicName;
    bool m_musicLoop = false;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
};

}  // namespace eng
