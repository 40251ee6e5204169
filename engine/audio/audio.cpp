/*
 * Holds the one backend slot the process shares, starting as a recording backend, and gives
 * backends their common way to resolve names and report missing sounds.
 */
#include "engine/audio/audio.h"

#include "engine/audio/recording_audio.h"
#include "engine/base/log.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/missing_names.h"

namespace eng {
namespace {
std::shared_ptr<Audio>& slot() {
    static std::shared_ptr<Audio> a = std::make_shared<RecordingAudio>();
    return a;
}
}  // namespace

Audio& Audio::instance() { return *slot(); }

std::shared_ptr<Audio> Audio::install(std::shared_ptr<Audio> audio) {
    if (!audio) audio = std::make_shared<RecordingAudio>();
    // After the swap `audio` holds the old backend, so returning it hands that reference to the
    // caller.
    std::swap(slot(), audio);
    return audio;
}

PathResolver resourceResolver() {
    return [](const std::string& name) -> std::filesystem::path {
        return FileUtils::instance().fullPathForFilename(name);
    };
}

void reportMissingSound(const std::string& name, const char* decodeError) {
    if (decodeError)
        logOnce("audio:" + name, "audio: \"%s\" would not decode (%s)", name.c_str(), decodeError);
    MissingNames::report("sound", name);
}

}  // namespace eng
