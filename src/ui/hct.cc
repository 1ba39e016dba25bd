/*
 * Converts between packed ARGB colours and hue, chroma and tone. fromArgb measures hue and chroma
 * with a CAM16 forward model under fixed viewing conditions, and measures tone as CIE L*. from
 * searches for an sRGB colour with the requested values: findByJ steps J by Newton's method, and
 * when the colour falls outside sRGB, chroma is bisected downward until a colour fits. Both paths
 * end in fromArgb, so the stored hue, chroma and tone always describe the colour actually
 * returned. The viewing conditions are computed once and shared by every conversion.
 */
#include "src/ui/hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace qv {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// Takes linear RGB on a 0..100 scale to XYZ; the middle row gives Y, the relative luminance that
// tone is measured from.
constexpr Mat3 kXyzFromLinrgb{{{0.41233895, 0.35762064, 0.18051042},
                               {0.2126, 0.7152, 0.0722},
                               {0.01932141, 0.11916382, 0.95034478}}};
// Goes the opposite way, from XYZ to linear RGB, and is used only when searching in findByJ.
constexpr Mat3 kLinrgbFromXyz{{{3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
                               {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
                               {0.05562093689691305, -0.20395524564742123, 1.0571799111220335}}};
// CAT16 cone-space matrix, used forward in camFromArgb and in Viewing::make.
constexpr Mat3 kCat16{{{0.401288, 0.650173, -0.051461},
                       {-0.250268, 1.204414, 0.045854},
                       {-0.002079, 0.048952, 0.953127}}};
// Inverse of kCat16, used by findByJ to return from cone space.
constexpr Mat3 kCat16Inverse{{{1.8620678, -1.0112547, 0.14918678},
                              {0.38752654, 0.62144744, -0.00897398},
                              {-0.01584150, -0.03412294, 1.0499644}}};

Vec3 mul(const Mat3& m, const Vec3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Maps a 0..255 channel to linear light on a 0..100 scale with the sRGB transfer curve: 0 gives 0
// and 255 gives 100.
double linearized(int channel) {
    double n = channel / 255.0;
    return 100.0 * (n <= 0.040449936 ? n / 12.92 : std::pow((n + 0.055) / 1.055, 2.4));
}

// Inverse of linearized, rounded and clamped, so 100 gives 255 and anything above 100 also gives
// 255.
int delinearized(double component) {
    double n = component / 100.0;
    double d = n <= 0.0031308 ? n * 12.92 : 1.055 * std::pow(n, 1.0 / 2.4) - 0.055;
    return std::clamp(int(std::lround(d * 255.0)), 0, 255);
}

// The alpha byte is always set opaque.
uint32_t argbFromLinrgb(const Vec3& lin) {
    return 0xFF000000u | uint32_t(delinearized(lin[0])) << 16 |
           uint32_t(delinearized(lin[1])) << 8 | uint32_t(delinearized(lin[2]));
}

Vec3 linrgbFromArgb(uint32_t argb) {
    return {linearized((argb >> 16) & 0xFF), linearized((argb >> 8) & 0xFF),
            linearized(argb & 0xFF)};
}

constexpr double kE = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

// Switches between a cube root and a linear segment at kE, as CIE L* requires.
double labF(double t) {
    return t > kE ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}
double labInvf(double ft) {
    double ft3 = ft * ft * ft;
    return ft3 > kE ? ft3 : (116.0 * ft - 16.0) / kKappa;
}
// L* 50 gives Y ≈ 18.42, and L* 100 gives 100.
double yFromLstar(double lstar) {
    return 100.0 * labInvf((lstar + 16.0) / 116.0);
}
double lstarFromY(double y) {
    return labF(y / 100.0) * 116.0 - 16.0;
}

// Wraps any angle into [0, 360): -30 gives 330 and 720 gives 0.
double sanitizeDegrees(double d) {
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360.0 : d;
}

// CAM16 viewing conditions: D65 white, adapting luminance of a 50 L* grey, average surround.
struct Viewing {
    // As make fills them, nc holds f and ncb equals nbb; flRoot is fl to the 1/4 power.
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    Vec3 rgbD;

    // A function-local static is initialised once, even across threads, and is shared afterwards.
    static const Viewing& standard() {
        static const Viewing v = make();
        return v;
    }

private:
    static Viewing make() {
        const Vec3 white{95.047, 100.0, 108.883};
        const double adaptingLuminance = 200.0 / std::numbers::pi * yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0, surround = 2.0;
        Vec3 rgbW = mul(kCat16, white);
        // A surround of 2 gives f = 1.0, so c takes the upper branch: 0.59 + 0.1 × 1 = 0.69.
        double f = 0.8 + surround / 10.0;
        double c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0)
                            : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        // The degree of adaptation is kept within [0, 1].
        d = std::clamp(d, 0.0, 1.0);
        Vec3 rgbD{d * (100.0 / rgbW[0]) + 1.0 - d, d * (100.0 / rgbW[1]) + 1.0 - d,
                  d * (100.0 / rgbW[2]) + 1.0 - d};
        double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        double k4 = k * k * k * k, k4F = 1.0 - k4;
        double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        double n = yFromLstar(backgroundLstar) / white[1];
        double z = 1.48 + std::sqrt(n);
        double nbb = 0.725 / std::pow(n, 0.2);
        Vec3 rgbA;
        for (int i = 0; i < 3; ++i) {
            double af = std::pow(fl * rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * af / (af + 27.13);
        }
        // aw is the achromatic response of the white point; J is scaled against it.
        double aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
        return {n, aw, nbb, nbb, c, f, fl, std::pow(fl, 0.25), z, rgbD};
    }
};

struct HueChroma {
    double hue, chroma;
};

// Only hue and chroma are kept; tone is computed separately as L*.
HueChroma camFromArgb(uint32_t argb) {
    const Viewing& vc = Viewing::standard();
    Vec3 rgbC = mul(kCat16, mul(kXyzFromLinrgb, linrgbFromArgb(argb)));
    Vec3 rgbA;
    for (int i = 0; i < 3; ++i) {
        double dd = vc.rgbD[i] * rgbC[i];
        double af = std::pow(vc.fl * std::abs(dd) / 100.0, 0.42);
        // Taking the absolute value and then copysign keeps the adaptation defined for negative
        // cone responses and preserves their sign.
        rgbA[i] = std::copysign(400.0 * af / (af + 27.13), dd);
    }
    double a = (11.0 * rgbA[0] - 12.0 * rgbA[1] + rgbA[2]) / 11.0;
    double b = (rgbA[0] + rgbA[1] - 2.0 * rgbA[2]) / 9.0;
    double u = (20.0 * rgbA[0] + 20.0 * rgbA[1] + 21.0 * rgbA[2]) / 20.0;
    double p2 = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0;
    // The hue is converted from radians to degrees and wrapped into [0, 360).
    double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / std::numbers::pi);
    double ac = p2 * vc.nbb;
    double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    // Hues below 20.14 are shifted by 360 before the eccentricity term is taken.
    double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    double eHue = 0.25 * (std::cos(huePrime * std::numbers::pi / 180.0 + 2.0) + 3.8);
    double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    double t = p1 * std::hypot(a, b) / (u + 0.305);
    double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    // Chroma is alpha × √(J/100).
    return {hue, alpha * std::sqrt(j / 100.0)};
}

double inverseAdaptation(double adapted) {
    double abs = std::abs(adapted);
    // base is clamped at 0 so pow never sees a negative number; the sign is restored afterwards.
    double base = std::max(0.0, 27.13 * abs / (400.0 - abs));
    return std::copysign(std::pow(base, 1.0 / 0.42), adapted);
}

// The colour of the given CAM16 hue and chroma whose relative luminance is y, found by
// Newton steps on J; 0 when it falls outside sRGB.
uint32_t findByJ(double hueRadians, double chroma, double y) {
    const Viewing& vc = Viewing::standard();
    // Starting guess is √y × 11, so tone 50 (y ≈ 18.42) starts near J 47.2.
    double j = std::sqrt(y) * 11.0;
    const double tInnerCoeff = 1.0 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians), hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        double jn = j / 100.0;
        // Zero chroma or zero J gives alpha 0 and avoids dividing by zero.
        double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jn);
        double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        double ac = vc.aw * std::pow(jn, 1.0 / vc.c / vc.z);
        double p2 = ac / vc.nbb;
        double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        double a = gamma * hCos, b = gamma * hSin;
        Vec3 rgbA{(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                  (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                  (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
        Vec3 rgbC;
        for (int i = 0; i < 3; ++i)
            rgbC[i] = inverseAdaptation(rgbA[i]) * 100.0 / vc.fl / vc.rgbD[i];
        Vec3 lin = mul(kLinrgbFromXyz, mul(kCat16Inverse, rgbC));
        // A negative linear channel means the colour lies outside sRGB; 0 signals failure, and no
        // real result can be 0 because argbFromLinrgb always sets opaque alpha.
        if (lin[0] < 0 || lin[1] < 0 || lin[2] < 0)
            return 0;
        double fnj = 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
        if (fnj <= 0)
            return 0;
        // A result is accepted once luminance is within 0.002 of the target, or after the fifth
        // round; a channel above 100.01 is still rejected as out of gamut.
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (lin[0] > 100.01 || lin[1] > 100.01 || lin[2] > 100.01)
                return 0;
            return argbFromLinrgb(lin);
        }
        // Newton step that treats luminance as growing like J²: with fnj 20, y 18.42 and j 47.2, j
        // drops by 1.58 × 47.2 / 40 ≈ 1.86.
        j -= (fnj - y) * j / (2.0 * fnj);
    }
    return 0;
}

} // namespace

double Hct::lstarFromArgb(uint32_t argb) {
    // Tone is the L* of the Y row of the colour's XYZ.
    return lstarFromY(mul(kXyzFromLinrgb, linrgbFromArgb(argb))[1]);
}

uint32_t Hct::argbFromLstar(double lstar) {
    // Builds a grey of the given tone; L* 50 gives channel 119, that is 0xFF777777.
    int c = delinearized(yFromLstar(lstar));
    return 0xFF000000u | uint32_t(c) << 16 | uint32_t(c) << 8 | uint32_t(c);
}

Hct Hct::fromArgb(uint32_t argb) {
    // Alpha is forced opaque so the stored argb is the opaque colour that was measured.
    argb |= 0xFF000000u;
    HueChroma cam = camFromArgb(argb);
    return Hct(cam.hue, cam.chroma, lstarFromArgb(argb), argb);
}

Hct Hct::from(double hue, double chroma, double tone) {
    hue = sanitizeDegrees(hue);
    uint32_t argb = 0;
    // Near-zero chroma, or a tone at either extreme, skips the search and uses the grey of that
    // tone.
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999) {
        argb = argbFromLstar(tone);
    } else {
        double y = yFromLstar(tone), radians = hue * std::numbers::pi / 180.0;
        argb = findByJ(radians, chroma, y);
        if (argb == 0) {
            // Out of gamut: the most chroma the display can show at this hue and tone.
            double low = 0.0, high = chroma;
            // The grey stays as the fallback if no chroma above 0 fits.
            argb = argbFromLstar(tone);
            // Bisection on chroma; a request of 100 takes 14 halvings before the gap falls below
            // 0.01 (100 / 2¹⁴ ≈ 0.006).
            while (high - low > 0.01) {
                double mid = (low + high) / 2.0;
                if (uint32_t found = findByJ(radians, mid, y)) {
                    argb = found;
                    low = mid;
                } else {
                    high = mid;
                }
            }
        }
    }
    // The result is measured again, so the returned hue and chroma are those of the found colour,
    // which can differ from the ones requested.
    return fromArgb(argb);
}

} // namespace qv
