// Tour scenes of the end of a round: the done page with its stars (a good round, a low one,
// every one right), the readers' score, and the round report opened for grown-ups.

#include "src/platform.h"
#include "src/play/done_page.h"
#include "src/ui/app_page.h"
#include "src/ui/navigator.h"
#include "src/ui/vik_podium.h"
#include "tools/tour/tour.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/container.h>
#include <gtkmm/expander.h>

#include <algorithm>

namespace qv::tour {

namespace {

// A round of `total` answers, the first `right` of them right, over all three bands; one
// answer took over two minutes.
std::vector<RoundAnswer> sampleLog(int right, int total) {
    using namespace std::chrono_literals;
    static const int difficulty[] = {2, 3, 3, 4, 1, 5, 3, 2, 4, 3};
    static const std::chrono::milliseconds took[] = {14s,        22s, 9s,  41s, 7s,
                                                     2min + 30s, 18s, 11s, 35s, 26s};
    std::vector<RoundAnswer> log;
    for (int i = 0; i < total; ++i) {
        RoundAnswer a;
        a.item.id = "tour-" + std::to_string(i);
        a.item.difficulty = difficulty[i % 10];
        a.item.answer = std::string(1, char('A' + (i * 3) % 4));
        a.chosen = i < right ? a.item.answer : std::string(1, char('A' + (i * 3 + 1) % 4));
        a.took = took[i % 10];
        log.push_back(std::move(a));
    }
    return log;
}

struct DoneCase {
    const char* name;
    int right, total;
    bool reader, nextRound;
    int mistakes;
    bool report; // opened and scrolled to
};

Scene doneScene(DoneCase c) {
    return {c.name,
            [c](Households&, const TourTheme&) -> Gtk::Widget* {
                VikPodium::setAssetsDir(Platform::assetsRoot() + "/assets");
                DoneActions actions;
                if (c.nextRound)
                    actions.nextRound = [] {};
                actions.reviewMistakes = [] {};
                actions.back = [] {};
                auto* done = Gtk::make_managed<DonePage>(
                    c.right, c.total, c.reader, sampleLog(c.right, c.total), c.mistakes, actions);
                auto* page =
                    Gtk::make_managed<AppPage>(c.nextRound ? "Figure matrices" : "My mistakes");
                page->setContent(*done, false);
                return Gtk::make_managed<Navigator>(*page);
            },
            [c](Gtk::Widget& root) {
                if (!c.report)
                    return;
                if (auto* tile = dynamic_cast<Gtk::Expander*>(findNamed(root, "round-report"))) {
                    tile->set_expanded(true);
                    // Twice: the opened report's height reaches the scroll range a frame later.
                    settle(300);
                    if (auto* done = dynamic_cast<DonePage*>(findNamed(root, "done-page"))) {
                        auto adj = done->get_vadjustment();
                        int x = 0, y = 0;
                        tile->translate_coordinates(*done->get_child(), 0, 0, x, y);
                        adj->set_value(std::clamp(double(y) - 40, adj->get_lower(),
                                                  adj->get_upper() - adj->get_page_size()));
                    }
                    settle(200);
                }
            }};
}

} // namespace

std::vector<Scene> doneScenes() {
    return {
        doneScene({"done-stars", 5, 8, false, true, 3, false}),
        doneScene({"done-low", 2, 8, false, true, 6, false}),
        doneScene({"done-all-right", 6, 6, false, false, 0, false}),
        doneScene({"done-reader", 7, 10, true, true, 4, false}),
        doneScene({"done-report", 5, 8, false, true, 3, true}),
    };
}

} // namespace qv::tour
