/*
 * Turns a block of RGBA pixels into the bytes of a PNG and puts them on disk. Encode chooses three
 * or four bytes a pixel, passes the rows through FilterRow from the top down, deflates the
 * filtered rows as one zlib stream and wraps the result with PutChunk. Write runs Encode to its
 * end before it hands anything to SafeFiles, so a picture that cannot be encoded leaves the file
 * untouched.
 */
#include "Engine/Render/PngWriter.h"

#include "Engine/Core/SafeFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>
#include <zlib.h>

namespace Engine {
namespace {

// Most significant byte first, the order PNG uses for its numbers: a width of 600 (0x258) becomes
// 00 00 02 58.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    PutU32(out, static_cast<uint32_t>(size));
    // The length counts the data alone while the checksum covers type and data, so the start is
    // marked after the length: the empty IEND has length 0 and a checksum over 4 bytes.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(size + 4));
    PutU32(out, static_cast<uint32_t>(crc));
}

// Predicts a byte from its left (a), upper (b) and upper left (c) neighbours: the one nearest to a
// + b - c, ties going to a, then b, as decoders expect. For 10, 20, 10 the estimate is 20, so b is
// taken.
inline uint8_t Paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Filters one row with each of the five PNG filters and keeps the one whose
// bytes, read as signed, have the smallest sum of magnitudes.
void FilterRow(const uint8_t* row, const uint8_t* prev, size_t length, int bpp, std::vector<uint8_t>& out,
               std::vector<uint8_t> (&trial)[5]) {
    uint64_t best = UINT64_MAX;
    int bestType = 0;
    for (int type = 0; type < 5; ++type) {
        auto& t = trial[type];
        t.resize(length);
        uint64_t sum = 0;
        for (size_t i = 0; i < length; ++i) {
            // Neighbours lie bpp bytes back, so red is compared with red; those outside the
            // picture count as 0.
            int a = i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0;
            int b = prev ? prev[i] : 0;
            int c = (prev && i >= static_cast<size_t>(bpp)) ? prev[i - bpp] : 0;
            int x = row[i];
            // Differences wrap modulo 256: 5 - 10 is stored as 251, and for the sum below it
            // counts as 5.
            uint8_t f = 0;
            switch (type) {
            case 0: f = static_cast<uint8_t>(x); break;
            case 1: f = static_cast<uint8_t>(x - a); break;
            case 2: f = static_cast<uint8_t>(x - b); break;
            case 3: f = static_cast<uint8_t>(x - (a + b) / 2); break;
            case 4: f = static_cast<uint8_t>(x - Paeth(a, b, c)); break;
            }
            t[i] = f;
            sum += static_cast<uint64_t>(std::abs(static_cast<int8_t>(f)));
        }
        // Strictly smaller, so a tie keeps the lower filter number.
        if (sum < best) {
            best = sum;
            bestType = type;
        }
    }
    out.push_back(static_cast<uint8_t>(bestType));
    out.insert(out.end(), trial[bestType].begin(), trial[bestType].end());
}

} // namespace

std::vector<uint8_t> PngWriter::Encode(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("a PNG needs a positive width and height");
    const size_t pixels = static_cast<size_t>(width) * height;
    bool opaque = true;
    for (size_t i = 0; i < pixels && opaque; ++i) opaque = rgba[i * 4 + 3] == 255;
    const int bpp = opaque ? 3 : 4;
    const size_t rowBytes = static_cast<size_t>(width) * bpp;

    // Scanlines, each behind its filter byte.
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * height);
    std::vector<uint8_t> row(rowBytes), prev(rowBytes);
    std::vector<uint8_t> trial[5];
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = rgba + static_cast<size_t>(y) * width * 4;
        if (opaque) {
            for (int x = 0; x < width; ++x) std::memcpy(&row[static_cast<size_t>(x) * 3], in + x * 4, 3);
        } else {
            std::memcpy(row.data(), in, rowBytes);
        }
        FilterRow(row.data(), y > 0 ? prev.data() : nullptr, rowBytes, bpp, raw, trial);
        // The next row is filtered against these unfiltered bytes; the other buffer is overwritten
        // in full.
        std::swap(row, prev);
    }

    // packedSize goes in as the room available, here zlib's worst case, and comes back as the
    // bytes used, to which the buffer is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        throw std::runtime_error("zlib could not compress the picture");
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32(header, static_cast<uint32_t>(width));
    PutU32(header, static_cast<uint32_t>(height));
    header.push_back(8);                   // bits per channel
    header.push_back(opaque ? 2 : 6);      // RGB or RGBA
    header.push_back(0);                   // deflate
    header.push_back(0);                   // adaptive filtering
    header.push_back(0);                   // not interlaced
    PutChunk(out, "IHDR", header.data(), header.size());
    PutChunk(out, "IDAT", packed.data(), packed.size());
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

bool PngWriter::Write(const std::filesystem::path& file, int width, int height, const uint8_t* rgba,
                      std::string& error) {
    std::vector<uint8_t> bytes;
    try {
        bytes = Encode(width, height, rgba);
    } catch (const std::exception& e) {
        error = "cannot encode " + file.string() + ": " + e.what();
        return false;
    }
    // A new file beside it, renamed over it: never written through a link,
    // following the umask but never writable by others.
    return SafeFiles::ReplaceFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                  SafeFiles::SharedFileMode, error);
}

} // namespace Engine
