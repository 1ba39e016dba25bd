// The stored profile photo: the centred square of any picture, upright, 256 by 256, baseline
// JPEG of quality 82, with the source's EXIF entries and colour profile, never black where the
// source was transparent, and a clean failure for anything that is not a picture.

#include "src/parent/photo/square_jpeg.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <libexif/exif-data.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

using namespace qv;

namespace {

using Bytes = std::vector<unsigned char>;

// Channels are plain ints so that differences in near() and the wide ranges in the paint lambdas
// need no casts; writeJpeg narrows each channel to a byte.
struct Rgb {
    int r = 0, g = 0, b = 0;
};
// The fixture colours lie far enough apart per channel that near()'s tolerance of 45 never
// mistakes one for another after JPEG loss.
constexpr Rgb kRed{230, 20, 20};
constexpr Rgb kGreen{20, 200, 40};
constexpr Rgb kBlue{20, 30, 230};
constexpr Rgb kYellow{240, 220, 20};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

using Painter = std::function<Rgb(int x, int y)>;

// ---- Fixtures written with libjpeg and libexif.

struct JpegFixture {
    int width = 0;
    int height = 0;
    // Called once per source pixel as paint(x, y), row by row from the top.
    Painter paint;
    // Written as one APP1 marker exactly as given, so it must already begin with the Exif header
    // that libexif's save produces; an empty vector writes no marker.
    Bytes exif; // APP1 payload
    // Written with jpeg_write_icc_profile, which splits it over as many APP2 markers as its size
    // needs; an empty vector writes none.
    Bytes icc;
    bool progressive = false;
};

// Encodes the fixture at quality 92 into memory and returns a copy of the bytes. Markers are
// written after jpeg_start_compress, which writes the JFIF header, and before the first scanline,
// the only window libjpeg allows for them. Each row is painted into one reused buffer of width
// times three bytes.
Bytes writeJpeg(const JpegFixture& f) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates and grows buffer itself; the buffer is released with free() once it
    // has been copied.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(f.width);
    info.image_height = JDIMENSION(f.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults come after the colour space is set, since jpeg_set_defaults reads
    // in_color_space.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    if (f.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    if (!f.exif.empty())
        jpeg_write_marker(&info, JPEG_APP0 + 1, f.exif.data(), unsigned(f.exif.size()));
    if (!f.icc.empty())
        jpeg_write_icc_profile(&info, f.icc.data(), unsigned(f.icc.size()));
    std::vector<unsigned char> row(std::size_t(f.width) * 3);
    while (info.next_scanline < info.image_height) {
        // next_scanline advances by one for each jpeg_write_scanlines call, so it doubles as the
        // row index.
        const int y = int(info.next_scanline);
        for (int x = 0; x < f.width; ++x) {
            const Rgb c = f.paint(x, y);
            // A channel outside 0..255 would wrap here; the fixtures keep theirs in range, some
            // with % 256.
            row[std::size_t(x) * 3] = (unsigned char)c.r;
            row[std::size_t(x) * 3 + 1] = (unsigned char)c.g;
            row[std::size_t(x) * 3 + 2] = (unsigned char)c.b;
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

// The entry joins the IFD before exif_entry_initialize, which needs the entry's parent to size and
// format it for the tag. The unref then leaves the IFD as the only owner.
void addShort(ExifData* data, ExifIfd ifd, ExifTag tag, int value) {
    ExifEntry* entry = exif_entry_new();
    exif_content_add_entry(data->ifd[ifd], entry);
    exif_entry_initialize(entry, tag);
    exif_set_short(entry->data, exif_data_get_byte_order(data), ExifShort(value));
    exif_entry_unref(entry);
}

// Built by hand as ASCII. The count includes a terminating NUL, and calloc leaves that last byte
// zero, so readers can take the data as a C string, as the EXIF test does.
void addAscii(ExifData* data, ExifIfd ifd, ExifTag tag, const std::string& text) {
    ExifEntry* entry = exif_entry_new();
    entry->tag = tag;
    entry->format = EXIF_FORMAT_ASCII;
    entry->components = text.size() + 1;
    entry->size = unsigned(text.size() + 1);
    entry->data = static_cast<unsigned char*>(calloc(1, entry->size));
    std::memcpy(entry->data, text.c_str(), text.size());
    exif_content_add_entry(data->ifd[ifd], entry);
    exif_entry_unref(entry);
}

// An EXIF block with a camera make, a location, the picture's pixel size and, unless it is 0,
// an orientation.
Bytes cameraExif(int orientation, int width, int height) {
    ExifData* data = exif_data_new();
    exif_data_set_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    // Little-endian order; addShort asks the data for it, so the short values are encoded to
    // match.
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    if (orientation)
        addShort(data, EXIF_IFD_0, EXIF_TAG_ORIENTATION, orientation);
    addAscii(data, EXIF_IFD_0, EXIF_TAG_MAKE, "QuorCam");
    addShort(data, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION, width);
    addShort(data, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION, height);
    // The GPS entry lets the tests check that location data is dropped.
    addAscii(data, EXIF_IFD_GPS, ExifTag(EXIF_TAG_GPS_LATITUDE_REF), "N");
    unsigned char* saved = nullptr;
    unsigned int size = 0;
    // The saved block starts with the six-byte Exif header, which lets it fill an APP1 marker
    // directly; the PNG test strips those six bytes for its eXIf chunk.
    exif_data_save_data(data, &saved, &size);
    Bytes out(saved, saved + size);
    free(saved);
    exif_data_unref(data);
    return out;
}

// Paints an RGBA pixbuf from paint(x, y) = {r, g, b, a} and saves it as PNG, with a colour profile
// given to gdk-pixbuf as base64 when one is passed. A failed save is recorded, and the result is
// then empty.
Bytes pngOf(int width, int height, const std::function<std::array<int, 4>(int, int)>& paint,
            const std::string& iccBase64 = "") {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    guint8* pixels = gdk_pixbuf_get_pixels(pixbuf);
    // Rows can be padded past width times four, so each row is addressed through the rowstride.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto c = paint(x, y);
            for (int k = 0; k < 4; ++k)
                pixels[y * stride + x * 4 + k] = (guint8)c[std::size_t(k)];
        }
    gchar* buffer = nullptr;
    gsize size = 0;
    gboolean ok = iccBase64.empty()
                      ? gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr)
                      : gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr,
                                                  "icc-profile", iccBase64.c_str(), nullptr);
    EXPECT_TRUE(ok);
    Bytes out(buffer, buffer + size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return out;
}

// A profile with a header libpng accepts (a display profile with no tags) and a recognisable
// body. Its colour space says grey: gdk-pixbuf's PNG writer hands libpng the profile before the
// image's colour type, and libpng then takes the image for a grey one.
Bytes iccProfile(std::size_t size) {
    // It starts all zero, so the tag count after the 128-byte header stays 0, as the comment's
    // tagless profile needs.
    Bytes icc(size, 0);
    // Writes big-endian, the byte order of ICC headers.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            icc[at + std::size_t(k)] = (unsigned char)(v >> (24 - 8 * k));
    };
    // The header's first field is the profile's total size.
    put32(0, std::uint32_t(size));
    put32(8, 0x02100000);
    std::memcpy(icc.data() + 12, "mntrGRAYXYZ ", 12);
    std::memcpy(icc.data() + 36, "acsp", 4);
    put32(68, 0x0000F6D6); // D50
    put32(72, 0x00010000);
    put32(76, 0x0000D32D);
    // Bytes past the header get a pattern that depends on position, so any lost, shifted or
    // reordered piece of the profile fails the byte-for-byte comparison.
    for (std::size_t i = 132; i < size; ++i)
        icc[i] = (unsigned char)(i * 7 + 3);
    return icc;
}

// The CRC of a PNG chunk's type and data.
std::uint32_t pngCrc(const unsigned char* p, std::size_t n) {
    // The CRC-32 that PNG uses: reflected polynomial, all-ones start and final inversion, computed
    // one bit at a time.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// The PNG with a chunk put in after its header (IHDR).
Bytes withChunk(Bytes png, const char* type, const Bytes& data) {
    // Length and type come first. The CRC covers the type and data but not the length, hence the
    // offset of 4.
    Bytes chunk(8);
    const std::uint32_t n = std::uint32_t(data.size());
    for (int k = 0; k < 4; ++k)
        chunk[std::size_t(k)] = (unsigned char)(n >> (24 - 8 * k));
    std::memcpy(chunk.data() + 4, type, 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    const std::uint32_t crc = pngCrc(chunk.data() + 4, chunk.size() - 4);
    for (int k = 0; k < 4; ++k)
        chunk.push_back((unsigned char)(crc >> (24 - 8 * k)));
    // Offset 33 is the end of IHDR: 8 signature bytes, then IHDR's 4-byte length, 4-byte type, 13
    // data bytes and 4-byte CRC.
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    return png;
}

// ---- Reading the result back.

struct Decoded {
    int width = 0;
    int height = 0;
    int channels = 0;
    int stride = 0;
    std::vector<unsigned char> pixels;

    // Reads the first three channels; an alpha channel, if present, is ignored. Callers keep x and
    // y within width and height.
    Rgb at(int x, int y) const {
        const unsigned char* p =
            pixels.data() + std::size_t(y) * stride + std::size_t(x) * channels;
        return {p[0], p[1], p[2]};
    }
};

// When decoding fails, the failures are recorded and a Decoded of width 0 comes back, which the
// callers' width assertions catch.
Decoded decode(const Bytes& jpeg) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    EXPECT_TRUE(gdk_pixbuf_loader_write(loader, jpeg.data(), jpeg.size(), nullptr));
    EXPECT_TRUE(gdk_pixbuf_loader_close(loader, nullptr));
    Decoded d;
    if (GdkPixbuf* p = gdk_pixbuf_loader_get_pixbuf(loader)) {
        d.width = gdk_pixbuf_get_width(p);
        d.height = gdk_pixbuf_get_height(p);
        d.channels = gdk_pixbuf_get_n_channels(p);
        d.stride = gdk_pixbuf_get_rowstride(p);
        const guint8* px = gdk_pixbuf_read_pixels(p);
        // The last row is copied without padding, since gdk-pixbuf does not promise a full
        // rowstride of bytes after the final row.
        d.pixels.assign(px, px + std::size_t(d.stride) * (d.height - 1) +
                                std::size_t(d.width) * d.channels);
    }
    // The pixbuf belongs to the loader, so its pixels are copied before this unref.
    g_object_unref(loader);
    return d;
}

// What the JPEG's own headers say.
struct Headers {
    bool baselineFrame = false; // SOF0
    bool progressive = false;
    std::vector<unsigned> luma; // quantisation tables, natural order
    std::vector<unsigned> chroma;
    Bytes icc;
};

Headers headersOf(const Bytes& jpeg) {
    Headers h;
    // Walks the marker segments from just after SOI at offset 2. Each length is big-endian and
    // counts its own two bytes but not the two marker bytes, hence the 2 +. The walk stops at
    // anything that is not a marker, or at SOS (0xDA), after which entropy-coded data follows.
    for (std::size_t i = 2; i + 4 <= jpeg.size();) {
        if (jpeg[i] != 0xFF)
            break;
        const int marker = jpeg[i + 1];
        // 0xC0 is SOF0, the baseline frame; a progressive file carries SOF2 instead.
        if (marker == 0xC0)
            h.baselineFrame = true;
        if (marker == 0xDA)
            break;
        i += 2 + ((std::size_t(jpeg[i + 2]) << 8) | jpeg[i + 3]);
    }
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    // The APP2 markers must be kept before the header is read, or jpeg_read_icc_profile finds
    // nothing to join; it rejoins a profile that was split over several markers.
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    // jpeg_has_multiple_scans is true for progressive frames, which makes this the single-scan
    // check.
    h.progressive = jpeg_has_multiple_scans(&info);
    for (int k = 0; k < DCTSIZE2; ++k) {
        // Table 0 is luminance and table 1 chrominance; quantval is held in natural order, as
        // quality82Tables reads it.
        h.luma.push_back(info.quant_tbl_ptrs[0]->quantval[k]);
        h.chroma.push_back(info.quant_tbl_ptrs[1]->quantval[k]);
    }
    JOCTET* icc = nullptr;
    unsigned int iccSize = 0;
    if (jpeg_read_icc_profile(&info, &icc, &iccSize)) {
        h.icc.assign(icc, icc + iccSize);
        free(icc);
    }
    jpeg_destroy_decompress(&info);
    return h;
}

// libjpeg's own tables for quality 82.
std::pair<std::vector<unsigned>, std::vector<unsigned>> quality82Tables() {
    // Gets the tables from jpeg_set_quality on a compressor that never compresses, with
    // force_baseline TRUE so every value fits 8 bits, as a baseline file needs.
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 82, TRUE);
    std::vector<unsigned> luma, chroma;
    for (int k = 0; k < DCTSIZE2; ++k) {
        luma.push_back(info.quant_tbl_ptrs[0]->quantval[k]);
        chroma.push_back(info.quant_tbl_ptrs[1]->quantval[k]);
    }
    jpeg_destroy_compress(&info);
    return {luma, chroma};
}

// The tolerance absorbs JPEG loss, chroma subsampling and the blur that scaling leaves near colour
// edges.
bool near(Rgb a, Rgb b, int tolerance = 45) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string show(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// The failure message shows both colours, and callers can stream more context after it.
#define EXPECT_COLOUR(actual, expected)                                                            \
    EXPECT_TRUE(near(actual, expected)) << show(actual) << " is not near " << show(expected)

} // namespace

// A landscape picture loses equal bands at the left and right; the square's own edges (white
// stripes 120 wide) reach the photo's edges, with nothing of the cut bands left.
TEST(SquareJpeg, CutsTheCentredSquareOfLandscapeAndPortraitPictures) {
    struct Case {
        int width, height;
    };
    // Landscape and portrait are the same picture turned: the painting runs along x for the
    // landscape and along y for the portrait.
    for (Case c : {Case{4000, 3000}, Case{3000, 4000}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const bool landscape = c.width > c.height;
        JpegFixture f;
        f.width = c.width;
        f.height = c.height;
        // Along a long side of 4000, the red band below 500 and the blue band from 3500 are cut.
        // The centred square spans 500 to 3500, with white stripes at 500 to 620 and 3380 to 3500
        // and black between them.
        f.paint = [landscape](int x, int y) {
            const int along = landscape ? x : y; // across the long side
            if (along < 500)
                return kRed;
            if (along >= 3500)
                return kBlue;
            if (along < 620 || along >= 3380)
                return kWhite;
            return kBlack;
        };
        const Bytes photo = squareJpeg(writeJpeg(f));
        const Decoded d = decode(photo);
        ASSERT_EQ(d.width, 256);
        ASSERT_EQ(d.height, 256);
        // Maps (along, across) back to photo x and y, so both cases share the checks.
        auto at = [&](int along, int across) {
            return landscape ? d.at(along, across) : d.at(across, along);
        };
        for (int across : {10, 128, 245}) {
            // 120 of 3000 source pixels is 10 of 256: the stripes fill the outer 10 pixels.
            for (int along : {0, 3, 8})
                EXPECT_COLOUR(at(along, across), kWhite) << "along " << along;
            // 256 - 10.24 puts the far stripe from about 246 on; red or blue here, or below 8,
            // would mean the crop is off centre or too wide.
            for (int along : {247, 252, 255})
                EXPECT_COLOUR(at(along, across), kWhite) << "along " << along;
            // The black samples at 14 and 241 sit clear of the stripes and of the blur at their
            // edges.
            for (int along : {14, 128, 241})
                EXPECT_COLOUR(at(along, across), kBlack) << "along " << along;
        }
    }
}

// The stored pixels are turned by each of the eight EXIF orientations; the photo shows the
// upright picture: red top left, green top right, blue bottom left, yellow bottom right.
TEST(SquareJpeg, TurnsThePictureUprightForEachExifOrientation) {
    struct Case {
        int orientation;
        int width, height; // upright
    };
    // All eight orientations at 600 by 400, plus camera-sized portrait and landscape cases. Sizes
    // are upright; for 5 to 8 the stored size is swapped.
    const std::vector<Case> cases = {{1, 600, 400},   {2, 600, 400},  {3, 600, 400}, {4, 600, 400},
                                     {5, 600, 400},   {6, 600, 400},  {7, 600, 400}, {8, 600, 400},
                                     {6, 3000, 4000}, {8, 4000, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation) + " at " +
                     std::to_string(c.width) + "x" + std::to_string(c.height));
        const int W = c.width, H = c.height;
        // On 600 by 400, the centred 400 square spans x 100 to 500, and the colour split at x 300
        // is its centre, so each quadrant fills a quarter of the photo.
        auto upright = [W, H](int vx, int vy) {
            const bool left = vx < W / 2, top = vy < H / 2;
            return top ? (left ? kRed : kGreen) : (left ? kBlue : kYellow);
        };
        // Orientations 5 to 8 store the picture transposed, so the stored width is the upright
        // height.
        const bool swaps = c.orientation >= 5;
        JpegFixture f;
        f.width = swaps ? H : W;
        f.height = swaps ? W : H;
        const int o = c.orientation;
        // Paints stored pixel (sx, sy) with the colour it shows once the orientation is applied.
        // For 6, stored (0, 0) is upright (W - 1, 0), so the stored top left is green.
        f.paint = [=](int sx, int sy) {
            switch (o) {
            case 2:
                return upright(W - 1 - sx, sy);
            case 3:
                return upright(W - 1 - sx, H - 1 - sy);
            case 4:
                return upright(sx, H - 1 - sy);
            case 5:
                return upright(sy, sx);
            case 6:
                return upright(W - 1 - sy, sx);
            case 7:
                return upright(W - 1 - sy, H - 1 - sx);
            case 8:
                return upright(sy, H - 1 - sx);
            default:
                return upright(sx, sy);
            }
        };
        // The EXIF gives the stored size, as a camera's would.
        f.exif = cameraExif(o, f.width, f.height);
        const Bytes photo = squareJpeg(writeJpeg(f));
        const Decoded d = decode(photo);
        ASSERT_EQ(d.width, 256);
        // 40 and 215 lie in the middle of each quadrant of the 256 photo.
        EXPECT_COLOUR(d.at(40, 40), kRed);
        EXPECT_COLOUR(d.at(215, 40), kGreen);
        EXPECT_COLOUR(d.at(40, 215), kBlue);
        EXPECT_COLOUR(d.at(215, 215), kYellow);

        // exif_data_new_from_data finds the APP1 block in the JPEG. Its orientation entry must be
        // gone, because the pixels are already upright.
        ExifData* exif = exif_data_new_from_data(photo.data(), unsigned(photo.size()));
        ASSERT_NE(exif, nullptr);
        EXPECT_EQ(exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION), nullptr);
        exif_data_unref(exif);
        // Read again, the photo is not turned a second time.
        const Decoded again = decode(squareJpeg(photo));
        EXPECT_COLOUR(again.at(40, 40), kRed);
        EXPECT_COLOUR(again.at(215, 40), kGreen);
    }
}

// A PNG carries its EXIF in an eXIf chunk; its orientation counts too. Stored turned for
// orientation 6: the upright red top is the stored left.
TEST(SquareJpeg, TurnsPngsUprightByTheirExifChunk) {
    const Bytes exif = cameraExif(6, 400, 400);
    // Stored left half red, right half blue. withChunk puts the eXIf chunk right after IHDR.
    const Bytes png = withChunk(pngOf(400, 400,
                                      [](int x, int) {
                                          return x < 200 ? std::array<int, 4>{230, 20, 20, 255}
                                                         : std::array<int, 4>{20, 30, 230, 255};
                                      }),
                                "eXIf", Bytes(exif.begin() + 6, exif.end()));
    const Bytes photo = squareJpeg(png);
    const Decoded d = decode(photo);
    ASSERT_EQ(d.width, 256);
    // Sampled in the middle column, near the top and near the bottom.
    EXPECT_COLOUR(d.at(128, 40), kRed);
    EXPECT_COLOUR(d.at(128, 215), kBlue);
    ExifData* out = exif_data_new_from_data(photo.data(), unsigned(photo.size()));
    ASSERT_NE(out, nullptr);
    // A Make entry shows that the EXIF was carried over from the PNG, not only read for its
    // orientation.
    EXPECT_NE(exif_content_get_entry(out->ifd[EXIF_IFD_0], EXIF_TAG_MAKE), nullptr);
    EXPECT_EQ(exif_content_get_entry(out->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION), nullptr);
    exif_data_unref(out);
}

// The output is what the household record expects: 256 by 256, a baseline frame, one scan,
// and the quantisation tables of quality 82, whatever the source was.
TEST(SquareJpeg, WritesA256SquareBaselineJpegOfQuality82) {
    // A progressive 1200 by 900 JPEG and a 300 by 500 PNG: two formats and a scan type that the
    // output must not inherit.
    JpegFixture progressive;
    progressive.width = 1200;
    progressive.height = 900;
    progressive.progressive = true;
    progressive.paint = [](int x, int y) { return Rgb{x % 256, y % 256, (x + y) % 256}; };
    const auto [luma, chroma] = quality82Tables();
    for (const Bytes& source : {writeJpeg(progressive), pngOf(300, 500, [](int x, int y) {
                                    return std::array<int, 4>{x % 256, 40, y % 256, 255};
                                })}) {
        const Bytes photo = squareJpeg(source);
        ASSERT_GE(photo.size(), 4u);
        // 0xFF 0xD8 is SOI, so the output is a JPEG whatever the source format.
        EXPECT_EQ(photo[0], 0xFF);
        EXPECT_EQ(photo[1], 0xD8);
        const Headers h = headersOf(photo);
        EXPECT_TRUE(h.baselineFrame);
        EXPECT_FALSE(h.progressive);
        EXPECT_EQ(h.luma, luma);
        EXPECT_EQ(h.chroma, chroma);
        const Decoded d = decode(photo);
        EXPECT_EQ(d.width, 256);
        EXPECT_EQ(d.height, 256);
    }
}

// A picture smaller than the photo is enlarged to it.
TEST(SquareJpeg, EnlargesSmallPictures) {
    // 90 by 60 crops to the 60 square at x 15 to 75. The red/blue split at 45 is its centre, so
    // each colour fills half of the 256 photo.
    JpegFixture f;
    f.width = 90;
    f.height = 60;
    f.paint = [](int x, int) { return x < 45 ? kRed : kBlue; };
    const Decoded d = decode(squareJpeg(writeJpeg(f)));
    ASSERT_EQ(d.width, 256);
    EXPECT_COLOUR(d.at(20, 128), kRed);
    EXPECT_COLOUR(d.at(235, 128), kBlue);
}

TEST(SquareJpeg, CarriesExifEntriesButNotLocationOrThumbnail) {
    JpegFixture f;
    f.width = 640;
    f.height = 480;
    f.paint = [](int, int) { return kGreen; };
    // Orientation 1 leaves the pixels as stored, so only the carrying of entries is tested.
    f.exif = cameraExif(1, 640, 480);
    const Bytes photo = squareJpeg(writeJpeg(f));
    ExifData* exif = exif_data_new_from_data(photo.data(), unsigned(photo.size()));
    ASSERT_NE(exif, nullptr);
    ExifEntry* make = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_MAKE);
    ASSERT_NE(make, nullptr);
    // Reading the value as a C string relies on the NUL that addAscii stores.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(make->data)), "QuorCam");
    // The GPS IFD must come out empty, though cameraExif put a latitude reference in it.
    EXPECT_EQ(exif->ifd[EXIF_IFD_GPS]->count, 0u);
    EXPECT_EQ(exif->size, 0u); // no thumbnail
    ExifEntry* width = exif_content_get_entry(exif->ifd[EXIF_IFD_EXIF], EXIF_TAG_PIXEL_X_DIMENSION);
    ASSERT_NE(width, nullptr);
    // The pixel width is rewritten to the photo's 256, not the source's 640.
    EXPECT_EQ(exif_get_short(width->data, exif_data_get_byte_order(exif)), 256);
    exif_data_unref(exif);
}

// Profiles from JPEG markers (one marker or several) and from PNG; one so large that the photo
// would not fit the household record is left out.
TEST(SquareJpeg, CarriesTheColourProfile) {
    // 3144 bytes fit one APP2 marker; 150000 need several, and that photo is expected to come out
    // without a profile.
    for (std::size_t size : {std::size_t(3144), std::size_t(150000)}) {
        SCOPED_TRACE(size);
        JpegFixture f;
        f.width = 800;
        f.height = 800;
        f.paint = [](int x, int) { return x < 400 ? kRed : kWhite; };
        f.icc = iccProfile(size);
        // The 100000 here only sorts the two sizes into kept and dropped.
        EXPECT_EQ(headersOf(squareJpeg(writeJpeg(f))).icc, size < 100000 ? f.icc : Bytes{});
    }
    const Bytes icc = iccProfile(3144);
    // gdk-pixbuf takes a PNG's profile as base64 text, which is freed right after the save.
    gchar* base64 = g_base64_encode(icc.data(), icc.size());
    const Bytes png = pngOf(
        200, 100,
        [](int, int) {
            return std::array<int, 4>{10, 20, 30, 255};
        },
        base64);
    g_free(base64);
    // The PNG's profile must come across byte for byte into the JPEG's APP2 markers.
    EXPECT_EQ(headersOf(squareJpeg(png)).icc, icc);

    JpegFixture plain;
    plain.width = 300;
    plain.height = 300;
    plain.paint = [](int, int) { return kBlue; };
    // A source without a profile gets none added.
    EXPECT_TRUE(headersOf(squareJpeg(writeJpeg(plain))).icc.empty());
}

// Transparent areas are laid over white, half-transparent ones blended with it.
TEST(SquareJpeg, LaysTransparencyOverWhite) {
    // Left half fully transparent black, right half red at alpha 128.
    const Bytes png = pngOf(400, 400, [](int x, int) {
        if (x < 200)
            return std::array<int, 4>{0, 0, 0, 0}; // transparent black
        return std::array<int, 4>{255, 0, 0, 128}; // half-transparent red
    });
    const Decoded d = decode(squareJpeg(png));
    ASSERT_EQ(d.width, 256);
    EXPECT_COLOUR(d.at(50, 128), kWhite);
    // Over white, 128/255 red plus 127/255 white gives 255 for red and 255 * 127 / 255 = 127 for
    // green and blue. Photo x 200 comes from source x of about 312, in the red half; x 50 comes
    // from about 78, in the transparent half.
    EXPECT_COLOUR(d.at(200, 128), (Rgb{255, 127, 127}));
}

TEST(SquareJpeg, RefusesWhatIsNotAPicture) {
    // Three non-pictures: no bytes at all, a short JSON text and 5000 bytes of noise.
    const std::string text = "{\"nickname\": \"Ada\"}";
    Bytes noise(5000);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = (unsigned char)((i * 2654435761u) >> 13);
    for (const Bytes& bytes : {Bytes{}, Bytes(text.begin(), text.end()), noise}) {
        try {
            // An exception of any other type escapes the catch and fails the test as uncaught.
            squareJpeg(bytes);
            ADD_FAILURE() << "no failure for " << bytes.size() << " bytes";
        } catch (const PictureFormatError& e) {
            EXPECT_STREQ(e.what(), "Not a picture");
        }
    }
}

// A cut-off JPEG either fails as not a picture or gives a photo: never a crash.
TEST(SquareJpeg, SurvivesTruncatedPictures) {
    JpegFixture f;
    f.width = 2000;
    f.height = 1500;
    f.paint = [](int x, int y) { return Rgb{x % 256, y % 256, 90}; };
    // Orientation 6 takes the cut file through the turning path whenever enough of it is left to
    // decode.
    f.exif = cameraExif(6, 2000, 1500);
    const Bytes whole = writeJpeg(f);
    for (std::size_t keep :
         {std::size_t(2), std::size_t(40), std::size_t(400), whole.size() / 2, whole.size() - 2}) {
        SCOPED_TRACE(keep);
        // long(keep) converts for the iterator arithmetic; every cut stays inside whole.
        const Bytes cut(whole.begin(), whole.begin() + long(keep));
        try {
            const Decoded d = decode(squareJpeg(cut));
            EXPECT_EQ(d.width, 256);
        } catch (const PictureFormatError& e) {
            EXPECT_STREQ(e.what(), "Not a picture");
        }
    }
}

// A 50-megapixel photo is read at a reduced size; a picture claiming hundreds of megapixels is
// refused before its pixels are decoded.
TEST(SquareJpeg, BoundsTheDecodingOfHugePictures) {
    // 8192 by 6144 is about 50 megapixels. The red band below x 1024 lies wholly outside the
    // centred 6144 square, which spans 1024 to 7168, so the centre must be green.
    JpegFixture big;
    big.width = 8192;
    big.height = 6144;
    big.paint = [](int x, int) { return x < 1024 ? kRed : kGreen; };
    const Decoded d = decode(squareJpeg(writeJpeg(big)));
    EXPECT_EQ(d.width, 256);
    EXPECT_COLOUR(d.at(128, 128), kGreen);

    // A PNG header for 30000 by 20000 pixels, followed by nothing worth decoding.
    Bytes png = pngOf(1, 1, [](int, int) { return std::array<int, 4>{0, 0, 0, 255}; });
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        png[at] = (unsigned char)(v >> 24);
        png[at + 1] = (unsigned char)(v >> 16);
        png[at + 2] = (unsigned char)(v >> 8);
        png[at + 3] = (unsigned char)v;
    };
    // Width at offset 16 and height at 20 are IHDR's first two fields, after the 8-byte signature
    // and the chunk's length and type.
    put32(16, 30000);
    put32(20, 20000);
    // The CRC covers IHDR's type at offset 12 and its 13 data bytes, 17 in all, so the patched
    // header still passes a CRC check and only its size can cause the refusal.
    put32(29, pngCrc(png.data() + 12, 17)); // IHDR's type and data
    // 30000 by 20000 is 600 megapixels, while the image data still describes 1 pixel, so the
    // refusal must come from the header alone.
    EXPECT_THROW(squareJpeg(png), PictureTooLargeError);
}
