#pragma once
// A child's card on the profile picker: avatar, grade and test, the nickname, the streak and
// today's goal, and a start bar. The whole card is one button, named for the child; tapping
// it makes the child the chosen one. Each time it is shown it reads the child's stored answers
// again, counting with none until they arrive.

#include "engine/async/scope.h"
#include "src/data/models.h"
#include "src/home/profile_text.h"
#include "src/ui/drawn_piece.h"
#include "src/ui/press_key.h"

#include <vector>

namespace qv {

// One statistic of a card: an icon, a value above its label, on a rounded tint.
class StatChip : public DrawnPiece {
public:
    // position: the card's position, whose colour the chip's tint and flag take.
    StatChip(StatChipText text, int position, bool large);
    void setText(StatChipText text);
    const StatChipText& text() const { return text_; }

    void paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;

protected:
    void naturalSize(double& w, double& h) const override;

private:
    Glib::RefPtr<Pango::Layout> _value() const;
    Glib::RefPtr<Pango::Layout> _label() const;

    StatChipText text_;
    int position_;
    bool large_;
};

class ChildCard : public PressKey {
public:
    ChildCard(ChildProfile child, int position, bool large);

    const ChildProfile& child() const { return child_; }
    // The card's colour in the light or dark theme, by its position.
    Color color(bool darkTheme) const { return childCardColors(position_).pick(darkTheme); }
    bool large() const { return large_; }
    // The numbers shown now; counted with no answers until the stored ones arrive.
    const CardStats& stats() const { return stats_; }
    bool answersRead() const { return answersRead_; }
    std::vector<StatChipText> chips() const;
    // "Start practising" on a large card, else "Start".
    std::string startText() const;
    double nicknameSize() const;

private:
    Gtk::Widget* _content();
    void _show(const std::vector<Attempt>& attempts);
    void setAccessibleNameAndDescription();
    Task<void> _readAnswers(std::string childId);
    Task<void> _choose(ChildProfile child);

    ChildProfile child_;
    int position_;
    bool large_;
    CardStats stats_;
    bool answersRead_ = false;
    StatChip* streak_ = nullptr;
    StatChip* goal_ = nullptr;
    TaskScope scope_; // last
};

} // namespace qv
