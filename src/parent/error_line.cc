#include "src/parent/error_line.h"

#include "src/ui/control_key.h"
#include "src/ui/theme.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>

namespace qv {

// The style sheet only changes when the colour does, since loading it restyles the widget. It
// outranks the theme's own colours for the widget (a button's primary text colour).
void followErrorColour(Gtk::Widget& widget) {
    auto provider = Gtk::CssProvider::create();
    widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_USER);
    auto apply = [&widget, provider, last = std::string()]() mutable {
        const std::string css = "* { color: " + Theme::of(widget).scheme.error.css() + "; }";
        if (css == last)
            return;
        last = css;
        provider->load_from_data(css);
    };
    apply();
    widget.signal_style_updated().connect(apply);
}

Gtk::Label* errorLine(const char* key) {
    auto* line = Gtk::make_managed<Gtk::Label>();
    line->set_xalign(0);
    line->set_line_wrap(true);
    line->get_style_context()->add_class("body-small");
    setControlKey(*line, key);
    followErrorColour(*line);
    line->set_no_show_all(true);
    line->hide();
    return line;
}

void setErrorText(Gtk::Label& line, const std::string& text) {
    line.set_text(text);
    line.set_visible(!text.empty());
}

} // namespace qv
