#include "content_model/item.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

namespace {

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

template <typename E, std::size_t N>
const char* _nameIn(const std::array<std::pair<E, const char*>, N>& names, E v) {
    for (const auto& [value, name] : names)
        if (value == v)
            return name;
    return "";
}

// The first value whose name equals the JSON text exactly; anything that is not text never
// matches.
template <typename E, std::size_t N>
std::optional<E> _enumByName(const std::array<std::pair<E, const char*>, N>& names, const Json& v) {
    if (!v.is_string())
        return std::nullopt;
    const auto& text = v.get_ref<const std::string&>();
    for (const auto& [value, name] : names)
        if (text == name)
            return value;
    return std::nullopt;
}

const char* _typeName(const Json& v) {
    // nlohmann calls a real "number" too; say which kind of value arrived.
    return v.type_name();
}

[[noreturn]] void _wrongType(const char* record, const std::string& key, const char* expected,
                             const Json& v) {
    throw std::invalid_argument(std::string("Key \"") + key + "\" of " + record + " must be " +
                                expected + ", not " + _typeName(v));
}

void _expectObject(const Json& j, const char* record) {
    if (!j.is_object())
        throw std::invalid_argument(std::string("A ") + record + " must be an object, not " +
                                    _typeName(j));
}

// The value of a key, or nullptr when the key is absent or null.
const Json* _present(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json& _required(const Json& j, const char* key, const char* record) {
    const Json* v = _present(j, key);
    if (!v)
        throw std::invalid_argument(std::string("Missing required key \"") + key + "\" in " +
                                    record);
    return *v;
}

std::string _text(const Json& v, const char* key, const char* record) {
    if (!v.is_string())
        _wrongType(record, key, "text", v);
    return v.get<std::string>();
}

std::string _requiredText(const Json& j, const char* key, const char* record) {
    return _text(_required(j, key, record), key, record);
}

std::optional<std::string> _optionalText(const Json& j, const char* key, const char* record) {
    const Json* v = _present(j, key);
    if (!v)
        return std::nullopt;
    return _text(*v, key, record);
}

// Any JSON number, truncated toward zero; values beyond the target type saturate at its ends
// so that an absurd number in a file cannot overflow.
template <typename Int> Int _whole(const Json& v, const char* key, const char* record) {
    using Limits = std::numeric_limits<Int>;
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        auto n = v.get<std::int64_t>();
        if (n < static_cast<std::int64_t>(Limits::min()))
            return Limits::min();
        if (n > static_cast<std::int64_t>(Limits::max()))
            return Limits::max();
        return static_cast<Int>(n);
    }
    if (v.is_number_unsigned()) {
        auto n = v.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(Limits::max()))
            return Limits::max();
        return static_cast<Int>(n);
    }
    if (v.is_number_float()) {
        double d = std::trunc(v.get<double>());
        // Compared as doubles: max() of a 64-bit type rounds up to 2^63, hence >=.
        if (std::isnan(d))
            return 0;
        if (d <= static_cast<double>(Limits::min()))
            return Limits::min();
        if (d >= static_cast<double>(Limits::max()))
            return Limits::max();
        return static_cast<Int>(d);
    }
    _wrongType(record, key, "a number", v);
}

template <typename Int>
Int _optionalWhole(const Json& j, const char* key, Int fallback, const char* record) {
    const Json* v = _present(j, key);
    return v ? _whole<Int>(*v, key, record) : fallback;
}

const Json* _optionalArray(const Json& j, const char* key, const char* record) {
    const Json* v = _present(j, key);
    if (v && !v->is_array())
        _wrongType(record, key, "a list", *v);
    return v;
}

std::vector<std::string> _textList(const Json& j, const char* key, const char* record) {
    std::vector<std::string> out;
    if (const Json* list = _optionalArray(j, key, record))
        for (const auto& e : *list)
            out.push_back(_text(e, key, record));
    return out;
}

Prompt _optionalPrompt(const Json& j, const char* key) {
    const Json* v = _present(j, key);
    return v ? Prompt::fromJson(*v) : Prompt{};
}

std::optional<AudioRef> _optionalAudio(const Json& j) {
    const Json* v = _present(j, "audio");
    if (!v)
        return std::nullopt;
    return AudioRef::fromJson(*v);
}

constexpr std::array<std::string_view, 18> kItemKeys{
    "schemaVersion", "id",          "tests",  "level",      "locale", "battery",
    "subtest",       "difficulty",  "skills", "directions", "stem",   "choices",
    "answer",        "explanation", "assets", "generator",  "review", "ai",
};

// Copying and writing JSON recurse once per level, so a pathologically nested extra could
// overflow the stack; no real item comes anywhere near this.
constexpr std::size_t kMaxExtraDepth = 512;

void _checkDepth(const Json& value, const std::string& key) {
    std::vector<std::pair<const Json*, std::size_t>> pending{{&value, 1}};
    while (!pending.empty()) {
        auto [v, depth] = pending.back();
        pending.pop_back();
        if (!v->is_structured())
            continue;
        if (depth > kMaxExtraDepth)
            throw std::invalid_argument("Key \"" + key + "\" of item is nested more than " +
                                        std::to_string(kMaxExtraDepth) + " levels deep");
        for (const auto& child : *v)
            pending.emplace_back(&child, depth + 1);
    }
}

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
    return _enumByName(kTestNames, v);
}
std::optional<Battery> batteryByName(const Json& v) {
    return _enumByName(kBatteryNames, v);
}
std::optional<ReviewStatus> reviewStatusByName(const Json& v) {
    return _enumByName(kStatusNames, v);
}

AudioRef AudioRef::fromJson(const Json& j) {
    _expectObject(j, "audio reference");
    return {_requiredText(j, "path", "audio reference"),
            _optionalText(j, "timings", "audio reference")};
}

Json AudioRef::toJson() const {
    Json j = Json::object();
    j["path"] = path;
    if (timings)
        j["timings"] = *timings;
    return j;
}

Prompt Prompt::fromJson(const Json& j) {
    _expectObject(j, "prompt");
    return {_optionalText(j, "text", "prompt"), _optionalAudio(j)};
}

Json Prompt::toJson() const {
    Json j = Json::object();
    if (text)
        j["text"] = *text;
    if (audio)
        j["audio"] = audio->toJson();
    return j;
}

Choice Choice::fromJson(const Json& j) {
    _expectObject(j, "choice");
    Choice c;
    c.id = _requiredText(j, "id", "choice");
    c.text = _optionalText(j, "text", "choice");
    c.image = _optionalText(j, "image", "choice");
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

Review Review::fromJson(const Json& j) {
    _expectObject(j, "review");
    Review r;
    if (auto it = j.find("status"); it != j.end())
        r.status = reviewStatusByName(*it).value_or(ReviewStatus::draft);
    r.note = _optionalText(j, "note", "review");
    r.at = _optionalText(j, "at", "review");
    return r;
}

Json Review::toJson() const {
    Json j = Json::object();
    j["status"] = nameOf(status);
    if (note)
        j["note"] = *note;
    if (at)
        j["at"] = *at;
    return j;
}

Provenance Provenance::fromJson(const Json& j) {
    const char* record = "generator";
    _expectObject(j, record);
    Provenance p;
    p.id = _requiredText(j, "id", record);
    p.version = _whole<std::int64_t>(_required(j, "version", record), "version", record);
    p.seed = _whole<std::int64_t>(_required(j, "seed", record), "seed", record);
    return p;
}

Json Provenance::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["version"] = version;
    j["seed"] = seed;
    return j;
}

AiFlags AiFlags::fromJson(const Json& j) {
    _expectObject(j, "ai");
    auto flag = [&j](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_boolean() && it->get<bool>();
    };
    return {flag("text"), flag("images"), flag("audio")};
}

Json AiFlags::toJson() const {
    Json j = Json::object();
    j["text"] = text;
    j["images"] = images;
    j["audio"] = audio;
    return j;
}

Item Item::fromJson(const Json& j) {
    const char* record = "item";
    _expectObject(j, record);
    Item item;
    item.schemaVersion = _optionalWhole<int>(j, "schemaVersion", 1, record);
    item.id = _requiredText(j, "id", record);
    if (const Json* tests = _optionalArray(j, "tests", record)) {
        item.tests.clear();
        for (const auto& e : *tests)
            item.tests.push_back(testIdByName(e).value_or(TestId::cogat));
    }
    item.level = _requiredText(j, "level", record);
    item.locale = _optionalText(j, "locale", record).value_or("en-US");
    if (auto it = j.find("battery"); it != j.end())
        item.battery = batteryByName(*it).value_or(Battery::nonverbal);
    item.subtest = _requiredText(j, "subtest", record);
    item.difficulty = _optionalWhole<int>(j, "difficulty", 3, record);
    item.skills = _textList(j, "skills", record);
    item.directions = _optionalPrompt(j, "directions");
    item.stem = _optionalPrompt(j, "stem");
    const Json& choices = _required(j, "choices", record);
    if (!choices.is_array())
        _wrongType(record, "choices", "a list", choices);
    for (const auto& c : choices)
        item.choices.push_back(Choice::fromJson(c));
    item.answer = _requiredText(j, "answer", record);
    item.explanation = _optionalPrompt(j, "explanation");
    item.assets = _textList(j, "assets", record);
    if (const Json* g = _present(j, "generator"))
        item.generator = Provenance::fromJson(*g);
    if (const Json* r = _present(j, "review"))
        item.review = Review::fromJson(*r);
    if (const Json* a = _present(j, "ai"))
        item.ai = AiFlags::fromJson(*a);
    for (const auto& [key, value] : j.items())
        if (!_isItemKey(key)) {
            _checkDepth(value, key);
            item.extra[key] = value;
        }
    return item;
}

Json Item::toJson() const {
    Json j = Json::object();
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
    if (generator)
        j["generator"] = generator->toJson();
    j["review"] = review.toJson();
    j["ai"] = ai.toJson();
    return j;
}

} // namespace qv
