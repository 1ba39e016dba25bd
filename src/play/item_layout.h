#pragma once
// What the item view shows and how big, worked out without a display: the stem's parts and
// width, the scale of every picture, which look each picture takes, the marks and names of the
// choice cards, how the cards wrap, which typed key picks which choice, and the grey filter of
// the test-day pictures.

#include "content_model/item.h"
#include "src/content/item_pictures.h"
#include "src/data/settings.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class ContentPack;

// The stem's pictures with what the view needs to size them.
struct StemParts : StemPictures {
    static StemParts of(const Item& item);
    // The stem's natural width in logical pixels.
    double width(const ContentPack& pack) const;
    // The stem's natural height in logical pixels.
    double height(const ContentPack& pack) const;
};

// The space the view is given and what it has to fit.
struct ScaleSpace {
    double width = 0;                                        // the view's width
    double height = std::numeric_limits<double>::infinity(); // infinite: unbounded
    double windowShortSide = 0;                              // the shorter side of the window
    int choices = 0;
    double stemWidth = 0;  // StemParts::width; 0 for no stem
    double stemHeight = 0; // StemParts::height; 0 for no stem
};
// The one scale of every picture, the question-mark tile and the stem's gaps.
double itemScale(const ScaleSpace& space);

// Gaps of the page, in logical pixels.
inline constexpr double kPageMargin = 16;
inline constexpr double kChoiceGap = 12;
inline constexpr double kStemGap = 40;   // below a stem
inline constexpr double kNoStemGap = 20; // below the question when there is no stem

enum class ChoiceMark { none, right, wrong, picked };
// One mark per choice, in item order.
std::vector<ChoiceMark> choiceMarks(const Item& item, const std::optional<std::string>& chosen,
                                    bool reveal);
// Whether pressing a card does anything.
bool choicesRespond(const std::optional<std::string>& chosen, bool reveal);
// The picture the missing stem cell turns over to: the right choice's, once an answer is
// revealed.
std::optional<std::string> stemHighlight(const Item& item, const std::optional<std::string>& chosen,
                                         bool reveal);

// How each picture is drawn.
enum class PictureLook { drawing, greyDrawing, photo };
// Photographs for the whole item or for none of it: realistic style and every picture has one.
bool usePhotos(PictureStyle style, const ContentPack& pack, const Item& item);
PictureLook pictureLook(PictureStyle style, bool photos);

// The grey of a colour: 0.299 red + 0.587 green + 0.114 blue.
std::uint8_t greyOf(std::uint8_t r, std::uint8_t g, std::uint8_t b);
// Turns every pixel of 32-bit ARGB rows (Cairo's premultiplied native-endian layout) grey in
// place; alpha is unchanged.
void greyPixels(unsigned char* data, int width, int height, int stride);

// A word for a picture, from its name: "obj/ice_cream.svg" reads "ice cream". Figures
// ("fig/3fa9....svg") and other generated pictures have no word: empty.
std::string pictureWord(const std::string& picture);
// What a screen reader says for a choice card: "Answer A: {text}", or the picture's word for a
// picture choice, or "Answer A".
std::string choiceAccessibleName(const Choice& choice);

// How many cards stand on each line, in reading order: as few lines as the width allows,
// balanced so that later lines are never longer than earlier ones.
std::vector<int> choiceRows(const std::vector<double>& cardWidths, double available, double gap);

// The choice a typed key picks, by index in reading order: digits 1 to 5 by position; letters
// A to E (either case) the choice of that id, else by position. None for other keys or a
// position past the last choice.
std::optional<std::size_t> choiceForKey(const Item& item, char32_t key);

// The question above the stem.
struct QuestionRow {
    std::string text;               // the stem's text, or empty
    std::optional<std::string> say; // what is read aloud, when the stem has speakable text
    bool listen = false;            // a listening item
    bool reader = false;            // the pack is for children who read

    // Listening items of packs for non-readers hide the text behind "Listen to the question."
    bool showText() const { return !(listen && !reader); }
    // Short questions in reader packs read as a headline.
    bool headline() const;
    // Read aloud when first shown: every speakable stem in packs for non-readers, only listening
    // items in packs for readers.
    bool readOnArrival() const { return say && !(reader && !listen); }

    static QuestionRow of(const Item& item, bool reader);
};

} // namespace qv
