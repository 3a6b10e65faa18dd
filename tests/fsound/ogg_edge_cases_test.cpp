// ogg_edge_cases_test.cpp -- OGG images at the edges, loaded as samples and opened as music
// streams: which are refused and with which code, how long the rest are, and that each plays to
// its length and stops. Both decoders the library links with (libvorbisfile in test_fsound,
// stb_vorbis in test_fsound_web) are held to this one table, so they treat every case alike (but
// six channels: see stb_decoder_test.cpp).
#include <sys/resource.h>

#include <cstring>

#include "fsound_fixture.h"
#include "test_support.h"

namespace {

constexpr long REFUSED = -1;
// Loads or opens, with a length the two decoders may see differently (damage they read past
// differently, a last page whose stated position is absurd).
constexpr long SOME = -2;

struct Case {
    const char* name;
    std::vector<uint8_t> image;
    long sample_frames;  // frames at 44100 Hz, REFUSED or SOME
    int stream_error;    // FMOD_ERR_NONE when it opens
    long length;         // of the stream that opens, or SOME
    bool tone;           // what plays is the whole tone
};

// Ten seconds of a mono 22050 Hz tone: 441000 frames at the mix rate, over several audio pages.
const std::vector<uint8_t>& ten_seconds()
{
    static const std::vector<uint8_t> image = ogg_image(1, 22050, tone(1, 22050, 10 * 22050));
    return image;
}

std::vector<uint8_t> cut(std::vector<uint8_t> image, size_t length)
{
    image.resize(length);
    return image;
}

std::vector<uint8_t> scrambled(std::vector<uint8_t> image, size_t from, size_t to)
{
    uint32_t x = 12345;
    for (size_t i = from; i < to; ++i) {
        x = x * 1664525u + 1013904223u;
        image[i] = static_cast<uint8_t>(x >> 24);
    }
    return image;
}

// The bytes at `offset` in page `page` replaced, and the page's checksum made right again.
std::vector<uint8_t> patched(std::vector<uint8_t> image, size_t page, size_t offset, std::vector<uint8_t> bytes)
{
    OggPage p = ogg_pages(image)[page];
    std::memcpy(image.data() + p.at + offset, bytes.data(), bytes.size());
    ogg_page_reseal(&image, p);
    return image;
}

// Frames at 44100 Hz up to the end of a page of the 22050 Hz image, by its granule position.
long frames_to(const std::vector<uint8_t>& image, const OggPage& page)
{
    uint64_t granule = 0;
    for (int i = 7; i >= 0; --i)
        granule = granule << 8 | image[page.at + 6 + static_cast<size_t>(i)];
    return static_cast<long>(2 * granule);
}

// Each image in a block of its own exact size, so the address sanitizer sees a read past it.
FSOUND_SAMPLE* load(const std::vector<uint8_t>& image)
{
    std::vector<uint8_t> exact(image);
    exact.reserve(1);  // a pointer even for an empty image
    return FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(exact.data()), 0x8029,
                              static_cast<unsigned int>(exact.size()));
}

std::vector<Case> edge_cases()
{
    const std::vector<uint8_t>& whole = ten_seconds();
    std::vector<OggPage> pages = ogg_pages(whole);
    // Page 0 holds the identification header, page 1 the comments and the codebooks, the rest audio.
    size_t audio = pages[2].at;
    size_t id = pages[0].header;
    size_t comments = pages[1].header;
    std::vector<uint8_t> junk(3000);
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> junk_after = whole;
    junk_after.insert(junk_after.end(), junk.begin(), junk.end());
    std::vector<uint8_t> junk_before = whole;
    junk_before.insert(junk_before.begin(), 100, 'x');
    size_t last = pages.size() - 1;
    return {
        {"the whole tone", whole, 441000, FMOD_ERR_NONE, 441000, true},
        {"empty", {}, REFUSED, FMOD_ERR_FILE_FORMAT, 0, false},
        {"words", {'n', 'o', 't', ' ', 'o', 'g', 'g'}, REFUSED, FMOD_ERR_FILE_FORMAT, 0, false},
        {"cut inside the first page", cut(whole, 20), REFUSED, FMOD_ERR_FILE_FORMAT, 0, false},
        {"cut after the identification header", cut(whole, pages[1].at), REFUSED, FMOD_ERR_FILE_FORMAT, 0, false},
        {"cut inside the codebooks", cut(whole, (pages[1].at + audio) / 2), REFUSED, FMOD_ERR_FILE_FORMAT, 0, false},
        {"the headers alone", cut(whole, audio), REFUSED, FMOD_ERR_NONE, 0, false},
        {"cut inside an audio page", cut(whole, (pages[3].at + pages[4].at) / 2), frames_to(whole, pages[2]),
         FMOD_ERR_NONE, frames_to(whole, pages[2]), false},
        {"cut inside an audio page header", cut(whole, pages[3].at + 3), frames_to(whole, pages[2]), FMOD_ERR_NONE,
         frames_to(whole, pages[2]), false},
        {"garbage after the headers", scrambled(whole, audio, whole.size()), REFUSED, FMOD_ERR_NONE, 0, false},
        {"a damaged identification page", scrambled(whole, 40, 50), REFUSED, FMOD_ERR_FILE_FORMAT, 0, false},
        {"a damaged codebook page", scrambled(whole, pages[1].at + 200, pages[1].at + 300), REFUSED,
         FMOD_ERR_FILE_BAD, 0, false},
        {"a damaged audio page", scrambled(whole, pages[3].at + 1000, pages[3].at + 1200), SOME, FMOD_ERR_NONE, SOME,
         false},
        {"junk after the last page", junk_after, 441000, FMOD_ERR_NONE, 441000, true},
        {"junk before the first page", junk_before, 441000, FMOD_ERR_NONE, 441000, true},
        {"another Vorbis version", patched(whole, 0, id + 7, {1, 0, 0, 0}), REFUSED, FMOD_ERR_FILE_BAD, 0, false},
        {"no channels", patched(whole, 0, id + 11, {0}), REFUSED, FMOD_ERR_FILE_BAD, 0, false},
        {"rate 0", patched(whole, 0, id + 12, {0, 0, 0, 0}), REFUSED, FMOD_ERR_FILE_BAD, 0, false},
        {"rate 500 Hz", patched(whole, 0, id + 12, {0xF4, 1, 0, 0}), REFUSED, FMOD_ERR_FILE_FORMAT, 0, false},
        {"rate 4 GHz", patched(whole, 0, id + 12, {0xFF, 0xFF, 0xFF, 0xFF}), REFUSED, FMOD_ERR_FILE_FORMAT, 0, false},
        {"a vendor string of 1 GiB", patched(whole, 1, comments + 7, {0, 0, 0, 0x40}), REFUSED, FMOD_ERR_FILE_BAD, 0,
         false},
        {"a vendor string of 4 GiB - 1", patched(whole, 1, comments + 7, {0xFF, 0xFF, 0xFF, 0xFF}), REFUSED,
         FMOD_ERR_FILE_BAD, 0, false},
        {"2^28 - 1 comments", [&] {
             uint32_t vendor = whole[pages[1].at + comments + 7] | whole[pages[1].at + comments + 8] << 8;
             return patched(whole, 1, comments + 11 + vendor, {0xFF, 0xFF, 0xFF, 0x0F});
         }(),
         REFUSED, FMOD_ERR_FILE_BAD, 0, false},
        {"a last page at frame 2^62", patched(whole, last, 6, {0, 0, 0, 0, 0, 0, 0, 0x40}), SOME, FMOD_ERR_NONE,
         UINT32_MAX, false},
        {"a last page at no frame", patched(whole, last, 6, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), SOME,
         FMOD_ERR_NONE, 0, false},
        {"mono at 8000 Hz", ogg_image(1, 8000, tone(1, 8000, 8000)), 44100, FMOD_ERR_NONE, 44100, true},
        {"mono at 11025 Hz", ogg_image(1, 11025, tone(1, 11025, 11025)), 44100, FMOD_ERR_NONE, 44100, true},
        {"stereo at 44100 Hz", ogg_image(2, 44100, tone(2, 44100, 44100)), 44100, FMOD_ERR_NONE, 44100, true},
        {"stereo at 48000 Hz", ogg_image(2, 48000, tone(2, 48000, 48000)), 44100, FMOD_ERR_NONE, 44100, true},
        {"stereo at 96000 Hz", ogg_image(2, 96000, tone(2, 96000, 96000)), 44100, FMOD_ERR_NONE, 44100, true},
        {"mono at 192000 Hz", ogg_image(1, 192000, tone(1, 192000, 192000)), 44100, FMOD_ERR_NONE, 44100, true},
        {"three channels", ogg_image(3, 44100, tone(3, 44100, 44100)), 44100, FMOD_ERR_NONE, 44100, true},
        {"seven channels", ogg_image(7, 44100, tone(7, 44100, 44100)), 44100, FMOD_ERR_NONE, 44100, true},
    };
}

long peak_memory_kb()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

TEST_F(SoundLibrary, ogg_images_at_the_edges_as_samples)
{
    for (const Case& c : edge_cases()) {
        SCOPED_TRACE(c.name);
        FSOUND_SAMPLE* s = load(c.image);
        if (c.sample_frames == REFUSED) {
            EXPECT_EQ(s, nullptr);
            EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_FORMAT);
            continue;
        }
        ASSERT_NE(s, nullptr);
        unsigned int frames = fsound_debug_sample_frames(s);
        if (c.sample_frames == SOME) {
            EXPECT_GT(frames, 0u);
        } else {
            EXPECT_EQ(frames, static_cast<unsigned int>(c.sample_frames));
        }
        if (c.tone) {
            FSOUND_PlaySound(1, s);
            EXPECT_GT(rms(mix_frames(static_cast<int>(frames)), 0, frames), 9000.0);  // half scale: 11585
        }
        fsound_debug_release_samples();
    }
}

TEST_F(SoundLibrary, ogg_files_at_the_edges_as_streams)
{
    std::string path = test_scratch_dir() + "/music.ogg";
    for (const Case& c : edge_cases()) {
        SCOPED_TRACE(c.name);
        test_write_file(path, c.image);
        FSOUND_STREAM* s = FSOUND_Stream_OpenFile(path.c_str(), 0, 0);
        if (c.stream_error != FMOD_ERR_NONE) {
            EXPECT_EQ(s, nullptr);
            EXPECT_EQ(FSOUND_GetError(), c.stream_error);
            continue;
        }
        ASSERT_NE(s, nullptr);
        unsigned int length = FSOUND_Stream_GetLength(s);
        if (c.length != SOME) {
            EXPECT_EQ(length, static_cast<unsigned int>(c.length));
        }
        // Played once through, it stops by itself: the position then stands at its length or past.
        ASSERT_EQ(FSOUND_Stream_Play(0, s), 0);
        std::vector<int16_t> out;
        for (int block = 0; block < 120 && fsound_debug_channel_busy(0); ++block) {
            std::vector<int16_t> more = mix_frames(4410);
            out.insert(out.end(), more.begin(), more.end());
        }
        EXPECT_FALSE(fsound_debug_channel_busy(0));
        EXPECT_GE(FSOUND_Stream_GetPosition(s), length);
        if (c.tone) {
            EXPECT_GT(rms(out, 0, length), 9000.0);
        }
        FSOUND_Stream_Close(s);
    }
}

// A header may state sizes of gigabytes in a few bytes; what it states is checked against what the
// image holds before anything is allocated for it.
TEST_F(SoundLibrary, absurd_header_sizes_take_no_memory)
{
    const std::vector<uint8_t>& whole = ten_seconds();
    size_t comments = ogg_pages(whole)[1].header;
    std::string path = test_scratch_dir() + "/music.ogg";
    long before = peak_memory_kb();
    for (std::vector<uint8_t> image : {patched(whole, 1, comments + 7, {0, 0, 0, 0x40}),
                                       patched(whole, 1, comments + 7, {0xF0, 0xFF, 0xFF, 0x7F})}) {
        EXPECT_EQ(load(image), nullptr);
        test_write_file(path, image);
        EXPECT_EQ(FSOUND_Stream_OpenFile(path.c_str(), 0, 0), nullptr);
    }
    EXPECT_LT(peak_memory_kb() - before, 64 * 1024);
}
