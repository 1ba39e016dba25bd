#pragma once
// The one way into a practice set, from the home screen's section cards and its "My mistakes"
// and "Saved" cards. Until the practice screen exists it opens a plain page that says where
// the set will open.

#include "content_model/item.h"
#include "src/content/content_pack.h"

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
    std::string title;                  // the page's title
    bool skipDirections = false;        // true when coming from the end of a previous set
};

// Pushes the practice page for the request on the navigator above `from`.
void openPractice(Gtk::Widget& from, PracticeRequest request);

} // namespace qv
