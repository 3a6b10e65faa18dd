// ogg_scan.h -- a look at an OGG image's pages before stb_vorbis reads it (ogg_decode_stb.cpp):
// where its pages begin and where the last one held whole and undamaged ends, whether its three
// Vorbis headers are there, and whether the sizes its comment header states fit. libvorbisfile
// makes these checks itself; stb_vorbis makes none (it reads no page's checksum), and would
// allocate what a damaged comment header states.
#pragma once
#include <cstddef>
#include <cstdint>

// Where libvorbisfile looks for the first page: it passes over bytes before it that are no page.
constexpr size_t OGG_FIRST_PAGE_SEARCH = 65536;

struct OggScan {
    size_t start;        // of the first page (0 when there is none)
    size_t length;       // from there to the end of the last page held whole, before any damaged one
    int headers;         // Vorbis header packets held whole, 0 to 3
    bool identified;     // the first packet is a Vorbis identification header
    bool damaged;        // the pages end at a damaged page or at bytes that are no page
    // The memory the comment header's strings take, as stb_vorbis allocates them (each rounded up
    // to 8 bytes, a list of pointers, a terminating zero each); SIZE_MAX when a length it states
    // runs past the header's end.
    size_t comment_bytes;
};

OggScan ogg_scan(const uint8_t* data, size_t length);
// The checksum a page of `length` bytes (header, segment table and body) should hold: over the
// whole page, with the field that holds it counted as zeros.
uint32_t ogg_page_checksum(const uint8_t* page, size_t length);
