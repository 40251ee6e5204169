#include "server/game_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "server/account_actions.h"
#include "server/account_play.h"
#include "server/catch_rule.h"
#include "server/cluster.h"
#include "server/counters.h"
#include "server/game_registry.h"
#include "server/log.h"
#include "server/match_field.h"
#include "server/passwords.h"
#include "server/protocol.h"
#include "server/rewards.h"
#include "server/room_entry.h"
#include "server/store.h"

namespace server {
namespace {

// Simulated matches behind each judged rank.
constexpr int kRankRuns = 4;

}  // namespace

GameSession::~GameSession() = default;

void GameSession::onFrame(const Frame& frame) {
    PayloadReader r(frame.payload);
    switch (frame.type) {
    case game::Login: login(r); break;
    case game::KeepAlive: break;
    case game::Bet: bet(r); break;
    case game::CatchReport: catchReport(r); break;
    case game::TableRequest: tableRequest(); break;
    case game::LevelUp: levelUp(r); break;
    case game::SpendUnlock: spendUnlock(r); break;
    case game::Skill: skill(r); break;
    case game::Mission: mission(r); break;
    case game::OnlineReward: onlineReward(r); break;
    case game::VipGift: vipGift(); break;
    case game::FirstMatch: firstMatch(); break;
    case game::MatchRank: matchRank(r); break;
    default: refuse("message " + std::to_string(frame.type) + " is not handled"); break;
    }
}

void GameSession::onClosed() {
    SessionBase::onClosed();
    if (m_account) {
        saveEvidence();
        m_s.games.detach(m_account, this, m_s.now());
    }
    if (m_leased) m_s.cluster.release(m_leased);
}

void GameSession::saveEvidence(bool counts) {
    if (m_play && !storeEvidence(*m_play, m_s.store, m_account, counts))
        m_s.log.line("%s error: cannot store catch evidence: %s", m_peer.label().c_str(), m_s.store.lastError().c_str());
}

bool GameSession::playing(const char* request) {
    // m_account stays 0 until startPlay() sets it, so 0 means that nobody is logged in.
    if (m_account != 0) return true;
    refuse(std::string(request) + " before login");
    return false;
}

// Reads the account from the store for each request, since bets and credits change it there
// without updating a copy here. An empty result means the refusal has already been made, so
// callers just return.
std::optional<Account> GameSession::loggedIn(const char* request) {
    if (!playing(request)) return std::nullopt;
    auto a = m_s.store.find(m_account);
    if (!a) refuse(std::string(request) + " for an account that no longer exists");
    return a;
}

void GameSession::login(PayloadReader& r) {
    const int code = r.u8();
    const std::string name = r.text(30);
    std::string password = r.text(60);
    if (!r.ok()) return refuse("login with an unterminated text field");
    RoomKind room;
    if (!roomFromCode(code, room)) return refuse("login to unknown room code " + std::to_string(code));
    const auto a = m_s.store.findByName(name);
    // The name field may hold a mistyped password: only its tag is logged.
    if (!a) return refuse("login to unknown account (name tag " + m_s.passwords.tag(name) + ")");
    // Frames behind the login wait until it is answered: a bet queued right behind it is
    // the new login's, whether the password is checked at once or on a hashing thread.
    m_peer.pause();
    std::weak_ptr<GameSession> self = shared_from_this();
    const int64_t id = a->id;
    std::string why;
    const bool queued = m_s.passwords.verify(requester(), id, a->passwordHash, std::move(password), [self, id, room](bool ok) {
        auto me = self.lock();
        if (!me || me->m_closed) return;
        if (ok) return me->leaseAndPlay(id, room);  // resumes the peer when it is done
        if (const auto fresh = me->m_s.store.find(id)) {
            me->m_s.counters.refused(LoginRefusal::WrongPassword);
            me->refuse("wrong password for account " + fresh->name);
        }
        if (!me->m_closed) me->m_peer.resume();  // a refusal may have closed it
    }, why);
    if (!queued) {
        m_peer.resume();
        passwordWorkRefused("login: " + why, m_account != 0);
    }
}

void GameSession::leaseAndPlay(int64_t id, const RoomKind& room) {
    if (m_leased == id) return playLeased(id, room);  // a login again on this connection
    std::weak_ptr<GameSession> self = shared_from_this();
    Cluster& cluster = m_s.cluster;
    cluster.acquire(id, [self, &cluster, id, room](Cluster::Lease lease, const std::string& why) {
        const bool had = lease == Cluster::Lease::Kept || lease == Cluster::Lease::Taken;
        auto me = self.lock();
        if (!me || me->m_closed) {
            if (had) cluster.release(id);
            return;
        }
        if (!had) {
            const auto a = me->m_s.store.find(id);
            me->m_s.counters.refused(LoginRefusal::Lease);
            // As for the other refused logins: the game shows its lost-connection picture and
            // tries again, through the address endpoint once it has failed a few times.
            return me->m_peer.close("login of " + (a ? a->name : "account " + std::to_string(id)) + " refused: " + why);
        }
        if (lease == Cluster::Lease::Taken) {
            // It may have played on another process since this one last saw it: the evidence
            // that process stored is the one to go on with.
            if (const auto play = me->m_s.games.play(id)) play->evidenceLoaded = false;
        }
        me->playLeased(id, room);
        if (me->m_account == id && !me->m_closed) {
            if (me->m_leased) cluster.release(me->m_leased);  // the connection's earlier account
            me->m_leased = id;
        } else {
            cluster.release(id);  // the login did not take
        }
    });
}

void GameSession::playLeased(int64_t id, const RoomKind& room) {
    if (const auto fresh = m_s.store.find(id)) startPlay(*fresh, room);
    if (!m_closed) m_peer.resume();  // a refusal may have closed it
}

void GameSession::startPlay(const Account& a, const RoomKind& room) {
    // The bullets of the account's earlier login make no catch attempt any more (and those
    // a killed process knew of are known to nobody): their bets go back now, in the batch
    // the login reply waits for.
    int64_t refunded = 0;
    int refundRoom = 0;
    if (!m_s.store.refundStake(a.id, refunded, refundRoom)) {
        m_s.log.line("%s error: cannot refund the stake of %s: %s", m_peer.label().c_str(), a.name.c_str(),
                     m_s.store.lastError().c_str());
        return refuse("login of " + a.name + " without its refund");
    }
    // Counted where the bets were counted, which need not be the room of this login.
    RoomKind betRoom;
    if (refunded && roomFromCode(refundRoom, betRoom))
        m_s.counters.rooms[std::size_t(roomSlot(betRoom))].add({.refunds = 1, .refundCoins = refunded});
    // One match per account per match length, whatever the room: a login inside it (after
    // a reconnection, a visit to an ordinary room or to another match room) continues it
    // with the target fixed when it opened.
    const int64_t now = m_s.now();
    const auto known = m_s.games.play(a.id);
    const bool inMatch = known && known->match.start > 0 && now - known->match.start < m_s.settings.matchLength;
    const bool opensMatch = room.type != RoomKind::Ordinary && !inMatch;
    const bool firstMatch = !a.firstMatchClaimed && a.lastRank == 0 && !(known && known->match.start > 0) &&
                            room.type == RoomKind::Match && room.index == 1;
    Account entering = a;
    entering.coins += refunded;
    const bool signUp = opensMatch && !firstMatch && m_s.settings.matchSignUpCheck;
    if (auto why = roomEntryRefusal(m_s.settings, entering, room, signUp); !why.empty()) {
        m_s.counters.refused(room.type == RoomKind::Ordinary ? LoginRefusal::RoomLocked : LoginRefusal::SignUp);
        // The game shows a closed connection as its lost-connection picture and tries again.
        return m_peer.close("login of " + a.name + " refused: " + why);
    }

    if (m_account != a.id) {
        if (m_account) {
            saveEvidence();
            m_s.games.detach(m_account, this, m_s.now());
        }
        std::shared_ptr<GameSession> replaced;
        m_play = m_s.games.attach(a.id, shared_from_this(), replaced);
        if (replaced) replaced->closeFor("replaced by a new login of " + a.name);
    }
    m_account = a.id;
    m_accountName = a.name;
    m_peer.loggedIn();
    m_room = room;
    if (!m_play->evidenceLoaded) {
        std::vector<EvidenceRow> rows;
        if (!m_s.store.loadEvidence(a.id, rows))
            m_s.log.line("%s error: cannot load catch evidence: %s", m_peer.label().c_str(), m_s.store.lastError().c_str());
        m_play->evidence.load(rows);
        m_play->evidenceLoaded = true;
    }
    m_play->held = a.held;
    m_play->bossClock = std::max(a.bossPaidAt, a.created);

    m_play->unlockedMultipliers = a.maxMultiplier;
    MatchRecord& match = m_play->match;
    if (opensMatch) {
        match = MatchRecord{};
        match.open = true;
        match.room = room;
        match.start = now;
        match.targetRank = drawTargetRank();
    }
    m_s.log.line("%s login %s room %d%s", m_peer.label().c_str(), a.name.c_str(),
                 roomCode(room), a.held ? " (held)" : "");
    ++m_s.counters.gameLogins;
    if (refunded)
        m_s.log.line("%s refund %s: %lld coins of bets without a report", m_peer.label().c_str(), a.name.c_str(),
                     static_cast<long long>(refunded));
    // The reply carries the coins before the refund and message 22 adds it: the loading
    // screen ignores the reply's balances and the scene applies both, so either way the
    // game ends at the server's coins.
    sendTable(game::LoginReply, &a);
    if (refunded) pushAddBalance(refunded, 0);
    // The login reply carries no multiplier count: the game learns the server's here.
    pushMaxMultiplier(a.maxMultiplier);
}

int GameSession::drawTargetRank() {
    const int span = m_s.settings.targetRankMax - m_s.settings.targetRankMin + 1;
    return m_s.settings.targetRankMin + static_cast<int>(m_s.below(static_cast<uint32_t>(span)));
}

// Deals a table and sends it: as the login reply (with rank and balances) or as a table.
void GameSession::sendTable(uint8_t type, const Account* a) {
    const int water = m_s.settings.waterFor(m_room);
    const CatchTable& t = a ? m_play->dealer.dealForLogin(water) : m_play->dealer.deal(water);
    PayloadWriter w(a ? 1216 : 1204);
    for (uint16_t th : t.thresholds) w.u16(th);
    w.s32(t.water);
    if (a) {
        // In a match the target it opened with; an ordinary room makes no use of it.
        const int rank = m_room.type != RoomKind::Ordinary ? m_play->match.targetRank : drawTargetRank();
        w.s32(rank).s32(clampToInt32(a->coins)).s32(clampToInt32(a->diamonds));
    }
    send(type, w.bytes());
}

// Called after a bet as well as after a credit, since both move the coins that the marks are
// compared with.
void GameSession::coinMilestone() {
    // The client unlocks multiplier 8 by itself when the coins pass these marks in the first
    // two rooms; the stored profile follows so that the next login reply agrees.
    if (m_room.type != RoomKind::Ordinary || m_room.index > 1) return;
    m_s.store.applyCoinMilestone(m_account, m_room.index == 0 ? 10000 : 200000);
}

void GameSession::bet(PayloadReader& r) {
    const int amount = r.u16();
    Counters& counts = m_s.counters;
    if (!playing("bet")) return counts.refused(BetRefusal::NoLogin);
    if (!m_s.settings.multiplierAllowed(m_room, amount)) {
        counts.refused(BetRefusal::Multiplier);
        return refuse("bet of " + std::to_string(amount) + " is not a multiplier of this room");
    }
    if (m_room.type == RoomKind::Ordinary && multiplierIndex(m_s.settings, amount) >= m_play->unlockedMultipliers) {
        // The count may have grown since the login (an unlock in the hall or by the operator).
        const auto a = m_s.store.find(m_account);
        if (a) m_play->unlockedMultipliers = a->maxMultiplier;
        if (multiplierIndex(m_s.settings, amount) >= m_play->unlockedMultipliers) {
            // An unlock the game made while disconnected stands only on the phone: not a
            // reason to close.
            counts.refused(BetRefusal::Locked);
            return refuse("bet of " + std::to_string(amount) + " above the " +
                              std::to_string(m_play->unlockedMultipliers) + " multipliers " + m_accountName +
                              " has unlocked",
                          false);
        }
    }
    if (!m_play->dealer.shotRoom(amount)) {
        counts.refused(BetRefusal::InFlight);
        return refuse("bet of " + std::to_string(amount) + " beyond " + std::to_string(Dealer::kMaxShotsPerMultiplier) +
                      " bets without a report at that multiplier");
    }
    switch (m_s.store.takeBet(m_account, amount, roomCode(m_room))) {
    case Store::Bet::Taken:
        counts.rooms[std::size_t(roomSlot(m_room))].add({.bets = 1, .betCoins = amount});
        break;
    case Store::Bet::Short:
        counts.refused(BetRefusal::Coins);
        return refuse("bet of " + std::to_string(amount) + " above the stored coins of " + m_accountName);
    case Store::Bet::Failed:
        m_s.log.line("%s error: cannot take a bet: %s", m_peer.label().c_str(), m_s.store.lastError().c_str());
        return;
    }
    m_play->dealer.recordShot(amount);
    coinMilestone();
}

void GameSession::catchReport(PayloadReader& r) {
    CatchReport report;
    report.cursor = r.s16();
    report.entry = r.u16();
    report.value = r.s16();
    report.multiplier = r.s16();
    report.water = r.s32();
    const auto received = std::chrono::steady_clock::now();
    Counters& counts = m_s.counters;
    if (!playing("catch report")) return counts.refused(Refusal::NoLogin);
    // Value 0: a fish that pays nothing (it may or may not move the client's cursor).
    const bool payable = isPayableValue(report.value);
    if (!payable && report.value != 0) {
        counts.refused(Refusal::Value);
        return refuse("catch report of value " + std::to_string(report.value) + ", which no fish has; nothing credited");
    }
    if (!m_s.settings.multiplierAllowed(m_room, report.multiplier)) {
        counts.refused(Refusal::Multiplier);
        return refuse("catch report at multiplier " + std::to_string(report.multiplier) +
                      " that this room does not use; nothing credited");
    }
    // A skill cannon's report: backed by a free shot of the open window, never debited, and
    // no stake of the account (which only bets build up) is used by it.
    const bool freeShot = m_play->freeShots > 0 && m_s.now() <= m_play->freeUntil &&
                          m_play->dealer.unusedShots(report.multiplier) == 0;
    if (freeShot) {
        --m_play->freeShots;
        m_play->dealer.recordShot(report.multiplier);
    }
    const Judgement j = m_play->dealer.judge(report, payable);
    if (!j.matched) {
        counts.refused(Refusal::Table);
        return refuse("catch report (cursor " + std::to_string(report.cursor) + ", entry " +
                      std::to_string(report.entry) + ", water " + std::to_string(report.water) +
                      ") does not match the dealt table; nothing credited");
    }
    if (!j.backed) {
        counts.refused(Refusal::Bet);
        return refuse("catch report at multiplier " + std::to_string(report.multiplier) +
                      " without an unused bet; nothing credited");
    }
    ++counts.reportsAccepted;
    if (!freeShot && !m_s.store.useStake(m_account, report.multiplier))
        m_s.log.line("%s error: cannot store a used bet: %s", m_peer.label().c_str(), m_s.store.lastError().c_str());
    if (!payable) return;
    if (j.replayed) {
        // The client's cursor wraps onto the same table until the next one arrives: those
        // attempts are the game's own, but their thresholds are spent. Not a refusal.
        m_s.log.line("%s unpaid: catch report (cursor %d) on an entry already reported", m_peer.label().c_str(),
                     report.cursor);
        return;
    }
    if (m_play->held) return;  // its catches wait for the operator
    if (isBossValue(report.value) && m_s.settings.bossMinSeconds > 0) {
        // One boss at a time, and a new one only a while after the last has gone. Inside
        // that wait a boss report is left out of the evidence whether it catches or not (so
        // that what is weighed stays independent of the thresholds), and a refused boss
        // catch does not count towards closing the connection.
        const int64_t since = m_s.now() - m_play->bossClock;
        if (since < m_s.settings.bossMinSeconds) {
            if (!j.caught) return;
            m_s.counters.refused(Refusal::Boss);
            return refuse("boss catch " + std::to_string(since) + " s after the last boss or the account's start; "
                          "nothing credited",
                          false);
        }
    }

    const int index = multiplierIndex(m_s.settings, report.multiplier);
    const CatchEvidence::Outcome outcome =
        m_play->evidence.observe({report.value, index, report.water, report.entry});
    for (const EvidenceRow& row : outcome.rows)
        (ThresholdSpread::ownsKey(row.key) ? m_play->unsavedCounts : m_play->unsaved)[row.key] = row;
    const bool hit = m_s.settings.holdOdds > 0 && outcome.logOdds >= std::log(double(m_s.settings.holdOdds));
    if (hit || ++m_play->reportsUnsaved >= kEvidenceBatch) saveEvidence(hit || ++m_play->batchesSinceCounts >= kCountBatches);
    if (hit) return hold(outcome.logOdds);
    if (!j.caught) return;
    credit(report, received);
}

void GameSession::credit(const CatchReport& report, std::chrono::steady_clock::time_point received) {
    const int64_t now = m_s.now();
    if (isBossValue(report.value) && m_s.settings.bossMinSeconds > 0) {
        auto a = m_s.store.find(m_account);
        if (!a) return;
        a->bossPaidAt = now;
        if (!m_s.store.save(*a)) return refuse("storage error: " + m_s.store.lastError());
        m_play->bossClock = now;
    }
    const int64_t coins = int64_t(report.value) * report.multiplier;
    if (!m_s.store.creditCatch(m_account, report.value, report.multiplier, m_room.type == RoomKind::Ordinary,
                               roomCode(m_room))) {
        m_s.log.line("%s error: cannot credit a catch: %s", m_peer.label().c_str(), m_s.store.lastError().c_str());
        return;
    }
    m_s.counters.rooms[std::size_t(roomSlot(m_room))].add({.credits = 1, .creditCoins = coins});
    // The credit leaves with the commit that stores it: that is when the player has it.
    m_s.store.afterCommit([&counters = m_s.counters, received](bool ok) {
        if (ok)
            counters.reportToCredit.observe(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - received).count());
    });
    if (m_play->match.open && m_room.type != RoomKind::Ordinary)
        m_play->match.credits.emplace_back(now - m_play->match.start, coins);
    coinMilestone();
    PayloadWriter w(4);
    w.s16(static_cast<int16_t>(report.value)).s16(static_cast<int16_t>(report.multiplier));
    send(game::Credit, w.bytes());
}

void GameSession::hold(double logOdds) {
    m_play->held = true;
    m_s.counters.held(m_play->evidence.spreadLeads() ? HoldTest::Spread : HoldTest::Class);
    auto a = m_s.store.find(m_account);
    if (!a) return;
    char why[160];
    std::snprintf(why, sizeof why, "catch reports %.3g times likelier from a client that knows its thresholds",
                  std::exp(logOdds));
    a->held = true;
    a->heldReason = why;
    if (!m_s.store.save(*a))
        m_s.log.line("%s error: cannot store the hold: %s", m_peer.label().c_str(), m_s.store.lastError().c_str());
    m_s.log.keep("%s held %s: %s; catches, match results and missions unpaid until an operator releases it",
                 m_peer.label().c_str(), a->name.c_str(), why);
}

void GameSession::tableRequest() {
    if (!playing("table request")) return;
    if (!m_play->dealer.tableRequestDue()) return refuse("table request before the current table can be used up");
    // Without an account the message is the plain table, and the target rank of a running match
    // stays as it was.
    sendTable(game::Table, nullptr);
}

void GameSession::levelUp(PayloadReader& r) {
    const int32_t experience = r.s32();
    const int coins = r.u16();
    const int diamonds = r.u16();
    auto a = loggedIn("level-up");
    if (!a) return;
    // The report may lag behind the stored experience but not run ahead of it.
    if (experience > a->experience)
        return refuse("level-up with " + std::to_string(experience) + " experience while " +
                      std::to_string(a->experience) + " are stored");
    const int level = levelForExperience(experience);
    if (level <= a->level)
        return refuse("level-up to level " + std::to_string(level) + " from level " + std::to_string(a->level));
    // The pay is worked out here and the client's figures must equal it, so both sides show the
    // same balance afterwards. For example, a new account reporting 100 experience reaches level
    // 2, which is due 50 coins and 5 diamonds.
    const LevelUpPay due = levelUpPay(a->level, level);
    if (due.coins != coins || due.diamonds != diamonds)
        return refuse("level-up paying " + std::to_string(coins) + " coins and " + std::to_string(diamonds) +
                      " diamonds instead of " + std::to_string(due.coins) + " and " + std::to_string(due.diamonds));
    // Stored before paying: the same report sent again fails the level test above, and a failed
    // save pays nothing.
    a->level = level;
    if (!m_s.store.save(*a)) return refuse("storage error: " + m_s.store.lastError());
    if (auto why = pay(m_s, *a, "level_up", coins, diamonds, level); !why.empty()) refuse(why);
}

void GameSession::spendUnlock(PayloadReader& r) {
    const int16_t change = r.s16();
    auto a = loggedIn("multiplier unlock");
    if (!a) return;
    // The change is passed on with its sign, so an unlock costing 5 diamonds arrives as -5;
    // unlockMultiplier() decides whether it fits and returns the reason if not.
    if (auto why = unlockMultiplier(m_s, *a, change); !why.empty()) refuse(why);
}

void GameSession::skill(PayloadReader& r) {
    const int16_t change = r.s16();
    auto a = loggedIn("skill");
    if (!a) return;
    if (change == 0) {
        // A free first use: the game has one per skill but VIP, and one demonstration each
        // for the scope and the laser cannon.
        if (a->freeSkillUses >= m_s.settings.skillFreeUses)
            return refuse("free skill use beyond the " + std::to_string(m_s.settings.skillFreeUses) + " an account has");
        ++a->freeSkillUses;
        if (!m_s.store.save(*a)) return refuse("storage error: " + m_s.store.lastError());
    } else {
        const auto& prices = m_s.settings.skillPrices;
        if (std::find(prices.begin(), prices.end(), -int(change)) == prices.end())
            return refuse("skill costing " + std::to_string(-int(change)) + " diamonds is not a skill price");
        if (auto why = spendDiamonds(m_s, *a, -int64_t(change), "skill"); !why.empty()) return refuse(why);
    }
    // A skill cannon's shots cost the player nothing and are not bets: their catch reports
    // are backed by free shots of this window, bounded by the cannon's fire rate.
    if (m_play) {
        m_play->freeUntil = m_s.now() + m_s.settings.skillWindowSeconds;
        m_play->freeShots = m_s.settings.skillWindowSeconds * m_s.settings.skillShotsPerSecond;
    }
}

void GameSession::mission(PayloadReader& r) {
    const int n = r.u8();
    // An unused byte sits between the mission number and the 16-bit amounts; without the skip both
    // amounts would be read one byte off.
    r.skip(1);
    const int coins = r.u16();
    const int diamonds = r.u16();
    auto a = loggedIn("mission");
    if (!a) return;
    // The range must be settled here, because n - 1 is used below as an array index and as a shift
    // count.
    if (n < 1 || n > 3) return refuse("mission " + std::to_string(n) + " does not exist");
    if (a->held) return refuse("mission payout for " + a->name + ", which is held");
    const Reward& due = m_s.settings.missions[n - 1];
    if (due.coins != coins || due.diamonds != diamonds)
        return refuse("mission " + std::to_string(n) + " paying " + std::to_string(coins) + " coins and " +
                      std::to_string(diamonds) + " diamonds instead of " + std::to_string(due.coins) + " and " +
                      std::to_string(due.diamonds));
    const int64_t today = localDay(m_s.now());
    // The marks belong to one local day, so the first claim of another day starts from an empty
    // set. Mission n is bit n - 1: missions 1 and 3 paid give 1 + 4 = 5.
    if (a->missionDay != today) {
        a->missionDay = today;
        a->missions = 0;
    }
    if (a->missions & (1 << (n - 1))) return refuse("mission " + std::to_string(n) + " already paid today");
    a->missions |= 1 << (n - 1);
    // The mark is stored before the payment, so a failed save pays nothing and a repeated request
    // finds the bit set.
    if (!m_s.store.save(*a)) return refuse("storage error: " + m_s.store.lastError());
    if (auto why = pay(m_s, *a, "mission", coins, diamonds, n); !why.empty()) refuse(why);
}

void GameSession::onlineReward(PayloadReader& r) {
    const int n = r.u8();
    auto a = loggedIn("online reward");
    if (!a) return;
    if (n < 1 || n > m_s.settings.onlineClaims) return refuse("online reward claim " + std::to_string(n) + " does not exist");
    const int64_t today = localDay(m_s.now());
    if (a->onlineDay != today) {
        a->onlineDay = today;
        a->onlineClaims = 0;
    }
    // Claims are marked like missions, one bit each, cleared with the day.
    if (a->onlineClaims & (1 << (n - 1))) return refuse("online reward claim " + std::to_string(n) + " already paid today");
    a->onlineClaims |= 1 << (n - 1);
    // Claim n pays n times the base: with 100 coins and 10 diamonds set, claim 2 pays 200 and 20.
    // The request carries no amounts, so the reply has to name them.
    const int64_t coins = n * m_s.settings.onlineCoins;
    const int64_t diamonds = n * m_s.settings.onlineDiamonds;
    if (!m_s.store.save(*a)) return refuse("storage error: " + m_s.store.lastError());
    if (auto why = pay(m_s, *a, "online_reward", coins, diamonds, n); !why.empty()) return refuse(why);
    PayloadWriter w(4);
    w.u16(static_cast<uint16_t>(coins)).u16(static_cast<uint16_t>(diamonds));
    send(game::OnlineRewardPaid, w.bytes());
}

void GameSession::vipGift() {
    auto a = loggedIn("VIP gift");
    if (!a) return;
    Reward paid;
    // claimVipGift() fills in what it paid, and the reply repeats those figures; a refused claim
    // sends no reply of this kind.
    if (auto why = claimVipGift(m_s, *a, paid); !why.empty()) return refuse(why);
    PayloadWriter w(8);
    w.s32(clampToInt32(paid.coins)).s32(clampToInt32(paid.diamonds));
    send(game::VipGiftPaid, w.bytes());
}

void GameSession::firstMatch() {
    auto a = loggedIn("first-match reward");
    if (!a) return;
    if (a->firstMatchClaimed) return refuse("first-match reward already paid to " + a->name);
    // A single flag with no day beside it, so this reward comes once per account. It is stored
    // before the payment, as with the daily rewards.
    a->firstMatchClaimed = true;
    if (!m_s.store.save(*a)) return refuse("storage error: " + m_s.store.lastError());
    if (auto why = pay(m_s, *a, "first_match", m_s.settings.firstMatchCoins, 0); !why.empty()) return refuse(why);
    PayloadWriter w(2);
    w.u16(static_cast<uint16_t>(m_s.settings.firstMatchCoins));
    send(game::FirstMatchPaid, w.bytes());
}

void GameSession::matchRank(PayloadReader& r) {
    const int32_t rank = r.s32();
    auto a = loggedIn("match rank");
    if (!a) return;
    if (m_room.type == RoomKind::Ordinary) return refuse("match rank reported outside a match");
    MatchRecord& match = m_play->match;
    if (!match.open) return refuse("second match rank for one match");
    const int64_t elapsed = m_s.now() - match.start;
    if (elapsed < m_s.settings.matchMinSeconds)
        return refuse("match rank " + std::to_string(elapsed) + " s after the match began");
    match.open = false;
    const int paid = paidRank(rank);
    a->lastRank = paid;
    if (!m_s.store.save(*a)) return refuse("storage error: " + m_s.store.lastError());
    if (a->held) {
        m_s.log.line("%s match rank %d of %s, which is held: unpaid", m_peer.label().c_str(), paid, a->name.c_str());
        return;
    }
    Reward reward;
    if (m_s.settings.matchReward(match.room, paid, reward) && (reward.coins || reward.diamonds)) {
        if (auto why = pay(m_s, *a, "match", reward.coins, reward.diamonds, paid, rank); !why.empty()) return refuse(why);
        // The game shows the reward that was paid (it may be a lower rank's) and adds it.
        pushAddBalance(reward.coins, reward.diamonds);
    }
}

// The rank the field model allows: a rank better than the best the simulated matches with
// the credited score leave possible is paid as that best rank.
int GameSession::paidRank(int reported) {
    const MatchRecord& match = m_play->match;
    if (!m_s.settings.matchRankCheck || reported < 1) return reported;
    const int simulated =
        bestSimulatedRank(match.room, match.targetRank, match.credits, match.start, kRankRuns, m_s.below(1u << 31));
    const int best = bestConsistentRank(simulated, match.targetRank);
    if (reported >= best) return reported;
    int64_t score = 0;
    for (const auto& c : match.credits) score += c.second;
    m_s.log.line("%s match rank %d reported with %lld coins won against target rank %d: paid as rank %d, the best "
                 "the field allows",
                 m_peer.label().c_str(), reported, static_cast<long long>(score), match.targetRank, best);
    return best;
}

void GameSession::pushProfile(const Account& a) {
    // One byte, three skipped bytes, three 4-byte numbers and the level byte make 17; the skip
    // puts the numbers at offset 4.
    PayloadWriter w(17);
    w.s8(0).skip(3).s32(clampToInt32(a.experience)).s32(clampToInt32(a.coins)).s32(clampToInt32(a.diamonds));
    w.s8(static_cast<int8_t>(a.level));
    send(game::SetProfile, w.bytes());
}

void GameSession::pushMaxMultiplier(int value) {
    const uint8_t b[1] = {static_cast<uint8_t>(value)};
    send(game::SetMaxMultiplier, b);
}

void GameSession::pushBalance(const Account& a) {
    // The same head as in the profile message, then two numbers: 1 + 3 + 4 + 4 = 12 bytes.
    PayloadWriter w(12);
    w.s8(0).skip(3).s32(clampToInt32(a.coins)).s32(clampToInt32(a.diamonds));
    send(game::SetBalance, w.bytes());
}

void GameSession::pushSecondWater(int water, int count) {
    // The dealer is told before the client, so the first report with the new water already finds
    // it armed. With water 500 and count 1, one report at 500 is accepted and the next is refused.
    // Before a login there is no play to arm.
    if (m_play) m_play->dealer.armSecondWater(water, count);
    PayloadWriter w(5);
    w.s32(water).s8(static_cast<int8_t>(count));
    send(game::SecondWater, w.bytes());
}

// Sends amounts to add, where pushBalance() sends totals. Nothing is stored here.
void GameSession::pushAddBalance(int64_t coins, int64_t diamonds) {
    PayloadWriter w(8);
    w.s32(clampToInt32(coins)).s32(clampToInt32(diamonds));
    send(game::AddBalance, w.bytes());
}

void GameSession::pushCoins(int64_t coins) {
    PayloadWriter w(4);
    // The field holds 32 bits, so 5,000,000,000 coins go out as 2,147,483,647.
    w.s32(clampToInt32(coins));
    send(game::SetCoins, w.bytes());
}

}  // namespace server
