// Receiving and splitting a stream of small frames: the cost per frame, and the heap
// allocations per frame (counted by the replaced operator new below; the goal is none).

#include <benchmark/benchmark.h>

// GCC pairs the replaced operators below with their inlined callers and wrongly reports
// malloc/free as mismatched with new/delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "net/frame_taker.h"
#include "net/recv_buffer.h"
#include "net/tcp_client_socket.h"
#include "net/loopback_test_support.h"

namespace {

std::atomic<long> g_allocations{0};

constexpr int kFrames = 100'000;
constexpr uint8_t kType = 3;  // a shot report: 2 payload bytes, 10 bytes a frame

// The stream of kFrames frames, numbered through their payload.
std::vector<uint8_t> makeStream() {
    std::vector<uint8_t> stream;
    stream.reserve(static_cast<size_t>(kFrames) * 10);
    for (int i = 0; i < kFrames; ++i) {
        const auto frame = net::testing::frameBytes(
            kType, {static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)});
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

// Through a real loopback connection: the peer writes a chunk, the client polls the frames
// out of it one per poll, as the screens do.
void BM_ReceiveAndSplitLoopback(benchmark::State& state) {
    const std::vector<uint8_t> stream = makeStream();
    net::testing::LoopbackPeer peer;
    net::TcpClientSocket client(4096, "bench");
    if (client.ConnectServer("127.0.0.1", peer.port()) != 1 || !peer.accept()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    net::FrameTaker taker(client, {kType});
    constexpr size_t kChunk = 8000;  // small enough that a blocking send always fits
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        int taken = 0;
        unsigned checksum = 0;
        for (size_t at = 0; at < stream.size(); at += kChunk) {
            const size_t end = std::min(stream.size(), at + kChunk);
            peer.send(std::vector<uint8_t>(stream.begin() + static_cast<long>(at),
                                           stream.begin() + static_cast<long>(end)));
            const int expected = static_cast<int>(end / 10);
            while (taken < expected) {
                if (std::optional<net::Frame> f = taker.poll()) {
                    checksum += f->payload[1];
                    ++taken;
                }
            }
        }
        benchmark::DoNotOptimize(checksum);
        // The peer's chunk copies are the harness's own; they are not the client's.
        allocations += g_allocations.load() - before - static_cast<long>((stream.size() + kChunk - 1) / kChunk);
        frames += taken;
    }
    state.SetItemsProcessed(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // Seconds per frame (shown with an SI prefix: "150n" is 150 ns).
    state.counters["time_per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReceiveAndSplitLoopback)->Unit(benchmark::kMillisecond);

// The splitting alone: the stream fed into a receive buffer in reads of its capacity.
void BM_SplitInMemory(benchmark::State& state) {
    const std::vector<uint8_t> stream = makeStream();
    net::RecvBuffer buffer(4096);
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        size_t fed = 0;
        int taken = 0;
        unsigned checksum = 0;
        while (taken < kFrames) {
            net::Frame f;
            if (buffer.head(f) == net::FrameStatus::Complete) {
                checksum += f.payload[1];
                buffer.consume(f.wireSize());
                ++taken;
                continue;
            }
            size_t room = 0;
            uint8_t* dst = buffer.space(room);
            const size_t n = std::min(room, stream.size() - fed);
            std::memcpy(dst, stream.data() + fed, n);
            buffer.commit(n);
            fed += n;
        }
        benchmark::DoNotOptimize(checksum);
        allocations += g_allocations.load() - before;
        frames += taken;
    }
    state.SetItemsProcessed(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["time_per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SplitInMemory)->Unit(benchmark::kMillisecond);

}  // namespace

// Every heap allocation of the process goes through these.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
