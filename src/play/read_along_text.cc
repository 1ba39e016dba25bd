#include "src/play/read_along_text.h"

#include "src/audio/read_aloud.h"
#include "src/ui/control_key.h"

#include <glibmm/markup.h>

namespace qv {

ReadAlongText::ReadAlongText(std::string text, TextRole style)
    : Screen(Changes::voice | Changes::settings), text_(std::move(text)) {
    label_.set_text(text_);
    label_.set_line_wrap(true);
    label_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    label_.set_xalign(0);
    label_.set_max_width_chars(60);
    label_.get_style_context()->add_class(std::string(textRoleClass(style)));
    pack_start(label_, Gtk::PACK_SHRINK);
    label_.show();
}

ReadAlongText::~ReadAlongText() {
    saying_.disconnect();
    progress_.disconnect();
}

void ReadAlongText::rebuild() {
    _follow();
}

void ReadAlongText::changed(Changes) {
    // The voice may have been replaced or silenced: follow the one in use now.
    _follow();
}

void ReadAlongText::on_style_updated() {
    Screen::on_style_updated();
    // The theme changed: the lit word takes the new colours.
    if (reading_) {
        markup_.clear();
        _refresh();
    }
}

void ReadAlongText::_follow() {
    std::shared_ptr<ReadAloud> voice = state().voice();
    if (voice != voice_) {
        saying_.disconnect();
        progress_.disconnect();
        voice_ = std::move(voice);
        saying_ = voice_->signalSaying().connect([this] {
            // A voice starting a text may announce it before it resets its progress: until the
            // next progress arrives, the reading is at its start, not where the last one ended.
            const auto saying = voice_->saying();
            starting_ = !reading_ && saying && *saying == text_;
            _refresh();
        });
        progress_ = voice_->signalProgress().connect([this] {
            starting_ = false;
            _refresh();
        });
    }
    _refresh();
}

void ReadAlongText::_refresh() {
    const std::optional<std::string> saying = voice_ ? voice_->saying() : std::nullopt;
    const bool reading = saying && *saying == text_;
    const int lit = reading ? current(text_, starting_ ? 0.0 : voice_->progress()) : -1;
    if (reading != reading_) {
        reading_ = reading;
        // Found by its key only while it reads along.
        setControlKey(label_, reading ? "read-along" : "");
        if (!reading) {
            markup_.clear();
            label_.set_text(text_);
        }
    }
    if (reading) {
        const ColorScheme& scheme = Theme::of(*this).scheme;
        std::string markup;
        for (const ReadAlongPiece& piece : readAlongPieces(text_, lit)) {
            const std::string escaped = Glib::Markup::escape_text(piece.text);
            if (piece.lit)
                markup += "<span foreground=\"" + scheme.onPrimaryContainer.withAlpha(1).css() +
                          "\" background=\"" + scheme.primaryContainer.withAlpha(1).css() + "\">" +
                          escaped + "</span>";
            else
                markup += escaped;
        }
        if (markup != markup_) {
            markup_ = markup;
            label_.set_markup(markup);
        }
    }
    if (lit != lit_) {
        lit_ = lit;
        litChanged_.emit(lit);
    }
}

} // namespace qv
