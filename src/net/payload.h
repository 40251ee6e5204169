#pragma once
// What the hall and game message builders and readers share: fixed-size payloads, the
// account both logins carry, and the sending of a built payload.

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "net/tcp_client_socket.h"
#include "net/wire.h"

namespace net {

// A message payload of exactly N bytes, zero-filled before its fields are written.
template <size_t N>
using Payload = std::array<uint8_t, N>;

// A zero-filled payload whose fields `fill` writes; writing past N is a bug in the builder.
template <size_t N, class Fill>
Payload<N> buildPayload(Fill fill) {
    Payload<N> p{};
    ByteWriter w(p.data(), N);
    fill(w);
    assert(w.ok() && w.position() <= N);
    return p;
}

// Reads a received payload with `read`, which takes the fields from a ByteReader into a
// fresh T; `out` is changed only when every field was there (a short payload leaves it as
// it was and returns false).
template <class T, class Read>
bool readPayload(const uint8_t* payload, size_t length, T& out, Read read) {
    ByteReader r(payload, length);
    T v{};
    read(r, v);
    if (!r.ok()) return false;
    out = std::move(v);
    return true;
}

// The one-byte payload holding 1 that the requests without fields carry.
inline Payload<1> flagPayload() {
    return buildPayload<1>([](ByteWriter& w) { w.u8(1); });
}

// The hall account, as the stores hold it. The password is a secret: nothing prints or logs
// an Account.
struct Account {
    std::string name;
    std::string password;
};

// The balance pair of hall message 65 and game messages 22 and 65 (signed, big-endian).
struct CoinsAndDiamonds {
    int32_t coins = 0;
    int32_t diamonds = 0;
};
bool readCoinsAndDiamonds(const uint8_t* payload, size_t length, CoinsAndDiamonds& out);

// Frames and sends a payload (see TcpClientSocket::SendMsgToSocket for the result).
template <size_t N>
int sendMessage(TcpClientSocket& socket, uint8_t type, const Payload<N>& payload) {
    return socket.SendMsgToSocket(payload.data(), type, static_cast<int>(N));
}

}  // namespace net
