#pragma once
// MatchClock: the 4:59 of a match, counted down one tick a second by the scene's ticker.
// Each tick says what the match does in it: hide the board (once, at the fifth tick of the
// scene's first match), run the field (from the fifth tick of each match), steer it (the
// seconds just lowered a multiple of 10: mode 1; of 50: mode 2; 5 to 1 in the last minute:
// mode 3), start the last minute (the tick that ends 1:0x) or end the match (the 299th).
//
// The labels show "%d" above 9 and "0%d" otherwise; in the tick that ends a minute the
// seconds show 60. After the end the clock stands: further ticks do nothing and the end is
// reported once only, whatever else (a background return, the last catch) lands in the
// same frame.

#include <string>

class MatchClock {
public:
    static constexpr int kFieldDelay = 5;    // ticks before the field runs
    static constexpr int kBoardTicks = 5;    // ticks before the board hides itself
    static constexpr int kTicks = 299;       // 4:59

    struct Tick {
        bool counted = false;    // false once the match has ended: nothing happened
        bool hideBoard = false;
        bool fieldTick = false;  // sortandshoot and the rank display
        bool steer[4] = {};      // steer[mode] for modes 1..3
        bool lastMinute = false;
        bool timeUp = false;     // the match ends in this tick (reported once)
    };

    // A new match at 4:59. The board hides itself only in the scene's first match.
    void start(bool firstOfScene);
    Tick tick();
    // Ends the match now (a match given up or its connection lost); false if it had ended.
    bool stop();

    int minutes() const { return m_minutes; }
    int seconds() const { return m_seconds; }
    int ticks() const { return m_ticks; }
    bool running() const { return m_running; }
    std::string minutesText() const;
    std::string secondsText() const;

private:
    int m_minutes = 4;
    int m_seconds = 59;
    int m_fieldDelay = 0;
    int m_boardTicks = kBoardTicks;
    int m_ticks = 0;
    bool m_running = false;
    bool m_shownOver = false;  // both labels read "00"
};
