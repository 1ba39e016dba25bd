/*
 * Turns a LessonPlan and a page number into the words the page reads, and builds the labels and
 * control keys the screen shows. speech sends page 3 to the example's explanation and pages 0 to 2
 * to the lesson's steps.
 */
#include "src/play/lesson_pages.h"

namespace qv {

std::string LessonPlan::explanation() const {
    if (!example || !example->explanation.text)
        return {};
    return *example->explanation.text;
}

std::string LessonPlan::speech(int page) const {
    if (isExample(page))
        return explanation();
    // Any other page reads nothing, including page 3 when there is no example.
    if (page < 0 || page > 2)
        return {};
    return lesson.steps[std::size_t(page)];
}

std::string lessonTitle(const std::string& sectionName) {
    return "Learn: " + sectionName;
}

std::string stepHeading(int page) {
    return "Step " + std::to_string(page + 1) + " of 3";
}

std::string stepListenLabel(int page) {
    return "Listen to step " + std::to_string(page + 1);
}

std::string stepKey(int page) {
    return "step-" + std::to_string(page);
}

std::string exampleKey(const Item& item) {
    return "example-" + item.id;
}

} // namespace qv
