#include "src/play/practice_entry.h"

#include "src/ui/app_page.h"
#include "src/ui/control_key.h"
#include "src/ui/navigator.h"

#include <gtkmm/label.h>

namespace qv {

void openPractice(Gtk::Widget& from, PracticeRequest request) {
    auto* page = Gtk::make_managed<AppPage>(request.title);
    setControlKey(*page, "practice-placeholder");
    auto* text = Gtk::make_managed<Gtk::Label>("The practice set opens here.");
    text->get_style_context()->add_class("body-large");
    text->set_line_wrap(true);
    text->set_justify(Gtk::JUSTIFY_CENTER);
    text->set_valign(Gtk::ALIGN_CENTER);
    text->set_vexpand(true);
    text->property_margin() = 24;
    page->setContent(*text, false);
    page->show_all();
    Navigator::of(from).push(*page);
}

} // namespace qv
