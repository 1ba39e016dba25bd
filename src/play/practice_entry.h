#pragma once
// The one way into a practice set: the home screen's section cards, its "My mistakes" and
// "Saved questions" cards, and the done page's "Next round" and "Review my mistakes".

#include "content_model/item.h"
#include "src/content/content_pack.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Gtk {
class Widget;
}

namespace qv {

struct PracticeRequest {
    std::optional<PackSection> section; // a section of the open pack, or none for `items`
    std::vector<Item> items;            // the questions when there is no section
    std::string title;                  // the page's title for a fixed list
    std::optional<int> length;          // questions asked for; none: the child's round length
    bool skipDirections = false;        // true when coming from the end of a previous set
    std::optional<std::uint64_t> seed;  // a fixed order of a section's questions; none: fresh
};

// Pushes the practice page for the request on the navigator above `from`.
void openPractice(Gtk::Widget& from, PracticeRequest request);
// Puts a new practice page in the place of the page holding `from` (the done page's next
// steps), so that going back returns to where the finished set was opened from.
void replacePractice(Gtk::Widget& from, PracticeRequest request);

} // namespace qv
