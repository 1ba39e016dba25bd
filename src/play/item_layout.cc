/*
 * Computes, without any widgets, the sizes and states the item view needs. Layout data is read
 * from the item's extra JSON. StemParts adds natural sizes to the stem's pictures, itemScale turns
 * those sizes and the view's space into one scale, and choiceRows splits card widths into lines.
 * The remaining helpers map an answer state to card marks, a style to a picture look, a key to a
 * choice, a picture path to a spoken word, and colour pixels to grey.
 */
#include "src/play/item_layout.h"

#include "content_model/audio/read_aloud.h"
#include "src/content/content_pack.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

constexpr double kPicture = 120; // the natural side of a picture cell
constexpr double kCellGap = 8;
constexpr double kStepGap = 32;
// What a question's page holds above, between and below its pictures that does not scale: the
// margins, the question's line, the gap below the stem, and a choice card's letter and padding.
constexpr double kUnscaledHeight = 200;
constexpr double kLeastFitScale = 0.6;

// Only an object under "layout" counts; a missing key or any other JSON type gives null.
const Json* layoutOf(const Item& item) {
    auto layout = item.extra.find("layout");
    return layout != item.extra.end() && layout->is_object() ? &*layout : nullptr;
}

// Empty when there is no layout object or when its type is not a string.
std::string layoutType(const Item& item) {
    const Json* layout = layoutOf(item);
    if (!layout)
        return {};
    auto type = layout->find("type");
    return type != layout->end() && type->is_string() ? type->get<std::string>() : std::string();
}

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

} // namespace

StemParts StemParts::of(const Item& item) {
    StemParts parts;
    // Copies the StemPictures part in; StemParts adds no data of its own.
    static_cast<StemPictures&>(parts) = StemPictures::of(item);
    return parts;
}

// A row is n pictures, n - 1 gaps of 8 and 16 of padding, so three pictures give 360 + 16 + 16 =
// 392. Steps use gaps of 32 instead, so three give 424. An image stem takes the pack's size for
// its picture; any other type, or an image stem whose first cell is empty, is 0 wide.
double StemParts::width(const ContentPack& pack) const {
    const double n = double(images.size());
    if (type == "matrix2x2")
        return 272;
    if (type == "row")
        return n * kPicture + std::max(0.0, n - 1) * kCellGap + 16;
    if (type == "steps")
        return n * kPicture + std::max(0.0, n - 1) * kStepGap;
    if (type == "image" && !images.empty() && images.front())
        return pack.sizeOf(*images.front()).width;
    return 0;
}

double StemParts::height(const ContentPack& pack) const {
    if (type == "matrix2x2")
        return 272;
    if (type == "row")
        return kPicture + 16;
    if (type == "steps")
        return kPicture;
    if (type == "image" && !images.empty() && images.front())
        return pack.sizeOf(*images.front()).height;
    return 0;
}

double itemScale(const ScaleSpace& s) {
    // Counted as at least one choice, so the divisions below never see n = 0.
    const int n = std::max(1, s.choices);
    const bool wide = s.windowShortSide >= 600;
    double height = 1.0;
    if (wide)
        height = std::isfinite(s.height) ? std::clamp((s.height - 300) / 450, 1.0, 1.8) : 1.8;
    // The scale at which n cards fit across. On wide windows each card counts as 120 scaled plus
    // 22 fixed, with gaps of 12: four choices in 800 give (800 - 32 - 36 - 88 - 8) / 480 ≈ 1.33.
    // Narrow, 360 wide, gives (360 - 32) / 528 ≈ 0.62.
    const double choice =
        wide ? (s.width - 32 - (n - 1) * 12 - n * 22 - 8) / (n * 120) : (s.width - 32) / (n * 132);
    double scale = std::min(height, choice);
    if (s.stemWidth > 0)
        scale = std::min(scale, (s.width - 32) / s.stemWidth);
    // A tall stem (a box of nine pictures) and the choices under it fit the view's height, so a
    // child sees every choice without scrolling; only down to kLeastFitScale, below which the
    // pictures would be too small to read and the page scrolls instead.
    if (s.stemHeight > 0 && std::isfinite(s.height)) {
        // A 700 px view and a 272 px stem give (700 - 200) / (272 + 120) ≈ 1.28; a 400 px view
        // gives 0.51, which is raised to 0.6.
        const double fit = (s.height - kUnscaledHeight) / (s.stemHeight + kPicture);
        scale = std::min(scale, std::max(fit, kLeastFitScale));
    }
    // A view squeezed to nothing still draws something the size of a dot, never a negative box.
    return std::max(scale, 0.05);
}

std::vector<ChoiceMark> choiceMarks(const Item& item, const std::optional<std::string>& chosen,
                                    bool reveal) {
    // Nothing chosen gives all none, even with reveal set. When revealed, the answer is right and
    // a different chosen id is wrong, so a correct pick shows only right. When not revealed, only
    // the chosen card is picked.
    std::vector<ChoiceMark> marks(item.choices.size(), ChoiceMark::none);
    if (!chosen)
        return marks;
    for (std::size_t i = 0; i < item.choices.size(); ++i) {
        const std::string& id = item.choices[i].id;
        if (reveal && id == item.answer)
            marks[i] = ChoiceMark::right;
        else if (reveal && id == *chosen)
            marks[i] = ChoiceMark::wrong;
        else if (!reveal && id == *chosen)
            marks[i] = ChoiceMark::picked;
    }
    return marks;
}

bool choicesRespond(const std::optional<std::string>& chosen, bool reveal) {
    // Cards respond until a chosen answer is revealed; a reveal with nothing chosen still
    // responds.
    return !chosen || !reveal;
}

std::optional<std::string> stemHighlight(const Item& item, const std::optional<std::string>& chosen,
                                         bool reveal) {
    if (!chosen || !reveal)
        return std::nullopt;
    // Returns the answer choice's image, which is empty for a text answer or when no choice has
    // the answer's id.
    for (const Choice& c : item.choices)
        if (c.id == item.answer)
            return c.image;
    return std::nullopt;
}

bool usePhotos(PictureStyle style, const ContentPack& pack, const Item& item) {
    return style == PictureStyle::realistic && photoReady(pack, item);
}

PictureLook pictureLook(PictureStyle style, bool photos) {
    if (photos)
        return PictureLook::photo;
    return style == PictureStyle::testDay ? PictureLook::greyDrawing : PictureLook::drawing;
}

std::uint8_t greyOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Pure red (255, 0, 0) gives 76.2, rounded to 76.
    const double y = 0.299 * r + 0.587 * g + 0.114 * b;
    return std::uint8_t(std::clamp(std::lround(y), 0L, 255L));
}

void greyPixels(unsigned char* data, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        // Rows are stride bytes apart, which may be more than width × 4. Each pixel is read as one
        // native 32-bit word, so the shifts find red, green and blue on either byte order.
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            // Premultiplied channels stay consistent: the grey of premultiplied values is the
            // premultiplied grey.
            const std::uint8_t v = greyOf((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
            // Alpha, the top byte, is kept as it was.
            row[x] = (p & 0xff000000u) | (std::uint32_t(v) << 16) | (std::uint32_t(v) << 8) | v;
        }
    }
}

std::string pictureWord(const std::string& picture) {
    static const std::string prefix = "obj/", suffix = ".svg";
    // Only obj/….svg names with something between the prefix and the suffix give a word:
    // "obj/.svg" and "fig/x.svg" both give empty.
    if (picture.rfind(prefix, 0) != 0 || !endsWith(picture, suffix) ||
        picture.size() <= prefix.size() + suffix.size())
        return {};
    std::string word =
        picture.substr(prefix.size(), picture.size() - prefix.size() - suffix.size());
    // Underscores and hyphens both become spaces, so "obj/ice-cream.svg" also reads "ice cream".
    std::replace_if(
        word.begin(), word.end(), [](char c) { return c == '_' || c == '-'; }, ' ');
    return word;
}

std::string choiceAccessibleName(const Choice& choice) {
    std::string name = "Answer " + choice.id;
    std::string what = choice.text.value_or("");
    // Text comes before the picture word; a choice with empty text falls back to its picture.
    if (what.empty() && choice.image)
        what = pictureWord(*choice.image);
    return what.empty() ? name : name + ": " + what;
}

std::vector<int> choiceRows(const std::vector<double>& widths, double available, double gap) {
    const int n = int(widths.size());
    if (n == 0)
        return {};
    // As many lines as filling each line in turn takes.
    int lines = 1;
    double used = 0;
    for (int i = 0; i < n; ++i) {
        double next = used == 0 ? widths[i] : used + gap + widths[i];
        if (used > 0 && next > available) {
            ++lines;
            next = widths[i];
        }
        used = next;
    }
    // The same number of lines, shared out evenly when the lines still fit.
    const int perLine = (n + lines - 1) / lines;
    std::vector<int> rows;
    for (int start = 0; start < n; start += perLine) {
        const int count = std::min(perLine, n - start);
        double w = 0;
        for (int i = start; i < start + count; ++i)
            w += widths[i] + (i > start ? gap : 0);
        // A shared line that overflows abandons the even split; a single card too wide for any
        // line is kept as it is.
        if (w > available && count > 1) {
            rows.clear();
            break;
        }
        rows.push_back(count);
    }
    // The even split must also give the same number of lines: 5 cards on 4 lines give 2 per line
    // but only 3 lines, so that case falls through.
    if (!rows.empty() && int(rows.size()) == lines)
        return rows;
    // Uneven widths: fill each line in turn.
    rows.assign(1, 0);
    used = 0;
    for (int i = 0; i < n; ++i) {
        double next = used == 0 ? widths[i] : used + gap + widths[i];
        if (rows.back() > 0 && next > available) {
            rows.push_back(0);
            next = widths[i];
        }
        ++rows.back();
        used = next;
    }
    return rows;
}

std::optional<std::size_t> choiceForKey(const Item& item, char32_t key) {
    std::optional<std::size_t> index;
    // Digits pick by position: '3' is index 2.
    if (key >= U'1' && key <= U'5') {
        index = std::size_t(key - U'1');
    } else {
        // Only ASCII a to e are uppercased; any key outside A to E after that gives none.
        char32_t upper = key >= U'a' && key <= U'e' ? key - U'a' + U'A' : key;
        if (upper < U'A' || upper > U'E')
            return std::nullopt;
        const std::string id(1, char(upper));
        for (std::size_t i = 0; i < item.choices.size(); ++i) {
            std::string cid = item.choices[i].id;
            // Ids compare case-insensitively, so a choice with id "b" answers B. A letter that
            // matches no id falls back to its position, so B becomes index 1.
            std::transform(cid.begin(), cid.end(), cid.begin(), ::toupper);
            if (cid == id)
                return i;
        }
        index = std::size_t(upper - U'A');
    }
    // A position past the last choice gives none: '5' or E on a four-choice item.
    if (*index >= item.choices.size())
        return std::nullopt;
    return index;
}

bool QuestionRow::headline() const {
    // Counted in characters, not bytes.
    std::size_t chars = 0;
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so "é", which takes two bytes, counts once.
    for (unsigned char c : text)
        chars += (c & 0xc0) != 0x80;
    // Fewer than 41 characters, and only in reader packs.
    return reader && chars < 41;
}

QuestionRow QuestionRow::of(const Item& item, bool reader) {
    QuestionRow row;
    row.text = item.stem.text.value_or("");
    auto said = readAloudFor(item);
    // Only the "stem" entry of the item's read-aloud text is spoken; without it, say stays empty.
    if (auto stem = said.find("stem"); stem != said.end())
        row.say = stem->second;
    row.listen = layoutType(item) == "listen";
    row.reader = reader;
    return row;
}

} // namespace qv
