/*
 * Answers each audio call by appending a request to a list and updating a small music state,
 * without making a sound. Calls that play or preload a name first go through exists(), whose
 * answer decides the found flag, whether an effect gets an id and whether music counts as playing.
 * Requests are recorded even when they change nothing.
 */
#include "engine/audio/recording_audio.h"

namespace eng {

RecordingAudio::RecordingAudio(PathResolver resolver) : m_resolver(std::move(resolver)) {}

AudioRequest& RecordingAudio::record(AudioRequest::Kind kind, const std::string& name) {
    // The reference points into the vector, so it is good only until the next record() or
    // clearRequests().
    AudioRequest& r = m_requests.emplace_back();
    r.kind = kind;
    r.name = name;
    return r;
}

// Reports a missing name as a side effect, so each caller asks once per request.
bool RecordingAudio::exists(const std::string& name) {
    if (!m_resolver) return true;
    if (!m_resolver(name).empty()) return true;
    reportMissingSound(name);
    return false;
}

bool RecordingAudio::preloadEffect(const std::string& name) {
    bool found = exists(name);
    record(AudioRequest::Kind::PreloadEffect, name).found = found;
    return found;
}

EffectId RecordingAudio::startEffect(const std::string& name, bool loop, float pitch, float pan,
                                     float gain) {
    bool found = exists(name);
    AudioRequest& r = record(AudioRequest::Kind::PlayEffect, name);
    r.loop = loop;
    r.pitch = pitch;
    r.pan = pan;
    r.gain = gain;
    r.found = found;
    // Ids count up from 1; a missing sound keeps kNoEffect and uses up no number.
    if (found) r.id = ++m_lastId;
    return r.id;
}

void RecordingAudio::stopEffect(EffectId id) {
    record(AudioRequest::Kind::StopEffect).id = id;
}

void RecordingAudio::stopAllEffects() {
    record(AudioRequest::Kind::StopAllEffects);
}

void RecordingAudio::playBackgroundMusic(const std::string& name, bool loop) {
    bool found = exists(name);
    AudioRequest& r = record(AudioRequest::Kind::PlayMusic, name);
    r.loop = loop;
    r.found = found;
    // The new track replaces the old one even when it cannot be played: silence follows.
    m_musicName = found ? name : std::string();
    m_musicLoop = found && loop;
    m_musicPlaying = found;
    m_musicPaused = false;
}

void RecordingAudio::stopBackgroundMusic() {
    record(AudioRequest::Kind::StopMusic);
    m_musicPlaying = false;
    m_musicPaused = false;
}

void RecordingAudio::pauseBackgroundMusic() {
    record(AudioRequest::Kind::PauseMusic);
    // Without this test a pause while nothing plays would leave musicPaused() true.
    if (m_musicPlaying) m_musicPaused = true;
}

void RecordingAudio::resumeBackgroundMusic() {
    record(AudioRequest::Kind::ResumeMusic);
    m_musicPaused = false;
}

std::vector<std::string> RecordingAudio::playedEffects() const {
    std::vector<std::string> out;
    for (const auto& r : m_requests)
        if (r.kind == AudioRequest::Kind::PlayEffect && r.found) out.push_back(r.name);
    return out;
}

std::vector<std::string> RecordingAudio::playedMusic() const {
    std::vector<std::string> out;
    for (const auto& r : m_requests)
        if (r.kind == AudioRequest::Kind::PlayMusic && r.found) out.push_back(r.name);
    return out;
}

}  // namespace eng
