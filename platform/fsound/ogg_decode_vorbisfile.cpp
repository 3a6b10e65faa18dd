// ogg_decode_vorbisfile.cpp -- the OGG decoder on libvorbisfile: files through stdio, seekable,
// chained files link by link; images in memory through read callbacks, front to back.
#include <cstdio>
#include <cstring>
#include <new>

// Our own read callbacks; the header's static ones would be unused here.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "fsound.h"
#include "ogg_decode.h"

struct MemoryImage {
    const uint8_t* data;
    size_t length;
    size_t at;
};

struct OggDecoder {
    OggVorbis_File vf;    // owns the file of a file decoder
    MemoryImage image;    // what a memory decoder reads
    uint64_t frames;
};

static size_t file_read(void* ptr, size_t size, size_t count, void* source)
{
    return std::fread(ptr, size, count, static_cast<FILE*>(source));
}

static int file_seek(void* source, ogg_int64_t offset, int whence)
{
    return fseeko(static_cast<FILE*>(source), static_cast<off_t>(offset), whence);
}

static int file_close(void* source)
{
    return std::fclose(static_cast<FILE*>(source));
}

static long file_tell(void* source)
{
    return std::ftell(static_cast<FILE*>(source));
}

static size_t memory_read(void* ptr, size_t size, size_t count, void* source)
{
    MemoryImage* m = static_cast<MemoryImage*>(source);
    if (size == 0)
        return 0;
    size_t items = (m->length - m->at) / size;
    if (items > count)
        items = count;
    std::memcpy(ptr, m->data + m->at, items * size);
    m->at += items * size;
    return items;
}

static int open_error(int opened)
{
    return opened == OV_ENOTVORBIS ? FMOD_ERR_FILE_FORMAT : opened == OV_EVERSION ? FMOD_ERR_VERSION : FMOD_ERR_FILE_BAD;
}

OggDecoder* ogg_decode_open_file(const char* path, int* error)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        *error = FMOD_ERR_FILE_NOTFOUND;
        return nullptr;
    }
    OggDecoder* d = new OggDecoder();
    ov_callbacks callbacks = {file_read, file_seek, file_close, file_tell};
    int opened = ov_open_callbacks(file, &d->vf, nullptr, 0, callbacks);
    if (opened < 0) {
        std::fclose(file);
        delete d;
        *error = open_error(opened);
        return nullptr;
    }
    ogg_int64_t total = ov_pcm_total(&d->vf, -1);
    d->frames = total > 0 ? static_cast<uint64_t>(total) : 0;
    return d;
}

OggDecoder* ogg_decode_open_memory(const uint8_t* data, size_t length, int* error)
{
    OggDecoder* d = new OggDecoder();
    d->image = {data, length, 0};
    // No seeking: the image is read once, front to back. A seekable open also searches the whole
    // image for further links first, and on some damaged images libvorbisfile (1.3.7) loses the
    // headers it read while doing so: up to hundreds of kilobytes a load, never given back.
    ov_callbacks callbacks = {memory_read, nullptr, nullptr, nullptr};
    int opened = ov_open_callbacks(&d->image, &d->vf, nullptr, 0, callbacks);
    if (opened < 0) {
        delete d;
        *error = open_error(opened);
        return nullptr;
    }
    return d;
}

int ogg_decode_channels(const OggDecoder* d)
{
    // vorbisfile's calls take no const handle, though these only look.
    vorbis_info* vi = ov_info(const_cast<OggVorbis_File*>(&d->vf), 0);
    return vi ? vi->channels : 0;
}

long ogg_decode_rate(const OggDecoder* d)
{
    vorbis_info* vi = ov_info(const_cast<OggVorbis_File*>(&d->vf), 0);
    return vi ? vi->rate : 0;
}

uint64_t ogg_decode_frames(const OggDecoder* d)
{
    return d->frames;
}

long ogg_decode_read(OggDecoder* d, int16_t* out, size_t capacity, int* channels)
{
    size_t bytes = capacity * sizeof(int16_t);
    if (bytes > 1u << 30)
        bytes = 1u << 30;  // ov_read counts in an int
    for (;;) {
        int link = 0;
        long got = ov_read(&d->vf, reinterpret_cast<char*>(out), static_cast<int>(bytes), 0, 2, 1, &link);
        if (got == OV_HOLE)
            continue;  // a gap in the data: what follows still plays
        if (got <= 0)
            return got < 0 ? -1 : 0;
        vorbis_info* vi = ov_info(&d->vf, link);
        *channels = vi && vi->channels > 0 ? vi->channels : ogg_decode_channels(d);
        return got / (2 * *channels);
    }
}

bool ogg_decode_rewind(OggDecoder* d)
{
    return ov_pcm_seek(&d->vf, 0) == 0;
}

void ogg_decode_close(OggDecoder* d)
{
    ov_clear(&d->vf);
    delete d;
}
