/*
 * Builds the grown-ups' page once and refills its list of children on each rebuild. The
 * constructor lays out the heading, an empty box for the cards and the add button. rebuild
 * destroys the old cards and makes one per child in state().children(), or a muted line when there
 * are none. The add and edit buttons spawn tasks in scope_ that push a ChildEditor through the
 * Navigator and wait for it to pop; the profile it returns is not used here.
 */
#include "src/parent/parent_screen.h"

#include "src/home/avatar.h"
#include "src/parent/child_editor.h"
#include "src/parent/child_form.h"
#include "src/ui/app_page.h"
#include "src/ui/control_key.h"
#include "src/ui/icon.h"
#include "src/ui/navigator.h"
#include "src/ui/widget_tree.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

namespace qv {

namespace {

constexpr int kPageWidth = 640;

// A single left-aligned line, cut with an ellipsis when too long; muted adds the variant colour
// class on top of the style class.
Gtk::Label* line(const std::string& text, const char* style, bool muted = false) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->set_ellipsize(Pango::ELLIPSIZE_END);
    label->get_style_context()->add_class(style);
    if (muted)
        label->get_style_context()->add_class("on-surface-variant");
    return label;
}

} // namespace

ParentScreen::ParentScreen() : Screen(Changes::household) {
    setControlKey(*this, "parent-screen");
    page_ = Gtk::make_managed<AppPage>("For grown-ups");
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
    content->property_margin() = 24;
    auto* heading = line("Children", "title-medium");
    // Marks the heading as a heading for assistive tools, when the widget has an accessible
    // object.
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(heading->gobj())))
        atk_object_set_role(a, ATK_ROLE_HEADING);
    content->pack_start(*heading, Gtk::PACK_SHRINK);
    children_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    content->pack_start(*children_, Gtk::PACK_SHRINK);

    auto* add = Gtk::make_managed<Gtk::Button>();
    auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    inside->set_halign(Gtk::ALIGN_CENTER);
    inside->pack_start(*iconLabel("person_add", 20), Gtk::PACK_SHRINK);
    inside->pack_start(*Gtk::make_managed<Gtk::Label>("Add a child"), Gtk::PACK_SHRINK);
    add->add(*inside);
    add->get_style_context()->add_class("filled");
    add->set_halign(Gtk::ALIGN_START);
    setAccessibleName(*add, "Add a child");
    setControlKey(*add, "add-child");
    // The editor is pushed from a task in scope_ that waits until the page pops.
    add->signal_clicked().connect([this] { scope_.spawn(_add(), "add a child"); });
    content->pack_start(*add, Gtk::PACK_SHRINK);

    page_->setContent(*content, true, kPageWidth);
    pack_start(*page_, Gtk::PACK_EXPAND_WIDGET);
    show_all();
}

void ParentScreen::rebuild() {
    // The old cards and the empty-list line go first, so each rebuild starts from an empty box.
    destroyChildren(*children_);
    const std::vector<ChildProfile>& children = state().children();
    if (children.empty())
        children_->pack_start(*line("No children yet.", "body-medium", true), Gtk::PACK_SHRINK);
    for (const ChildProfile& child : children) {
        auto* card = Gtk::make_managed<Gtk::Box>();
        card->get_style_context()->add_class("card");
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
        row->property_margin() = 12;
        card->pack_start(*row, Gtk::PACK_EXPAND_WIDGET);
        row->pack_start(*Gtk::make_managed<Avatar>(child.avatar, 44, child.photo),
                        Gtk::PACK_SHRINK);
        auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
        lines->set_valign(Gtk::ALIGN_CENTER);
        lines->pack_start(*line(child.nickname, "title-medium"), Gtk::PACK_SHRINK);
        const std::string about =
            gradeChoice(child.grade) + " \u00b7 " + testName(child.test).value_or(child.test);
        lines->pack_start(*line(about, "body-medium", true), Gtk::PACK_SHRINK);
        row->pack_start(*lines, Gtk::PACK_EXPAND_WIDGET);
        auto* edit = Gtk::make_managed<Gtk::Button>("Edit");
        edit->set_valign(Gtk::ALIGN_CENTER);
        setAccessibleName(*edit, "Edit " + child.nickname);
        // The child's id keeps each edit button's key distinct even when two children share a
        // nickname.
        setControlKey(*edit, "edit-child-" + child.id);
        edit->signal_clicked().connect(
            [this, child] { scope_.spawn(_edit(child), "edit a child"); });
        row->pack_end(*edit, Gtk::PACK_SHRINK);
        children_->pack_start(*card, Gtk::PACK_SHRINK);
    }
    // New cards are shown here, since the constructor's show_all ran before they existed.
    children_->show_all();
}

Task<void> ParentScreen::_edit(ChildProfile child) {
    auto* editor = Gtk::make_managed<ChildEditor>(std::move(child));
    co_await Navigator::of(*this).push<ChildProfile>(*editor);
}

Task<void> ParentScreen::_add() {
    // With no profile the editor opens on a new child.
    auto* editor = Gtk::make_managed<ChildEditor>();
    co_await Navigator::of(*this).push<ChildProfile>(*editor);
}

} // namespace qv
