#include "app/session_recording.h"

#include <span>

#include "engine/resource/plist.h"
#include "engine/store/credential_store.h"

std::optional<std::string> tapedStartingFile(const std::string& path, const std::string& bytes) {
    // Everything in the owner-only folder is a secret of the account (the credential file, the
    // account's copies): the keys stay, so the game finds an account as it did; the values
    // never leave. A file there that is no property list goes on the tape empty.
    const std::string privatePrefix = std::string(eng::CredentialStore::kFolder) + "/";
    if (path.rfind(privatePrefix, 0) != 0) return bytes;
    std::optional<eng::Value> stored =
        eng::parsePlist(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    if (!stored || !stored->isDict()) return std::string();
    eng::Value standIn = eng::Value::dict();
    for (const auto& [key, value] : stored->asDict()) standIn.set(key, eng::Value(kSecretStandIn));
    const std::vector<uint8_t> out = eng::plistBytes(standIn);
    return std::string(out.begin(), out.end());
}
