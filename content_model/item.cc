/*
 * Converts practice items and their parts between structs and the ordered JSON form. Each part's
 * fromJson first checks that it was given an object, then reads its fields through the json field
 * readers, which throw std::invalid_argument on a missing required key or a value of the wrong
 * type. toJson writes the fields back. Item::fromJson reads the keys listed in kItemKeys and keeps
 * every other key in extra, after a nesting check. The name tables serve both directions, so
 * nameOf and the byName look-ups always agree.
 */
#include "content_model/item.h"

#include "content_model/json_fields.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

namespace {

// Each table pairs every enumerator with its file name. _nameIn scans it by value and enumByName
// scans it by name, so writing a value and reading it back gives the same value.
constexpr std::array<std::pair<TestId, const char*>, 4> kTestNames{{
    {TestId::cogat, "cogat"},
    {TestId::ccat, "ccat"},
    {TestId::olsat, "olsat"},
    {TestId::nnat, "nnat"},
}};
constexpr std::array<std::pair<Battery, const char*>, 3> kBatteryNames{{
    {Battery::verbal, "verbal"},
    {Battery::quantitative, "quantitative"},
    {Battery::nonverbal, "nonverbal"},
}};
constexpr std::array<std::pair<ReviewStatus, const char*>, 3> kStatusNames{{
    {ReviewStatus::draft, "draft"},
    {ReviewStatus::approved, "approved"},
    {ReviewStatus::rejected, "rejected"},
}};

// A linear scan; a value that is in no pair, such as an integer cast to the enum, yields an empty
// string rather than throwing.
template <typename E, std::size_t N>
const char* _nameIn(const std::array<std::pair<E, const char*>, N>& names, E v) {
    for (const auto& [value, name] : names)
        if (value == v)
            return name;
    return "";
}

// An absent or null key gives a Prompt with neither text nor audio. A present value that is not an
// object throws from Prompt::fromJson.
Prompt _optionalPrompt(const Json& j, const char* key) {
    const Json* v = json::present(j, key);
    return v ? Prompt::fromJson(*v) : Prompt{};
}

// Absent or null gives nullopt; a present value must be an object holding a text "path".
std::optional<AudioRef> _optionalAudio(const Json& j) {
    const Json* v = json::present(j, "audio");
    if (!v)
        return std::nullopt;
    return AudioRef::fromJson(*v);
}

// The keys Item::fromJson reads itself, including the optional "generator", "review" and "ai". A
// key read there but missing from this list would also be copied into extra.
constexpr std::array<std::string_view, 18> kItemKeys{
    "schemaVersion", "id",          "tests",  "level",      "locale", "battery",
    "subtest",       "difficulty",  "skills", "directions", "stem",   "choices",
    "answer",        "explanation", "assets", "generator",  "review", "ai",
};

// An item may also be built from a value that was never parsed from text (and so never had its
// nesting checked); the extras are the one place where arbitrary values are kept.
void _checkDepth(const Json& value, const std::string& key) {
    // Uses an explicit stack rather than recursion, so checking a deeply nested value cannot
    // itself overflow. The value starts at depth 1, so in [[1]] the outer array is 1 and the inner
    // array is 2. Scalars are skipped before the test, so only an array or object deeper than
    // kMaxJsonDepth throws.
    std::vector<std::pair<const Json*, std::size_t>> pending{{&value, 1}};
    while (!pending.empty()) {
        auto [v, depth] = pending.back();
        pending.pop_back();
        if (!v->is_structured())
            continue;
        if (depth > kMaxJsonDepth)
            throw std::invalid_argument("Key \"" + key + "\" of an item is nested more than " +
                                        std::to_string(kMaxJsonDepth) + " levels deep");
        for (const auto& child : *v)
            pending.emplace_back(&child, depth + 1);
    }
}

// An exact, case-sensitive match against the list, so "ID" or "Tests" is kept as an extra key.
bool _isItemKey(const std::string& key) {
    for (auto k : kItemKeys)
        if (k == key)
            return true;
    return false;
}

} // namespace

const char* nameOf(TestId v) {
    return _nameIn(kTestNames, v);
}
const char* nameOf(Battery v) {
    return _nameIn(kBatteryNames, v);
}
const char* nameOf(ReviewStatus v) {
    return _nameIn(kStatusNames, v);
}

std::optional<TestId> testIdByName(const Json& v) {
    return json::enumByName<TestId>(kTestNames, v);
}
std::optional<Battery> batteryByName(const Json& v) {
    return json::enumByName<Battery>(kBatteryNames, v);
}
std::optional<ReviewStatus> reviewStatusByName(const Json& v) {
    return json::enumByName<ReviewStatus>(kStatusNames, v);
}

// path is required and timings is optional; the record name appears in any error text.
AudioRef AudioRef::fromJson(const Json& j) {
    const char* record = "an audio reference";
    json::expectObject(j, record);
    return {json::requiredText(j, "path", record), json::optionalText(j, "timings", record)};
}

// timings is written only when set, so an absent value stays absent on a round trip.
Json AudioRef::toJson() const {
    Json j = Json::object();
    j["path"] = path;
    if (timings)
        j["timings"] = *timings;
    return j;
}

// Both fields are optional, so {} reads as an empty Prompt.
Prompt Prompt::fromJson(const Json& j) {
    json::expectObject(j, "a prompt");
    return {json::optionalText(j, "text", "a prompt"), _optionalAudio(j)};
}

// An empty Prompt is written as {}, which reads back as the same empty Prompt.
Json Prompt::toJson() const {
    Json j = Json::object();
    if (text)
        j["text"] = *text;
    if (audio)
        j["audio"] = audio->toJson();
    return j;
}

// Only id is required; text, image and audio may each be absent or null.
Choice Choice::fromJson(const Json& j) {
    const char* record = "a choice";
    json::expectObject(j, record);
    Choice c;
    c.id = json::requiredText(j, "id", record);
    c.text = json::optionalText(j, "text", record);
    c.image = json::optionalText(j, "image", record);
    c.audio = _optionalAudio(j);
    return c;
}

Json Choice::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    if (text)
        j["text"] = *text;
    if (image)
        j["image"] = *image;
    if (audio)
        j["audio"] = audio->toJson();
    return j;
}

// An unknown or non-text status never throws. For example, "status": "pending" reads as draft.
Review Review::fromJson(const Json& j) {
    const char* record = "a review";
    json::expectObject(j, record);
    Review r;
    r.status = json::enumByName(kStatusNames, j, "status", ReviewStatus::draft);
    r.note = json::optionalText(j, "note", record);
    r.at = json::optionalText(j, "at", record);
    return r;
}

// status is always written, so a review read without one is written back with "draft".
Json Review::toJson() const {
    Json j = Json::object();
    j["status"] = nameOf(status);
    if (note)
        j["note"] = *note;
    if (at)
        j["at"] = *at;
    return j;
}

// version and seed are required. They are truncated toward zero and clamped to the int64 range, so
// 2.9 becomes 2.
Provenance Provenance::fromJson(const Json& j) {
    const char* record = "a generator";
    json::expectObject(j, record);
    Provenance p;
    p.id = json::requiredText(j, "id", record);
    p.version = json::whole(json::required(j, "version", record), "version", record);
    p.seed = json::whole(json::required(j, "seed", record), "seed", record);
    return p;
}

Json Provenance::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["version"] = version;
    j["seed"] = seed;
    return j;
}

// flag never throws: a missing or non-boolean value, such as "yes", reads as false.
AiFlags AiFlags::fromJson(const Json& j) {
    json::expectObject(j, "the ai flags");
    return {json::flag(j, "text"), json::flag(j, "images"), json::flag(j, "audio")};
}

Json AiFlags::toJson() const {
    Json j = Json::object();
    j["text"] = text;
    j["images"] = images;
    j["audio"] = audio;
    return j;
}

Item Item::fromJson(const Json& j) {
    const char* record = "an item";
    json::expectObject(j, record);
    Item item;
    item.schemaVersion = json::optionalWholeInt(j, "schemaVersion", 1, record);
    item.id = json::requiredText(j, "id", record);
    // When the key holds a list, the default [cogat] is replaced, and an empty list gives no
    // tests. An unknown name becomes cogat instead of failing, so ["olsat", "xyz"] gives [olsat,
    // cogat]. An absent or null key keeps the default.
    if (const Json* tests = json::optionalArray(j, "tests", record)) {
        item.tests.clear();
        for (const auto& e : *tests)
            item.tests.push_back(testIdByName(e).value_or(TestId::cogat));
    }
    item.level = json::requiredText(j, "level", record);
    item.locale = json::optionalText(j, "locale", record).value_or("en-US");
    // An unknown or missing battery name falls back to nonverbal, matching the struct's default.
    item.battery = json::enumByName(kBatteryNames, j, "battery", Battery::nonverbal);
    item.subtest = json::requiredText(j, "subtest", record);
    item.difficulty = json::optionalWholeInt(j, "difficulty", 3, record);
    item.skills = json::textList(j, "skills", record);
    item.directions = _optionalPrompt(j, "directions");
    item.stem = _optionalPrompt(j, "stem");
    // choices must be present and a list, and each element must be an object with a text id.
    for (const auto& c : json::requiredArray(j, "choices", record))
        item.choices.push_back(Choice::fromJson(c));
    item.answer = json::requiredText(j, "answer", record);
    item.explanation = _optionalPrompt(j, "explanation");
    item.assets = json::textList(j, "assets", record);
    if (const Json* g = json::present(j, "generator"))
        item.generator = Provenance::fromJson(*g);
    if (const Json* r = json::present(j, "review"))
        item.review = Review::fromJson(*r);
    if (const Json* a = json::present(j, "ai"))
        item.ai = AiFlags::fromJson(*a);
    // Walks the keys in document order, so extra keeps the order met. Each extra value is
    // depth-checked before it is copied, because this value may never have gone through parseJson.
    for (const auto& [key, value] : j.items())
        if (!_isItemKey(key)) {
            _checkDepth(value, key);
            item.extra[key] = value;
        }
    return item;
}

Json Item::toJson() const {
    Json j = Json::object();
    // extra is written first, so unrecognised keys come before the known ones. If extra ever held
    // a known key, the field written below would replace its value.
    for (const auto& [key, value] : extra.items())
        j[key] = value;
    j["schemaVersion"] = schemaVersion;
    j["id"] = id;
    Json names = Json::array();
    for (auto t : tests)
        names.push_back(nameOf(t));
    j["tests"] = std::move(names);
    j["level"] = level;
    j["locale"] = locale;
    j["battery"] = nameOf(battery);
    j["subtest"] = subtest;
    j["difficulty"] = difficulty;
    j["skills"] = skills;
    // Only directions is dropped when empty; stem and explanation are always written, even as {},
    // which reads back unchanged.
    if (!directions.empty())
        j["directions"] = directions.toJson();
    j["stem"] = stem.toJson();
    Json list = Json::array();
    for (const auto& c : choices)
        list.push_back(c.toJson());
    j["choices"] = std::move(list);
    j["answer"] = answer;
    j["explanation"] = explanation.toJson();
    j["assets"] = assets;
    // generator is written only when set, while review and ai are always written with their
    // current values.
    if (generator)
        j["generator"] = generator->toJson();
    j["review"] = review.toJson();
    j["ai"] = ai.toJson();
    return j;
}

} // namespace qv
