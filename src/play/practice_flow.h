#pragma once
// The state of one practice set, without any widgets: the questions served so far, where the
// child is (directions, a question, the end), the answer given to the current question, the
// right answers and the log of every answer. A set is adaptive (a section of the open pack,
// its questions chosen one at a time by an AdaptiveRound) or a fixed list (mistakes, saved
// questions). Also the texts the set's pages show that depend only on this state.

#include "content_model/item.h"
#include "src/play/adaptive.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// One answer of the set, in the order given.
struct PracticeAnswer {
    Item item;
    std::string chosen;
    std::chrono::milliseconds took{0};
};

// Which page of the set shows.
enum class PracticePage {
    directions, // before the first question of a section
    question,   // a question, open or answered
    done,       // after the last question
    empty,      // the set has no questions at all (an empty section or list)
};

class PracticeFlow {
public:
    // A fixed list: its first `length` items, in list order (all of them when there are fewer).
    static PracticeFlow fixedList(std::vector<Item> items, int length);
    // A section: `round` serves the questions; the set has min(requested, sectionSize)
    // questions. Starts on the directions page unless skipDirections.
    static PracticeFlow section(AdaptiveRound round, int requested, int sectionSize,
                                bool skipDirections);

    PracticePage page() const;
    // -1 on the directions page, 0… on a question, items().size() or more at the end.
    int index() const { return index_; }
    const std::vector<Item>& items() const { return items_; }
    // The question on screen; null outside the question page.
    const Item* current() const;
    // The choice given to the current question; none while it is open.
    const std::optional<std::string>& chosen() const { return chosen_; }
    bool answered() const { return chosen_.has_value(); }
    int right() const { return right_; }
    const std::vector<PracticeAnswer>& log() const { return log_; }
    bool adaptive() const { return round_.has_value(); }
    // The number of questions the child is told the set has: the set's length for a section,
    // the number of items for a fixed list.
    int total() const;
    // True on the last question (its key reads "See my score").
    bool last() const { return total() == index_ + 1; }

    // The child answered the current question with the choice `id` after `took`. False, with
    // nothing changed, when no question is open (the directions, the end, or a question already
    // answered): a second press never counts twice.
    bool choose(const std::string& id, std::chrono::milliseconds took);
    // Moves on: to the first question, the next one, or the end. For a section, the next
    // question is fetched from the round only when it is needed.
    void next();

    // The beads: how many are filled, and whether a single bar stands in for them.
    int beadsFilled() const;
    bool beadsAsBar() const { return total() > 12; }
    // "{n} of {total}" for the question on screen.
    std::string counter() const;

private:
    PracticeFlow() = default;

    std::vector<Item> items_;
    int index_ = 0;
    std::optional<std::string> chosen_;
    int right_ = 0;
    std::vector<PracticeAnswer> log_;
    std::optional<AdaptiveRound> round_;
    int length_ = 0;
};

// Whether a choice is the item's answer.
bool isRightAnswer(const Item& item, const std::string& chosen);

// The number of questions asked for: the requested length, else the child's round length.
int requestedLength(std::optional<int> length, int roundLength);

// The starting accuracy for a section: right answers × 100 ÷ answers over the child's earlier
// answers in it (0 when it has an entry without answers); none without an entry.
std::optional<double> sectionAccuracy(std::optional<int> answered, std::optional<int> correct);

// The feedback panel's heading after an answer whose right choice is `answer`.
std::string feedbackHeading(bool reader, bool right, const std::string& answer);
// What is read aloud when the feedback panel arrives (packs for children who do not read).
std::string feedbackSpoken(bool right);

} // namespace qv
