#pragma once
// The audio backend of the window: SDL2_mixer on the default audio device (MP3, OGG, WAV).
// Effects are decoded once and kept for the life of the backend; the music track stays
// loaded until another one replaces it. Only one instance can be open at a time, since
// SDL_mixer drives a single process-wide device.

#include <memory>
#include <string>

#include "engine/audio/audio.h"

namespace eng {

class SdlMixerAudio : public Audio {
public:
    // Opens the device named by SDL (SDL_AUDIODRIVER picks the driver); null, with a log
    // line, when no device opens or another instance is already open.
    static std::shared_ptr<SdlMixerAudio> open(PathResolver resolver);
    ~SdlMixerAudio() override;

    bool preloadEffect(const std::string& name) override;
    void stopEffect(EffectId id) override;
    void stopAllEffects() override;
    void playBackgroundMusic(const std::string& name, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

    // True while the effect `id` is still sounding.
    bool isEffectPlaying(EffectId id) const;
    // The SDL driver in use ("pulseaudio", "alsa", "dummy", ...).
    std::string driverName() const;

    struct Impl;

protected:
    // The device plays every effect at its recorded speed: a pitch other than 1 is
    // logged once and ignored.
    EffectId startEffect(const std::string& name, bool loop, float pitch, float pan,
                         float gain) override;

private:
    explicit SdlMixerAudio(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// The backend for a window: SDL_mixer when a device opens, otherwise (no sound card, CI,
// a virtual display) a RecordingAudio with the same resolver, announced by a log line.
std::shared_ptr<Audio> openDeviceAudio(PathResolver resolver);

}  // namespace eng
