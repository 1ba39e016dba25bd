#include "src/parent/photo/square_jpeg.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <libexif/exif-data.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace qv {
namespace {

// What the source may hold before it is scaled down: above this the decoder would need hundreds
// of megabytes, so such a picture is refused before its pixels are read.
constexpr std::uint64_t kMaxSourcePixels = 120'000'000;
// The stored photo travels as Base64 inside the household record, whose import accepts at most
// 200,000 characters: metadata that would push the JPEG past this is left out.
constexpr std::size_t kMaxPhotoBytes = 150'000;
// One APP1 marker carries at most this much EXIF.
constexpr std::size_t kMaxExifBytes = 65'533;

struct UnrefObject {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using LoaderPtr = std::unique_ptr<GdkPixbufLoader, UnrefObject>;
using PixbufPtr = std::unique_ptr<GdkPixbuf, UnrefObject>;

// ---- Metadata of a JPEG source: its EXIF block and colour profile, read from the markers.

struct Metadata {
    std::vector<unsigned char> exif; // APP1 payload, starting "Exif\0\0"
    std::vector<unsigned char> icc;
};

bool startsWith(const unsigned char* p, std::size_t n, const char* tag, std::size_t tagLen) {
    return n >= tagLen && std::memcmp(p, tag, tagLen) == 0;
}

// Walks the marker segments up to the first scan. ICC profiles may span several APP2 markers,
// each numbered; they are joined in order, and dropped when a piece is missing.
Metadata readJpegMetadata(const std::vector<unsigned char>& bytes) {
    Metadata meta;
    const std::size_t n = bytes.size();
    if (n < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return meta;
    std::vector<std::vector<unsigned char>> iccPieces;
    int iccCount = 0;
    bool iccBroken = false;
    std::size_t at = 2;
    while (at + 4 <= n) {
        if (bytes[at] != 0xFF)
            break;
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            break;
        const std::size_t length = (std::size_t(bytes[at + 2]) << 8) | bytes[at + 3];
        if (length < 2 || at + 2 + length > n)
            break;
        const unsigned char* payload = bytes.data() + at + 4;
        const std::size_t size = length - 2;
        if (marker == 0xE1 && meta.exif.empty() && startsWith(payload, size, "Exif\0\0", 6)) {
            meta.exif.assign(payload, payload + size);
        } else if (marker == 0xE2 && startsWith(payload, size, "ICC_PROFILE\0", 12) && size > 14) {
            const int seq = payload[12];
            const int count = payload[13];
            if (count == 0 || seq == 0 || seq > count || (iccCount != 0 && iccCount != count)) {
                iccBroken = true;
            } else {
                iccCount = count;
                iccPieces.resize(std::size_t(count));
                if (!iccPieces[std::size_t(seq - 1)].empty())
                    iccBroken = true;
                iccPieces[std::size_t(seq - 1)].assign(payload + 14, payload + size);
            }
        }
        at += 2 + length;
    }
    if (!iccBroken && iccCount > 0 &&
        std::none_of(iccPieces.begin(), iccPieces.end(), [](auto& p) { return p.empty(); })) {
        for (auto& piece : iccPieces)
            meta.icc.insert(meta.icc.end(), piece.begin(), piece.end());
    }
    return meta;
}

std::uint32_t read32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}

// Inflates a zlib stream; empty when it is damaged or would grow past `limit`.
std::vector<unsigned char> inflateLimited(const unsigned char* data, std::size_t size,
                                          std::size_t limit) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    std::vector<unsigned char> out;
    unsigned char chunk[16384];
    z.next_in = const_cast<unsigned char*>(data);
    z.avail_in = uInt(size);
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        if (out.size() > limit || (status == Z_OK && z.avail_in == 0 && z.avail_out != 0))
            break;
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END || out.size() > limit)
        return {};
    return out;
}

// A PNG's colour profile (iCCP) and EXIF (eXIf, given the "Exif" header a JPEG marker has), read
// from its chunks up to the image data.
Metadata readPngMetadata(const std::vector<unsigned char>& bytes) {
    Metadata meta;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        return meta;
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const std::size_t length = read32(bytes.data() + at);
        const unsigned char* type = bytes.data() + at + 4;
        const unsigned char* data = type + 4;
        if (length > bytes.size() - at - 12)
            break;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0)
            break;
        if (std::memcmp(type, "iCCP", 4) == 0 && meta.icc.empty()) {
            // name, a zero, the compression method (0), then the zlib stream
            const auto* end = static_cast<const unsigned char*>(std::memchr(data, 0, length));
            if (end && std::size_t(end - data) + 2 <= length && end[1] == 0) {
                const std::size_t skip = std::size_t(end - data) + 2;
                meta.icc = inflateLimited(data + skip, length - skip, kMaxPhotoBytes);
            }
        } else if (std::memcmp(type, "eXIf", 4) == 0 && meta.exif.empty() && length > 0) {
            static const unsigned char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
            meta.exif.assign(kExifHeader, kExifHeader + 6);
            meta.exif.insert(meta.exif.end(), data, data + length);
        }
        at += 12 + length;
    }
    return meta;
}

struct ExifDeleter {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifPtr = std::unique_ptr<ExifData, ExifDeleter>;

// The EXIF block as read, entries untouched (no tags dropped or added by the library).
ExifPtr parseExif(const std::vector<unsigned char>& exif) {
    if (exif.empty())
        return nullptr;
    ExifPtr data(exif_data_new());
    if (!data)
        return nullptr;
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data.get(), exif.data(), unsigned(exif.size()));
    return data;
}

int exifOrientation(ExifData* data) {
    if (!data)
        return 1;
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || !entry->data)
        return 1;
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(data));
    return value >= 1 && value <= 8 ? value : 1;
}

void removeEntry(ExifContent* content, ExifTag tag) {
    if (ExifEntry* entry = exif_content_get_entry(content, tag))
        exif_content_remove_entry(content, entry);
}

void setDimension(ExifData* data, ExifTag tag, int value) {
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], tag);
    if (!entry || !entry->data || entry->components != 1)
        return;
    const ExifByteOrder order = exif_data_get_byte_order(data);
    if (entry->format == EXIF_FORMAT_SHORT)
        exif_set_short(entry->data, order, ExifShort(value));
    else if (entry->format == EXIF_FORMAT_LONG)
        exif_set_long(entry->data, order, ExifLong(value));
}

void dropAll(ExifContent* content) {
    while (content->count > 0)
        exif_content_remove_entry(content, content->entries[content->count - 1]);
}

// The source's EXIF for the stored photo: without the orientation (the pixels are upright now),
// the thumbnail of the whole uncut picture and the location where it was taken (a child's
// photo can be exported with the family's progress); the pixel size says 256 by 256. A block
// too big for one marker loses its maker note, and is left out when still too big.
std::vector<unsigned char> exifForPhoto(ExifData* data) {
    if (!data)
        return {};
    removeEntry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    dropAll(data->ifd[EXIF_IFD_1]);
    dropAll(data->ifd[EXIF_IFD_GPS]);
    removeEntry(data->ifd[EXIF_IFD_0], EXIF_TAG_GPS_INFO_IFD_POINTER);
    if (data->data) {
        free(data->data); // exif_data_new allocates with the C library's allocator
        data->data = nullptr;
        data->size = 0;
    }
    setDimension(data, EXIF_TAG_PIXEL_X_DIMENSION, kPhotoSide);
    setDimension(data, EXIF_TAG_PIXEL_Y_DIMENSION, kPhotoSide);
    for (int attempt = 0; attempt < 2; ++attempt) {
        unsigned char* saved = nullptr;
        unsigned int size = 0;
        exif_data_save_data(data, &saved, &size);
        std::vector<unsigned char> out;
        if (saved) {
            out.assign(saved, saved + size);
            free(saved);
        }
        if (out.size() <= kMaxExifBytes)
            return out;
        removeEntry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_MAKER_NOTE);
    }
    return {};
}

// ---- Decoding, bounded: the loader is told the reduced size before it decodes any pixels.

struct LoadState {
    bool tooLarge = false;
};

void onSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto* state = static_cast<LoadState*>(data);
    if (width <= 0 || height <= 0 ||
        std::uint64_t(width) * std::uint64_t(height) > kMaxSourcePixels) {
        state->tooLarge = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);
        return;
    }
    if (width <= kPhotoDecodeLimit && height <= kPhotoDecodeLimit)
        return;
    const double k =
        std::min(double(kPhotoDecodeLimit) / width, double(kPhotoDecodeLimit) / height);
    gdk_pixbuf_loader_set_size(loader, std::max(1, int(std::lround(width * k))),
                               std::max(1, int(std::lround(height * k))));
}

PixbufPtr decode(const std::vector<unsigned char>& bytes) {
    if (bytes.empty())
        throw PictureFormatError();
    LoaderPtr loader(gdk_pixbuf_loader_new());
    LoadState state;
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(onSizePrepared), &state);
    // Fed in pieces so that a refused size stops the work early.
    constexpr std::size_t kPiece = 256 * 1024;
    bool ok = true;
    for (std::size_t at = 0; at < bytes.size() && ok && !state.tooLarge; at += kPiece) {
        const std::size_t n = std::min(kPiece, bytes.size() - at);
        ok = gdk_pixbuf_loader_write(loader.get(), bytes.data() + at, n, nullptr);
    }
    // Closing also ends a loader that failed; its error says no more than ok does.
    ok = gdk_pixbuf_loader_close(loader.get(), nullptr) && ok;
    if (state.tooLarge)
        throw PictureTooLargeError();
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!ok || !pixbuf || gdk_pixbuf_get_width(pixbuf) < 1 || gdk_pixbuf_get_height(pixbuf) < 1 ||
        gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8)
        throw PictureFormatError();
    return PixbufPtr(GDK_PIXBUF(g_object_ref(pixbuf)));
}

// Turns the pixels as the stored orientation says. The loader notes the orientation as an
// option of the pixbuf; when it did not (a scaled JPEG), the EXIF value read from the markers
// is noted first.
PixbufPtr upright(PixbufPtr pixbuf, int exifValue) {
    if (!gdk_pixbuf_get_option(pixbuf.get(), "orientation")) {
        if (exifValue == 1)
            return pixbuf;
        gdk_pixbuf_set_option(pixbuf.get(), "orientation", std::to_string(exifValue).c_str());
    }
    GdkPixbuf* turned = gdk_pixbuf_apply_embedded_orientation(pixbuf.get());
    if (!turned)
        throw std::bad_alloc();
    return PixbufPtr(turned);
}

// ---- Cutting and scaling: the centred square, each new pixel the average of what it covers.

struct Tap {
    int first = 0;              // first source index
    std::vector<double> weight; // for first, first + 1, ...
};

// For each of `out` destination pixels, the source pixels of a span of `in` it covers and how
// much of each.
std::vector<Tap> areaTaps(int in, int out) {
    std::vector<Tap> taps(std::size_t(out), Tap{});
    const double step = double(in) / out;
    for (int i = 0; i < out; ++i) {
        const double from = i * step;
        const double to = (i + 1) * step;
        Tap& tap = taps[std::size_t(i)];
        tap.first = std::min(in - 1, int(std::floor(from)));
        for (int s = tap.first; s < in && s < to; ++s) {
            const double cover = std::min(to, double(s + 1)) - std::max(from, double(s));
            if (cover > 0)
                tap.weight.push_back(cover / step);
            else
                tap.weight.push_back(0);
        }
    }
    return taps;
}

// RGB (3 bytes a pixel, rows packed) of the centred square of side s, scaled to side x side.
// Transparent pixels are laid over white.
std::vector<unsigned char> squareRgb(GdkPixbuf* pixbuf, int side) {
    const int w = gdk_pixbuf_get_width(pixbuf);
    const int h = gdk_pixbuf_get_height(pixbuf);
    const int s = std::min(w, h);
    const int left = (w - s) / 2;
    const int top = (h - s) / 2;
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);

    const std::vector<Tap> taps = areaTaps(s, side);
    // Rows of the square averaged across, then summed down into the destination rows.
    std::vector<double> across(std::size_t(side) * 3);
    std::vector<double> sums(std::size_t(side) * side * 3, 0.0);
    std::vector<std::vector<std::pair<int, double>>> rowUses(static_cast<std::size_t>(s));
    for (int y = 0; y < side; ++y) {
        const Tap& tap = taps[std::size_t(y)];
        for (std::size_t k = 0; k < tap.weight.size(); ++k)
            rowUses[std::size_t(tap.first) + k].emplace_back(y, tap.weight[k]);
    }
    for (int sy = 0; sy < s; ++sy) {
        if (rowUses[std::size_t(sy)].empty())
            continue;
        const guint8* row = pixels + std::size_t(top + sy) * stride + std::size_t(left) * channels;
        for (int x = 0; x < side; ++x) {
            const Tap& tap = taps[std::size_t(x)];
            double r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < tap.weight.size(); ++k) {
                const guint8* p = row + std::size_t(tap.first + int(k)) * channels;
                double pr = p[0], pg = p[1], pb = p[2];
                if (alpha) {
                    const double a = p[3] / 255.0;
                    pr = pr * a + 255.0 * (1 - a);
                    pg = pg * a + 255.0 * (1 - a);
                    pb = pb * a + 255.0 * (1 - a);
                }
                r += pr * tap.weight[k];
                g += pg * tap.weight[k];
                b += pb * tap.weight[k];
            }
            across[std::size_t(x) * 3] = r;
            across[std::size_t(x) * 3 + 1] = g;
            across[std::size_t(x) * 3 + 2] = b;
        }
        for (auto [y, weight] : rowUses[std::size_t(sy)]) {
            double* dst = sums.data() + std::size_t(y) * side * 3;
            for (std::size_t i = 0; i < across.size(); ++i)
                dst[i] += across[i] * weight;
        }
    }
    std::vector<unsigned char> out(sums.size());
    for (std::size_t i = 0; i < sums.size(); ++i)
        out[i] = static_cast<unsigned char>(std::clamp(std::lround(sums[i]), 0L, 255L));
    return out;
}

// ---- Encoding. libjpeg reports errors by a jump; nothing here owns memory across it.

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void onJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void quietJpeg(j_common_ptr) {}

// A baseline JPEG in a buffer from malloc (the caller frees it), or false.
bool encodeBaseline(const unsigned char* rgb, int side, const unsigned char* exif,
                    std::size_t exifSize, const unsigned char* icc, std::size_t iccSize,
                    unsigned char** out, unsigned long* outSize) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onJpegError;
    error.manager.output_message = quietJpeg;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = JDIMENSION(side);
    info.image_height = JDIMENSION(side);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kPhotoQuality, TRUE);
    info.optimize_coding = TRUE; // still baseline: only the Huffman tables are fitted
    jpeg_start_compress(&info, TRUE);
    if (exifSize > 0)
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif, unsigned(exifSize));
    if (iccSize > 0)
        jpeg_write_icc_profile(&info, icc, unsigned(iccSize));
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + std::size_t(info.next_scanline) * side * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

std::vector<unsigned char> encode(const std::vector<unsigned char>& rgb, int side,
                                  const std::vector<unsigned char>& exif,
                                  const std::vector<unsigned char>& icc) {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = encodeBaseline(rgb.data(), side, exif.data(), exif.size(), icc.data(),
                                   icc.size(), &buffer, &size);
    std::vector<unsigned char> out;
    if (ok && buffer)
        out.assign(buffer, buffer + size);
    free(buffer);
    if (!ok || out.empty())
        throw std::runtime_error("The photo could not be compressed");
    return out;
}

std::vector<unsigned char> iccOption(GdkPixbuf* pixbuf) {
    const gchar* text = gdk_pixbuf_get_option(pixbuf, "icc-profile");
    if (!text)
        return {};
    gsize size = 0;
    guchar* data = g_base64_decode(text, &size);
    std::vector<unsigned char> out(data, data + size);
    g_free(data);
    return out;
}

} // namespace

std::vector<unsigned char> squareJpeg(const std::vector<unsigned char>& bytes) {
    Metadata meta = readJpegMetadata(bytes);
    if (meta.exif.empty() && meta.icc.empty())
        meta = readPngMetadata(bytes);
    ExifPtr exif = parseExif(meta.exif);

    PixbufPtr pixbuf = decode(bytes);
    if (meta.icc.empty())
        meta.icc = iccOption(pixbuf.get());
    pixbuf = upright(std::move(pixbuf), exifOrientation(exif.get()));

    const std::vector<unsigned char> rgb = squareRgb(pixbuf.get(), kPhotoSide);
    pixbuf.reset();

    const std::vector<unsigned char> exifOut = exifForPhoto(exif.get());
    std::vector<unsigned char> jpeg = encode(rgb, kPhotoSide, exifOut, meta.icc);
    if (jpeg.size() > kMaxPhotoBytes && !meta.icc.empty())
        jpeg = encode(rgb, kPhotoSide, exifOut, {});
    if (jpeg.size() > kMaxPhotoBytes && !exifOut.empty())
        jpeg = encode(rgb, kPhotoSide, {}, {});
    return jpeg;
}

} // namespace qv
