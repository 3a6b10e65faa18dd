// fsound_fixture.cpp -- the sound library's test helpers.
#include "fsound_fixture.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

// A path that cannot be opened gives an empty vector, because both iterators then compare equal at
// once; callers such as load_fixture_sample test for emptiness instead of an error.
std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Calls fsound_mix with at most `chunk` frames at a time, with a shorter last call. For example,
// 1000 frames with a chunk of 512 are mixed as 512, then 488. `chunk` must be positive, or `done`
// never advances.
std::vector<int16_t> mix_frames(int frames, int chunk)
{
    // Two int16 values per frame, left then right, so frame f starts at index 2*f.
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    for (int done = 0; done < frames; done += chunk) {
        int n = frames - done < chunk ? frames - done : chunk;
        fsound_mix(out.data() + 2 * static_cast<size_t>(done), n);
    }
    return out;
}

// Frames [from, to) must lie within `out`, and `from` must be less than `to`; equal bounds divide
// zero by zero.
double rms(const std::vector<int16_t>& out, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = 2 * from; i < 2 * to; ++i)
        sum += static_cast<double>(out[i]) * out[i];
    return std::sqrt(sum / static_cast<double>(2 * (to - from)));
}

void SoundLibrary::SetUp()
{
    // Manual output is set before FSOUND_Init, so the library starts without a device and only the
    // test's fsound_mix calls advance it.
    fsound_debug_manual_output(true);
    ASSERT_TRUE(FSOUND_Init(44100, 32, 2));
}

void SoundLibrary::TearDown()
{
    // Undoes SetUp in reverse order and also closes any call log a test opened, so no state
    // carries into the next test.
    FSOUND_Close();
    fsound_debug_manual_output(false);
    fsound_call_log_open(nullptr);
}

FSOUND_SAMPLE* SoundLibrary::load_fixture_sample(const std::string& name)
{
    std::vector<uint8_t> bytes = read_bytes(sound_fixture(name));
    EXPECT_FALSE(bytes.empty()) << name;
    // The size travels with the pointer, so the image is read as bytes in memory rather than as a
    // file name.
    return FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(bytes.data()), 0x8029,
                              static_cast<unsigned int>(bytes.size()));
}

// Little-endian, low byte first: 0x1234 is written as 0x34, then 0x12.
static void put16(std::vector<uint8_t>* out, uint32_t v)
{
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

static void put32(std::vector<uint8_t>* out, uint32_t v)
{
    // The low half goes first, so all four bytes end up little-endian.
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::vector<uint8_t> wav_image(int channels, int rate, int bits, const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    // `samples` counts interleaved values, not frames: 200 mono values at 16 bits give 400 data
    // bytes.
    uint32_t bytes = static_cast<uint32_t>(samples.size()) * static_cast<uint32_t>(bits / 8);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size covers everything after its own 8 bytes: 36 header bytes plus the data. The
    // 400-byte example gives 436 here and 444 bytes in all. Tests patch fixed offsets in this
    // layout: the fmt size is at 16, the format at 20, channels at 22, the rate at 24, the block
    // size at 32, bits at 34 and the data size at 40.
    put32(&out, 36 + bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(&out, 16);
    put16(&out, 1);
    put16(&out, static_cast<uint32_t>(channels));
    put32(&out, static_cast<uint32_t>(rate));
    put32(&out, static_cast<uint32_t>(rate * channels * bits / 8));
    put16(&out, static_cast<uint32_t>(channels * bits / 8));
    put16(&out, static_cast<uint32_t>(bits));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(&out, bytes);
    for (int16_t s : samples) {
        // 8-bit WAV samples are unsigned: the top byte plus 128, so -32768 becomes 0 and 0 becomes
        // 128.
        if (bits == 8)
            out.push_back(static_cast<uint8_t>((s >> 8) + 128));
        else
            put16(&out, static_cast<uint16_t>(s));
    }
    return out;
}

std::vector<int16_t> tone(int channels, int rate, int frames)
{
    std::vector<int16_t> out;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            out.push_back(static_cast<int16_t>(std::lround(16384 * std::sin(2 * M_PI * 441 * f / rate))));
    return out;
}

std::vector<uint8_t> ogg_image(int channels, int rate, const std::vector<int16_t>& samples)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.3f), 0) << channels << " channels at " << rate << " Hz";
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    std::vector<uint8_t> out;
    ogg_page page;
    ogg_packet op;
    auto put = [&](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces the three header packets out onto their own pages, so the first audio packet
    // starts a fresh page.
    while (ogg_stream_flush(&os, &page))
        put(page);
    size_t frames = samples.size() / static_cast<size_t>(channels);
    for (size_t at = 0;;) {
        // Feeds at most 4096 frames per buffer. Once `at` reaches `frames`, n is 0.
        size_t n = std::min<size_t>(4096, frames - at);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t f = 0; f < n; ++f)
                for (int c = 0; c < channels; ++c)
                    buffer[c][f] = samples[(at + f) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
        }
        // One more pass runs with n 0, which drains the encoder's last blocks before the break
        // below.
        vorbis_analysis_wrote(&vd, static_cast<int>(n));  // 0 ends the stream
        at += n;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                // pageout gives only full pages; the partial page left at the end is flushed after
                // the loop.
                while (ogg_stream_pageout(&os, &page))
                    put(page);
            }
        }
        if (n == 0)
            break;
    }
    while (ogg_stream_flush(&os, &page))
        put(page);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<OggPage> ogg_pages(const std::vector<uint8_t>& image)
{
    std::vector<OggPage> pages;
    size_t at = 0;
    // The walk stops at the first offset that does not begin with "OggS", so an image with junk in
    // front yields no pages. Each page has a 27-byte fixed header, and byte 26 holds its segment
    // count.
    while (image.size() - at >= 27 && std::equal(image.begin() + static_cast<long>(at),
                                                  image.begin() + static_cast<long>(at) + 4, "OggS")) {
        size_t segments = image[at + 26];
        // This check and the one at 176 keep every read inside the image when a page is cut short.
        if (image.size() - at < 27 + segments)
            break;
        size_t body = 0;
        // The body length is the sum of the lacing values. For example, segments of 255, 255 and
        // 10 give a 30-byte header, a 520-byte body and a 550-byte page.
        for (size_t i = 0; i < segments; ++i)
            body += image[at + 27 + i];
        OggPage page = {at, 27 + segments, 27 + segments + body};
        if (image.size() - at < page.length)
            break;
        pages.push_back(page);
        at += page.length;
    }
    return pages;
}

void ogg_page_reseal(std::vector<uint8_t>* image, const OggPage& page)
{
    ogg_page p;
    // The ogg_page points into `image` itself, so the recomputed CRC is written into the page
    // header in place. The vector must not be resized between ogg_pages and this call.
    p.header = image->data() + page.at;
    p.header_len = static_cast<long>(page.header);
    p.body = image->data() + page.at + page.header;
    p.body_len = static_cast<long>(page.length - page.header);
    ogg_page_checksum_set(&p);
}
