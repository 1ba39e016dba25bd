#pragma once
// A child's picture in a circle: the profile photo when there is one that decodes, otherwise
// the avatar's icon on the primary container colour. Announced as an image.

#include <gdkmm/pixbuf.h>
#include <gtkmm/drawingarea.h>

#include <optional>
#include <string>

namespace qv {

class Avatar : public Gtk::DrawingArea {
public:
    // size: the circle's diameter; photo: JPEG as standard Base64; label: what a screen reader
    // calls the picture.
    Avatar(std::string key, double size, std::optional<std::string> photo = std::nullopt,
           const std::string& label = {});

    // The decoded photo for a Base64 text, from the cache kept for the whole run; null when
    // the text does not decode to a picture. A text is decoded at most once.
    static Glib::RefPtr<Gdk::Pixbuf> photoFor(const std::string& base64);
    // How many texts have been decoded so far in this run.
    static int photoDecodes();

    // Whether the circle shows the photo (false: the icon).
    bool showsPhoto() const { return bool(picture_); }
    const std::string& icon() const { return icon_; }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

private:
    std::string icon_;
    double size_;
    Glib::RefPtr<Gdk::Pixbuf> picture_;
    Glib::RefPtr<Gdk::Pixbuf> scaled_; // picture_ at the last drawn device size
};

} // namespace qv
