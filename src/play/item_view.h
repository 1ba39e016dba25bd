#pragma once
// One question on screen: the question with its listen button, the stem's pictures laid out by
// the item's layout, and the answer choices as large pressable cards, all scaled to the space
// the view is given. Drawings become photographs (realistic style, when every picture of the
// item has one) or grey (test-day style). Number keys 1-5 and letters A-E pick choices.

#include "content_model/item.h"
#include "engine/async/scope.h"
#include "src/data/settings.h"
#include "src/play/item_layout.h"

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class ContentPack;
class ItemPicture;
class ChoiceCard;

// What the view needs from the voice; each may be left empty (no listen button, no reading
// on arrival).
struct ItemVoice {
    std::function<bool(const std::string&)> canSay;
    std::function<void(const std::string&)> say;     // the listen button
    std::function<void(const std::string&)> autoSay; // reading on arrival
    // The question as a read-along text, its words lit while the voice reads it, and the
    // mascot's listen button in place of the plain one (`say` then goes unused). Both
    // follow the state's voice, so the view must sit below an AppScope.
    bool readAlong = false;
};

class ItemView : public Gtk::ScrolledWindow {
public:
    using Voice = ItemVoice;

    // chosen: the choice picked so far; onChoose: called with a choice id when the child picks
    // one (also emitted as signalChosen); reveal: once chosen, mark right and wrong and stop
    // responding.
    ItemView(Item item, std::shared_ptr<const ContentPack> pack, PictureStyle pictures,
             std::optional<std::string> chosen, std::function<void(const std::string&)> onChoose,
             bool reveal, Voice voice = {});
    ~ItemView() override;

    const Item& item() const { return item_; }
    double scale() const { return scale_; }
    bool photos() const { return photos_; }
    // Emitted with the choice id whenever a responding card is pressed or picked by key.
    sigc::signal<void(const std::string&)>& signalChosen() { return chosen_; }
    // Picks the choice a key stands for (1-5, A-E); false when the key picks none or the
    // choices do not respond. The view calls it for keys pressed inside it; a screen may call
    // it for keys pressed anywhere on the page.
    bool chooseByKey(guint keyval);
    // True once every picture has loaded or failed; signalPicturesDone follows the last one.
    bool picturesDone() const;
    sigc::signal<void()>& signalPicturesDone() { return picturesDone_; }
    // Forgets the decoded and scaled pictures kept for later views (benchmarks start cold).
    static void forgetPictures();

protected:
    void on_size_allocate(Gtk::Allocation& allocation) override;
    bool on_key_press_event(GdkEventKey* event) override;

private:
    Gtk::Widget* _question();
    Gtk::Widget* _stem();
    Gtk::Widget* _choices();
    ItemPicture* _picture(const std::optional<std::string>& name, bool turnOver = false);
    void _choose(const std::string& id);
    void _applyScale(double scale);
    void _placeCards();
    void _pictureDone();
    Task<void> _load(ItemPicture* picture);

    Item item_;
    std::shared_ptr<const ContentPack> pack_;
    PictureStyle style_;
    std::optional<std::string> chosenId_;
    std::function<void(const std::string&)> onChoose_;
    bool reveal_;
    Voice voice_;
    bool photos_ = false;
    StemParts stem_;
    QuestionRow question_;
    double scale_ = 1.0;
    int pending_ = 0;

    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 0};
    Gtk::Box* cardRows_ = nullptr;
    std::vector<Gtk::Box*> scaledBoxes_; // stem boxes whose gaps follow the scale
    std::vector<Gtk::Widget*> arrows_;   // between steps
    Gtk::Box* stemCard_ = nullptr;
    std::vector<ItemPicture*> pictures_;
    std::vector<ChoiceCard*> cards_;
    std::vector<int> rows_;
    sigc::signal<void(const std::string&)> chosen_;
    sigc::signal<void()> picturesDone_;
    TaskScope scope_;
};

} // namespace qv
