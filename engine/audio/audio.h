#pragma once
// The audio engine seen by the game: short effects that fire and forget, and one
// background music track. Backends: SdlMixerAudio (the window, real sound) and
// RecordingAudio (headless runs and tests, keeps the list of what was asked to play).
//
// Names are paths relative to the game's resources ("music/coin1.mp3"); a backend turns
// them into files through its PathResolver. A name that resolves to no file plays
// nothing and is reported once to MissingNames (kind "sound"); it is never an error the
// caller has to handle.
// Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace eng {

// Full path of the file for `name`, or an empty path when there is none.
using PathResolver = std::function<std::filesystem::path(const std::string& name)>;

// Resolves names as every other resource is: FileUtils::fullPathForFilename (the
// resources directory, then the writable directory, where room packages are unpacked).
PathResolver resourceResolver();

// Identifies one playing effect; kNoEffect when nothing was started.
using EffectId = unsigned;
inline constexpr EffectId kNoEffect = 0;

class Audio {
public:
    virtual ~Audio() = default;

    // Loads an effect ahead of use so that playing it never waits for the file.
    // False when the file is missing or cannot be decoded.
    virtual bool preloadEffect(const std::string& name) = 0;
    // Starts an effect. pitch 1 is the recorded speed, pan -1 (left) to 1 (right),
    // gain 0 to 1. A looping effect plays until stopEffect.
    EffectId playEffect(const std::string& name, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f) {
        return startEffect(name, loop, pitch, pan, gain);
    }
    virtual void stopEffect(EffectId id) = 0;
    virtual void stopAllEffects() = 0;

    // Replaces the background music with `name`; `loop` false plays it once.
    virtual void playBackgroundMusic(const std::string& name, bool loop) = 0;
    // Stops the music; the track stays loaded.
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // True while a track plays (paused counts as not playing).
    virtual bool isBackgroundMusicPlaying() const = 0;

    // The process-wide instance (a RecordingAudio without a resolver until replaced).
    static Audio& instance();
    // Installs a backend; returns the previous one. Null restores the default.
    static std::shared_ptr<Audio> install(std::shared_ptr<Audio> audio);

protected:
    // playEffect with every argument given (defaults stay in one place).
    virtual EffectId startEffect(const std::string& name, bool loop, float pitch, float pan,
                                 float gain) = 0;
};

// For backends: records a name that resolved to no file, or to one that would not decode
// (`decodeError` then says why, logged once per name).
void reportMissingSound(const std::string& name, const char* decodeError = nullptr);

}  // namespace eng
