#pragma once
// An opened content pack: its description, sections, items, picture sizes, clips and
// photographs, read through a PackSource that it keeps for its pictures.

#include "content_model/item.h"
#include "engine/async/task.h"
#include "src/content/pack_source.h"

#include <gdkmm/pixbuf.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

class AssetBundle;

struct PackSection {
    std::string key; // equal to the subtest of its items
    std::string name;
    std::string battery;
    std::string directions;
    std::string measures;
    std::vector<std::string> items; // item identifiers, in order
};

// A picture's natural size.
struct PictureSize {
    double width = 0;
    double height = 0;
    bool operator==(const PictureSize&) const = default;
};

class ContentPack {
public:
    // Items by identifier, iterated in file order.
    class ItemMap {
    public:
        using const_iterator = std::vector<Item>::const_iterator;
        const_iterator begin() const { return _items.begin(); }
        const_iterator end() const { return _items.end(); }
        std::size_t size() const { return _items.size(); }
        bool empty() const { return _items.empty(); }
        bool contains(const std::string& id) const { return _index.count(id) != 0; }
        // The item with this identifier, or nullptr.
        const Item* find(const std::string& id) const;
        // Throws std::out_of_range when there is no such item.
        const Item& at(const std::string& id) const;
        // A repeated identifier replaces the earlier item in its place.
        void put(Item item);

    private:
        std::vector<Item> _items;
        std::unordered_map<std::string, std::size_t> _index;
    };

    std::string slug;
    std::string title;
    std::string grade;
    std::string locale = "en-US";
    bool reader = false;
    bool draft = false;
    std::optional<int> minutesPerSection; // none: untimed
    std::vector<PackSection> sections;
    ItemMap items;
    std::unordered_map<std::string, PictureSize> sizes;
    std::shared_ptr<PackSource> source;
    std::unordered_map<std::string, std::string> clips; // speakable sentence -> clip path
    std::set<std::string> photos;

    // Reads pack.json, items.json, images.json and (optionally) audio.json, one after another.
    // Any failure but one of audio.json fails the load with the underlying error.
    static Task<std::shared_ptr<const ContentPack>> load(std::shared_ptr<PackSource> source);
    // load over the asset folder "assets/packs/{slug}".
    static Task<std::shared_ptr<const ContentPack>> shipped(std::shared_ptr<AssetBundle> bundle,
                                                            std::string slug);

    // The section's items in its order; identifiers with no item are skipped.
    std::vector<Item> itemsOf(const PackSection& section) const;
    // The picture for an item's picture name (".svg" at the very end read as ".png").
    Task<Glib::RefPtr<Gdk::Pixbuf>> image(const std::string& name) const;
    // Where that picture lies, for log lines.
    std::string describe(const std::string& name) const;
    // The natural size, 120 x 120 for a name that images.json does not list.
    PictureSize sizeOf(const std::string& name) const;
    // For "obj/{name}.svg" with {name} in photos: "photo/{name}.jpg"; otherwise none.
    std::optional<std::string> photoPath(const std::string& name) const;
    bool hasPhoto(const std::string& name) const { return photoPath(name).has_value(); }
    // The photograph for a picture name; an empty pointer when it has none.
    Task<Glib::RefPtr<Gdk::Pixbuf>> photoFor(const std::string& name) const;
    // Empty names are dropped; true when some remain and every one has a photograph.
    bool allPhotos(const std::vector<std::string>& names) const;

    // The name a picture is stored under: a final ".svg" replaced by ".png".
    static std::string storedPictureName(const std::string& name);
};

} // namespace qv
