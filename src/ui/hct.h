#pragma once
// Hue, chroma and tone: CAM16 hue and chroma under the standard viewing conditions with the
// CIE L* lightness as tone. Colours of one tone keep their contrast whatever their hue, which
// is what makes generated colour schemes readable.

#include <cstdint>

namespace qv {

class Hct {
public:
    static Hct fromArgb(uint32_t argb);
    // The sRGB colour of this hue and tone with the given chroma, or the most chroma that
    // sRGB can show at that hue and tone.
    static Hct from(double hue, double chroma, double tone);

    double hue() const { return hue_; }
    double chroma() const { return chroma_; }
    double tone() const { return tone_; }
    uint32_t toArgb() const { return argb_; }

    // Helpers shared with the tests.
    static double lstarFromArgb(uint32_t argb);
    static uint32_t argbFromLstar(double lstar);

private:
    Hct(double hue, double chroma, double tone, uint32_t argb)
        : hue_(hue), chroma_(chroma), tone_(tone), argb_(argb) {}
    double hue_, chroma_, tone_;
    uint32_t argb_;
};

} // namespace qv
