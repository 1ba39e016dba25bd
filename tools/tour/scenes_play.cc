// Tour scenes of practice: a question of every stem layout from Maya's shipped pack, in each
// picture style, shown on a plain page; and a matrix question after a wrong answer.

#include "src/content/content_pack.h"
#include "src/play/item_view.h"
#include "src/ui/app_page.h"
#include "tools/tour/tour.h"

#include <glib.h>

namespace qv::tour {

namespace {

// Maya's pack, opened once for every scene.
std::shared_ptr<const ContentPack> mayasPack(Households& h) {
    static std::shared_ptr<AppState>* state = nullptr;
    if (!state)
        state = new std::shared_ptr<AppState>(h.chosen());
    return (*state)->pack();
}

// The first item of the pack whose stem has this layout, with the name of its section.
std::pair<Item, std::string> firstOf(const ContentPack& pack, const std::string& type) {
    for (const PackSection& section : pack.sections)
        for (const Item& item : pack.itemsOf(section))
            if (StemParts::of(item).type == type)
                return {item, section.name};
    throw std::runtime_error("the tour's pack has no question laid out as " + type);
}

Gtk::Widget* page(Households& h, const std::string& type, PictureStyle style,
                  std::optional<std::string> chosen = std::nullopt) {
    auto pack = mayasPack(h);
    auto [item, section] = firstOf(*pack, type);
    if (chosen && *chosen == "wrong")
        for (const Choice& c : item.choices)
            if (c.id != item.answer) {
                chosen = c.id;
                break;
            }
    auto* p = Gtk::make_managed<AppPage>(section);
    auto* view = Gtk::make_managed<ItemView>(
        item, pack, style, chosen, [](const std::string&) {}, true);
    p->setContent(*view, false);
    return p;
}

// Leo's (grade 5, OLSAT) first pattern box: a 3 × 3 box drawn as one picture, the tallest stem
// a question has, with its choices drawn at the scale of its cells.
Gtk::Widget* boxPage(Households& h) {
    static std::shared_ptr<AppState>* state = nullptr;
    if (!state) {
        state = new std::shared_ptr<AppState>(h.family());
        wait((*state)->choose((*state)->children()[1]));
    }
    auto pack = (*state)->pack();
    for (const PackSection& section : pack->sections)
        if (section.key == "pattern_matrix")
            for (const Item& item : pack->itemsOf(section)) {
                auto* p = Gtk::make_managed<AppPage>(section.name);
                p->setContent(*Gtk::make_managed<ItemView>(
                                  item, pack, PictureStyle::drawings, std::nullopt,
                                  [](const std::string&) {}, true),
                              false);
                return p;
            }
    throw std::runtime_error("the tour needs Leo's pack with its pattern boxes");
}

// Waits for the pictures: the tour draws what a child sees once they are in.
void picturesIn(Gtk::Widget& root) {
    if (ItemView* view = findType<ItemView>(root))
        while (!view->picturesDone())
            g_main_context_iteration(nullptr, TRUE);
}

} // namespace

std::vector<Scene> playScenes() {
    std::vector<Scene> scenes;
    const std::pair<PictureStyle, const char*> styles[] = {{PictureStyle::drawings, "drawings"},
                                                           {PictureStyle::testDay, "test-day"},
                                                           {PictureStyle::realistic, "realistic"}};
    for (const char* type : {"matrix2x2", "row", "steps", "image", "none"})
        for (const auto& [style, styleName] : styles)
            scenes.push_back({std::string("item-") + type + "-" + styleName,
                              [type = std::string(type), style = style](
                                  Households& h, const TourTheme&) { return page(h, type, style); },
                              picturesIn});
    scenes.push_back(
        {"item-box", [](Households& h, const TourTheme&) { return boxPage(h); }, picturesIn});
    scenes.push_back({"item-matrix2x2-wrong",
                      [](Households& h, const TourTheme&) {
                          return page(h, "matrix2x2", PictureStyle::drawings, "wrong");
                      },
                      picturesIn});
    return scenes;
}

} // namespace qv::tour
