#include "app/session_recording.h"

#include <span>

#include "engine/resource/plist.h"
#include "engine/store/credential_store.h"

std::optional<std::string> tapedStartingFile(const std::string& path, const std::string& bytes) {
    const std::string secrets =
        std::string(eng::CredentialStore::kFolder) + "/" + eng::CredentialStore::kFileName;
    if (path != secrets) return bytes;
    // The keys stay, so the game finds an account as it did; the values never leave.
    std::optional<eng::Value> stored =
        eng::parsePlist(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    eng::Value standIn = eng::Value::dict();
    if (stored && stored->isDict())
        for (const auto& [key, value] : stored->asDict()) standIn.set(key, eng::Value(kSecretStandIn));
    const std::vector<uint8_t> out = eng::plistBytes(standIn);
    return std::string(out.begin(), out.end());
}
