// ogg_decode.h -- the OGG Vorbis decoder under the library's streams and samples. Two answer these
// calls, chosen at link time like the sound output: libvorbisfile (ogg_decode_vorbisfile.cpp) for
// the game on the desktop, the simulated platform and the tests, and stb_vorbis (ogg_decode_stb.cpp)
// where libvorbis cannot be had, as in the browser. Both read 16-bit PCM the way the mixer wants
// it, so streams and samples never learn which one they use.
#pragma once
#include <cstddef>
#include <cstdint>

// Defined by each implementation; opened and closed only through these calls.
struct OggDecoder;

// Opens a file for streaming: it can be rewound and its length is known. Null with an FMOD_ERR_*
// code in *error when the file cannot be opened (FILE_NOTFOUND) or holds no Vorbis stream that
// can be decoded (FILE_FORMAT, VERSION, FILE_BAD). Everything decoding needs is allocated here.
OggDecoder* ogg_decode_open_file(const char* path, int* error);
// Opens a whole image in memory, read once from the front: no rewind, no length. The bytes must
// stay where they are until ogg_decode_close.
OggDecoder* ogg_decode_open_memory(const uint8_t* data, size_t length, int* error);

// Channels and rate of the first link. Callers check them: any value a file states comes back.
int ogg_decode_channels(const OggDecoder* decoder);
long ogg_decode_rate(const OggDecoder* decoder);
// Frames of one pass through a file opened with ogg_decode_open_file, as its last page states
// them (not checked against the audio); 0 when unknown.
uint64_t ogg_decode_frames(const OggDecoder* decoder);

// Decodes at most `capacity` values (at least one frame's) of interleaved 16-bit frames into out
// and returns the frames written: 0 at the end, -1 for damage the decoder reports as such (a gap
// it can pass over is passed over; damage it cannot find its way past may also end it with 0).
// *channels is the layout of what was written: a chained file's links may differ (libvorbisfile
// plays chains); otherwise it is always ogg_decode_channels.
long ogg_decode_read(OggDecoder* decoder, int16_t* out, size_t capacity, int* channels);
// Back to the first frame of a file; false when that cannot be done.
bool ogg_decode_rewind(OggDecoder* decoder);
void ogg_decode_close(OggDecoder* decoder);
