#pragma once
// What each page of a lesson shows and says: the three steps, then the worked example when the
// section has one. No widgets here, so the rules are tested without a display.

#include "content_model/item.h"
#include "content_model/lessons.h"

#include <optional>
#include <string>

namespace qv {

struct LessonPlan {
    Lesson lesson;
    std::optional<Item> example;

    // Pages 0-2 are the steps; page 3 is the example, when there is one.
    int lastPage() const { return example ? 3 : 2; }
    bool isExample(int page) const { return example.has_value() && page == 3; }
    // What is read on arriving at the page: the step, or the example's explanation (empty when
    // it has none).
    std::string speech(int page) const;
    // The explanation shown under the example; empty without one.
    std::string explanation() const;
};

// "Learn: {name}".
std::string lessonTitle(const std::string& sectionName);
// "Step {n} of 3" for the zero-based page.
std::string stepHeading(int page);
// "Listen to step {n}".
std::string stepListenLabel(int page);
// The control keys: "step-{page}" for a step's listen button, "example-{id}" for the example.
std::string stepKey(int page);
std::string exampleKey(const Item& item);

} // namespace qv
