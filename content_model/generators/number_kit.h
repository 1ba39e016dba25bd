#pragma once
// Numbers as the quantitative sections write them, and wrong choices that each come from a
// slip a child could make. Negatives use the minus sign (read "minus"), decimals a point.

#include "content_model/generators/section_kit.h"

#include <string>
#include <vector>

namespace qv::gen::num {

bool isWhole(double v);
// "12", "−3", "2.5", "0.125": at most three decimal places, no trailing zeros.
std::string text(double v);
// Rounds away the float noise of repeated halving and adding.
double tidy(double v);

// A wrong answer and the slip that gives it ("adds 5 again instead of taking away 2").
struct Miss {
    double value = 0;
    std::string why;
};

// The numbers an item of a section may show at a difficulty, from the difficulty model.
struct Allowed {
    double minimum = -1e9; // 1 for counted groups, 0 without negatives
    double limit = 1e9;    // largest magnitude
    bool wholeOnly = false;
    bool fits(double v) const;
};
Allowed allowedFor(const std::string& section, const PackContext& pack, int difficulty);

// count wrong answers: the first miss (the most tempting) always, then other misses in a seeded
// order, then answers one unit either side. None equals the answer, none repeats, all are
// allowed.
std::vector<Miss> wrongChoices(double answer, const std::vector<Miss>& misses, std::size_t count,
                               Rng& rng, const Allowed& allowed, double unit = 1);

std::vector<kit::ChoiceSpec> asChoices(const std::vector<Miss>& wrong);

// "Not 17: that adds 5 again." for the first wrong answer that has a reason, or "".
std::string whyNot(const std::vector<Miss>& wrong);

// Packs two or more grades apart never share a question: within each family of levels the
// youngest grade (kindergarten, grade 3) keeps one half of the questions by a hash of their
// numbers, the oldest (grades 2 and 5) the other half, and the grades between keep all.
bool keptForGrade(const PackContext& pack, const std::string& question);

template <typename T, typename KeyOf>
void keepForGrade(std::vector<T>& candidates, const PackContext& pack, KeyOf keyOf) {
    std::vector<T> kept;
    for (auto& c : candidates)
        if (keptForGrade(pack, keyOf(c)))
            kept.push_back(std::move(c));
    candidates = std::move(kept);
}

// The generator for everything about an item but its question (the things drawn, the order of
// the choices): seeded by the question, so a pack that draws a question twice gets the same
// item and draws again, and every item of a difficulty is a different question. When a
// difficulty holds fewer questions than a pack asks of it, a question may come in up to a few
// looks, chosen by the seed.
Rng lookFor(const std::string& section, const PackContext& pack, const std::string& question,
            std::size_t questions, std::uint64_t seed);

} // namespace qv::gen::num
