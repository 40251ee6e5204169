/*
 * Answers the hall messages of one connection: the frame type picks a handler, which checks the
 * request against the stored account, saves the change and, for some messages, sends a reply. A
 * request that fails a check ends in refuse(). Account creation and login leave the password
 * hashing to a queue, so they pause the peer and finish in a callback that resumes it. Login sets
 * m_account, which the rewards and the spending need; account creation sets just m_created, which
 * is enough for the profile upload.
 */
#include "server/hall_session.h"

#include <algorithm>

#include "server/account_actions.h"
#include "server/counters.h"
#include "server/log.h"
#include "server/passwords.h"
#include "server/protocol.h"
#include "server/rewards.h"
#include "server/settings.h"
#include "server/store.h"

namespace server {
namespace {

// Total tries, counting the first: a clash on attempt 0 or 1 leads to another name, a clash on
// attempt 2 is reported as an error.
constexpr int kNameAttempts = 3;

}  // namespace

void HallSession::onFrame(const Frame& frame) {
    PayloadReader r(frame.payload);
    switch (frame.type) {
    case hall::NewAccount: newAccount(); break;
    case hall::Profile: profile(r); break;
    case hall::Login: login(r); break;
    case hall::SetName: setName(r); break;
    case hall::LoginReward: loginReward(r); break;
    case hall::RedPacket: redPacket(); break;
    case hall::Rating: rating(); break;
    case hall::VipGift: vipGift(); break;
    case hall::SpendUpgrade: spendUpgrade(r); break;
    case hall::SpendRoom: spendRoom(r); break;
    case hall::SpendUnlock: spendUnlock(r); break;
    default: refuse("message " + std::to_string(frame.type) + " is not handled"); break;
    }
}

// Gate for the requests that need a login. The caller gets its own copy, so a change to it is lost
// unless the caller saves it; on nothing the caller just returns, since the refusal has been made
// here.
std::optional<Account> HallSession::loggedIn(const char* request) {
    if (m_account == 0) {
        refuse(std::string(request) + " before login");
        return std::nullopt;
    }
    auto a = m_s.store.find(m_account);
    if (!a) refuse(std::string(request) + " for an account that no longer exists");
    return a;
}

void HallSession::newAccount() {
    if (m_accountsMade >= m_s.settings.accountsPerConnection) {
        refuse("more than " + std::to_string(m_s.settings.accountsPerConnection) + " new accounts on one connection");
        return;
    }
    // Counted before the hashing is queued, so attempts that fail later use up the allowance too.
    ++m_accountsMade;
    m_peer.pause();
    std::string password = Passwords::newPassword();
    // The callback can run after the connection is gone. A weak pointer lets the session be
    // destroyed meanwhile, and lock() then gives null.
    std::weak_ptr<HallSession> self = shared_from_this();
    std::string why;
    const bool queued = m_s.passwords.hash(requester(), password, [self, password](std::string hash) mutable {
        auto me = self.lock();
        if (!me || me->m_closed) return;
        // An empty hash signals failure. Without a resume here the connection would stay paused.
        if (hash.empty()) {
            me->m_s.log.line("%s error: password hashing failed", me->m_peer.label().c_str());
            me->m_peer.resume();
            return;
        }
        me->storeAccount(std::move(hash), std::move(password), 0);
    }, why);
    if (!queued) {
        m_peer.resume();
        passwordWorkRefused("new account: " + why, m_account != 0);
    }
}

// Second half of newAccount(), entered with the peer paused: each exit resumes it, and a retry
// leaves that to the inner call. The client is told its password after the account, its start
// balances and its unlocks are stored.
void HallSession::storeAccount(std::string passwordHash, std::string password, int attempt) {
    const std::string name = Passwords::newAccountName();
    int64_t id = 0;
    if (!m_s.store.createAccount(name, passwordHash, m_s.now(), id)) {
        if (attempt + 1 < kNameAttempts && m_s.store.lastError() == "account name taken") {
            storeAccount(std::move(passwordHash), std::move(password), attempt + 1);
            return;
        }
        m_s.log.line("%s error: cannot create account: %s", m_peer.label().c_str(), m_s.store.lastError().c_str());
        m_peer.resume();
        return;
    }
    // The start balances are a ledger row like every other amount the account receives.
    if ((m_s.settings.startCoins || m_s.settings.startDiamonds) &&
        !m_s.store.pay(id, "start", m_s.settings.startCoins, m_s.settings.startDiamonds)) {
        m_s.log.line("%s error: cannot store start balances: %s", m_peer.label().c_str(), m_s.store.lastError().c_str());
        m_peer.resume();
        return;
    }
    if (m_s.settings.startMultipliers || !m_s.settings.startRooms.empty()) {
        // Read back after the payment, so that the copy saved below is not older than it.
        auto a = m_s.store.find(id);
        if (a) {
            a->maxMultiplier = m_s.settings.startMultipliers;
            // Room numbers become bits: start rooms 0 and 2 give 1 | 4 = 5.
            for (int room : m_s.settings.startRooms) a->rooms |= 1 << room;
        }
        if (!a || !m_s.store.save(*a)) {
            m_s.log.line("%s error: cannot store start unlocks: %s", m_peer.label().c_str(), m_s.store.lastError().c_str());
            m_peer.resume();
            return;
        }
    }
    m_s.passwords.remember(id, password);
    // Opens the profile upload for this account. Before a login, a further account on the same
    // connection takes its place.
    m_created = id;
    m_s.log.line("%s account %s created", m_peer.label().c_str(), name.c_str());
    PayloadWriter w(90);
    w.text(name, 30).text(password, 60);
    send(hall::AccountMade, w.bytes());
    // Resumed last, so a profile upload waiting behind this request finds m_created set and the
    // reply already sent.
    m_peer.resume();
}

// The start-up upload of the local profile. Only what a player may choose is taken (the
// name and the avatar); balances, level, grades and multipliers are the server's own, from
// the start values on, and the login reply hands them to the client.
void HallSession::profile(PayloadReader& r) {
    // The name field has 20 bytes here against 30 in login(), so generated names must fit the
    // shorter one. Reading stops after 51 bytes (20 + 30 + 1); the rest of the upload is not
    // looked at.
    const std::string name = r.text(20);
    const std::string playerName = r.text(30);
    const int avatar = r.u8();
    if (!r.ok()) {
        refuse("profile with an unterminated text field");
        return;
    }
    const int64_t id = m_account ? m_account : m_created;
    auto a = id ? m_s.store.find(id) : std::nullopt;
    // The name is compared with the connection's own account, not used to look one up, so a
    // foreign name cannot reach another account.
    if (!a || a->name != name) {
        refuse("profile for an account (name tag " + m_s.passwords.tag(name) +
               ") that this connection did not create or log in to");
        return;
    }
    if (a->profileSet) {
        refuse("second profile upload for account " + a->name);
        return;
    }
    a->profileSet = true;
    a->playerName = playerName;
    a->avatar = avatar;
    if (!m_s.store.save(*a)) {
        m_s.log.line("%s error: cannot store profile: %s", m_peer.label().c_str(), m_s.store.lastError().c_str());
        return;
    }
    const uint8_t stored[8] = {};
    send(hall::ProfileStored, stored);
}

void HallSession::login(PayloadReader& r) {
    const std::string name = r.text(30);
    std::string password = r.text(60);
    if (!r.ok()) {
        refuse("login with an unterminated text field");
        return;
    }
    const auto a = m_s.store.findByName(name);
    if (!a) {
        // The name field may hold a mistyped password: only its tag is logged.
        refuse("login to unknown account (name tag " + m_s.passwords.tag(name) + ")");
        return;
    }
    m_peer.pause();
    std::weak_ptr<HallSession> self = shared_from_this();
    const int64_t id = a->id;
    std::string why;
    // Frames behind the login wait until it is answered, however long the password takes.
    const bool queued = m_s.passwords.verify(requester(), id, a->passwordHash, std::move(password), [self, id](bool ok) {
        auto me = self.lock();
        if (!me || me->m_closed) return;
        // Loaded again, because the account may have changed while the check was queued and the
        // login reply has to show its present state.
        if (const auto fresh = me->m_s.store.find(id)) {
            if (ok)
                me->startSession(*fresh);
            else {
                me->m_s.counters.refused(LoginRefusal::WrongPassword);
                me->refuse("wrong password for account " + fresh->name);
            }
        }
        if (!me->m_closed) me->m_peer.resume();  // a refusal may have closed it
    }, why);
    if (!queued) {
        m_peer.resume();
        passwordWorkRefused("login: " + why, m_account != 0);
    }
}

// Setting m_account is what lets loggedIn() succeed. A later login on the same connection comes
// through here too and switches it to that account.
void HallSession::startSession(const Account& a) {
    m_account = a.id;
    m_created = 0;
    m_peer.loggedIn();
    m_s.log.line("%s login %s", m_peer.label().c_str(), a.name.c_str());
    ++m_s.counters.hallLogins;
    sendLoginReply(a);
}

// Fixed layout of 56 bytes: name 30, avatar and level 2, three 32-bit numbers 12, a gap of 4, then
// the claimable day at offset 48. The 32-bit numbers are clamped, so a larger stored balance is
// shown as the limit instead of wrapping around. A day of 0 means today's reward is taken.
void HallSession::sendLoginReply(const Account& a) {
    const int day = claimableLoginDay(a.loginClaimDay, a.loginStep, localDay(m_s.now()), m_s.settings.loginDays);
    PayloadWriter w(56);
    w.text(a.playerName, 30)
        .s8(static_cast<int8_t>(a.avatar))
        .s8(static_cast<int8_t>(a.level))
        .s32(clampToInt32(a.experience))
        .s32(clampToInt32(a.coins))
        .s32(clampToInt32(a.diamonds))
        .skip(4)
        .s8(static_cast<int8_t>(day))
        .s8(static_cast<int8_t>(a.scopeGrade))
        .s8(static_cast<int8_t>(a.laserGrade))
        .s8(static_cast<int8_t>(a.maxMultiplier))
        .s32(clampToInt32(a.lastRedPacket));
    send(hall::LoginReply, w.bytes());
}

// Unlike profile(), this needs a login, may be repeated and sends no reply.
void HallSession::setName(PayloadReader& r) {
    const std::string name = r.text(30);
    const int avatar = r.u8();
    if (!r.ok()) {
        refuse("name change with an unterminated text field");
        return;
    }
    auto a = loggedIn("name change");
    if (!a) return;
    a->playerName = name;
    a->avatar = avatar;
    if (!m_s.store.save(*a))
        m_s.log.line("%s error: cannot store name: %s", m_peer.label().c_str(), m_s.store.lastError().c_str());
}

void HallSession::loginReward(PayloadReader& r) {
    const int day = r.u8();
    auto a = loggedIn("login reward");
    if (!a) return;
    const int64_t today = localDay(m_s.now());
    const int due = claimableLoginDay(a->loginClaimDay, a->loginStep, today, m_s.settings.loginDays);
    if (due == 0) {
        refuse("login reward already claimed today by " + a->name);
        return;
    }
    if (day != due) {
        refuse("login reward of day " + std::to_string(day) + " while day " + std::to_string(due) + " is due");
        return;
    }
    // The claim is saved before the payment, so a failed payment cannot leave the reward open for
    // a second claim. At 100 coins per step, day 2 pays 2 * 100 = 200.
    a->loginClaimDay = today;
    a->loginStep = day;
    const int64_t coins = day * m_s.settings.loginCoins;
    const int64_t diamonds = day * m_s.settings.loginDiamonds;
    if (!m_s.store.save(*a)) return refuse("storage error: " + m_s.store.lastError());
    if (auto why = pay(m_s, *a, "login_reward", coins, diamonds, day); !why.empty()) return refuse(why);
    PayloadWriter w(4);
    w.s16(static_cast<int16_t>(coins)).s16(static_cast<int16_t>(diamonds));
    send(hall::LoginRewardPaid, w.bytes());
}

// A lastRedPacket of 0 means none so far, so the first is paid without a wait. Later the gap must
// reach the period; exactly one period is enough.
void HallSession::redPacket() {
    auto a = loggedIn("red packet");
    if (!a) return;
    const int64_t now = m_s.now();
    if (a->lastRedPacket != 0 && now - a->lastRedPacket < m_s.settings.redPacketPeriod) {
        refuse("red packet " + std::to_string(now - a->lastRedPacket) + " s after the last one of " + a->name);
        return;
    }
    // The + 1 counts both ends of the range. A draw of 0 pays the minimum; with a minimum of 100,
    // a draw of 5 pays 105.
    const int span = m_s.settings.redPacketMax - m_s.settings.redPacketMin + 1;
    const int amount = m_s.settings.redPacketMin + static_cast<int>(m_s.below(static_cast<uint32_t>(span)));
    a->lastRedPacket = now;
    if (!m_s.store.save(*a)) return refuse("storage error: " + m_s.store.lastError());
    if (auto why = pay(m_s, *a, "red_packet", amount, 0); !why.empty()) return refuse(why);
    PayloadWriter w(8);
    w.u16(static_cast<uint16_t>(amount)).skip(2).u32(static_cast<uint32_t>(now));
    send(hall::RedPacketPaid, w.bytes());
}

void HallSession::rating() {
    auto a = loggedIn("rating reward");
    if (!a) return;
    if (a->ratingClaimed) {
        refuse("rating reward already paid to " + a->name);
        return;
    }
    // A mark instead of a date: nothing in this class clears it, so the reward is paid once per
    // account.
    a->ratingClaimed = true;
    if (!m_s.store.save(*a)) return refuse("storage error: " + m_s.store.lastError());
    if (auto why = pay(m_s, *a, "rating", m_s.settings.ratingCoins, 0); !why.empty()) return refuse(why);
    PayloadWriter w(2);
    w.s16(static_cast<int16_t>(m_s.settings.ratingCoins));
    send(hall::RatingPaid, w.bytes());
}

void HallSession::vipGift() {
    auto a = loggedIn("VIP gift");
    if (!a) return;
    Reward paid;
    if (auto why = claimVipGift(m_s, *a, paid); !why.empty()) return refuse(why);
    PayloadWriter w(8);
    w.s32(clampToInt32(paid.coins)).s32(clampToInt32(paid.diamonds));
    send(hall::VipGiftPaid, w.bytes());
}

void HallSession::spendUpgrade(PayloadReader& r) {
    const int32_t spent = r.s32();
    const int32_t kind = r.s32();
    auto a = loggedIn("cannon upgrade");
    if (!a) return;
    if (kind != 1 && kind != 2) return refuse("cannon upgrade of unknown kind " + std::to_string(kind));
    int& grade = kind == 1 ? a->scopeGrade : a->laserGrade;
    // One step may buy several grades: the price is the sum of the grades bought.
    const auto& prices = m_s.settings.upgradePrices;
    // prices[g] is the step from grade g to g + 1. With prices 100 and 150, grade 0 and 250 spent,
    // due goes 100, 250 and reached ends at 2. An amount of 0 or less never enters the loop and is
    // refused, as is one that due overshoots or that the list cannot reach.
    int reached = grade;
    int64_t due = 0;
    while (reached < int(prices.size()) && due < spent) due += prices[size_t(reached++)];
    if (reached == grade || due != spent)
        return refuse("cannon upgrade paying " + std::to_string(spent) + " diamonds, the price of no grade above " +
                      std::to_string(grade));
    // The grade is raised after the diamonds are taken, so a failed payment leaves it as it was.
    if (auto why = spendDiamonds(m_s, *a, spent, "cannon_upgrade", kind); !why.empty()) return refuse(why);
    grade = reached;
    if (!m_s.store.save(*a)) refuse("storage error: " + m_s.store.lastError());
}

void HallSession::spendRoom(PayloadReader& r) {
    const int32_t spent = r.s32();
    auto a = loggedIn("room unlock");
    if (!a) return;
    // The price names the room: the first of that price not yet unlocked.
    const auto& prices = m_s.settings.roomPrices;
    // Stays -1 if no locked room has this price. The search for the bare price below then tells an
    // unknown price from rooms already open, so the refusal gives the right reason.
    int room = -1;
    for (int i = 0; i < int(prices.size()) && room < 0; ++i)
        if (prices[size_t(i)] == spent && !(a->rooms & (1 << i))) room = i;
    if (std::find(prices.begin(), prices.end(), spent) == prices.end())
        return refuse("room unlock paying " + std::to_string(spent) + " diamonds, the price of no room");
    if (room < 0) return refuse("room unlock paying " + std::to_string(spent) + " diamonds for rooms already unlocked");
    if (auto why = spendDiamonds(m_s, *a, spent, "room_unlock", room); !why.empty()) return refuse(why);
    a->rooms |= 1 << room;
    if (!m_s.store.save(*a)) refuse("storage error: " + m_s.store.lastError());
}

// Here the client sends the change of its balance, not the amount spent, so a price of 5 arrives
// as -5. unlockMultiplier() does the checking and storing; success has no reply.
void HallSession::spendUnlock(PayloadReader& r) {
    const int16_t change = r.s16();
    auto a = loggedIn("multiplier unlock");
    if (!a) return;
    if (auto why = unlockMultiplier(m_s, *a, change); !why.empty()) refuse(why);
}

}  // namespace server
