#pragma once
// The key-value store's keys and what they hold. Every key reads as the store's default
// (0, false, 0.0 or empty text) until first written.

#include <string>

namespace data {

// --- account and profile ---
inline constexpr const char* kUserName = "UserName";          // text: hall account name
// text: account password; kept in the credential store, never in the key-value store
inline constexpr const char* kUserPassWard = "UserPassWard";
inline constexpr const char* kDeviceNo = "DeviceNo";          // text: device number from the host
inline constexpr const char* kPlayerName = "player_name";     // text: display name, at most 29 bytes
inline constexpr const char* kPlayerTouxiang = "player_touxiang";  // int: avatar number ("tou%d.png")
inline constexpr const char* kPlayerVip = "player_vip";       // int: VIP level, 1 means VIP
inline constexpr const char* kPreTimeVip = "preTimeVip";      // int: last VIP daily reward, epoch s

// --- login, title screen, hall ---
inline constexpr const char* kLoginDays = "LoginDays";        // int: consecutive-login day, 0 once taken
inline constexpr const char* kXuanzetouxiang = "xuanzetouxiang";  // int: 1 once sent to the profile screen
inline constexpr const char* kDenglucishu = "denglucishu";    // int: title openings; -1 once rated
inline constexpr const char* kUnlockRoomNum = "unlockRoomNum";  // int: bit i set = room i + 1 unlocked
inline constexpr const char* kHallDistance = "hallDistance";  // double: room strip offset, 0 or -318 n
// bool: the package of room N is installed; see roomHasKey
inline constexpr const char* kRoomHasFormat = "Room%dHas";
inline std::string roomHasKey(int room) { return "Room" + std::to_string(room) + "Has"; }

// --- first use of the skills (bool) ---
inline constexpr const char* kFirstDingping = "firstdingping";
inline constexpr const char* kFirstJiasu = "firstjiasu";
inline constexpr const char* kFirstFanwei = "firstfanwei";
inline constexpr const char* kFirstJiguang = "firstjiguang";

// --- match ---
inline constexpr const char* kIshadmatch = "ishadmatch";      // int: 1 once a match was entered
inline constexpr const char* kBisaimoshi = "bisaimoshi";      // int: 1 while the hall opens in match mode
inline constexpr const char* kBSMoshi = "BS_moshi";           // int: match tier chosen
inline constexpr const char* kBisairenshu = "bisairenshu";    // int: players in the current match
inline constexpr const char* kIsBiSanUse = "IsBiSanUse";      // bool: pointer to the match button shown

// --- online-time reward ---
inline constexpr const char* kPreTimekq = "preTimekq";        // int: last online-time reward, epoch s
inline constexpr const char* kZaiXianMin = "ZaiXianMin";      // int: minutes left on the clock
inline constexpr const char* kZaiXianMiao = "ZaiXianMiao";    // int: seconds left on the clock
inline constexpr const char* kZaiXianTime = "ZaiXianTime";    // int: online-time rewards taken today

// --- catches ---
inline constexpr const char* kHuafeiquan = "huafeiquan";      // int: the voucher fish's count (its catch rule reads it)

// --- missions ---
inline constexpr const char* kMissionNum = "missionNum";      // int: progress count
inline constexpr const char* kMissionKind = "missionKind";    // int: mission kind
inline constexpr const char* kFishKind = "fishKind";          // int: target fish kind
inline constexpr const char* kPreTimeRenwu = "preTimeRenwu";  // int: mission assigned, epoch s

}  // namespace data
