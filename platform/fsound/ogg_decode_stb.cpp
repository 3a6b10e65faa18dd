// ogg_decode_stb.cpp -- the OGG decoder on stb_vorbis, for builds without libvorbis (the browser).
// A file is read whole at open and decoded from memory, so playing reads no file and allocates
// nothing. Frames are taken one Vorbis packet at a time and rounded to 16 bits as libvorbisfile
// rounds them, so the two decoders differ only by their arithmetic; stb_vorbis reads the pages
// libvorbisfile would, and a refusal gets the code libvorbisfile's would.
#include <cmath>
#include <cstdio>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "fsound.h"
#include "ogg_decode.h"
#include "ogg_scan.h"
#include "ogg_stb_alloc.h"

// A music file larger than this is refused rather than read into memory: at the game's 12 KB a
// second it is an hour and a half of music, and stb_vorbis counts the bytes it is given in an int.
constexpr long MAX_FILE_BYTES = 64l << 20;
// A comment header needing more than this is refused: stb_vorbis allocates its strings first, and
// when they do not fit its clean-up reads a list it could not allocate.
constexpr size_t MAX_COMMENT_BYTES = OGG_STB_BUDGET_BYTES / 2;
constexpr int FIVE_ONE_CHANNELS = 6;

struct OggDecoder {
    stb_vorbis* vorbis;
    uint8_t* file_bytes;   // a file's whole contents (null for an image the caller holds)
    int channels;
    long rate;
    uint64_t frames;
    // The packet being handed out: stb_vorbis's own buffers, valid until it decodes the next.
    float** packet;
    int packet_frames;
    int packet_at;
};

// Only the image's whole, undamaged pages, from its first, go to stb_vorbis: it would refuse bytes
// before the first page, and decode a damaged page or what it holds of a cut one, where
// libvorbisfile passes over the first and leaves out the others. What stb_vorbis does not check
// is checked first.
static OggDecoder* open_image(const uint8_t* data, size_t length, uint8_t* owned, int* error)
{
    OggScan scan = ogg_scan(data, length);
    // The codes libvorbisfile gives: no Vorbis stream (no identification header first, or an
    // image that ends before its headers do), or damaged headers.
    bool identified = scan.identified && (scan.headers == 3 || scan.damaged);
    *error = identified ? FMOD_ERR_FILE_BAD : FMOD_ERR_FILE_FORMAT;
    stb_vorbis* vorbis = nullptr;
    if (identified && scan.headers == 3 && scan.comment_bytes <= MAX_COMMENT_BYTES
        && scan.length <= static_cast<size_t>(MAX_FILE_BYTES)) {
        ogg_stb_alloc_begin();
        vorbis = stb_vorbis_open_memory(data + scan.start, static_cast<int>(scan.length), nullptr, nullptr);
        ogg_stb_alloc_end(vorbis != nullptr);
    }
    // libvorbis encodes six channels as 5.1, its bass channel alone under a residue of type 2,
    // which stb_vorbis 1.22 reads past: all six come out as loud noise. Refused instead; the
    // game's music is stereo.
    if (vorbis && stb_vorbis_get_info(vorbis).channels == FIVE_ONE_CHANNELS) {
        stb_vorbis_close(vorbis);
        vorbis = nullptr;
        *error = FMOD_ERR_FILE_FORMAT;
    }
    if (!vorbis) {
        delete[] owned;
        return nullptr;
    }
    stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    OggDecoder* d = new OggDecoder();
    d->vorbis = vorbis;
    d->file_bytes = owned;
    d->channels = info.channels;
    d->rate = static_cast<long>(info.sample_rate);
    return d;
}

OggDecoder* ogg_decode_open_file(const char* path, int* error)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        *error = FMOD_ERR_FILE_NOTFOUND;
        return nullptr;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (size < 0 || size > MAX_FILE_BYTES || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        *error = size < 0 ? FMOD_ERR_FILE_BAD : FMOD_ERR_FILE_FORMAT;
        return nullptr;
    }
    uint8_t* bytes = new uint8_t[size > 0 ? size : 1];
    size_t got = std::fread(bytes, 1, static_cast<size_t>(size), file);
    std::fclose(file);
    if (got != static_cast<size_t>(size)) {
        delete[] bytes;
        *error = FMOD_ERR_FILE_BAD;
        return nullptr;
    }
    OggDecoder* d = open_image(bytes, got, bytes, error);
    if (d) {
        // Found by reading the last page, here rather than while playing. stb_vorbis keeps 32 bits
        // of it: a longer file says 0xfffffffe, and an unreadable last page 0 (unknown).
        d->frames = stb_vorbis_stream_length_in_samples(d->vorbis);
    }
    return d;
}

OggDecoder* ogg_decode_open_memory(const uint8_t* data, size_t length, int* error)
{
    return open_image(data, length, nullptr, error);
}

int ogg_decode_channels(const OggDecoder* d)
{
    return d->channels;
}

long ogg_decode_rate(const OggDecoder* d)
{
    return d->rate;
}

uint64_t ogg_decode_frames(const OggDecoder* d)
{
    return d->frames;
}

// libvorbisfile's conversion: scaled by 32768, rounded to the nearest, clipped. Clipped before it
// is rounded to an integer: damaged audio decodes to any float, infinities and NaN among them.
static int16_t to_pcm16(float x)
{
    float v = x * 32768.0f;
    if (v >= 32767.0f)
        return 32767;
    if (v <= -32768.0f)
        return -32768;
    return v == v ? static_cast<int16_t>(std::lrint(v)) : 0;
}

long ogg_decode_read(OggDecoder* d, int16_t* out, size_t capacity, int* channels)
{
    *channels = d->channels;
    if (d->packet_at >= d->packet_frames) {
        d->packet_frames = stb_vorbis_get_frame_float(d->vorbis, nullptr, &d->packet);
        d->packet_at = 0;
        if (d->packet_frames <= 0) {
            d->packet_frames = 0;
            return 0;  // the end, or damage past which stb_vorbis cannot find its way
        }
    }
    size_t fit = capacity / static_cast<size_t>(d->channels);
    size_t left = static_cast<size_t>(d->packet_frames - d->packet_at);
    size_t n = fit < left ? fit : left;
    for (size_t f = 0; f < n; ++f)
        for (int c = 0; c < d->channels; ++c)
            out[f * static_cast<size_t>(d->channels) + static_cast<size_t>(c)] = to_pcm16(d->packet[c][d->packet_at + f]);
    d->packet_at += static_cast<int>(n);
    return static_cast<long>(n);
}

bool ogg_decode_rewind(OggDecoder* d)
{
    d->packet_frames = 0;
    d->packet_at = 0;
    return d->file_bytes && stb_vorbis_seek_start(d->vorbis);
}

void ogg_decode_close(OggDecoder* d)
{
    stb_vorbis_close(d->vorbis);
    delete[] d->file_bytes;
    delete d;
}
