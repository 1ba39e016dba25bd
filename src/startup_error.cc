/*
 * Builds the start-up error screen: a vertical box with the theme's background class that centres
 * one column of an icon, a title and the error text. Each of the three is shrink-packed, so the
 * column is only as tall as its content. The text wraps at about 60 characters and is centred.
 */
#include "src/startup_error.h"

#include "src/ui/control_key.h"

#include <atk/atk.h>

namespace qv {

StartupError::StartupError(std::string error)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), error_(std::move(error)),
      column_(Gtk::ORIENTATION_VERTICAL) {
    setControlKey(*this, "error");
    // Its own page in the default theme, over the engine view's black.
    get_style_context()->add_class("background");
    column_.set_halign(Gtk::ALIGN_CENTER);
    column_.set_valign(Gtk::ALIGN_CENTER);
    column_.set_vexpand(true);
    column_.property_margin() = 24;

    icon_.set_markup("<span font_desc=\"Material Icons 48px\">error_outline</span>");
    // The icon is a glyph drawn in a label, so it is given the icon role for assistive tools
    // instead of being treated as text.
    atk_object_set_role(gtk_widget_get_accessible(GTK_WIDGET(icon_.gobj())), ATK_ROLE_ICON);
    title_.set_markup("<span font_desc=\"Nunito Bold 22px\">QuorVik couldn't start</span>");
    title_.set_margin_top(12);
    text_.set_text(error_);
    // The key lets automation find and read the shown error.
    setControlKey(text_, "startup-error-text");
    text_.set_selectable(true);
    text_.set_line_wrap(true);
    text_.set_justify(Gtk::JUSTIFY_CENTER);
    text_.set_max_width_chars(60);
    text_.set_margin_top(8);

    column_.pack_start(icon_, Gtk::PACK_SHRINK);
    column_.pack_start(title_, Gtk::PACK_SHRINK);
    column_.pack_start(text_, Gtk::PACK_SHRINK);
    pack_start(column_, Gtk::PACK_EXPAND_WIDGET);
    show_all();
}

} // namespace qv
