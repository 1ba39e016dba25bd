/*
 * Asks a multiplication question in a dialog before letting a page be pushed. GateQuestion::random
 * builds the question from a draw function, secureDraw supplies unbiased draws from getrandom, and
 * GateState::check judges each answer, counting tries and swapping in a new question after each
 * miss. GateDialog shows that state, limits its entry to digits and closes with true when right or
 * false when the tries run out. showParentalGate wraps it as a Task<bool>, and pushBehindGate
 * pushes the page only if the gate was passed and the starting widget is still alive and on top.
 */
#include "src/parent/parental_gate.h"

#include "src/parent/error_line.h"
#include "src/ui/control_key.h"
#include "src/ui/dialog.h"
#include "src/ui/icon.h"
#include "src/ui/navigator.h"
#include "src/ui/weak_widget.h"

#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <sys/random.h>

#include <cerrno>
#include <charconv>
#include <memory>
#include <system_error>

namespace qv {

std::string GateQuestion::text() const {
    // A multiplication sign sits between the numbers, as in "What is 7 × 9?".
    return "What is " + std::to_string(a) + " \u00d7 " + std::to_string(b) + "?";
}

GateQuestion GateQuestion::random(const std::function<std::uint32_t(std::uint32_t n)>& draw) {
    GateQuestion q;
    // draw(n) gives 0 to n - 1, so a runs 6 to 9 and b 6 to 12.
    q.a = 6 + int(draw(4));
    q.b = 6 + int(draw(7));
    return q;
}

std::uint32_t secureDraw(std::uint32_t n) {
    if (n <= 1)
        return 0;
    // Draws below 2^32 mod n would make the small results more likely; they are drawn again.
    const std::uint32_t skip = std::uint32_t(-n) % n;
    for (;;) {
        std::uint32_t r = 0;
        auto* bytes = reinterpret_cast<unsigned char*>(&r);
        std::size_t got = 0;
        // getrandom may return fewer bytes than asked or be interrupted, so it loops until all
        // four bytes are filled; any other error throws.
        while (got < sizeof r) {
            // This n is the byte count; the parameter n is in scope again for the modulo after the
            // loop.
            const ssize_t n = getrandom(bytes + got, sizeof r - got, 0);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw std::system_error(errno, std::generic_category(), "getrandom");
            }
            got += std::size_t(n);
        }
        if (r >= skip)
            return r % n;
    }
}

GateState::GateState(Draw draw) : draw_(std::move(draw)), _q(GateQuestion::random(draw_)) {}

namespace {

std::optional<long long> wholeNumber(const std::string& text) {
    // The same space set as the nickname's is trimmed before parsing.
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t from = 0, to = text.size();
    while (from < to && space(text[from]))
        ++from;
    while (to > from && space(text[to - 1]))
        --to;
    if (from == to)
        return std::nullopt;
    long long value = 0;
    const char* end = text.data() + to;
    // from_chars takes a leading minus but not a plus; "12a" stops early and fails the ptr != end
    // test, and a value beyond long long fails with an error code.
    auto [ptr, ec] = std::from_chars(text.data() + from, end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

GateState::Verdict GateState::check(const std::string& answer) {
    const std::optional<long long> given = wholeNumber(answer);
    // A right answer costs no try.
    if (given && *given == _q.answer())
        return Verdict::right;
    // Blank or unreadable answers count as misses too; when the count reaches zero the verdict is
    // out and _tries stays at zero.
    if (--_tries <= 0) {
        _tries = 0;
        return Verdict::out;
    }
    // Each miss swaps in a new question, so the same numbers can't simply be retried.
    _q = GateQuestion::random(draw_);
    // With one try left this reads "That isn't right. 1 try left."
    _error = "That isn't right. " + std::to_string(_tries) + (_tries == 1 ? " try" : " tries") +
             " left.";
    return Verdict::tryAgain;
}

namespace {

// Keeps only the digits of what is typed or pasted into the entry.
void acceptDigitsOnly(Gtk::Entry& entry) {
    g_signal_connect(
        entry.gobj(), "insert-text",
        G_CALLBACK(+[](GtkEditable* editable, const gchar* text, gint length, gint* position,
                       gpointer) {
            // A negative length means the text is NUL-terminated.
            const std::string typed = length < 0 ? std::string(text) : std::string(text, length);
            std::string digits;
            for (char c : typed)
                if (c >= '0' && c <= '9')
                    digits += c;
            // Text that is already all digits is left to the default insertion.
            if (digits == typed)
                return;
            // Insert what is left in place of the whole text, without coming back here.
            g_signal_handlers_block_matched(editable, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                            GINT_TO_POINTER(1));
            if (!digits.empty())
                gtk_editable_insert_text(editable, digits.c_str(), gint(digits.size()), position);
            g_signal_handlers_unblock_matched(editable, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                              GINT_TO_POINTER(1));
            // Stopping the emission keeps the original text from being inserted as well.
            g_signal_stop_emission_by_name(editable, "insert-text");
        }),
        GINT_TO_POINTER(1));
}

class GateDialog : public Dialog {
public:
    explicit GateDialog(GateState::Draw draw)
        : Dialog("Grown-ups only", "gate"), state_(std::move(draw)) {
        addText("To continue, please answer:");
        body().set_size_request(320, -1);

        question_.set_xalign(0);
        question_.set_line_wrap(true);
        question_.get_style_context()->add_class("headline-medium");
        setControlKey(question_, "gate-question");
        body().pack_start(question_, Gtk::PACK_SHRINK);

        auto* field = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
        auto* label = Gtk::make_managed<Gtk::Label>("Answer");
        label->set_xalign(0);
        label->get_style_context()->add_class("label-large");
        label->set_mnemonic_widget(answer_);
        answer_.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
        // Enter is handled by the entry's own activate signal rather than passed to the default
        // button.
        answer_.set_activates_default(false);
        answer_.set_width_chars(8);
        setControlKey(answer_, "gate-answer");
        acceptDigitsOnly(answer_);
        answer_.signal_activate().connect([this] { _check(); });
        error_ = errorLine("gate-error");
        field->pack_start(*label, Gtk::PACK_SHRINK);
        field->pack_start(answer_, Gtk::PACK_SHRINK);
        field->pack_start(*error_, Gtk::PACK_SHRINK);
        body().pack_start(*field, Gtk::PACK_SHRINK);
        field->show_all();
        question_.show();

        addCancel("Cancel", "gate-cancel");
        addButton("Continue", "gate-ok", true).signal_clicked().connect([this] { _check(); });
        setInitialFocus(answer_);
        _show();
    }

private:
    void _show() {
        question_.set_text(state_.question().text());
        setErrorText(*error_, state_.error());
        setAccessibleName(answer_, "Answer", state_.error());
    }

    void _check() {
        // Enter and Continue both reach here; once the dialog has closed, a further call is
        // ignored.
        if (!isOpen())
            return;
        switch (state_.check(answer_.get_text())) {
        case GateState::Verdict::right:
            close(true);
            return;
        case GateState::Verdict::out:
            close(false);
            return;
        case GateState::Verdict::tryAgain:
            // After a miss the entry is cleared and refocused under the new question and its
            // complaint.
            answer_.set_text("");
            _show();
            answer_.grab_focus();
            return;
        }
    }

    GateState state_;
    Gtk::Label question_;
    Gtk::Entry answer_;
    Gtk::Label* error_ = nullptr;
};

Task<bool> answered(Task<std::optional<bool>> dialog) {
    const std::optional<bool> answer = co_await dialog;
    // A dialog dismissed without a result counts as not passed.
    co_return answer.value_or(false);
}

Task<bool> pushWhenPassed(Task<bool> gate, std::shared_ptr<WeakWidget> from,
                          std::function<Gtk::Widget*()> makePage) {
    const bool passed = co_await gate;
    // The starting widget is held weakly, since it may be destroyed while the dialog is open.
    Gtk::Widget* still = from->get();
    if (!passed || !still)
        co_return false;
    Navigator* navigator = Navigator::find(*still);
    // The page is pushed only while the starting widget is still on top, so it doesn't land over a
    // page opened meanwhile.
    if (!navigator || !navigator->onTop(*still))
        co_return false;
    // makePage is called only here, so no page is built when the gate fails.
    navigator->push(*makePage());
    co_return true;
}

} // namespace

Task<bool> showParentalGate(const Gtk::Widget& from, GateState::Draw draw) {
    auto* dialog = Gtk::make_managed<GateDialog>(std::move(draw));
    return answered(showDialog<bool>(from, *dialog));
}

Task<bool> pushBehindGate(Gtk::Widget& from, std::function<Gtk::Widget*()> makePage) {
    return pushWhenPassed(showParentalGate(from), std::make_shared<WeakWidget>(&from),
                          std::move(makePage));
}

} // namespace qv
