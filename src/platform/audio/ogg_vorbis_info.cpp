/*
 * Goes through the file in a single pass with two nested loops. The outer one steps from page to
 * page and accepts a page only after its size, checksum and serial number hold; the inner one
 * joins the page's segments into packets. The packet being gathered and the count of whole packets
 * live outside both loops, because a packet may run over several pages. That count decides which
 * header is due next and when a page's granule position starts to matter.
 */
#include "platform/audio/ogg_vorbis_info.h"

#include <array>
#include <cstring>
#include <vector>

namespace mj {
namespace {

constexpr std::uint8_t CONTINUED = 0x01;
constexpr std::uint8_t FIRST_PAGE = 0x02;
constexpr std::uint8_t LAST_PAGE = 0x04;
// The fixed part of a page header. Its byte 26 says how many lacing values, one byte each, stand
// between it and the page body.
constexpr size_t PAGE_HEADER = 27;
// A page on which no packet ends carries this in place of a position.
constexpr std::uint64_t NO_GRANULE = ~std::uint64_t(0);

// Ogg's page checksum: CRC-32, polynomial 0x04C11DB7, not reflected, no
// initial or final inversion, over the page with its checksum field zeroed.
constexpr std::array<std::uint32_t, 256> CRC_TABLE = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        t[i] = r;
    }
    return t;
}();

std::uint32_t PageCrc(std::span<const std::uint8_t> page) {
    std::uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        const std::uint8_t b = (i >= 22 && i < 26) ? 0 : page[i];
        // The top byte of the running value, mixed with the next input byte, picks the table
        // entry, which does the work of eight single-bit steps.
        crc = (crc << 8) ^ CRC_TABLE[((crc >> 24) ^ b) & 0xFF];
    }
    return crc;
}

std::uint32_t U32(const std::uint8_t* p) {
    // Low byte first: 44 AC 00 00 reads as 0xAC44, which is 44100.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint64_t U64(const std::uint8_t* p) {
    return std::uint64_t(U32(p)) | std::uint64_t(U32(p + 4)) << 32;
}

bool IsHeader(const std::vector<std::uint8_t>& packet, std::uint8_t type) {
    return packet.size() >= 7 && packet[0] == type && std::memcmp(&packet[1], "vorbis", 6) == 0;
}

// Checks the identification header; fills channels and rate.
bool ReadIdentification(const std::vector<std::uint8_t>& p, OggVorbisInfo& info,
                        std::string& error) {
    if (!IsHeader(p, 1) || p.size() < 30) {
        error = "not a readable Ogg Vorbis stream (no identification header)";
        return false;
    }
    // Two block sizes stored as powers of two: 0xB8 gives 8 and 11, so 256 and 2048 samples.
    // Exponents from 6 to 13 pass, the small one never above the large.
    const int small = p[28] & 0x0F, large = p[28] >> 4;
    if (U32(&p[7]) != 0 || p[11] == 0 || U32(&p[12]) == 0 || U32(&p[12]) > 384000 || small < 6 ||
        large > 13 || small > large || !(p[29] & 1)) {
        error = "damaged Vorbis identification header";
        return false;
    }
    info.channels = p[11];
    info.sampleRate = int(U32(&p[12]));
    return true;
}

}  // namespace

std::optional<OggVorbisInfo> ReadOggVorbisInfo(std::span<const std::uint8_t> bytes,
                                               std::string& error) {
    OggVorbisInfo info;
    std::vector<std::uint8_t> packet;  // the one being gathered
    int packets = 0;                   // whole packets seen so far
    bool audio = false;                // an audio packet follows the headers
    std::uint32_t serial = 0;
    std::uint64_t granule = 0;
    size_t at = 0;
    for (int page = 0; at < bytes.size(); ++page) {
        // The order matters: the first test makes sure that byte 26 exists before the second reads
        // it.
        if (bytes.size() - at < PAGE_HEADER || bytes.size() - at < PAGE_HEADER + bytes[at + 26])
            break;  // the last page is incomplete
        const std::uint8_t* h = &bytes[at];
        if (std::memcmp(h, "OggS", 4) != 0 || h[4] != 0) {
            error = page == 0 ? "not a readable Ogg Vorbis stream (no Ogg page at its start)"
                              : "no Ogg page where one should be, at byte " + std::to_string(at);
            return std::nullopt;
        }
        const size_t segments = h[26];
        size_t body = 0;
        // With at most 255 segments of 255 bytes, a page comes to no more than 27 + 255 + 65025 =
        // 65307 bytes.
        for (size_t i = 0; i < segments; ++i) body += h[PAGE_HEADER + i];
        const size_t size = PAGE_HEADER + segments + body;
        if (bytes.size() - at < size) break;  // the last page is incomplete
        if (PageCrc(bytes.subspan(at, size)) != U32(h + 22)) {
            error = "the Ogg page at byte " + std::to_string(at) + " fails its checksum";
            return std::nullopt;
        }
        if (page == 0) {
            serial = U32(h + 14);
            if (!(h[5] & FIRST_PAGE)) {
                error = "not a readable Ogg Vorbis stream (its first page starts no stream)";
                return std::nullopt;
            }
        } else if (U32(h + 14) != serial) {
            error = "more than one logical stream in the file";
            return std::nullopt;
        }
        // A page without this flag starts a new packet, so an unfinished one left from the page
        // before is dropped.
        if (!(h[5] & CONTINUED)) packet.clear();
        const std::uint8_t* data = h + PAGE_HEADER + segments;
        // Once the first audio packet is whole, the remaining pages skip this loop and count only
        // for their checks and granule position.
        for (size_t i = 0; i < segments && !audio; ++i) {
            const std::uint8_t lacing = h[PAGE_HEADER + i];
            // Headers are kept whole; of the first audio packet, its type bit.
            if (packets < 3)
                packet.insert(packet.end(), data, data + lacing);
            else if (packet.empty() && lacing > 0)
                packet.push_back(data[0]);
            data += lacing;
            // A packet ends at the first lacing value below 255: 600 bytes are laced as 255, 255,
            // 90, and 510 bytes as 255, 255, 0.
            if (lacing == 255) continue;  // the packet goes on
            // A whole packet: the three headers in order, then audio.
            if (packets == 0 && !ReadIdentification(packet, info, error)) return std::nullopt;
            if ((packets == 1 && !IsHeader(packet, 3)) || (packets == 2 && !IsHeader(packet, 5))) {
                error = std::string("no Vorbis ") + (packets == 1 ? "comment" : "setup") +
                        " header where it should be";
                return std::nullopt;
            }
            if (packets == 3) {
                // The lowest bit of a packet's first byte is 0 for audio and 1 for a header.
                if (packet.empty() || (packet[0] & 1)) {
                    error = "the first audio packet is not an audio packet";
                    return std::nullopt;
                }
                audio = true;
            }
            ++packets;
            packet.clear();
        }
        // More than three packets means that audio has begun, so positions on pages before that
        // are left out. The last one kept becomes the length.
        if (const std::uint64_t g = U64(h + 6); g != NO_GRANULE && packets > 3) granule = g;
        at += size;
        // Bytes after the end page are not looked at.
        if (h[5] & LAST_PAGE) {
            info.complete = true;
            break;
        }
    }
    if (packets < 3) {
        error = at == 0 ? "empty file" : "the Vorbis headers are incomplete";
        return std::nullopt;
    }
    if (!audio) {
        error = "no audio after the headers";
        return std::nullopt;
    }
    info.frames = info.complete ? granule : 0;
    if (info.complete && info.frames == 0) {
        error = "no samples";
        return std::nullopt;
    }
    return info;
}

}  // namespace mj
