/*
 * Turns a pack's JSON files, read through a PackSource, into a ContentPack that callers then hold
 * as const, and answers picture lookups against it. load decodes pack.json, items.json and
 * images.json in that order, each awaited before the next is requested. It then reads audio.json,
 * whose failures are swallowed, and parses items before checking pack.json's fields. ItemMap pairs
 * a vector with an id-to-position index, so iteration follows file order while lookup is by hash.
 * Picture calls turn a name into its stored name or photograph path and pass it to the kept
 * source.
 */
#include "src/content/content_pack.h"

#include "content_model/json_fields.h"
#include "src/content/asset_bundle.h"

#include <stdexcept>

namespace qv {

namespace {

// Only JSON parse errors are rewrapped, prefixed with the file name so the message says which file
// was malformed; other exceptions pass through unchanged.
Json decode(const std::string& text, const char* file) {
    try {
        return parseJson(text);
    } catch (const Json::exception& e) {
        throw std::runtime_error(std::string(file) + ": " + e.what());
    }
}

PackSection sectionFrom(const Json& j) {
    const char* record = "a section";
    json::expectObject(j, record);
    PackSection s;
    s.key = json::requiredText(j, "key", record);
    s.name = json::requiredText(j, "name", record);
    s.battery = json::requiredText(j, "battery", record);
    s.directions = json::requiredText(j, "directions", record);
    s.measures = json::requiredText(j, "measures", record);
    const Json& ids = json::requiredArray(j, "items", record);
    s.items.reserve(ids.size());
    for (const Json& id : ids)
        s.items.push_back(json::text(id, "items", record));
    return s;
}

std::unordered_map<std::string, PictureSize> sizesFrom(const Json& images) {
    if (!images.is_object())
        throw std::invalid_argument("images.json must hold an object");
    std::unordered_map<std::string, PictureSize> sizes;
    sizes.reserve(images.size());
    for (const auto& [name, size] : images.items()) {
        // An array longer than two is accepted and only its first two elements are read, so [640,
        // 480, 3] gives 640 x 480.
        if (!size.is_array() || size.size() < 2)
            throw std::invalid_argument("The size of " + name + " must be [width, height]");
        sizes[name] = PictureSize{json::number(size[0], name.c_str(), "images.json"),
                                  json::number(size[1], name.c_str(), "images.json")};
    }
    return sizes;
}

// Clips are optional: anything wrong with them leaves the pack without clips.
std::unordered_map<std::string, std::string> clipsFrom(const std::string& text) {
    Json audio = parseJson(text);
    json::expectObject(audio, "audio.json");
    const Json& clips = json::requiredObject(audio, "clips", "audio.json");
    std::unordered_map<std::string, std::string> out;
    out.reserve(clips.size());
    for (const auto& [sentence, path] : clips.items())
        out[sentence] = json::text(path, sentence.c_str(), "the clips");
    return out;
}

// Catching every std::exception covers both a missing audio.json and malformed content, so the
// pack still loads, with an empty clip map.
Task<std::unordered_map<std::string, std::string>> readClips(std::shared_ptr<PackSource> source) {
    try {
        std::string text = co_await source->text("audio.json");
        co_return clipsFrom(text);
    } catch (const std::exception&) {
        co_return std::unordered_map<std::string, std::string>{};
    }
}

// Gives photoFor an already finished task of the same type for its no-photograph branch.
Task<Glib::RefPtr<Gdk::Pixbuf>> noPicture() {
    co_return Glib::RefPtr<Gdk::Pixbuf>();
}

} // namespace

const Item* ContentPack::ItemMap::find(const std::string& id) const {
    auto it = _index.find(id);
    // The pointer points into _items, so a later put that appends may reallocate the vector and
    // leave it dangling.
    return it == _index.end() ? nullptr : &_items[it->second];
}

const Item& ContentPack::ItemMap::at(const std::string& id) const {
    const Item* item = find(id);
    if (!item)
        throw std::out_of_range("No item " + id);
    return *item;
}

void ContentPack::ItemMap::put(Item item) {
    // try_emplace stores the next vector position only for a new id; for a repeated id, fresh is
    // false and it->second is the old slot. With ids a, b, a: a maps to 0 and b to 1, then the
    // second a overwrites slot 0, so the size stays 2 and the order stays a, b.
    auto [it, fresh] = _index.try_emplace(item.id, _items.size());
    if (fresh)
        _items.push_back(std::move(item));
    else
        _items[it->second] = std::move(item);
}

Task<std::shared_ptr<const ContentPack>> ContentPack::load(std::shared_ptr<PackSource> source) {
    // A malformed pack.json fails here, before items.json is requested.
    Json pack = decode(co_await source->text("pack.json"), "pack.json");
    if (!pack.is_object())
        throw std::invalid_argument("pack.json must hold an object");
    Json items = decode(co_await source->text("items.json"), "items.json");
    if (!items.is_array())
        throw std::invalid_argument("items.json must hold an array");
    Json images = decode(co_await source->text("images.json"), "images.json");

    auto out = std::make_shared<ContentPack>();
    out->sizes = sizesFrom(images);
    // Because readClips catches its own std::exception failures, this await yields an empty map
    // for a bad or missing audio.json rather than throwing.
    out->clips = co_await readClips(source);

    for (const Json& element : items) {
        json::expectObject(element, "an item");
        (void)json::requiredText(element, "id", "an item");
        out->items.put(Item::fromJson(element));
    }

    const char* record = "pack.json";
    out->slug = json::requiredText(pack, "slug", record);
    out->title = json::requiredText(pack, "title", record);
    out->grade = json::requiredText(pack, "grade", record);
    out->locale = json::optionalText(pack, "locale", record, "en-US");
    out->reader = json::flag(pack, "reader");
    out->draft = json::flag(pack, "draft");
    // When absent, the optional stays empty; when present, the value must be a whole number in
    // range or the load fails.
    if (const Json* minutes = json::present(pack, "minutesPerSection"))
        out->minutesPerSection =
            json::wholeInt(*minutes, "minutesPerSection", record, json::OutOfRange::fail);
    for (const Json& s : json::requiredArray(pack, "sections", record))
        out->sections.push_back(sectionFrom(s));
    if (const Json* photos = json::optionalArray(pack, "photos", record))
        for (const Json& name : *photos)
            out->photos.insert(json::text(name, "photos", record));
    // Kept so that image, describe and photoFor can read pictures after load has returned.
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
    // Only a final, lower-case ".svg" is changed: "a.svg" gives "a.png", while "a.SVG" and
    // "a.svg.bak" come back unchanged.
    if (name.size() >= svg.size() && name.compare(name.size() - svg.size(), svg.size(), svg) == 0)
        return name.substr(0, name.size() - svg.size()) + ".png";
    return name;
}

Task<Glib::RefPtr<Gdk::Pixbuf>> ContentPack::image(const std::string& name) const {
    // Not a coroutine: it returns the source's task directly.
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
    // The <= test needs at least one character between prefix and suffix: "obj/.svg" (8
    // characters) is rejected, while "obj/cat.svg" yields object "cat".
    if (name.size() <= prefix.size() + suffix.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    std::string object = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // "." in the pattern's captured part matches anything but a line break.
    if (object.find_first_of("\r\n") != std::string::npos || !photos.count(object))
        return std::nullopt;
    // "obj/cat.svg" with "cat" in photos gives "photo/cat.jpg".
    return "photo/" + object + ".jpg";
}

Task<Glib::RefPtr<Gdk::Pixbuf>> ContentPack::photoFor(const std::string& name) const {
    // Either branch hands back a task without suspending here, so callers await the same type
    // whether or not a photograph exists.
    if (auto path = photoPath(name))
        return source->image(*path);
    return noPicture();
}

bool ContentPack::allPhotos(const std::vector<std::string>& names) const {
    // any stays false for an empty list or a list of only empty names, so nothing to show counts
    // as not all photographed. {"", "obj/a.svg"} with "a" in photos gives true.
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
