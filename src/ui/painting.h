#pragma once
// Cairo helpers shared by the drawn pieces: shapes, blurred shadows, icon glyphs.

#include "src/ui/color.h"
#include "src/ui/depth.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <functional>
#include <string>

namespace qv::paint {

using Cr = Cairo::RefPtr<Cairo::Context>;

void setColor(const Cr& cr, const Color& c);
// A rounded rectangle path; r is clamped to half the shorter side.
void roundedRect(const Cr& cr, double x, double y, double w, double h, double r);
// Rounded with separate top and bottom radii.
void roundedRect(const Cr& cr, double x, double y, double w, double h, double rTop, double rBottom);
void ellipse(const Cr& cr, double x, double y, double w, double h);

// Device pixels per user unit of cr (the HiDPI scale times any scaling in its matrix).
double deviceScale(const Cr& cr);
// The mapping from user units of cr to pixels of the surface it paints on (the current group,
// if any): its matrix, then the surface's scale and offset.
cairo_matrix_t toPixels(const Cr& cr);

// Blurs an ARGB32 or A8 image in place with three box passes (close to a Gaussian).
void gaussianBlur(const Cairo::RefPtr<Cairo::ImageSurface>& image, double sigmaPx);

// Forgets the masks paintBlurred keeps, so that the next drawing starts cold.
void forgetMasks();

// Paints the shape that draw() fills (in user units, inside the box x, y, w, h) in colour c,
// blurred by sigma (user units). Masks are cached by key; the key must name everything that
// changes the shape apart from the colour.
void paintBlurred(const Cr& cr, const std::string& key, double x, double y, double w, double h,
                  const std::function<void(const Cr&)>& draw, double sigma, const Color& c);

// A box shadow of a rounded rectangle (or an ellipse when ellipse is set) at x, y, w, h.
void boxShadow(const Cr& cr, double x, double y, double w, double h, double radius,
               const BoxShadow& s, bool ellipse = false);

// A glyph of an icon font (by ligature name), size px, centred on cx, cy.
void icon(const Cr& cr, const std::string& name, double size, double cx, double cy, const Color& c,
          const std::string& family = "Material Icons Round");
// The same glyph's shadow: blurred (blur radius in design terms) and offset.
void iconShadow(const Cr& cr, const std::string& name, double size, double cx, double cy,
                const BoxShadow& s, const std::string& family = "Material Icons Round");

} // namespace qv::paint
