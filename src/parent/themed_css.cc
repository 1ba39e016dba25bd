/*
 * Gives a widget its own CSS provider at user priority and fills it from a callback given the
 * theme in force. The callback is rerun on every style update of that widget.
 */
#include "src/parent/themed_css.h"

#include "src/ui/theme.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/widget.h>

namespace qv {

void themedCss(Gtk::Widget& widget, std::function<std::string(const Theme&)> css) {
    auto provider = Gtk::CssProvider::create();
    widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_USER);
    // Loading restyles the widget, so only a changed sheet is loaded.
    auto apply = [&widget, provider, css = std::move(css), last = std::string()]() mutable {
        std::string text = css(Theme::of(widget));
        if (text == last)
            return;
        last = text;
        provider->load_from_data(text);
    };
    apply();
    widget.signal_style_updated().connect(apply);
}

} // namespace qv
