/*
 * Decodes wave and Ogg sources through the sound readers and compares bytes, frame counts and
 * positions with a reference: libvorbisfile run on its own, a data chunk located by hand, or
 * samples worked out in advance. The sources are sound files installed on the machine, byte
 * vectors built by the fixtures or stored regression files, and they all reach the readers as an
 * ArcEntryReader. Whole decodes mostly go through one loop that asks for a second at a time and
 * stops at the first short read. A wave reader has to be opened and then placed with SeekWaveData
 * before it is read, while an Ogg stream is read straight after Open or Seek. The fixture's
 * message box count tells whether a failure was reported to the user.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <span>

#include "platform/posix/PosixFileSystem.h"
#include "sound/OggPageMap.h"
#include "sound/OggStream.h"
#include "sound/WaveReader.h"
#include "support/OggReading.h"
#include "support/ServicesScope.h"
#include "support/SoundFixtures.h"

namespace fs = std::filesystem;
using testing_support::Pcm;

namespace {

// A reader over bytes held in memory.
class MemFile final : public platform::IFile {
public:
    explicit MemFile(std::vector<std::byte> d) : data(std::move(d)) {}
    // An offset at or past the end gives 0, which also keeps the subtraction below from wrapping.
    // A read that crosses the end is cut short: with 10 bytes held, 8 asked for at offset 6 return
    // 4.
    int64_t ReadAt(uint64_t offset, std::span<std::byte> buf) override {
        if (offset >= data.size()) return 0;
        size_t n = std::min<size_t>(buf.size(), data.size() - offset);
        std::memcpy(buf.data(), data.data() + offset, n);
        return static_cast<int64_t>(n);
    }
    uint64_t Size() override { return data.size(); }
    std::vector<std::byte> data;
};

// The entry covers the whole buffer. The bytes are taken by value, so a test that passes a named
// vector keeps its own for later comparisons.
ArcEntryReader ReaderOf(std::vector<std::byte> bytes) {
    auto f = std::make_shared<MemFile>(std::move(bytes));
    uint64_t size = f->Size();
    return ArcEntryReader(f, 0, size);
}

// A path that does not open gives a default-constructed reader, so Size() is not called through a
// null pointer.
ArcEntryReader ReaderOfPath(const fs::path& p) {
    std::shared_ptr<platform::IFile> f = platform::OpenNativeFile(p);
    if (!f) return {};
    uint64_t size = f->Size();
    return ArcEntryReader(f, 0, size);
}

// Decodes a whole source in pieces of a second, as the refills do.
template <class Fn>
std::vector<uint8_t> DecodeAll(const SoundFormat& fmt, Fn step) {
    // The format must have a non-zero byte rate: with an empty buffer the short-read check below
    // could never be true and the loop would not end.
    std::vector<uint8_t> out, pcm(fmt.BytesPerSecond());
    for (;;) {
        uint32_t r = step(pcm.data(), static_cast<uint32_t>(pcm.size()));
        // Only the first r bytes belong to this step; after a short read the rest of the buffer
        // still holds the previous piece.
        out.insert(out.end(), pcm.begin(), pcm.begin() + r);
        // A source that fills the last buffer exactly takes one more step, which returns 0. For
        // 88,200 bytes at 22,050 Hz stereo 16-bit the steps give 88,200 and then 0.
        if (r < pcm.size()) break;
    }
    return out;
}

// Starts wherever the stream stands, so after a Seek the result is the tail from that frame on.
std::vector<uint8_t> DecodeOgg(COggStream& s, const SoundFormat& fmt) {
    return DecodeAll(fmt, [&](uint8_t* p, uint32_t n) { return s.Decode(p, 0, n); });
}
// The caller must have called SeekWaveData first; this only reads onward from the current place.
std::vector<uint8_t> DecodeWave(CWaveReader& w, const SoundFormat& fmt) {
    return DecodeAll(fmt, [&](uint8_t* p, uint32_t n) { return w.ReadWaveData(p, 0, n); });
}

// The pages of an Ogg file, as libogg finds them.
std::vector<std::vector<std::byte>> PagesOf(const std::vector<std::byte>& file) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole file goes into the sync buffer in one write, so the loop below never has to supply
    // more data.
    std::memcpy(ogg_sync_buffer(&sync, static_cast<long>(file.size())), file.data(), file.size());
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    std::vector<std::vector<std::byte>> pages;
    ogg_page og;
    // Anything but 1 ends the loop, both 0 for no further whole page and -1 for skipped bytes. The
    // input therefore has to be pages back to back, with nothing between them.
    while (ogg_sync_pageout(&sync, &og) == 1) {
        // The header and body pointers lead into the sync state's own buffer, so the bytes are
        // copied out before ogg_sync_clear frees it.
        auto& page = pages.emplace_back(reinterpret_cast<std::byte*>(og.header), reinterpret_cast<std::byte*>(og.header) + og.header_len);
        page.insert(page.end(), reinterpret_cast<std::byte*>(og.body), reinterpret_cast<std::byte*>(og.body) + og.body_len);
    }
    ogg_sync_clear(&sync);
    return pages;
}

// Byte runs one after another.
std::vector<std::byte> Cat(std::initializer_list<std::span<const std::byte>> parts) {
    std::vector<std::byte> out;
    for (auto p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Takes pages from up to but not including to, and stops at the last page if to lies beyond it.
// That lets the tests write 99 for the rest of a stream, which holds while a stream has no more
// than 99 pages.
std::vector<std::byte> Cat(const std::vector<std::vector<std::byte>>& pages, size_t from, size_t to) {
    std::vector<std::byte> out;
    for (size_t i = from; i < to && i < pages.size(); ++i) out.insert(out.end(), pages[i].begin(), pages[i].end());
    return out;
}

// libvorbisfile alone over bytes in memory: the reference our stream is compared with.
class LibraryOgg {
public:
    explicit LibraryOgg(const std::vector<std::byte>& bytes) : m_bytes(bytes) {
        // The order is read, seek, close, tell. Close is null because the bytes belong to the
        // caller and there is nothing to release.
        ov_callbacks cb{&LibraryOgg::ReadCb, &LibraryOgg::SeekCb, nullptr, &LibraryOgg::TellCb};
        m_ok = ov_open_callbacks(this, &m_vf, nullptr, 0, cb) == 0;
    }
    ~LibraryOgg() {
        // ov_clear is only for a file that opened; after a failed open libvorbisfile has already
        // released what it took.
        if (m_ok) ov_clear(&m_vf);
    }
    // libvorbisfile keeps the address of this object as its data source and m_vf owns allocated
    // state, so a copy would read through the first object and free the state twice.
    LibraryOgg(const LibraryOgg&) = delete;
    LibraryOgg& operator=(const LibraryOgg&) = delete;
    // Everything from a frame on, the frame reached by the library's own sample seek.
    std::vector<uint8_t> From(int64_t frame) {
        std::vector<uint8_t> out;
        // A failed open or seek gives an empty result, which a comparison with a non-empty tail
        // then shows.
        if (!m_ok || ov_pcm_seek(&m_vf, frame) != 0) return out;
        char buf[4096];
        int bs = 0;
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. The loop ends at 0
        // for the end of the stream and also at a negative error code, so an error shows as a
        // result that is too short.
        for (long r; (r = ov_read(&m_vf, buf, sizeof buf, 0, 2, 1, &bs)) > 0;) out.insert(out.end(), buf, buf + r);
        return out;
    }

private:
    static size_t ReadCb(void* p, size_t size, size_t n, void* self) {
        auto* o = static_cast<LibraryOgg*>(self);
        // m_pos never passes the size, because SeekCb refuses such targets and this clamp stops at
        // the end, so the subtraction cannot wrap.
        const size_t bytes = std::min(size * n, o->m_bytes.size() - o->m_pos);
        std::memcpy(p, o->m_bytes.data() + o->m_pos, bytes);
        o->m_pos += bytes;
        return bytes / size;
    }
    static int SeekCb(void* self, ogg_int64_t off, int whence) {
        auto* o = static_cast<LibraryOgg*>(self);
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(o->m_pos) : static_cast<int64_t>(o->m_bytes.size());
        // A target equal to the size is allowed, since libvorbisfile seeks to the end to learn the
        // length. A refused seek leaves m_pos where it was.
        if (base + off < 0 || base + off > static_cast<int64_t>(o->m_bytes.size())) return -1;
        o->m_pos = static_cast<size_t>(base + off);
        return 0;
    }
    static long TellCb(void* self) { return static_cast<long>(static_cast<LibraryOgg*>(self)->m_pos); }

    // Held by reference, so the vector must outlive this object and stay unchanged.
    const std::vector<std::byte>& m_bytes;
    size_t m_pos = 0;
    OggVorbis_File m_vf{};
    bool m_ok = false;
};

// A tone with a little noise, which fills pages as music does.
testing_support::Pcm Music(uint32_t rate, uint16_t channels, size_t frames) {
    auto pcm = testing_support::Tone(rate, channels, frames, 330, 9000);
    // The noise runs from -600 to 600 and depends on the index alone, so each run encodes the same
    // samples. For i = 1, 7919 % 1201 is 713, which adds 113. The sum is unsigned because of
    // size_t, and the cast to 16 bits brings negative samples back.
    for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = static_cast<int16_t>(pcm.samples[i] + (i * 7919 % 1201) - 600);
    return pcm;
}

// Frames a linear resampler gives for n source frames.
uint64_t Resampled(uint64_t n, uint64_t from, uint64_t to) { return (n * to + from - 1) / from; }

std::vector<fs::path> FilesIn(const char* dir, const char* ext) {
    std::vector<fs::path> v;
    // With the error code, an absent directory gives an empty list instead of an exception, and
    // the callers turn that into a skipped test.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ext) v.push_back(e.path());
    // Directory order is unspecified; sorting keeps the order of the checks the same from run to
    // run.
    std::sort(v.begin(), v.end());
    return v;
}

// GoogleTest builds a new fixture for each test, so message box counts start afresh and do not
// carry over.
class SoundSourceTest : public ::testing::Test {
protected:
    testing_support::ServicesScope scope;  // message boxes go to the fake
};

TEST_F(SoundSourceTest, FreedesktopOggFilesDecodeToTheirSampleCounts) {
    auto files = FilesIn("/usr/share/sounds/freedesktop/stereo", ".oga");
    if (files.empty()) GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        // The reference: libvorbisfile on its own.
        OggVorbis_File ref;
        ASSERT_EQ(ov_fopen(path.c_str(), &ref), 0);
        vorbis_info* vi = ov_info(&ref, -1);
        // Copied out now because vi points into the state that ov_clear releases below.
        const SoundFormat own{static_cast<uint32_t>(vi->rate), static_cast<uint16_t>(vi->channels), 16};
        const auto total = static_cast<uint64_t>(ov_pcm_total(&ref, -1));
        std::vector<uint8_t> expected;
        char buf[4096];
        int bs = 0;
        for (long r; (r = ov_read(&ref, buf, sizeof buf, 0, 2, 1, &bs)) > 0;) expected.insert(expected.end(), buf, buf + r);
        ov_clear(&ref);
        ASSERT_EQ(expected.size(), total * own.BlockAlign());

        // In its own format the stream passes through unchanged.
        COggStream s;
        ASSERT_EQ(s.Open(ReaderOfPath(path), own), 0);
        auto same = DecodeOgg(s, own);
        EXPECT_TRUE(same == expected);
        EXPECT_TRUE(s.AtEnd());
        EXPECT_EQ(s.Position(), total);
        // On an effect channel it becomes 22,050 Hz stereo.
        const SoundFormat se{22050, 2, 16};
        // The stream is opened again without a Close between, so Open has to replace the source
        // and format it held before.
        ASSERT_EQ(s.Open(ReaderOfPath(path), se), 0);
        // Four bytes make one stereo 16-bit frame. The expected count is rounded up: 3 frames at
        // 44,100 Hz give 1.5 at 22,050 Hz, counted as 2.
        EXPECT_EQ(DecodeOgg(s, se).size() / 4, Resampled(total, own.rate, 22050));
        EXPECT_EQ(s.Close(), 1);
        // Closing a stream that is already closed still reports success.
        EXPECT_EQ(s.Close(), 1);
    }
    EXPECT_EQ(scope.boxes.Count(), 0u);
}

TEST_F(SoundSourceTest, AlsaWaveFilesDecodeToTheirSampleCounts) {
    auto files = FilesIn("/usr/share/sounds/alsa", ".wav");
    if (files.empty()) GTEST_SKIP() << "alsa-utils is not installed";
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        // The data chunk, found by hand: these files hold "fmt " and then "data".
        size_t at = 12;
        uint32_t dataSize = 0;
        size_t dataStart = 0;
        uint16_t channels = 0, bits = 0;
        uint32_t rate = 0;
        while (at + 8 <= bytes.size()) {
            uint32_t size;
            std::memcpy(&size, &bytes[at + 4], 4);
            if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
                // The chunk body begins 8 bytes after its tag, behind tag and size. Within the
                // body the channel count lies at 2, the rate at 4 and the bits per sample at 14,
                // hence 10, 12 and 22 from the tag.
                std::memcpy(&channels, &bytes[at + 10], 2);
                std::memcpy(&rate, &bytes[at + 12], 4);
                std::memcpy(&bits, &bytes[at + 22], 2);
            }
            if (std::memcmp(&bytes[at], "data", 4) == 0) {
                dataSize = size;
                dataStart = at + 8;
                break;
            }
            // Chunk bodies are padded to an even length and the padding is not part of the size: a
            // 3-byte body advances 8 + 3 + 1 = 12 bytes.
            at += 8 + size + (size & 1);
        }
        ASSERT_GT(dataSize, 0u);
        const SoundFormat own{rate, channels, bits};
        // The division drops an incomplete frame at the end of the data, and the reader is
        // expected to do the same.
        const uint64_t frames = dataSize / own.BlockAlign();

        CWaveReader w;
        ASSERT_EQ(w.OpenWaveFile(ReaderOfPath(path), own), 0);
        ASSERT_EQ(w.SeekWaveData(), 0);
        auto same = DecodeWave(w, own);
        // Fatal on purpose: the memcmp below relies on this length to stay within both buffers.
        ASSERT_EQ(same.size(), frames * own.BlockAlign());
        EXPECT_EQ(std::memcmp(same.data(), &bytes[dataStart], same.size()), 0);
        EXPECT_TRUE(w.AtEnd());
        // On the voice channel (44,100 Hz mono) and on an effect channel (22,050 Hz stereo).
        for (SoundFormat ch : {SoundFormat{44100, 1, 16}, SoundFormat{22050, 2, 16}}) {
            ASSERT_EQ(w.OpenWaveFile(ReaderOfPath(path), ch), 0);
            ASSERT_EQ(w.SeekWaveData(), 0);
            EXPECT_EQ(DecodeWave(w, ch).size() / ch.BlockAlign(), Resampled(frames, rate, ch.rate));
        }
    }
}

TEST_F(SoundSourceTest, WaveSamplesOfOtherCodingsBecomeChannelSamples) {
    // Samples are little-endian and reduced to their top 16 bits. Unsigned 8-bit 0xC0 becomes (192
    // - 128) * 256 = 16384, and 0xFF becomes 127 * 256 = 32512. The 24-bit bytes 11 34 12 are
    // 0x123411 and keep 0x1234. Mono is copied to both sides of a stereo channel, and stereo on a
    // mono channel is averaged: (0x10 + 0x30) / 2 = 0x20.
    struct Case {
        uint16_t channels;
        uint16_t bits;
        std::vector<uint8_t> frame;  // one source frame
        SoundFormat channel;
        std::vector<int16_t> expected;  // one channel frame
    } cases[] = {
        {1, 8, {0xC0}, {22050, 2, 16}, {16384, 16384}},
        {2, 8, {0x00, 0xFF}, {22050, 2, 16}, {-32768, 32512}},
        {1, 24, {0x11, 0x34, 0x12}, {22050, 2, 16}, {0x1234, 0x1234}},
        {2, 32, {0, 0, 0x00, 0x80, 0, 0, 0xFF, 0x7F}, {22050, 2, 16}, {-32768, 32767}},
        {2, 16, {0x10, 0x00, 0x30, 0x00}, {44100, 1, 16}, {0x20}},
        {1, 16, {0x34, 0x12}, {22050, 2, 16}, {0x1234, 0x1234}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.bits << "bit");
        std::vector<uint8_t> data;
        for (int i = 0; i < 100; ++i) data.insert(data.end(), c.frame.begin(), c.frame.end());
        CWaveReader w;
        // The file is given the channel's own rate, so nothing is resampled and 100 source frames
        // must give exactly 100 channel frames.
        ASSERT_EQ(w.OpenWaveFile(ReaderOf(testing_support::WaveFileRaw(1, c.channels, c.channel.rate, c.bits, data)),
                                 c.channel),
                  0);
        ASSERT_EQ(w.SeekWaveData(), 0);
        auto out = DecodeWave(w, c.channel);
        ASSERT_EQ(out.size(), 100u * c.channel.BlockAlign());
        std::vector<int16_t> got(out.size() / 2);
        std::memcpy(got.data(), out.data(), out.size());
        // Expected holds one sample per output channel, so the remainder picks the side that
        // sample i belongs to.
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], c.expected[i % c.expected.size()]) << i;
    }
}

TEST_F(SoundSourceTest, WaveHeadersThatAreNotPlayableAreRefused) {
    const SoundFormat se{22050, 2, 16};
    auto good = testing_support::WaveFileRaw(1, 2, 22050, 16, std::vector<uint8_t>(40, 0));
    auto notRiff = good;
    std::memcpy(notRiff.data(), "RIFX", 4);
    auto notWave = good;
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    auto shortFmt = good;
    // The RIFF header takes 12 bytes, the LIST header 8, its body 3 and the padding 1, which puts
    // the "fmt " tag at 24 and the low byte of its size at 28.
    shortFmt[28] = std::byte{14};  // "fmt " size below 16 (the chunk follows a padded 3-byte LIST)
    struct Case {
        const char* what;
        std::vector<std::byte> file;
        int result;
    } cases[] = {
        {"good", good, 0},
        {"not RIFF", notRiff, CWaveReader::kNotWave},
        {"not WAVE", notWave, CWaveReader::kNotWave},
        {"fmt too short", shortFmt, CWaveReader::kNotWave},
        {"ADPCM", testing_support::WaveFileRaw(2, 2, 22050, 4, std::vector<uint8_t>(40, 0)), CWaveReader::kUnsupported},
        {"12-bit", testing_support::WaveFileRaw(1, 2, 22050, 12, std::vector<uint8_t>(40, 0)), CWaveReader::kUnsupported},
        {"empty", {}, CWaveReader::kNotWave},
        {"7.1 surround", testing_support::WaveFileRaw(1, 8, 22050, 16, std::vector<uint8_t>(32, 0)), 0},
        // A 44-byte header asking for 65,535 channels and no data: refused before any buffer
        // is sized from it.
        {"65,535 channels", testing_support::WaveFileRaw(1, 65535, 22050, 8, {}), CWaveReader::kUnsupported},
    };
    for (const auto& c : cases) {
        CWaveReader w;
        EXPECT_EQ(w.OpenWaveFile(ReaderOf(c.file), se), c.result) << c.what;
        // A refused header must also leave the reader closed, not half opened.
        EXPECT_EQ(w.IsOpen(), c.result == 0) << c.what;
    }
}

TEST_F(SoundSourceTest, LoopingWaveRewindsOnce) {
    // 1,000 data bytes on an 88,200-byte half: the data, the data again, then silence.
    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 1);
    const SoundFormat se{22050, 2, 16};
    CWaveReader w;
    ASSERT_EQ(w.OpenWaveFile(ReaderOf(testing_support::WaveFileRaw(1, 2, 22050, 16, data)), se), 0);
    ASSERT_EQ(w.SeekWaveData(), 0);
    // The filler differs from silence, so bytes the reader did not write cannot pass for zeros it
    // wrote.
    std::vector<uint8_t> half(88200, 0xEE);
    uint32_t r = w.ReadWaveData(half.data(), 0, 88200);
    ASSERT_EQ(r, 1000u);
    ASSERT_EQ(w.SeekWaveData(), 0);
    // The second argument is where writing starts and the third where the half ends. The result is
    // the position reached, not the bytes added: starting at 1,000 and adding 1,000 gives 2,000.
    r = w.ReadWaveData(half.data(), r, 88200);
    EXPECT_EQ(r, 2000u);
    EXPECT_EQ(std::memcmp(half.data(), data.data(), 1000), 0);
    EXPECT_EQ(std::memcmp(half.data() + 1000, data.data(), 1000), 0);
}

TEST_F(SoundSourceTest, OggOfExactlyASecondFillsAHalfAndEnds) {
    const SoundFormat se{22050, 2, 16};
    COggStream s;
    ASSERT_EQ(s.Open(ReaderOf(testing_support::OggFile(testing_support::Tone(22050, 2, 22050, 441, 8000))), se), 0);
    std::vector<uint8_t> pcm(529200, 0);
    // 22,050 frames of 4 bytes are 88,200 bytes, so the request and the stream end together. The
    // end has to be known at once, without a further short read to discover it.
    EXPECT_EQ(s.Decode(pcm.data(), 0, 88200), 88200u);
    EXPECT_TRUE(s.AtEnd());
    EXPECT_EQ(s.Decode(pcm.data(), 0, 88200), 0u);
    // Seeking back starts again from the frame asked for.
    ASSERT_EQ(s.Seek(11025), 1);
    EXPECT_EQ(s.Position(), 11025u);
    // Half of the 22,050 frames remain after the seek: 11,025 * 4 = 44,100 bytes.
    EXPECT_EQ(s.Decode(pcm.data(), 0, 88200), 44100u);
    // A loop end stops the decode exactly there, on a whole frame.
    ASSERT_EQ(s.Seek(0), 1);
    // The last argument is a frame position, not a byte count. Decoding from 0 up to frame 1001
    // gives 1001 * 4 = 4,004 bytes although the buffer has room for more.
    EXPECT_EQ(s.Decode(pcm.data(), 0, 88200, 1001), 4004u);
    EXPECT_EQ(s.Position(), 1001u);
    // Outside what the stream reported, nothing is sought: the message, and the place stays.
    EXPECT_EQ(s.Seek(22051), 0);
    EXPECT_EQ(s.Seek(-1), 0);
    EXPECT_EQ(s.Position(), 1001u);
    // One box for each of the two refused seeks. The check is fatal because the next line reads
    // the first box.
    ASSERT_EQ(scope.boxes.Count(), 2u);
    EXPECT_EQ(scope.boxes.Boxes()[0].text, "oggデータのシークに失敗しました。");
}

TEST_F(SoundSourceTest, OggSliceStaysInsideItsEntry) {
    auto ogg = testing_support::OggFile(testing_support::Tone(22050, 2, 4410, 441, 8000));
    // The entry lies between other bytes of the archive file.
    std::vector<std::byte> file(300 + ogg.size() + 500, std::byte{0x4F});
    std::memcpy(file.data() + 300, ogg.data(), ogg.size());
    auto f = std::make_shared<MemFile>(file);
    OggSlice slice;
    ASSERT_TRUE(slice.Setup(ArcEntryReader(f, 300, ogg.size())));
    EXPECT_EQ(slice.pages.Size(), ogg.size());
    EXPECT_EQ(OggSliceSeek(&slice, 10, 3), -1);  // an unknown whence
    // The refused seek has not moved the place.
    EXPECT_EQ(OggSliceTell(&slice), 0);
    EXPECT_EQ(OggSliceSeek(&slice, -4, SEEK_END), 0);
    char buf[64];
    // The read asks for 64 bytes with 4 left in the entry. The file itself goes on for another
    // 500, so a clamp to the file instead of the entry would return more.
    EXPECT_EQ(OggSliceRead(buf, 1, sizeof buf, &slice), 4u);  // clamped to the entry
    EXPECT_EQ(OggSliceSeek(&slice, 1, SEEK_END), -1);
    EXPECT_EQ(OggSliceTell(&slice), static_cast<long>(ogg.size()));
    EXPECT_EQ(OggSliceClose(&slice), 0);

    COggStream s;
    // The same entry through the full stream: offsets inside it count from its own start, not from
    // the start of the file.
    ASSERT_EQ(s.Open(ArcEntryReader(f, 300, ogg.size()), {22050, 2, 16}), 0);
    std::vector<uint8_t> pcm(88200);
    EXPECT_EQ(s.Decode(pcm.data(), 0, 88200), 4410u * 4);
}


TEST_F(SoundSourceTest, OggSeekGivesTheSamplesOfTheLibrarysOwnSeek) {
    // Three seconds of music over many pages; every frame sought gives from there on exactly
    // the samples libvorbisfile's own sample seek gives, and those of a decode from the start.
    const SoundFormat music{44100, 2, 16};
    const auto pcm = Music(44100, 2, 3 * 44100);
    const auto file = testing_support::OggFile(pcm, 0.4f);
    LibraryOgg library(file);
    const auto whole = library.From(0);
    const uint64_t total = whole.size() / music.BlockAlign();
    ASSERT_EQ(total, pcm.Frames());
    // These cover the first frames, places within the music, the last frame and the end itself,
    // where the seek must succeed and leave nothing to decode.
    std::vector<int64_t> frames{1, 100, 1023, 1024, 4000, 44100, 66150, static_cast<int64_t>(total) - 1, static_cast<int64_t>(total)};
    ArcEntryReader probe = ReaderOf(file);
    OggPageMap map;
    ASSERT_TRUE(map.Scan(probe));
    ASSERT_GT(map.Pages().size(), 8u);
    // A page's granule position is the frame count at the end of the last packet finished on it,
    // so the frames just around it are where choosing the wrong page would show. Header pages,
    // with granule 0, and pages on which no packet ends, with -1, are passed over.
    for (const auto& page : map.Pages())
        if (page.granule > 0)
            for (int64_t d : {-1, 0, 1}) frames.push_back(page.granule + d);
    COggStream s;
    // One stream serves all the seeks, so each of them starts from the end state the previous
    // decode left.
    ASSERT_EQ(s.Open(ReaderOf(file), music), 0);
    for (int64_t frame : frames) {
        // The last page's granule plus one lies past the end, where Seek would refuse and put up a
        // message.
        if (frame < 0 || frame > static_cast<int64_t>(total)) continue;
        SCOPED_TRACE(frame);
        ASSERT_EQ(s.Seek(frame), 1);
        EXPECT_EQ(s.Position(), static_cast<uint64_t>(frame));
        const auto got = DecodeOgg(s, music);
        const std::vector<uint8_t> tail(whole.begin() + frame * music.BlockAlign(), whole.end());
        ASSERT_TRUE(got == tail) << got.size() << " bytes against " << tail.size();
        // Checks the reference too: the library's seek has to agree with its own decode from the
        // start.
        EXPECT_TRUE(library.From(frame) == tail);
        EXPECT_TRUE(s.AtEnd());
    }
    EXPECT_EQ(scope.boxes.Count(), 0u);
}

TEST_F(SoundSourceTest, OggDecoderIsShownItsStreamsPagesAlone) {
    // A stream among bytes and pages that are not its own decodes and seeks as it does alone.
    const SoundFormat se{22050, 2, 16};
    const auto clean = testing_support::OggFile(Music(22050, 2, 2 * 22050));
    const auto other = testing_support::OggFile(Music(22050, 2, 22050), 0.3f, 77);
    const auto ours = PagesOf(clean), theirs = PagesOf(other);
    // The cases split the stream after its third and fourth pages, so at least one page has to
    // follow each split.
    ASSERT_GE(ours.size(), 5u);
    // Bytes that begin no page: text, and a header that fails its CRC.
    std::string noise = "not a page, OOO Ogg " + std::string("OggS") + std::string(23, '\0');
    // A view into noise, which must stay alive until the cases are built. "OggS" and 23 zero bytes
    // are 27 bytes, the length of a page header with no segments.
    const auto junk = std::as_bytes(std::span(noise));
    COggStream alone;
    ASSERT_EQ(alone.Open(ReaderOf(clean), se), 0);
    const auto expected = DecodeOgg(alone, se);
    // Frame 30,000 of 44,100 lies well inside the stream, so the seek has to find its way past the
    // foreign bytes and pages and not just return to the start.
    ASSERT_EQ(alone.Seek(30000), 1);
    const auto expectedTail = DecodeOgg(alone, se);
    struct Case {
        const char* what;
        std::vector<std::byte> file;
    } cases[] = {
        {"bytes before the first page and between pages", Cat({junk, Cat(ours, 0, 3), junk, junk, Cat(ours, 3, 99), junk})},
        {"another stream begun inside the stream", Cat({Cat(ours, 0, 3), other, Cat(ours, 3, 99)})},
        {"another stream's first page beside the first page", Cat({ours[0], theirs[0], Cat(ours, 1, 99), Cat(theirs, 1, 99)})},
        {"the stream's first page again inside it", Cat({Cat(ours, 0, 4), ours[0], Cat(ours, 4, 99)})},
        {"another stream after the end", Cat({clean, other})},
        {"a page of another stream before the first page", Cat({theirs[2], clean})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COggStream s;
        ASSERT_EQ(s.Open(ReaderOf(c.file), se), 0);
        EXPECT_TRUE(DecodeOgg(s, se) == expected);
        ASSERT_EQ(s.Seek(30000), 1);
        EXPECT_TRUE(DecodeOgg(s, se) == expectedTail);
    }
    // Without a page of a Vorbis stream's start there is nothing to play.
    COggStream none;
    EXPECT_EQ(none.Open(ReaderOf(Cat(ours, 1, 99)), se), -1);
    // A count of one also shows that none of the cases above put up a message.
    ASSERT_EQ(scope.boxes.Count(), 1u);
    EXPECT_EQ(scope.boxes.Boxes()[0].text, "PCMデータのオープンに失敗しました。");
}

TEST_F(SoundSourceTest, CraftedStreamsFoundByFuzzingPlayWithoutFault) {
    // Kept as found: a sample seek that handed libogg one page's header with another's lengths
    // (a negative size reached memmove at the next page), and opens that leaked inside
    // libvorbisfile on a second stream begun inside the first. Each opens on the pages of its
    // first stream and gives the same frames every time it is read as the refills read it.
    const fs::path folder = fs::path(IXA_SOURCE_DIR) / "tools/fuzzseeds/regress/ogg";
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    // Keeps the test from passing with nothing checked if the folder is empty; the number has to
    // change when a file is added or removed.
    ASSERT_EQ(files.size(), 4u);
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        std::ifstream in(path, std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::byte> bytes(raw.size());
        std::memcpy(bytes.data(), raw.data(), raw.size());
        for (SoundFormat channel : {SoundFormat{44100, 2, 16}, SoundFormat{22050, 1, 16}}) {
            // Each format is read twice through a new stream, so a count that depends on leftover
            // or uninitialised state shows up as a difference between the two.
            uint64_t frames[2];
            for (uint64_t& f : frames) {
                COggStream s;
                EXPECT_EQ(s.Open(ReaderOf(bytes), channel), 0);
                f = testing_support::ReadAsTheRefillsDo(s, channel);
                EXPECT_EQ(s.Close(), 1);
            }
            EXPECT_EQ(frames[0], frames[1]);
        }
    }
}

}  // namespace
