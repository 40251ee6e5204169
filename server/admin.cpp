/*
 * Serves a line-based operator console over TCP. A connection reads one line, has Admin::execute
 * turn it into a reply, writes that reply and only then reads again. Whether it has authenticated
 * is kept in the connection and passed to execute by reference. Commands that edit an account
 * store it first; those that also inform the player's session do so afterwards. The last function
 * reads an access token from a file or makes a new one.
 */
#include "server/admin.h"

#include <asio/read_until.hpp>
#include <asio/write.hpp>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

#include "server/account_play.h"
#include "server/counters.h"
#include "server/game_registry.h"
#include "server/game_session.h"
#include "server/log.h"
#include "server/rewards.h"
#include "server/store.h"

namespace server {
namespace {

// Caps the input buffer, so a line may have this many bytes including its newline; a longer one
// closes the connection.
constexpr std::size_t kMaxLine = 1024;
constexpr int kMaxBadTokens = 3;

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// True only when the whole word is a number that fits: 12x stops at the x, and a value beyond 64
// bits is an error. A minus sign is accepted, a plus sign is not.
bool number(const std::string& s, int64_t& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

// The length test comes first because sodium_memcmp needs buffers of equal length; its time does
// not depend on where they differ.
bool sameToken(const std::string& a, const std::string& b) {
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string describe(const Account& a, bool online) {
    std::ostringstream o;
    o << "ok name=" << a.name << " player=" << printable(a.playerName) << " level=" << a.level
      << " experience=" << a.experience << " coins=" << a.coins << " diamonds=" << a.diamonds
      << " max_multiplier=" << a.maxMultiplier << " rooms=" << a.rooms << " scope=" << a.scopeGrade << " laser=" << a.laserGrade
      << " vip=" << a.vip << " last_rank=" << a.lastRank << " wagered=" << a.wagered << " credited=" << a.credited
      << " stake=" << a.stake << " refunded=" << a.refunded << " online=" << (online ? "yes" : "no")
      << " held=" << (a.held ? "yes" : "no");
    if (a.held) o << " reason=\"" << printable(a.heldReason) << "\"";
    return o.str();
}

}  // namespace

// Handles auth before the authed test, and help and stats before the account lookup; the other
// commands share the parsing of a name and whole numbers. A wrong token leaves authed as it was.
std::string Admin::execute(const std::string& line, bool& authed) {
    const auto w = words(line);
    if (w.empty()) return "error: empty command";
    const std::string& cmd = w[0];
    if (cmd == "auth") {
        if (w.size() != 2 || !sameToken(w[1], m_token)) return "error: bad token";
        authed = true;
        return "ok";
    }
    if (!authed) return "error: auth first";
    if (cmd == "help")
        return "ok commands: show NAME | stats | profile NAME EXP COINS DIAMONDS LEVEL | max-multiplier NAME N | "
               "balance NAME COINS DIAMONDS | give NAME COINS DIAMONDS | coins NAME COINS | "
               "water2 NAME WATER COUNT | vip NAME 0|1 | unlock-room NAME ROOM | release NAME";
    if (cmd == "stats") {
        const BookTotals t = m_s.store.totals();
        std::ostringstream o;
        o << "ok accounts=" << t.accounts << " wagered=" << t.wagered << " credited=" << t.credited
          << " refunded=" << t.refunded << " stake=" << t.stake << " ledger_rows=" << t.ledgerRows
          << " held=" << t.held << " " << m_status();
        return o.str();
    }

    // The remaining commands name an account and take whole numbers.
    if (w.size() < 2) return "error: missing account name";
    auto a = m_s.store.findByName(w[1]);
    if (!a) return "error: no account " + printable(w[1]);
    std::vector<int64_t> n;
    for (std::size_t i = 2; i < w.size(); ++i) {
        int64_t v = 0;
        if (!number(w[i], v)) return "error: not a whole number: " + printable(w[i]);
        n.push_back(v);
    }
    // Null when the player is not online; most commands then still store their change.
    const auto session = m_s.games.online(a->id);
    const auto need = [&](std::size_t count) { return n.size() == count; };
    const std::string sent = session ? "ok sent" : "ok stored (not online)";
    // Must be taken before a command edits the account, since store works out the ledger amounts
    // from them.
    const int64_t coinsBefore = a->coins, diamondsBefore = a->diamonds;
    // Saves the account and, if coins or diamonds changed, records the difference: going from 500
    // to 800 coins adds a row of +300. An empty text means success.
    const auto store = [&]() -> std::string {
        if (!m_s.store.save(*a)) return "error: " + m_s.store.lastError();
        const int64_t dc = a->coins - coinsBefore, dd = a->diamonds - diamondsBefore;
        if ((dc || dd) && !m_s.store.record(a->id, "admin", dc, dd)) return "error: " + m_s.store.lastError();
        return {};
    };

    if (cmd == "show") {
        if (!need(0)) return "error: show NAME";
        return describe(*a, session != nullptr);
    }
    if (cmd == "profile") {
        if (!need(4)) return "error: profile NAME EXP COINS DIAMONDS LEVEL";
        if (n[3] < 1 || n[3] > 127) return "error: level must be 1..127";
        a->experience = n[0];
        a->coins = n[1];
        a->diamonds = n[2];
        a->level = int(n[3]);
        // A failed store returns before the push, so the session hears only of changes that were
        // stored.
        if (auto e = store(); !e.empty()) return e;
        if (session) session->pushProfile(*a);
        return sent;
    }
    if (cmd == "max-multiplier") {
        if (!need(1) || n[0] < 0 || n[0] > 20) return "error: max-multiplier NAME 0..20";
        a->maxMultiplier = int(n[0]);
        if (auto e = store(); !e.empty()) return e;
        if (session) session->pushMaxMultiplier(a->maxMultiplier);
        return sent;
    }
    if (cmd == "unlock-room") {
        if (!need(1) || n[0] < 0 || n[0] > 11) return "error: unlock-room NAME ROOM(0..11)";
        // One bit for each room: room 3 adds the value 8, and rooms already open stay open.
        a->rooms |= 1 << int(n[0]);
        if (auto e = store(); !e.empty()) return e;
        return "ok stored";
    }
    if (cmd == "balance") {
        if (!need(2)) return "error: balance NAME COINS DIAMONDS";
        a->coins = n[0];
        a->diamonds = n[1];
        if (auto e = store(); !e.empty()) return e;
        if (session) session->pushBalance(*a);
        return sent;
    }
    if (cmd == "give") {
        if (!need(2)) return "error: give NAME COINS DIAMONDS";
        // Adds to the stored amounts and pushes just the difference: with 500 coins, giving 200
        // stores 700 and sends 200.
        a->coins += n[0];
        a->diamonds += n[1];
        if (auto e = store(); !e.empty()) return e;
        if (session) session->pushAddBalance(n[0], n[1]);
        return sent;
    }
    if (cmd == "coins") {
        if (!need(1)) return "error: coins NAME COINS";
        a->coins = n[0];
        if (auto e = store(); !e.empty()) return e;
        if (session) session->pushCoins(a->coins);
        return sent;
    }
    if (cmd == "water2") {
        if (!need(2) || n[0] < 0 || n[0] > 100000 || n[1] < 1 || n[1] > 127)
            return "error: water2 NAME WATER(0..100000) COUNT(1..127)";
        // This command stores nothing, so without a session it would have no effect.
        if (!session) return "error: " + a->name + " is not online";
        session->pushSecondWater(int(n[0]), int(n[1]));
        return "ok sent";
    }
    if (cmd == "release") {
        // Pays the held account again and starts its evidence afresh.
        if (!need(0)) return "error: release NAME";
        if (!a->held) return "error: " + a->name + " is not held";
        a->held = false;
        a->heldReason.clear();
        if (auto e = store(); !e.empty()) return e;
        // Play state can outlast a session, so it is looked up separately. Its copy of the flag is
        // cleared only once the store has the release.
        const auto play = m_s.games.play(a->id);
        if (play) play->held = false;
        if (play && play->evidenceLoaded) {
            // Queued as unsaved, so that a row the store refuses is kept for a later attempt.
            for (const EvidenceRow& row : play->evidence.reset()) play->unsaved[row.key] = row;
            if (!storeEvidence(*play, m_s.store, a->id)) return "error: " + m_s.store.lastError();
        } else {
            // No evidence is in memory, so the blank rows go straight to the store, from where
            // first use loads them.
            for (const EvidenceRow& row : CatchEvidence().reset())
                if (!m_s.store.saveEvidence(a->id, row)) return "error: " + m_s.store.lastError();
        }
        ++m_s.counters.releases;
        return "ok released";
    }
    if (cmd == "vip") {
        if (!need(1) || (n[0] != 0 && n[0] != 1)) return "error: vip NAME 0|1";
        a->vip = n[0] == 1;
        if (auto e = store(); !e.empty()) return e;
        return "ok stored";
    }
    return "error: unknown command " + printable(cmd);
}

// Passing an error code keeps a peer that has already gone from throwing here; its label then
// shows a question mark.
AdminConnection::AdminConnection(asio::ip::tcp::socket socket, Admin& admin, Log& log)
    : m_socket(std::move(socket)), m_admin(admin), m_log(log), m_in(kMaxLine) {
    asio::error_code ec;
    const auto remote = m_socket.remote_endpoint(ec);
    m_label = "admin " + (ec ? std::string("?") : remote.address().to_string() + ":" + std::to_string(remote.port()));
}

// The connection must already be owned by a shared_ptr, because readLine calls shared_from_this.
void AdminConnection::start() {
    m_log.line("%s connected", m_label.c_str());
    readLine();
}

// Starts the next read only after the reply is written, so replies keep the order of the commands.
// The handlers hold self, which keeps the connection alive while an operation is pending.
void AdminConnection::readLine() {
    asio::async_read_until(m_socket, m_in, '\n', [self = shared_from_this()](asio::error_code ec, std::size_t n) {
        if (!self->m_open) return;
        if (ec) {
            self->close(ec == asio::error::eof ? "peer closed"
                        : ec == asio::error::not_found ? "line longer than " + std::to_string(kMaxLine) + " bytes"
                                                       : "read error: " + ec.message());
            return;
        }
        // The count n ends with the newline, but the buffer may hold more. If help and stats
        // arrive together, n is 5 and the stats line waits for the next read.
        std::string line(asio::buffers_begin(self->m_in.data()), asio::buffers_begin(self->m_in.data()) + long(n));
        self->m_in.consume(n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        const bool wasAuthed = self->m_authed;
        // Shared with the write handler, because the bytes must live until the asynchronous write
        // has finished.
        auto reply = std::make_shared<std::string>(self->m_admin.execute(line, self->m_authed) + "\n");
        const std::string first = line.substr(0, line.find(' '));
        if (first == "auth") {
            // The line holds the token: it is never logged.
            if (!self->m_authed || reply->rfind("ok", 0) != 0) {
                // A wrong token on a connection that has already authenticated counts too: it
                // stays authenticated, but the reply does not start with ok.
                self->m_log.line("%s error: bad token", self->m_label.c_str());
                ++self->m_badTokens;
            }
        } else if (wasAuthed && first != "show" && first != "stats" && first != "help") {
            self->m_log.keep("%s %s -> %s", self->m_label.c_str(), printable(line, 200).c_str(),
                             printable(*reply, 200).c_str());
        }
        asio::async_write(self->m_socket, asio::buffer(*reply), [self, reply](asio::error_code wec, std::size_t) {
            if (wec) {
                self->close("write error: " + wec.message());
                return;
            }
            // Tested after the write, so the last error reply goes out before the connection
            // closes.
            if (self->m_badTokens >= kMaxBadTokens) {
                self->close("too many bad tokens");
                return;
            }
            self->readLine();
        });
    });
}

// Repeated calls do nothing, so the first reason is the one logged. Socket errors are ignored, as
// the peer may already be gone.
void AdminConnection::close(const std::string& reason) {
    if (!m_open) return;
    m_open = false;
    asio::error_code ec;
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    m_socket.close(ec);
    m_log.line("%s closed: %s", m_label.c_str(), reason.c_str());
}

// Takes the first line of the file, or makes a token when the file cannot be opened. A first line
// that is too short is refused, not replaced. The token may be set on failure too, so use it only
// when this returns true.
bool loadOrCreateToken(const std::string& path, std::string& token, std::string& error) {
    std::ifstream in(path);
    if (in) {
        std::getline(in, token);
        if (token.size() >= 32) return true;
        error = path + " holds no token (expected at least 32 characters)";
        return false;
    }
    // 24 random bytes become 48 hexadecimal digits, above the 32 that reading asks for; the extra
    // char holds the terminating zero.
    unsigned char raw[24];
    randombytes_buf(raw, sizeof raw);
    char hex[2 * sizeof raw + 1];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    token = hex;
    // O_EXCL makes this fail if the path exists, so a file that is there but unreadable is not
    // overwritten. Mode 0600 limits access to the owner from the moment of creation.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        error = "cannot create " + path;
        return false;
    }
    const std::string text = token + "\n";
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!ok) error = "cannot write " + path;
    return ok;
}

}  // namespace server
