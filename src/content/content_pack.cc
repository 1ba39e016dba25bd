#include "src/content/content_pack.h"

#include "src/content/asset_bundle.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace qv {

namespace {

Json decode(const std::string& text, const char* file) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        throw std::runtime_error(std::string(file) + ": " + e.what());
    }
}

// nlohmann converts true and false to numbers; the pack files must hold real numbers.
double number(const Json& v, const char* what) {
    if (!v.is_number())
        throw std::invalid_argument(std::string(what) + " must be a number");
    return v.get<double>();
}

std::string text(const Json& object, const char* key) {
    const Json& v = object.at(key);
    if (!v.is_string())
        throw std::invalid_argument(std::string("\"") + key + "\" must be a string");
    return v.get<std::string>();
}

bool isTrue(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

std::optional<int> wholeMinutes(const Json& pack) {
    auto it = pack.find("minutesPerSection");
    if (it == pack.end() || it->is_null())
        return std::nullopt;
    double minutes = std::trunc(number(*it, "\"minutesPerSection\""));
    if (!std::isfinite(minutes) || minutes < std::numeric_limits<int>::min() ||
        minutes > std::numeric_limits<int>::max())
        throw std::invalid_argument("\"minutesPerSection\" is out of range");
    return int(minutes);
}

PackSection sectionFrom(const Json& j) {
    if (!j.is_object())
        throw std::invalid_argument("A section must be an object");
    PackSection s;
    s.key = text(j, "key");
    s.name = text(j, "name");
    s.battery = text(j, "battery");
    s.directions = text(j, "directions");
    s.measures = text(j, "measures");
    const Json& ids = j.at("items");
    if (!ids.is_array())
        throw std::invalid_argument("A section's \"items\" must be an array");
    s.items.reserve(ids.size());
    for (const Json& id : ids) {
        if (!id.is_string())
            throw std::invalid_argument("A section's items must be strings");
        s.items.push_back(id.get<std::string>());
    }
    return s;
}

std::unordered_map<std::string, PictureSize> sizesFrom(const Json& images) {
    if (!images.is_object())
        throw std::invalid_argument("images.json must hold an object");
    std::unordered_map<std::string, PictureSize> sizes;
    sizes.reserve(images.size());
    for (const auto& [name, size] : images.items()) {
        if (!size.is_array() || size.size() < 2)
            throw std::invalid_argument("The size of " + name + " must be [width, height]");
        sizes[name] = PictureSize{number(size[0], "A width"), number(size[1], "A height")};
    }
    return sizes;
}

// Clips are optional: anything wrong with them leaves the pack without clips.
std::unordered_map<std::string, std::string> clipsFrom(const std::string& text) {
    Json audio = Json::parse(text);
    const Json& clips = audio.at("clips");
    if (!clips.is_object())
        throw std::invalid_argument("\"clips\" must be an object");
    std::unordered_map<std::string, std::string> out;
    out.reserve(clips.size());
    for (const auto& [sentence, path] : clips.items())
        out[sentence] = path.get<std::string>();
    return out;
}

Task<std::unordered_map<std::string, std::string>> readClips(std::shared_ptr<PackSource> source) {
    try {
        std::string text = co_await source->text("audio.json");
        co_return clipsFrom(text);
    } catch (const std::exception&) {
        co_return std::unordered_map<std::string, std::string>{};
    }
}

Task<Glib::RefPtr<Gdk::Pixbuf>> noPicture() {
    co_return Glib::RefPtr<Gdk::Pixbuf>();
}

} // namespace

const Item* ContentPack::ItemMap::find(const std::string& id) const {
    auto it = _index.find(id);
    return it == _index.end() ? nullptr : &_items[it->second];
}

const Item& ContentPack::ItemMap::at(const std::string& id) const {
    const Item* item = find(id);
    if (!item)
        throw std::out_of_range("No item " + id);
    return *item;
}

void ContentPack::ItemMap::put(Item item) {
    auto [it, fresh] = _index.try_emplace(item.id, _items.size());
    if (fresh)
        _items.push_back(std::move(item));
    else
        _items[it->second] = std::move(item);
}

Task<std::shared_ptr<const ContentPack>> ContentPack::load(std::shared_ptr<PackSource> source) {
    Json pack = decode(co_await source->text("pack.json"), "pack.json");
    if (!pack.is_object())
        throw std::invalid_argument("pack.json must hold an object");
    Json items = decode(co_await source->text("items.json"), "items.json");
    if (!items.is_array())
        throw std::invalid_argument("items.json must hold an array");
    Json images = decode(co_await source->text("images.json"), "images.json");

    auto out = std::make_shared<ContentPack>();
    out->sizes = sizesFrom(images);
    out->clips = co_await readClips(source);

    for (const Json& element : items) {
        if (!element.is_object())
            throw std::invalid_argument("Every item must be an object");
        (void)text(element, "id");
        out->items.put(Item::fromJson(element));
    }

    out->slug = text(pack, "slug");
    out->title = text(pack, "title");
    out->grade = text(pack, "grade");
    if (auto it = pack.find("locale"); it != pack.end() && !it->is_null())
        out->locale = text(pack, "locale");
    out->reader = isTrue(pack, "reader");
    out->draft = isTrue(pack, "draft");
    out->minutesPerSection = wholeMinutes(pack);
    const Json& sections = pack.at("sections");
    if (!sections.is_array())
        throw std::invalid_argument("\"sections\" must be an array");
    for (const Json& s : sections)
        out->sections.push_back(sectionFrom(s));
    if (auto it = pack.find("photos"); it != pack.end() && !it->is_null()) {
        if (!it->is_array())
            throw std::invalid_argument("\"photos\" must be an array");
        for (const Json& name : *it) {
            if (!name.is_string())
                throw std::invalid_argument("\"photos\" must hold strings");
            out->photos.insert(name.get<std::string>());
        }
    }
    out->source = std::move(source);
    co_return std::shared_ptr<const ContentPack>(std::move(out));
}

Task<std::shared_ptr<const ContentPack>> ContentPack::shipped(std::shared_ptr<AssetBundle> bundle,
                                                              std::string slug) {
    auto source = std::make_shared<AssetPackSource>(std::move(bundle), "assets/packs/" + slug);
    co_return co_await load(std::move(source));
}

std::vector<Item> ContentPack::itemsOf(const PackSection& section) const {
    std::vector<Item> out;
    out.reserve(section.items.size());
    for (const auto& id : section.items)
        if (const Item* item = items.find(id))
            out.push_back(*item);
    return out;
}

std::string ContentPack::storedPictureName(const std::string& name) {
    static const std::string svg = ".svg";
    if (name.size() >= svg.size() && name.compare(name.size() - svg.size(), svg.size(), svg) == 0)
        return name.substr(0, name.size() - svg.size()) + ".png";
    return name;
}

Task<Glib::RefPtr<Gdk::Pixbuf>> ContentPack::image(const std::string& name) const {
    return source->image(storedPictureName(name));
}

std::string ContentPack::describe(const std::string& name) const {
    return source->describe(storedPictureName(name));
}

PictureSize ContentPack::sizeOf(const std::string& name) const {
    auto it = sizes.find(name);
    return it == sizes.end() ? PictureSize{120, 120} : it->second;
}

std::optional<std::string> ContentPack::photoPath(const std::string& name) const {
    // The whole name must read "obj/{name}.svg" with something between.
    static const std::string prefix = "obj/", suffix = ".svg";
    if (name.size() <= prefix.size() + suffix.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    std::string object = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // "." in the pattern's captured part matches anything but a line break.
    if (object.find_first_of("\r\n") != std::string::npos || !photos.count(object))
        return std::nullopt;
    return "photo/" + object + ".jpg";
}

Task<Glib::RefPtr<Gdk::Pixbuf>> ContentPack::photoFor(const std::string& name) const {
    if (auto path = photoPath(name))
        return source->image(*path);
    return noPicture();
}

bool ContentPack::allPhotos(const std::vector<std::string>& names) const {
    bool any = false;
    for (const auto& name : names) {
        if (name.empty())
            continue;
        any = true;
        if (!hasPhoto(name))
            return false;
    }
    return any;
}

} // namespace qv
