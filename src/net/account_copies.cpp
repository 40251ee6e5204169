/*
 * Keeps one account in two plist files and judges each file separately, so that one bad file does
 * not cost the account. Reading takes a path to bytes, then to a plist, then to a checked Account;
 * readAccountCopies compares the two results, and loadAccountCopies acts on them by rewriting
 * whatever is not Sound. No account is cached here: a call goes back to the files. Writers must
 * create the private folder first, because writeCopy does not.
 */
#include "net/account_copies.h"

#include <cstdio>

#include "engine/base/log.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/plist.h"
#include "engine/store/credential_store.h"

namespace net {
namespace {

constexpr unsigned kDirMode = 0700;
constexpr unsigned kFileMode = 0600;
// Both keys belong to the stored format: files already written are read back by exactly these
// spellings.
constexpr const char* kNameKey = "UserName";
constexpr const char* kPasswordKey = "UserPassWard";
// A copy is a few dozen bytes; anything much larger is not one.
constexpr size_t kMaxCopyBytes = 4096;

std::string privateDir() { return eng::FileUtils::instance().writablePath(eng::CredentialStore::kFolder); }

// Assigns `out` only for Sound, so the caller's Account is unchanged after Missing or Damaged.
CopyState readCopy(int copy, Account& out) {
    eng::FileUtils& fu = eng::FileUtils::instance();
    const std::string path = accountCopyPath(copy);
    if (!fu.isFileExist(path)) return CopyState::Missing;
    const auto bytes = fu.readBytes(path);
    if (!bytes || bytes->empty() || bytes->size() > kMaxCopyBytes) return CopyState::Damaged;
    const auto root = eng::parsePlist(*bytes);
    if (!root || !root->isDict()) return CopyState::Damaged;
    const eng::Value& name = (*root)[kNameKey];
    const eng::Value& password = (*root)[kPasswordKey];
    if (!name.isString() || !password.isString()) return CopyState::Damaged;
    Account a{name.asString(), password.asString()};
    // The limits are inclusive: a name of 30 bytes passes and one of 31 makes the copy Damaged.
    if (a.name.empty() || a.password.empty() || a.name.size() > kMaxAccountName ||
        a.password.size() > kMaxAccountPassword) {
        return CopyState::Damaged;
    }
    out = std::move(a);
    return CopyState::Sound;
}

bool writeCopy(int copy, const Account& account) {
    eng::Value root = eng::Value::dict();
    root.set(kNameKey, account.name);
    root.set(kPasswordKey, account.password);
    const std::vector<uint8_t> bytes = eng::plistBytes(root, eng::PlistFormat::Binary);
    return eng::FileUtils::instance().writeFileAtomic(accountCopyPath(copy), bytes, kFileMode);
}

const char* stateName(CopyState s) {
    return s == CopyState::Missing ? "missing" : s == CopyState::Damaged ? "damaged" : "different";
}

}  // namespace

std::string accountCopyPath(int copy) { return privateDir() + "/" + kAccountCopyNames[copy == 0 ? 0 : 1]; }

AccountCopies readAccountCopies() {
    AccountCopies c;
    Account first, second;
    c.first = readCopy(0, first);
    c.second = readCopy(1, second);
    if (c.first == CopyState::Sound) {
        c.account = first;
    } else if (c.second == CopyState::Sound) {
        c.account = second;
    }
    if (c.first == CopyState::Sound && c.second == CopyState::Sound &&
        (first.name != second.name || first.password != second.password)) {
        // The first copy is written first: it holds the newer account.
        c.second = CopyState::Damaged;
    }
    return c;
}

Account loadAccountCopies() {
    const AccountCopies c = readAccountCopies();
    // A Sound copy has a non-empty name, so an empty one means there is nothing to rebuild from;
    // returning here leaves the files as they are.
    if (c.account.name.empty()) return {};
    for (int copy = 0; copy < 2; ++copy) {
        const CopyState s = copy == 0 ? c.first : c.second;
        if (s == CopyState::Sound) continue;
        const bool ok = eng::FileUtils::createDirectories(privateDir(), kDirMode) && writeCopy(copy, c.account);
        eng::log("account: copy %s was %s; %s from the other", kAccountCopyNames[copy], stateName(s),
                 ok ? "rebuilt" : "could not be rebuilt");
    }
    return c.account;
}

bool writeAccountCopies(const Account& account) {
    if (!eng::FileUtils::createDirectories(privateDir(), kDirMode)) {
        eng::log("account: the private folder %s cannot be created", privateDir().c_str());
        return false;
    }
    // Stops at the first failure: if copy 0 fails, copy 1 still holds the earlier account.
    for (int copy = 0; copy < 2; ++copy) {
        if (!writeCopy(copy, account)) {
            eng::log("account: %s cannot be written in %s", kAccountCopyNames[copy], privateDir().c_str());
            return false;
        }
    }
    return true;
}

bool accountCopiesWritable() {
    if (!eng::FileUtils::createDirectories(privateDir(), kDirMode)) return false;
    const std::string probe = privateDir() + "/.write-check";
    // Uses the same call and mode as a real copy, so it tests writing a file and not just the
    // folder's presence.
    const bool ok = eng::FileUtils::instance().writeFileAtomic(probe, std::string_view("ok"), kFileMode);
    std::remove(probe.c_str());
    return ok;
}

}  // namespace net
