// HuffDecode throughput against zlib's raw inflate (no header, no Adler-32: negative window bits)
// of the same data compressed Huffman-only; both report the bits they read per output byte.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "BenchSummary.h"
#include "HuffPack.h"
#include "graphics/engine/HuffDecode.h"

namespace {

// 16 MiB: half text-like (words from a small vocabulary), half image-like (smooth gradients
// with noise, as in 32-bit pictures).
const std::vector<std::byte>& Data() {
    // The data is built on the first call and then shared. The fixed seed gives both benchmarks,
    // and each run, the same bytes to decode.
    static std::vector<std::byte> data = [] {
        std::vector<std::byte> d;
        d.reserve(16u << 20);
        std::mt19937 rng(1);
        const char* words[] = {"\x82\xCD", "\x82\xB5", "\x81\x41", "\x81\x42", "the", "and", "\x8E\x84", "\x89\xBD",
                               "\r\n",     " ",        "\x82\xE9", "wnd",      "ch",  "%i",  "=",        "1"};
        while (d.size() < (8u << 20)) {
            const char* w = words[rng() % 16];
            for (; *w; ++w) d.push_back(static_cast<std::byte>(*w));
        }
        int v = 128;
        while (d.size() < (16u << 20)) {
            // The cast to int comes before the subtraction, so a remainder of 0 gives a step of -3
            // instead of wrapping round as unsigned.
            v = std::clamp(v + static_cast<int>(rng() % 7) - 3, 0, 255);
            d.push_back(static_cast<std::byte>(v));
            // At most 127 + 3 = 130, so the sum fits a byte without a clamp.
            d.push_back(static_cast<std::byte>(v / 2 + rng() % 4));
            d.push_back(static_cast<std::byte>(255 - v));
            d.push_back(std::byte{255});
        }
        // A three-letter word begun one byte short of 8 MiB ends two bytes past it, and the
        // four-byte steps carry that excess along. The cut makes the size exact.
        d.resize(16u << 20);
        return d;
    }();
    return data;
}

void BM_HuffDecode(benchmark::State& state) {
    const auto& in = Data();
    // Static, so packing is done once and outside the timed loop, even when the library calls the
    // function again to settle the iteration count.
    static const auto packed = tools::HuffPack(in);
    std::vector<std::byte> out(in.size());
    for (auto _ : state) {
        uint32_t n = HuffDecode(packed, out);
        if (n != in.size()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
    // Packed bits over decoded bytes: 12 MiB packed from 16 MiB would read as 6 bits a byte.
    state.counters["bits_read_per_byte"] = 8.0 * static_cast<double>(packed.size()) / static_cast<double>(in.size());
}
BENCHMARK(BM_HuffDecode)->Unit(benchmark::kMillisecond);

void BM_ZlibRawInflateHuffmanOnly(benchmark::State& state) {
    const auto& in = Data();
    static const std::vector<Bytef> packed = [&] {
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_HUFFMAN_ONLY);
        // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH can
        // take all the input; total_out then gives the real length.
        std::vector<Bytef> out(deflateBound(&z, static_cast<uLong>(in.size())));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    }();
    std::vector<Bytef> out(in.size());
    for (auto _ : state) {
        z_stream z{};
        // The window bits must be negative here as in deflateInit2, or inflate would look for a
        // zlib header. Setting up and ending the stream count towards the time.
        inflateInit2(&z, -15);
        z.next_in = const_cast<Bytef*>(packed.data());
        z.avail_in = static_cast<uInt>(packed.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
        inflateEnd(&z);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
    state.counters["bits_read_per_byte"] = 8.0 * static_cast<double>(packed.size()) / static_cast<double>(in.size());
}
BENCHMARK(BM_ZlibRawInflateHuffmanOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithSummary(argc, argv, [](const bench::SummaryReporter& r) {
        const double ours = r.Median("BM_HuffDecode"), zlib = r.Median("BM_ZlibRawInflateHuffmanOnly");
        // A median that is not positive gives nothing to divide by, so no summary line is printed.
        if (ours <= 0 || zlib <= 0) return;
        const double mb = static_cast<double>(Data().size()) / 1e6;
        // The medians are taken as milliseconds: 16.78 MB in 20 ms is about 839 MB/s. The ratio
        // divides zlib's time by ours, so above 1 means HuffDecode is faster.
        std::printf("HuffDecode %.0f MB/s, raw inflate of the same data %.0f MB/s: %.2fx (target at least 1.5x; medians of %zu runs)\n",
                    mb / (ours * 1e-3), mb / (zlib * 1e-3), zlib / ours, r.Runs("BM_HuffDecode"));
    });
}
