/*
 * Builds in-window modal dialogs on top of ModalLayer. The constructor puts a title label, a body
 * box and an end-aligned button row into a DialogCard, which paints a themed rounded surface and
 * shadow through a layer cache. Buttons made by addAnswer and addCancel close the layer with or
 * without a value. confirm assembles a two-button question, opens it through the Navigator of the
 * given widget, and turns the outcome into a bool through answeredYes.
 */
#include "src/ui/dialog.h"

#include "src/ui/control_key.h"
#include "src/ui/drawn_bin.h"
#include "src/ui/painting.h"
#include "src/ui/theme.h"

#include <gtkmm/label.h>

namespace qv {

namespace {

// The dialog's card: the surface colour of raised containers, corners from the theme (28).
class DialogCard : public DrawnBin {
public:
    // "dialog-card" is the layer kind, so every dialog card shares kept background layers with the
    // others.
    DialogCard() : DrawnBin("dialog-card") {}

protected:
    Insets contentInsets() const override { return {24, 24, 24, 20}; }
    // The painted layer and the clip grow by these amounts so the shadow has room; for a 400 × 200
    // card the cached layer is 448 × 248 and starts at (-24, -16).
    Insets overflow() const override { return {24, 16, 24, 32}; }
    void paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override {
        const Theme& theme = Theme::of(*this);
        const Color face = theme.scheme.surfaceContainerHigh;
        const double r = theme.dialogRadius;
        // The shadow is stronger on a dark theme (alpha 0.5) than on a light one (0.22).
        const Color shadow = theme.scheme.shadow.withAlpha(theme.dark() ? 0.5 : 0.22);
        LayerCache::Key key;
        // Every value that changes the picture goes into the key, so a resize or a light/dark
        // switch paints a new layer instead of reusing a stale one.
        key << w << h << r << face << shadow;
        const Insets o = overflow();
        background_.paint(cr, key, -o.left, -o.top, w + o.left + o.right, h + o.top + o.bottom,
                          [&](const Cairo::RefPtr<Cairo::Context>& c) {
                              paint::boxShadow(c, 0, 0, w, h, r, {shadow, 0, 8, 24, 0});
                              paint::roundedRect(c, 0, 0, w, h, r);
                              paint::setColor(c, face);
                              c->fill();
                          });
    }
};

// A dialog closed without an answer yields an empty optional, which counts as false here.
Task<bool> answeredYes(std::shared_ptr<Outcome> outcome) {
    std::optional<bool> answer = co_await awaitAnswer<bool>(std::move(outcome));
    co_return answer.value_or(false);
}

} // namespace

// The card is handed to the base as its centred panel, and the scrim gets the key key + "-scrim".
Dialog::Dialog(const std::string& title, const std::string& key)
    : ModalLayer(*Gtk::make_managed<DialogCard>(), Placement::centre, key + "-scrim") {
    // The cast depends on panel() returning the DialogCard passed to the base just above.
    auto& card = static_cast<DialogCard&>(panel());
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
    title_ = Gtk::make_managed<Gtk::Label>();
    title_->set_xalign(0);
    title_->set_line_wrap(true);
    title_->set_max_width_chars(40);
    title_->get_style_context()->add_class("headline-small");
    setControlKey(*title_, key + "-title");
    body_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    buttons_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    buttons_->set_halign(Gtk::ALIGN_END);
    buttons_->set_margin_top(8);
    column->pack_start(*title_, Gtk::PACK_SHRINK);
    column->pack_start(*body_, Gtk::PACK_SHRINK);
    column->pack_start(*buttons_, Gtk::PACK_SHRINK);
    card.setContent(column);
    setControlKey(card, key);
    // Gives the card the ATK dialog role, so screen readers announce it as a dialog.
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(card.gobj())))
        atk_object_set_role(a, ATK_ROLE_DIALOG);
    // Must come after title_ is created, because setTitle dereferences it.
    setTitle(title);
}

void Dialog::setTitle(const std::string& title) {
    title_->set_text(title);
    title_->set_visible(!title.empty());
    // no_show_all keeps an empty title hidden even when show_all runs on an ancestor.
    title_->set_no_show_all(title.empty());
    // The card's accessible name follows the title, including when the title is empty.
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(panel().gobj())))
        atk_object_set_name(a, title.c_str());
}

Gtk::Label& Dialog::addText(const std::string& text) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->set_line_wrap(true);
    label->set_max_width_chars(48);
    label->get_style_context()->add_class("body-medium");
    label->get_style_context()->add_class("on-surface-variant");
    body_->pack_start(*label, Gtk::PACK_SHRINK);
    // Shown at once, so text added after the dialog is already visible still appears.
    label->show();
    return *label;
}

Gtk::Button& Dialog::addButton(const std::string& label, const std::string& key, bool filled) {
    auto* button = Gtk::make_managed<Gtk::Button>(label);
    if (filled)
        button->get_style_context()->add_class("filled");
    // Enter presses the focused button even when the window has a default of its own.
    button->set_receives_default(true);
    setControlKey(*button, key);
    buttons_->pack_start(*button, Gtk::PACK_SHRINK);
    // Shown at once for the same reason as body text; buttons sit left to right in the order they
    // were added.
    button->show();
    return *button;
}

Gtk::Button& Dialog::addCancel(const std::string& label, const std::string& key) {
    Gtk::Button& button = addButton(label, key, false);
    // close() passes no value, so confirm reads the result as false.
    button.signal_clicked().connect([this] { close(); });
    return button;
}

Task<bool> confirm(const Gtk::Widget& from, DialogQuestion ask) {
    auto* dialog = Gtk::make_managed<Dialog>(ask.title, ask.key);
    if (!ask.text.empty())
        dialog->addText(ask.text);
    // Cancel is added first, so the row reads Cancel and then the confirm button, pushed to the
    // end.
    Gtk::Button& cancel = dialog->addCancel(ask.cancelLabel, ask.cancelKey);
    // Passing true makes T bool, the type that answeredYes awaits.
    Gtk::Button& ok = dialog->addAnswer(ask.confirmLabel, ask.confirmKey, true);
    // A destructive question starts with the focus on cancel, so Enter cancels instead of
    // confirming.
    dialog->setDefault(ask.destructive ? cancel : ok);
    // The dialog opens during this call; the returned Task only waits for its answer.
    return answeredYes(Navigator::of(from).openModal(*dialog, from));
}

} // namespace qv
