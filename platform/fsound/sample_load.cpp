// sample_load.cpp -- samples from complete sound file images in memory (RIFF WAV with 8- or 16-bit
// PCM, OGG Vorbis), converted at once to 16-bit PCM at the mix rate: the caller's bytes are not
// looked at again after the call. The images come from data files, so every size is checked.
#include <cstring>
#include <vector>

#include "fsound.h"
#include "fsound_internal.h"

// Longest sample accepted, in frames at the mix rate: five minutes at 44100 Hz. Sound effects are
// seconds long; a size past this is damage.
constexpr uint64_t MAX_SAMPLE_FRAMES = 5ull * 60 * 44100;
constexpr uint32_t MIN_RATE = 1000;
constexpr uint32_t MAX_RATE = 192000;

// Decoded PCM before rate conversion: interleaved, 1 or 2 channels.
struct Pcm {
    std::vector<int16_t> data;
    int channels;
    uint32_t rate;
};

static uint32_t u32_at(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

static uint16_t u16_at(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

static bool is_wav(const uint8_t* data, size_t length)
{
    return length >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

// Reads a RIFF WAVE image: chunks walked within the buffer, unknown ones passed over.
static bool wav_decode(const uint8_t* data, size_t length, Pcm* pcm)
{
    bool have_format = false;
    int channels = 0;
    int bits = 0;
    uint32_t rate = 0;
    size_t at = 12;
    while (length - at >= 8) {
        const uint8_t* chunk = data + at;
        uint32_t size = u32_at(chunk + 4);
        size_t body = at + 8;
        if (size > length - body)
            return false;  // a chunk that claims more bytes than the image holds
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16)
                return false;
            uint16_t tag = u16_at(data + body);
            channels = u16_at(data + body + 2);
            rate = u32_at(data + body + 4);
            uint16_t block = u16_at(data + body + 12);
            bits = u16_at(data + body + 14);
            if (tag == 0xFFFE && size >= 40)
                tag = u16_at(data + body + 24);  // extensible: the sub-format's first two bytes
            if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate < MIN_RATE
                || rate > MAX_RATE || block != channels * bits / 8)
                return false;
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!have_format)
                return false;
            size_t frames = size / static_cast<size_t>(channels * bits / 8);
            if (resampler_out_frames(frames, rate, static_cast<uint32_t>(fs.mix_rate)) > MAX_SAMPLE_FRAMES)
                return false;
            pcm->channels = channels;
            pcm->rate = rate;
            pcm->data.resize(frames * static_cast<size_t>(channels));
            const uint8_t* src = data + body;
            for (size_t i = 0; i < pcm->data.size(); ++i) {
                // 8-bit WAV is unsigned around 128; 16-bit is signed.
                pcm->data[i] = bits == 8 ? static_cast<int16_t>((src[i] - 128) * 256)
                                         : static_cast<int16_t>(u16_at(src + 2 * i));
            }
            return true;
        }
        // Chunks are padded to an even length; a pad byte past the end ends the walk (compared as
        // what is left, so the sum cannot wrap a 32-bit size).
        if ((size & 1u) > length - body - size)
            break;
        at = body + size + (size & 1u);
    }
    return false;
}

// Reads an OGG Vorbis image front to back. Nothing the image states sizes anything here: the
// frames are counted as they come, and too many of them is damage.
static bool ogg_image_decode(const uint8_t* data, size_t length, Pcm* pcm)
{
    int error = FMOD_ERR_NONE;
    OggDecoder* decoder = ogg_decode_open_memory(data, length, &error);
    if (!decoder)
        return false;
    int in_channels = ogg_decode_channels(decoder);
    long rate = ogg_decode_rate(decoder);
    bool ok = in_channels >= 1 && rate >= static_cast<long>(MIN_RATE) && rate <= static_cast<long>(MAX_RATE);
    if (ok) {
        pcm->channels = in_channels > 1 ? 2 : 1;
        pcm->rate = static_cast<uint32_t>(rate);
        uint64_t max_frames = MAX_SAMPLE_FRAMES * pcm->rate / static_cast<uint32_t>(fs.mix_rate) + 1;
        std::vector<int16_t> block(4096);
        for (;;) {
            int ch = in_channels;
            long got = ogg_decode_read(decoder, block.data(), block.size(), &ch);
            if (got < 0) {
                ok = false;  // damage inside the image
                break;
            }
            if (got == 0)
                break;
            size_t frames = static_cast<size_t>(got);
            for (size_t f = 0; f < frames; ++f) {
                pcm->data.push_back(block[f * ch]);
                if (pcm->channels == 2)
                    pcm->data.push_back(ch > 1 ? block[f * ch + 1] : block[f * ch]);
            }
            if (pcm->data.size() / pcm->channels > max_frames) {
                ok = false;
                break;
            }
        }
    }
    ogg_decode_close(decoder);
    return ok;
}

// Converts to stereo at the mix rate.
static FSOUND_SAMPLE* make_sample(const Pcm& pcm)
{
    uint32_t in_frames = static_cast<uint32_t>(pcm.data.size() / pcm.channels);
    Resampler r;
    resampler_start(&r, pcm.rate, static_cast<uint32_t>(fs.mix_rate));
    uint64_t out_frames = resampler_out_frames(in_frames, pcm.rate, static_cast<uint32_t>(fs.mix_rate));
    FSOUND_SAMPLE* s = new FSOUND_SAMPLE();
    s->pcm = new int16_t[2 * out_frames + 2 * resampler_max_out(&r)];
    uint64_t n = 0;
    for (uint32_t f = 0; f < in_frames; ++f) {
        const int16_t* x = &pcm.data[static_cast<size_t>(f) * pcm.channels];
        int16_t frame[2] = {x[0], pcm.channels > 1 ? x[1] : x[0]};
        n += resampler_push(&r, frame, s->pcm + 2 * n);
    }
    n += resampler_flush(&r, s->pcm + 2 * n);
    s->frames = static_cast<uint32_t>(n < out_frames ? n : out_frames);
    s->id = ++fs.samples_made;
    s->next = fs.samples;
    fs.samples = s;
    return s;
}

static FSOUND_SAMPLE* load_image(const uint8_t* data, size_t length)
{
    Pcm pcm;
    bool ok = is_wav(data, length) ? wav_decode(data, length, &pcm) : ogg_image_decode(data, length, &pcm);
    if (!ok || pcm.data.empty()) {
        fs_fail(FMOD_ERR_FILE_FORMAT);
        return nullptr;
    }
    return make_sample(pcm);
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* data, unsigned int mode, unsigned int length)
{
    FSOUND_SAMPLE* result = nullptr;
    if (!fs.started)
        fs_fail(FMOD_ERR_UNINITIALIZED);
    else if (!data || !(mode & FSOUND_LOADMEMORY))
        fs_fail(FMOD_ERR_INVALID_PARAM);  // only images in memory are loaded
    else
        result = load_image(reinterpret_cast<const uint8_t*>(data), length);
    if (fs_log_on()) {
        char name[32];
        fs_log("FSOUND_Sample_Load(%d, data, 0x%x, %u) = %s", index, mode, length,
               fs_sample_name(result, name, sizeof name));
    }
    return result;
}
