// ogg_scan.cpp -- walks an OGG image's pages and its first packets, as ogg_scan.h says, reading
// nothing outside the image whatever its pages and lengths state.
#include "ogg_scan.h"

#include <array>
#include <cstring>
#include <vector>

constexpr size_t PAGE_HEADER = 27;
constexpr size_t PAGE_CHECKSUM = 22;  // where the page header holds its checksum

// Ogg's CRC-32: polynomial 0x04C11DB7, most significant bit first, starting from 0.
constexpr std::array<uint32_t, 256> CRC_TABLE = [] {
    std::array<uint32_t, 256> table = {};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
        table[i] = r;
    }
    return table;
}();

static uint32_t u32_at(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t ogg_page_checksum(const uint8_t* page, size_t length)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        uint8_t b = i >= PAGE_CHECKSUM && i < PAGE_CHECKSUM + 4 ? 0 : page[i];
        crc = (crc << 8) ^ CRC_TABLE[((crc >> 24) ^ b) & 0xFF];
    }
    return crc;
}

// What stb_vorbis allocates for one string of `length` bytes and its terminating zero.
static size_t string_bytes(uint32_t length)
{
    return (static_cast<size_t>(length) + 1 + 7) & ~size_t{7};
}

// The comment header: type 3 and "vorbis", the vendor string, a count, and that many strings,
// each a 32-bit length and its bytes.
static size_t comment_bytes(const std::vector<uint8_t>& packet)
{
    size_t at = 7;
    size_t total = 0;
    auto string = [&]() {
        if (packet.size() < at || packet.size() - at < 4)
            return false;
        uint32_t length = u32_at(packet.data() + at);
        at += 4;
        if (length > packet.size() - at)
            return false;
        at += length;
        total += string_bytes(length);
        return true;
    };
    if (!string() || packet.size() - at < 4)
        return SIZE_MAX;
    uint32_t count = u32_at(packet.data() + at);
    at += 4;
    // Every string takes at least its length field, so a count the header cannot hold ends here.
    if (count > (packet.size() - at) / 4)
        return SIZE_MAX;
    total += 8 * static_cast<size_t>(count);  // the list of pointers
    for (uint32_t i = 0; i < count; ++i)
        if (!string())
            return SIZE_MAX;
    return total;
}

OggScan ogg_scan(const uint8_t* data, size_t length)
{
    OggScan scan = {0, length, 0, false, false, SIZE_MAX};
    size_t limit = length < OGG_FIRST_PAGE_SEARCH ? length : OGG_FIRST_PAGE_SEARCH;
    while (scan.start + 4 <= limit && std::memcmp(data + scan.start, "OggS", 4) != 0)
        ++scan.start;
    if (scan.start + 4 > limit)
        return {0, length, 0, false, false, SIZE_MAX};
    std::vector<uint8_t> comments;
    size_t at = scan.start;
    while (at < length) {
        size_t left = length - at;
        if (std::memcmp(data + at, "OggS", left < 4 ? left : 4) != 0) {
            scan.damaged = true;  // no page here
            break;
        }
        size_t segments = left >= PAGE_HEADER ? data[at + 26] : 0;
        bool whole = left >= PAGE_HEADER && left - PAGE_HEADER >= segments;
        size_t body = 0;
        for (size_t i = 0; whole && i < segments; ++i)
            body += data[at + PAGE_HEADER + i];
        if (!whole || body > left - PAGE_HEADER - segments) {
            scan.length = at - scan.start;  // the image ends inside this page
            break;
        }
        // A damaged page ends what is read, as the end of the image would: libvorbisfile passes
        // over it, stb_vorbis (which checks no checksum) would decode it.
        if (ogg_page_checksum(data + at, PAGE_HEADER + segments + body) != u32_at(data + at + PAGE_CHECKSUM)) {
            scan.damaged = true;
            break;
        }
        // The header packets, segment by segment: a lacing value under 255 ends a packet.
        const uint8_t* lacing = data + at + PAGE_HEADER;
        const uint8_t* bytes = lacing + segments;
        if (at == scan.start)
            scan.identified = segments > 0 && lacing[0] >= 7 && std::memcmp(bytes, "\x01vorbis", 7) == 0;
        for (size_t i = 0; i < segments && scan.headers < 3; ++i) {
            if (scan.headers == 1)
                comments.insert(comments.end(), bytes, bytes + lacing[i]);
            bytes += lacing[i];
            if (lacing[i] < 255)
                ++scan.headers;
        }
        at += PAGE_HEADER + segments + body;
        scan.length = at - scan.start;
    }
    if (scan.headers >= 2)
        scan.comment_bytes = comment_bytes(comments);
    return scan;
}
