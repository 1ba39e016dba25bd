/*
 * Builds icons as Pango markup labels in the rounded Material Icons font, with the ligature name
 * as text. Icon buttons wrap such a label and take their accessible name from the tooltip. The
 * label itself is marked redundant for assistive technology, so only the button's name is read.
 */
#include "src/ui/icon.h"

#include "src/ui/control_key.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <charconv>

namespace qv {

namespace {

// Whole pixels, written without the locale (a decimal comma would break the markup).
std::string pxText(double px) {
    char buf[32];
    // Rounds half up before formatting, e.g. 23.6 becomes 24 and the text is "24px".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, int(px + 0.5));
    return std::string(buf, end) + "px";
}

} // namespace

Gtk::Label* iconLabel(const std::string& name, double px, std::optional<Color> color) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    // The font description carries the size in pixels, so the icon is px tall whatever the font
    // scale in points.
    std::string markup = "<span font_desc=\"Material Icons Round " + pxText(px) + "\"";
    if (color)
        markup += " foreground=\"" + color->withAlpha(1).css() + "\"";
    // Escaping keeps a name containing < or & from breaking the markup.
    markup += ">" + Glib::Markup::escape_text(name) + "</span>";
    label->set_markup(markup);
    if (color && color->a < 1)
        label->set_opacity(color->a);
    label->get_style_context()->add_class("icon");
    // Screen readers skip the glyph, which would otherwise be read as its ligature name.
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(label->gobj())))
        atk_object_set_role(a, ATK_ROLE_REDUNDANT_OBJECT);
    return label;
}

void setAccessibleName(Gtk::Widget& w, const std::string& name, const std::string& description) {
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(w.gobj()))) {
        atk_object_set_name(a, name.c_str());
        if (!description.empty())
            atk_object_set_description(a, description.c_str());
    }
}

Gtk::Button* iconButton(const std::string& icon, const std::string& tooltip, const std::string& key,
                        double px) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->get_style_context()->add_class("flat");
    button->get_style_context()->add_class("icon-button");
    button->set_relief(Gtk::RELIEF_NONE);
    button->set_valign(Gtk::ALIGN_CENTER);
    // At least 48 by 48 however small the icon, so the button stays easy to hit.
    button->set_size_request(48, 48);
    button->add(*iconLabel(icon, px));
    button->set_tooltip_text(tooltip);
    setAccessibleName(*button, tooltip);
    setControlKey(*button, key);
    return button;
}

} // namespace qv
