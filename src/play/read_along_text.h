#pragma once
// A text that lights the word being read while the voice reads exactly this text. It follows
// the voice's saying and progress notifications (never a clock of its own), so it moves with
// what is heard. Several can follow one voice; only those whose text is being said react.

#include "src/app_scope.h"
#include "src/play/read_along_words.h"
#include "src/ui/theme.h"

#include <gtkmm/label.h>
#include <sigc++/connection.h>

#include <memory>
#include <string>
#include <vector>

namespace qv {

class ReadAloud;

class ReadAlongText : public Screen {
public:
    ReadAlongText(std::string text, TextRole style = TextRole::bodyLarge);
    ~ReadAlongText() override;
    void rebuild() override;

    // The words of a text and the word a progress has reached (see read_along_words.h).
    static std::vector<ReadAlongWord> words(const std::string& text) {
        return readAlongWords(text);
    }
    static int current(const std::string& text, double progress) {
        return readAlongCurrent(text, progress);
    }

    const std::string& text() const { return text_; }
    // The word lit now; -1 when the voice is not reading this text.
    int lit() const { return lit_; }
    Gtk::Label& label() { return label_; }
    // Emitted after the lit word changed (tests and timing checks follow it).
    sigc::signal<void(int)>& signalLit() { return litChanged_; }

protected:
    void changed(Changes what) override;
    void on_style_updated() override;

private:
    void _follow();
    void _refresh();

    std::string text_;
    Gtk::Label label_;
    std::shared_ptr<ReadAloud> voice_;
    sigc::connection saying_, progress_;
    int lit_ = -1;
    bool reading_ = false;
    bool starting_ = false; // began reading; the voice's progress not yet reset
    std::string markup_;
    sigc::signal<void(int)> litChanged_;
};

} // namespace qv
