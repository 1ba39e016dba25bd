#pragma once
// The grown-up's settings as one value: what the settings map holds, the names its choices are
// stored by, and reading and writing the map. No GTK: screens and the theme read these.

#include "content_model/json.h"
#include "src/data/date_time.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

enum class Appearance { system, light, dark };
std::string_view appearanceName(Appearance a);
// By exact name; fallback for anything else.
Appearance appearanceFromName(std::string_view name, Appearance fallback = Appearance::system);

enum class AppPalette { forest, sunrise, ocean, berry };
inline constexpr std::array<AppPalette, 4> kAppPalettes{AppPalette::forest, AppPalette::sunrise,
                                                        AppPalette::ocean, AppPalette::berry};
std::string_view paletteName(AppPalette p);
// "AppPalette.forest" and so on.
std::string toString(AppPalette p);
AppPalette paletteFromName(std::string_view name, AppPalette fallback = AppPalette::forest);

enum class PictureStyle { drawings, testDay, realistic };
inline constexpr std::array<PictureStyle, 3> kPictureStyles{
    PictureStyle::drawings, PictureStyle::testDay, PictureStyle::realistic};
std::string_view pictureStyleName(PictureStyle s);
std::string_view pictureStyleTitle(PictureStyle s);
std::string_view pictureStyleDescription(PictureStyle s);
PictureStyle pictureStyleFromName(std::string_view name,
                                  PictureStyle fallback = PictureStyle::drawings);

// A local time of day.
struct ReminderTime {
    int hour = 0;   // 0 ... 23
    int minute = 0; // 0 ... 59
    bool operator==(const ReminderTime&) const = default;
};
// "07:05".
std::string formatReminder(ReminderTime time);
// The whole text must be H:MM or HH:MM with hour < 24 and minute < 60; none otherwise.
std::optional<ReminderTime> parseReminder(const std::optional<std::string>& text);

struct Settings {
    static constexpr double defaultRate = 0.45;

    bool readAloud = true;
    bool autoPlay = true;
    double rate = defaultRate;
    PictureStyle pictures = PictureStyle::drawings;
    bool introSeen = false;
    Appearance appearance = Appearance::system;
    AppPalette palette = AppPalette::forest;
    std::optional<Instant> firstOpened;
    int rateAsks = 0;
    std::optional<Instant> rateAskedAt;
    bool rateNever = false;
    std::optional<ReminderTime> reminder;
    bool updateOnMobile = false;

    // Absent and null keys take their defaults; a value of the wrong type throws
    // std::invalid_argument, so a malformed map changes nothing.
    static Settings fromMap(const Json& map);
    Json toMap() const;
    bool operator==(const Settings&) const = default;
};

} // namespace qv
