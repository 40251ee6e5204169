/*
 * Runs the hall login as a state machine over one socket: start connects and sends the first
 * message, then poll is called until the state leaves Waiting. An answer taken by poll goes to its
 * handler, which sends the next message and restarts the answer clock through sent, sets a final
 * state, or drops the frame and waits on. m_account links the steps: start loads it or onAccount
 * receives it, and the login is sent with it.
 */
#include "app/hall_login.h"

#include "data/save_file.h"
#include "data/stored_keys.h"
#include "engine/base/log.h"
#include "engine/store/key_value_store.h"
#include "hall/hall_replies.h"
#include "net/account_copies.h"
#include "net/stored_account.h"

HallLogin::HallLogin(net::TcpClientSocket& hall, double answerTimeoutS)
    : m_hall(hall),
      m_taker(hall, {net::hall::kAccount, net::hall::kProfileStored, net::hall::kLoginReply}),
      m_timeout(answerTimeoutS) {}

HallLogin::State HallLogin::start(const std::string& address, uint16_t port, Account account) {
    // Drops the connection of an earlier attempt, so that a second start begins on a fresh one.
    m_hall.CloseSocket();
    m_created = false;
    m_account = account == Account::Stored ? net::storedAccount() : net::Account{};
    // An account needs both parts; with the name or the password missing it counts as none.
    if (m_account.name.empty() || m_account.password.empty()) {
        // Account::New passes over the traces, which is how the player's answer to OldAccountLost
        // takes effect.
        if (account == Account::Stored && net::accountTraces()) {
            eng::log("hall: no account is stored whole, but an old one left traces; asking the player");
            return m_state = State::OldAccountLost;
        }
        // An account this device cannot keep would be made again at every launch.
        if (!net::accountCopiesWritable()) {
            eng::log("hall: this device cannot keep an account; none is asked for");
            return m_state = State::StoreUnwritable;
        }
    }
    if (m_hall.ConnectServer(address.c_str(), port) != 1) {
        eng::log("hall: cannot connect to %s:%u", address.c_str(), unsigned{port});
        return m_state = State::Lost;
    }
    m_state = State::Waiting;
    if (m_account.name.empty() || m_account.password.empty()) {
        eng::log("hall: asking for a new account%s", account == Account::New ? " (the player asked for one)" : "");
        net::sendMessage(m_hall, net::hall::kNewAccount, net::hall::buildNewAccount());
    } else {
        net::hall::sendLogin(m_hall, m_account);
    }
    sent();
    return m_state;
}

// The steady clock does not jump when the device's time is set, so the wait in poll cannot end
// early or late because of it.
void HallLogin::sent() { m_sentAt = std::chrono::steady_clock::now(); }

HallLogin::State HallLogin::poll() {
    // A final state stays until the next start; nothing more is taken from the socket.
    if (m_state != State::Waiting) return m_state;
    const std::optional<net::Frame> f = m_taker.poll();
    if (!f) {
        // Checked only when no frame was taken, so an answer the taker still holds is handled
        // before a lost connection is reported.
        if (!m_hall.IsConnect()) {
            eng::log("hall: the connection was lost before the login reply");
            return m_state = State::Lost;
        }
        // Counts from the last message sent, not from start: with 5 s, a new account may take up
        // to 5 s for each of its three answers.
        if (std::chrono::steady_clock::now() - m_sentAt >= m_timeout) {
            eng::log("hall: no answer within %.0f s%s", m_timeout.count(),
                     m_account.name.empty() ? "" : (" to the login of " + m_account.name).c_str());
            m_hall.CloseSocket();
            return m_state = State::NoAnswer;
        }
        return m_state;
    }
    switch (f->type) {
        case net::hall::kAccount: onAccount(*f); break;
        case net::hall::kProfileStored: onProfileStored(); break;
        case net::hall::kLoginReply: onLoginReply(*f); break;
        default: break;
    }
    return m_state;
}

void HallLogin::onAccount(const net::Frame& f) {
    net::Account account;
    if (!net::hall::readAccount(f.payload, f.length, account)) {
        eng::log("hall: message 81 of %u bytes is no account; dropped", unsigned{f.length});
        return;
    }
    if (!net::storeAccount(account)) {
        // Going on would play an account the next launch cannot log in to.
        eng::log("hall: the new account %s could not be kept on this device", account.name.c_str());
        // No login can follow, so the connection is given up; a 94 that came along with the 81 is
        // left unanswered.
        m_hall.CloseSocket();
        m_state = State::AccountRefused;
        return;
    }
    m_account = account;
    m_created = true;
    net::hall::ProfileUpload profile = localProfile();
    // Names the account just received, the same one the login after the upload will use.
    profile.account = account.name;
    net::sendMessage(m_hall, net::hall::kProfileUpload, net::hall::buildProfileUpload(profile));
    sent();
}

void HallLogin::onProfileStored() {
    if (m_account.name.empty()) {
        eng::log("hall: message 94 before any account; dropped");
        return;
    }
    net::hall::sendLogin(m_hall, m_account);
    sent();
}

void HallLogin::onLoginReply(const net::Frame& f) {
    net::hall::LoginReply reply;
    if (!net::hall::readLoginReply(f.payload, f.length, reply)) {
        eng::log("hall: message 83 of %u bytes is shorter than a login reply; dropped", unsigned{f.length});
        return;
    }
    // Stored before Done is set, so a caller that sees Done can already read the new values.
    storeLoginReply(reply);
    m_state = State::Done;
}

net::hall::ProfileUpload HallLogin::localProfile() {
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    net::hall::ProfileUpload p;
    p.account = net::storedAccount().name;
    p.playerName = kv.getString(data::kPlayerName);
    p.avatar = kv.getInt(data::kPlayerTouxiang);
    p.level = data::readSaveFile(data::kGamePlayerlv);
    p.experience = data::readSaveFile(data::kGameExp);
    p.coins = data::readSaveFile(data::kGameMoney);
    p.diamonds = data::readSaveFile(data::kGameZuanshi);
    p.scopeGrade = data::readSaveFile(data::kTypeJiGuang);
    p.laserGrade = data::readSaveFile(data::kTypeFanWei);
    p.maxMultiplierIndex = data::readSaveFile(data::kGameMaxPao);
    p.playerVip = kv.getInt(data::kPlayerVip);
    return p;
}

void HallLogin::storeLoginReply(const net::hall::LoginReply& reply) { hall_replies::store(reply, true); }
