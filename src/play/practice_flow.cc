/*
 * Keeps one practice set's progress as plain state. The factories fill the served items and set
 * the starting index, page() derives the page from the index and the item count, and for each
 * question choose() must come before next(). For a section, items grow one at a time from the
 * AdaptiveRound, which also hears each answer. The free functions give the answer check, the asked
 * length, the starting accuracy and the feedback texts.
 */
#include "src/play/practice_flow.h"

#include <algorithm>
#include <utility>

namespace qv {

PracticeFlow PracticeFlow::fixedList(std::vector<Item> items, int length) {
    PracticeFlow f;
    // A negative length keeps the whole list; for example, 5 items with length 3 keep the first 3.
    if (length >= 0 && std::size_t(length) < items.size())
        items.resize(std::size_t(length));
    f.items_ = std::move(items);
    f.index_ = 0;
    return f;
}

PracticeFlow PracticeFlow::section(AdaptiveRound round, int requested, int sectionSize,
                                   bool skipDirections) {
    PracticeFlow f;
    // Clamped into 0 … sectionSize: asking for 20 from a section of 8 gives 8, and -1 gives 0. A
    // zero length leaves items_ empty, so page() reports empty.
    f.length_ = std::max(0, std::min(requested, sectionSize));
    if (f.length_ > 0 && !round.isEmpty())
        f.items_.push_back(round.next());
    f.round_ = std::move(round);
    // -1 is the directions page; the first next() raises it to 0.
    f.index_ = skipDirections ? 0 : -1;
    return f;
}

PracticePage PracticeFlow::page() const {
    if (items_.empty())
        return PracticePage::empty;
    if (index_ < 0)
        return PracticePage::directions;
    if (std::size_t(index_) < items_.size())
        return PracticePage::question;
    return PracticePage::done;
}

const Item* PracticeFlow::current() const {
    return page() == PracticePage::question ? &items_[std::size_t(index_)] : nullptr;
}

int PracticeFlow::total() const {
    return round_ ? length_ : int(items_.size());
}

bool PracticeFlow::choose(const std::string& id, std::chrono::milliseconds took) {
    const Item* item = current();
    if (!item || chosen_)
        return false;
    const bool right = isRightAnswer(*item, id);
    chosen_ = id;
    if (right)
        ++right_;
    if (round_)
        round_->answered(right);
    log_.push_back({*item, id, took});
    return true;
}

void PracticeFlow::next() {
    if (page() == PracticePage::done || page() == PracticePage::empty)
        return;
    ++index_;
    chosen_.reset();
    // A new item is fetched only when stepping just past the last served one while fewer than
    // length_ have been served. If the round has run dry, the index passes the end and page()
    // reports done.
    if (round_ && std::size_t(index_) == items_.size() && int(items_.size()) < length_ &&
        !round_->isEmpty())
        items_.push_back(round_->next());
}

int PracticeFlow::beadsFilled() const {
    // Counts the current question once it is answered: on index 2 with an answer, 3 beads are
    // filled. The clamp keeps the directions page (-1) at 0.
    return std::clamp(index_ + (chosen_ ? 1 : 0), 0, total());
}

std::string PracticeFlow::counter() const {
    // index_ is zero-based, so the first question of 8 reads "1 of 8".
    return std::to_string(index_ + 1) + " of " + std::to_string(total());
}

bool isRightAnswer(const Item& item, const std::string& chosen) {
    return chosen == item.answer;
}

int requestedLength(std::optional<int> length, int roundLength) {
    return length.value_or(roundLength);
}

std::optional<double> sectionAccuracy(std::optional<int> answered, std::optional<int> correct) {
    if (!answered)
        return std::nullopt;
    if (*answered == 0)
        return 0.0;
    // For example, 7 right out of 10 answers gives 70.0; a missing correct count counts as 0.
    return double(correct.value_or(0)) * 100.0 / double(*answered);
}

std::string feedbackHeading(bool reader, bool right, const std::string& answer) {
    if (reader)
        return right ? "Correct!" : "Not quite. The answer is " + answer + ".";
    return right ? "That's right!" : "Good try! The answer is " + answer + ".";
}

std::string feedbackSpoken(bool right) {
    return right ? "That's right!" : "Good try! Let's see why.";
}

} // namespace qv
