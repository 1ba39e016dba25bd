/*
 * Builds a whole ZIP archive in memory from name and content pairs. Each entry is written as a
 * local header followed by its data, and a matching central-directory record is built in a second
 * buffer. That buffer and the end record come after the last entry. Every entry carries the same
 * fixed timestamp, so the same entries always give the same bytes. Counts and sizes go in 16- and
 * 32-bit fields.
 */
#include "tools/packgen/zip_writer.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace qv::packgen {
namespace {

// Writes little-endian, as ZIP requires: 0x0800 becomes the bytes 0x00, 0x08.
void put16(std::string& out, std::uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}

std::string deflateRaw(const std::string& data) {
    z_stream z{};
    // Window bits -15 give raw deflate with no zlib header, the form ZIP method 8 stores. Level 9
    // is the strongest.
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // Sizing the buffer with deflateBound lets one Z_FINISH call finish the whole stream.
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = data.size();
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = out.size();
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// 1 January 2020, 00:00, in MS-DOS form.
constexpr std::uint16_t kDosTime = 0;
// Year minus 1980 goes in bits 9 and up, month in bits 5–8, day in bits 0–4: 40 << 9 | 1 << 5 | 1
// = 20513.
constexpr std::uint16_t kDosDate = ((2020 - 1980) << 9) | (1 << 5) | 1;

} // namespace

std::string zipArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out, central;
    for (const auto& [name, data] : entries) {
        // The CRC always covers the uncompressed data, whichever method is chosen.
        const std::uint32_t crc =
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size());
        // Pictures are compressed already: deflating them again only costs time.
        const bool compressed = name.ends_with(".png") || name.ends_with(".jpg");
        std::string packed = compressed ? data : deflateRaw(data);
        std::uint16_t method = 8;
        // Data that deflate doesn't shrink is stored as it is (method 0). For example, a 10-byte
        // file that deflates to 12 bytes is stored.
        if (compressed || packed.size() >= data.size()) {
            packed = data; // stored: already compressed data such as PNG
            method = 0;
        }
        // Where this local header begins; the central record points back to it.
        const std::uint32_t offset = out.size();
        // Local file header: signature, version needed (2.0), flags with bit 11 marking UTF-8
        // names, method, time, date, CRC, the two sizes, then name and extra lengths.
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0x0800); // UTF-8 names
        put16(out, method);
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, crc);
        put32(out, packed.size());
        put32(out, data.size());
        put16(out, name.size());
        put16(out, 0);
        out += name;
        out += packed;

        put32(central, 0x02014b50);
        put16(central, 0x0314); // made by Unix, version 2.0
        put16(central, 20);
        put16(central, 0x0800);
        put16(central, method);
        put16(central, kDosTime);
        put16(central, kDosDate);
        put32(central, crc);
        put32(central, packed.size());
        put32(central, data.size());
        put16(central, name.size());
        // Extra length, comment length, disk number and internal attributes are all zero.
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        // The Unix file mode goes in the high 16 bits of the external attributes.
        put32(central, 0100644u << 16); // -rw-r--r--
        put32(central, offset);
        central += name;
    }
    const std::uint32_t centralOffset = out.size();
    out += central;
    // End of central directory: disk numbers 0, the entry count twice (this disk and total), the
    // directory's size and offset, and a zero comment length.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, entries.size());
    put16(out, entries.size());
    put32(out, central.size());
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

} // namespace qv::packgen
