#pragma once
// The catch tables of one account and the checks a catch report must pass.
//
// The client walks a dealt table entry by entry, one entry per catch attempt, and reports
// each attempt with the cursor, the entry and the water it used. Because a new table can
// cross reports still on their way, and because some attempts (the voucher fish) do not
// move the client's cursor, the dealer keeps a few candidate positions of the client's
// cursor and accepts a report that matches one of them. A report that matches none was not
// made with what this server dealt.
//
// Every attempt comes from a bullet, so a report must also be backed by a shot at the same
// multiplier that no earlier report used, whether it pays or not; a report without one
// leaves the positions where they were.
//
// A login starts over: the client drops its cursor, its second water and the bullets of
// the earlier login, so the dealer drops their positions and shots (the store gives the
// shots' bets back), and the new table begins at cursor 0 with the entries no report
// passed.
//
// A table is used once: every dealt threshold has a serial number that stays with it when
// it moves into the next table, and a report that pays is credited only for a serial that
// no paying report has used (a wrapped cursor on the same table, or a login that deals the
// rest of the table again, cannot replay it).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "server/catch_rule.h"

namespace server {

struct CatchTable {
    std::vector<uint16_t> thresholds;  // kTableSize entries
    std::vector<uint64_t> serials;     // one per threshold, unique over all tables of the dealer
    uint64_t minSerial = 0;            // the smallest of them
    int water = 0;
    uint64_t generation = 0;  // later tables have larger numbers
};

struct CatchReport {
    int cursor = 0;
    int entry = 0;
    int value = 0;
    int multiplier = 0;
    int water = 0;
};

struct Judgement {
    bool matched = false;   // the report fits a position of a dealt table
    bool backed = false;    // an unused shot at the report's multiplier was there (and is used now)
    bool replayed = false;  // a paying report has already used this threshold
    bool caught = false;    // the catch rule says caught (only for payable values, never for a replay)
};

class Dealer {
public:
    // Draws one threshold in 0..9999.
    using Draw = std::function<int()>;
    static constexpr int kMaxCandidates = 4;
    static constexpr int kMaxShotsPerMultiplier = 1024;
    // Reports a client may have sent before message 20 reached it (about a second of shots).
    static constexpr int kReportsOnTheirWay = 16;

    explicit Dealer(Draw draw);

    // A new table for a table request. Entries of the current table that no report has
    // passed come first. Reports still on their way may use the previous table. A client
    // that keeps its cursor over a new table is expected at that cursor as well as at 0.
    const CatchTable& deal(int water);
    // The table of a login: the unused rest of the current table first, as deal() gives it,
    // so that logging in again does not trade a table for a fresh one, and no free miss;
    // the only position is its cursor 0, without second water, and no shot is left.
    const CatchTable& dealForLogin(int water);
    // A table request is honoured once the client has walked past the last entry it uses.
    bool tableRequestDue() const { return m_wrapped; }

    // Whether one more bet at the multiplier can be recorded: a bet beyond the bound is
    // refused, since an unrecorded one would be taken without a report to back.
    bool shotRoom(int multiplier) const { return unusedShots(multiplier) < kMaxShotsPerMultiplier; }
    // A bet the server accepted (when shotRoom() allowed it).
    void recordShot(int multiplier);
    // Message 20: the next `count` attempts may use `water`, from every open position.
    void armSecondWater(int water, int count);

    // Judges one report and, when it is matched and backed, uses its shot and moves the
    // candidate positions on. `payable` tells whether the value is one a fish can have;
    // other reports (value 0: a fish that pays nothing, which moves the client's cursor and
    // steps its second-water count, or the voucher fish, which does neither) pay nothing
    // and keep both readings open.
    Judgement judge(const CatchReport& report, bool payable);

    int unusedShots(int multiplier) const;

private:
    // One reading of the client: its table, its cursor and the attempts its second water
    // has left.
    struct Candidate {
        std::shared_ptr<const CatchTable> table;
        int cursor = 0;
        int secondWaterLeft = 0;
        // Reports with the table's water still taken while the second water is armed: those
        // the client sent before message 20 reached it. None once one used the second water.
        int onTheirWay = 0;
        bool operator==(const Candidate& o) const {
            return table == o.table && cursor == o.cursor && secondWaterLeft == o.secondWaterLeft &&
                   onTheirWay == o.onTheirWay;
        }
    };
    std::shared_ptr<CatchTable> nextTable(int water);
    bool waterFits(const Candidate& c, int water) const;
    bool takeShot(int multiplier);
    void forgetDeadSerials();
    bool reported(uint64_t serial) const { return std::binary_search(m_reported.begin(), m_reported.end(), serial); }
    void markReported(uint64_t serial);

    Draw m_draw;
    std::shared_ptr<const CatchTable> m_current;
    int m_used = 0;  // entries of the current table that reports have passed
    bool m_wrapped = false;  // a report has used the current table's last entry
    std::vector<Candidate> m_candidates;
    std::vector<std::pair<int, int>> m_shots;  // multiplier -> unused shots
    int m_secondWater = 0;  // the water of the last message 20
    uint64_t m_generation = 0;
    uint64_t m_nextSerial = 0;
    // Serials a paying report has used, sorted. Every serial of a live table is at least the
    // smallest serial of the live tables, so the ones below it are dropped at each new table
    // by cutting a prefix; the few dead ones above it wait until it passes them.
    std::vector<uint64_t> m_reported;
};

}  // namespace server
