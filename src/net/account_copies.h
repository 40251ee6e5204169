#pragma once
// The hall account (name and password together) in two copies in the owner-only private
// folder of the writable directory: "private/account1.plist" and "private/account2.plist"
// (folder 0700, files 0600; never in the key-value store, never in a log). A new account
// is written to the first copy, then to the second, each atomically, so a kill or a
// damaged disk block takes at most one; reading rebuilds a damaged or missing copy from
// the sound one. Main thread only.

#include <string>

#include "net/payload.h"

namespace net {

// What reading one copy found.
enum class CopyState {
    Missing,  // no file
    Damaged,  // a file, but not a whole account (garbage, cut short, wrong types, empty)
    Sound,
};

struct AccountCopies {
    CopyState first = CopyState::Missing;
    CopyState second = CopyState::Missing;
    Account account;  // the sound copy's, the first one's when both are sound
};

inline constexpr const char* kAccountCopyNames[2] = {"account1.plist", "account2.plist"};

// The copy files of the current writable directory.
std::string accountCopyPath(int copy);  // copy 0 or 1

// Reads both copies; repairs nothing.
AccountCopies readAccountCopies();
// Reads both copies and rewrites a damaged, missing or differing copy from the sound one
// (with a log line). The account is empty when neither copy is sound.
Account loadAccountCopies();
// Writes both copies, the first one first. False when either could not be written.
bool writeAccountCopies(const Account& account);
// True when the private folder takes a new file (checked before an account is asked for:
// an account the device cannot keep would be made again at every launch).
bool accountCopiesWritable();

// The longest texts hall message 82 carries.
inline constexpr size_t kMaxAccountName = 30;
inline constexpr size_t kMaxAccountPassword = 60;

}  // namespace net
