/*
 * Translates Settings to and from a JSON map, and each enum choice to and from its stored name.
 * fromMap reads each field on its own, so a missing, mistyped or unknown value falls back to a
 * default without affecting the others. toMap writes every field but leaves out unset optional
 * ones, which fromMap then reads back as unset. Choices are stored by name, not by number, and
 * reminder times as zero-padded HH:MM text.
 */
#include "src/data/settings.h"

#include "content_model/json_fields.h"

#include <cstdio>
#include <stdexcept>

namespace qv {
namespace {

struct PaletteName {
    AppPalette palette;
    std::string_view name;
};
// paletteName indexes this table by the enum's number, so each palette must sit at the position of
// its value.
constexpr PaletteName kPaletteNames[] = {
    {AppPalette::forest, "forest"},
    {AppPalette::sunrise, "sunrise"},
    {AppPalette::ocean, "ocean"},
    {AppPalette::berry, "berry"},
};

struct StyleInfo {
    std::string_view name, title, description;
};
// Indexed by int(PictureStyle) for name, title and description, so the order must follow the
// enum's values.
constexpr StyleInfo kStyles[] = {
    {"drawings", "Drawings", "Colourful drawings"},
    {"testDay", "Test-day", "Black-and-white drawings, like the real test and our books"},
    {"realistic", "Realistic", "Photos of real things, where we have them (drawings for the rest)"},
};

bool readBool(const Json& map, const char* key, bool fallback) {
    return json::optionalBool(map, key, fallback, "the settings");
}

std::optional<double> readNumber(const Json& map, const char* key) {
    return json::optionalNumber(map, key, "the settings");
}

// Choices stored by name: anything but a known name (another type included) falls back.
std::optional<std::string> readText(const Json& map, const char* key) {
    const Json* v = json::present(map, key);
    if (!v || !v->is_string())
        return std::nullopt;
    return v->get<std::string>();
}

// Text that tryParseIso rejects counts as absent, the same as a missing key.
std::optional<Instant> readLocalDateTime(const Json& map, const char* key) {
    auto text = readText(map, key);
    return text ? tryParseIso(*text) : std::nullopt;
}

bool namesPictureStyle(const std::string& name) {
    for (auto style : kPictureStyles)
        if (name == pictureStyleName(style))
            return true;
    return false;
}

PictureStyle readPictures(const Json& map) {
    // The stored name wins only when it is a known style; an unknown name goes on to the old
    // switch rather than to the fallback. With no known name, blackAndWhite set to true gives
    // testDay, and anything else gives drawings.
    if (auto name = readText(map, "pictures"); name && namesPictureStyle(*name))
        return pictureStyleFromName(*name);
    // Older settings kept only a black-and-white switch.
    auto old = map.find("blackAndWhite");
    if (old != map.end() && old->is_boolean() && old->get<bool>())
        return PictureStyle::testDay;
    return PictureStyle::drawings;
}

} // namespace

std::string_view appearanceName(Appearance a) {
    switch (a) {
    case Appearance::system:
        return "system";
    case Appearance::light:
        return "light";
    case Appearance::dark:
        return "dark";
    }
    // Reached only for a value outside the three enumerators.
    return "system";
}

Appearance appearanceFromName(std::string_view name, Appearance fallback) {
    for (Appearance a : {Appearance::system, Appearance::light, Appearance::dark})
        if (appearanceName(a) == name)
            return a;
    return fallback;
}

std::string_view paletteName(AppPalette p) {
    return kPaletteNames[int(p)].name;
}

std::string toString(AppPalette p) {
    // E.g. AppPalette::ocean gives "AppPalette.ocean".
    return "AppPalette." + std::string(paletteName(p));
}

AppPalette paletteFromName(std::string_view name, AppPalette fallback) {
    for (const auto& entry : kPaletteNames)
        if (entry.name == name)
            return entry.palette;
    return fallback;
}

std::string_view pictureStyleName(PictureStyle s) {
    return kStyles[int(s)].name;
}
std::string_view pictureStyleTitle(PictureStyle s) {
    return kStyles[int(s)].title;
}
std::string_view pictureStyleDescription(PictureStyle s) {
    return kStyles[int(s)].description;
}

PictureStyle pictureStyleFromName(std::string_view name, PictureStyle fallback) {
    for (PictureStyle s : kPictureStyles)
        if (kStyles[int(s)].name == name)
            return s;
    return fallback;
}

std::string formatReminder(ReminderTime time) {
    char buf[16];
    // Zero-padded, so {7, 5} gives "07:05", which parseReminder accepts back.
    std::snprintf(buf, sizeof buf, "%02d:%02d", time.hour, time.minute);
    return buf;
}

std::optional<ReminderTime> parseReminder(const std::optional<std::string>& text) {
    const std::string s = text.value_or("");
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t colon = s.find(':');
    // Accepts one or two hour digits and exactly two minute digits. "7:05" has its colon at 1 and
    // size 4 and passes; "07:5" has size 4 where 5 is needed and fails. An absent text becomes ""
    // and fails here.
    if (colon == std::string::npos || colon < 1 || colon > 2 || s.size() != colon + 3)
        return std::nullopt;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (i != colon && !digit(s[i]))
            return std::nullopt;
    // Only digits are left, at most two per part, so stoi cannot fail or overflow. "24:00" passes
    // the shape check and is rejected by the range check below.
    int hour = std::stoi(s.substr(0, colon));
    int minute = std::stoi(s.substr(colon + 1));
    if (hour >= 24 || minute >= 60)
        return std::nullopt;
    return ReminderTime{hour, minute};
}

Settings Settings::fromMap(const Json& map) {
    Settings s;
    s.readAloud = readBool(map, "readAloud", true);
    s.autoPlay = readBool(map, "autoPlay", true);
    s.introSeen = readBool(map, "introSeen", false);
    s.rateNever = readBool(map, "rateNever", false);
    s.updateOnMobile = readBool(map, "updateOnMobile", false);
    // A map without a rate (a fresh household) is back at the default speed.
    s.rate = readNumber(map, "rate").value_or(defaultRate);
    auto rateAsks = readNumber(map, "rateAsks");
    // int() truncates toward zero, so a stored 2.9 reads as 2.
    s.rateAsks = rateAsks ? int(*rateAsks) : 0;
    s.pictures = readPictures(map);
    s.appearance = appearanceFromName(readText(map, "appearance").value_or(""));
    s.palette = paletteFromName(readText(map, "palette").value_or(""));
    s.firstOpened = readLocalDateTime(map, "firstOpened");
    s.rateAskedAt = readLocalDateTime(map, "rateAskedAt");
    s.reminder = parseReminder(readText(map, "reminder"));
    return s;
}

Json Settings::toMap() const {
    Json map = Json::object();
    map["readAloud"] = readAloud;
    map["autoPlay"] = autoPlay;
    map["rate"] = rate;
    // toMap never writes blackAndWhite, so readPictures only finds it in older maps.
    map["pictures"] = std::string(pictureStyleName(pictures));
    map["introSeen"] = introSeen;
    map["appearance"] = std::string(appearanceName(appearance));
    map["palette"] = std::string(paletteName(palette));
    if (firstOpened)
        map["firstOpened"] = formatLocal(*firstOpened);
    map["rateAsks"] = rateAsks;
    if (rateAskedAt)
        map["rateAskedAt"] = formatLocal(*rateAskedAt);
    map["rateNever"] = rateNever;
    if (reminder)
        map["reminder"] = formatReminder(*reminder);
    map["updateOnMobile"] = updateOnMobile;
    return map;
}

} // namespace qv
