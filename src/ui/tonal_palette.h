#pragma once
// Every tone 0 … 100 of one hue and chroma.

#include <cstdint>

namespace qv {

class TonalPalette {
public:
    TonalPalette(double hue, double chroma) : hue_(hue), chroma_(chroma) {}
    uint32_t tone(double t) const;
    double hue() const { return hue_; }
    double chroma() const { return chroma_; }

private:
    double hue_, chroma_;
};

} // namespace qv
