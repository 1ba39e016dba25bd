#pragma once
// The child editor's working state and what its form says, apart from the widgets: the values
// a new or an edited child starts with, choosing an avatar or a photo, the test date and its
// text, and turning the form into the profile to save.

#include "src/data/date_time.h"
#include "src/data/models.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

struct ChildForm {
    std::string _name;
    std::string _avatar = "vik";
    std::optional<std::string> _photo;
    std::string _grade = "2";
    std::string _test = "cogat";
    std::optional<LocalDate> _testDate;
    std::optional<std::string> _error;

    // The starting values: a new child's, or the edited child's.
    static ChildForm from(const std::optional<ChildProfile>& profile);

    // Tapping an avatar chooses it and drops the photo.
    void chooseAvatar(const std::string& key);
    // The avatar that shows the chosen ring: none while a photo is set.
    std::optional<std::string> ringedAvatar() const;

    // The profile to save from the nickname field's text, or none when the nickname is refused
    // (its complaint is then in _error). The id and the creation time are the edited child's,
    // else newly made.
    std::optional<ChildProfile> build(const std::string& nicknameText,
                                      const std::optional<ChildProfile>& edited, Instant now,
                                      const std::function<std::string()>& makeId = newId);
};

inline constexpr int kNicknameLimit = 20;

// "Add a child" for a new child, "Edit {nickname}" for an existing one.
std::string editorTitle(const std::optional<ChildProfile>& profile);
// "Kindergarten" for "K", else "Grade 3".
std::string gradeChoice(const std::string& grade);
// The name an avatar is read out by: "Vik", "Fox", ...
std::string avatarName(const std::string& key);
// The counter under the nickname: "7/20" (characters, not bytes).
std::string nicknameCounter(const std::string& text);
// "Not set", or the day without its year in US English whatever the locale: "Fri, Jan 5".
std::string testDateText(const std::optional<LocalDate>& date);
// The day of the week, 0 for Sunday.
int weekday(const LocalDate& date);

// The days the test-date picker offers: today to 1 January of the year after next.
struct DateRange {
    LocalDate first;
    LocalDate last;
    bool contains(const LocalDate& d) const { return first <= d && d <= last; }
};
DateRange testDateRange(const LocalDate& today);
// The day the picker shows first: the set date when it is in range, else today.
LocalDate pickerStart(const std::optional<LocalDate>& set, const LocalDate& today);

} // namespace qv
