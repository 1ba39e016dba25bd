/*
 * Turns a stored child profile into the editor's working values and back, and formats the small
 * pieces of text the editor shows. ChildForm::from seeds the state, chooseAvatar and ringedAvatar
 * keep the avatar and the photo from both being chosen, and build checks the nickname before
 * assembling the profile with the edited child's id and creation time. The free functions are pure
 * helpers for labels, the test-date text and the picker's range.
 */
#include "src/parent/child_form.h"

#include <glib.h>

#include <array>

namespace qv {

namespace {

std::string trimmed(const std::string& text) {
    // ASCII space, tab, newline, vertical tab, form feed and carriage return count as space; other
    // Unicode spaces are kept.
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t from = 0, to = text.size();
    while (from < to && space(text[from]))
        ++from;
    while (to > from && space(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

} // namespace

ChildForm ChildForm::from(const std::optional<ChildProfile>& profile) {
    ChildForm form;
    // A new child keeps the field defaults.
    if (!profile)
        return form;
    form._name = profile->nickname;
    form._avatar = profile->avatar;
    form._photo = profile->photo;
    form._grade = profile->grade;
    form._test = profile->test;
    if (profile->testDate)
        form._testDate = localDate(*profile->testDate);
    return form;
}

void ChildForm::chooseAvatar(const std::string& key) {
    _avatar = key;
    // Dropping the photo makes ringedAvatar return the key again.
    _photo.reset();
}

std::optional<std::string> ChildForm::ringedAvatar() const {
    if (_photo)
        return std::nullopt;
    return _avatar;
}

std::optional<ChildProfile> ChildForm::build(const std::string& nicknameText,
                                             const std::optional<ChildProfile>& edited, Instant now,
                                             const std::function<std::string()>& makeId) {
    // The check runs on the untrimmed text; a passing nickname also clears an earlier complaint.
    _error = ChildProfile::checkNickname(nicknameText);
    if (_error)
        return std::nullopt;
    ChildProfile p;
    // makeId is called only for a new child.
    p.id = edited ? edited->id : makeId();
    p.nickname = trimmed(nicknameText);
    p.avatar = _avatar;
    p.photo = _photo;
    p.grade = _grade;
    p.test = _test;
    if (_testDate)
        p.testDate = localMidnight(*_testDate);
    p.createdAt = edited ? edited->createdAt : now;
    return p;
}

std::string editorTitle(const std::optional<ChildProfile>& profile) {
    return profile ? "Edit " + profile->nickname : "Add a child";
}

std::string gradeChoice(const std::string& grade) {
    return grade == "K" ? "Kindergarten" : "Grade " + grade;
}

std::string avatarName(const std::string& key) {
    if (key.empty())
        return key;
    std::string name = key;
    // Only the first byte is raised, so "fox" gives "Fox".
    name[0] = char(g_ascii_toupper(name[0]));
    return name;
}

std::string nicknameCounter(const std::string& text) {
    // Counts UTF-8 characters rather than bytes: "Zoë" is four bytes and gives "3/20".
    const long characters = g_utf8_strlen(text.c_str(), long(text.size()));
    return std::to_string(characters) + "/" + std::to_string(kNicknameLimit);
}

int weekday(const LocalDate& date) {
    // 1 January 1970 was a Thursday.
    const int days = LocalDate{1970, 1, 1}.daysUntil(date);
    // C++ keeps the sign of a negative remainder, hence the +7: the day before the epoch gives
    // days -1 and (-1 + 7 + 4) % 7 = 3, Wednesday, while the epoch itself gives 4, Thursday.
    return ((days % 7) + 7 + 4) % 7;
}

std::string testDateText(const std::optional<LocalDate>& date) {
    if (!date)
        return "Not set";
    static constexpr std::array<const char*, 7> days = {"Sun", "Mon", "Tue", "Wed",
                                                        "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> months = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // month runs 1 to 12, so it is shifted down by one to index the array.
    return std::string(days[weekday(*date)]) + ", " + months[date->month - 1] + " " +
           std::to_string(date->day);
}

DateRange testDateRange(const LocalDate& today) {
    // Both ends are included: from today in year Y through 1 January of Y + 2.
    return {today, LocalDate{today.year + 2, 1, 1}};
}

LocalDate pickerStart(const std::optional<LocalDate>& set, const LocalDate& today) {
    // A set date in the past falls outside the range, so the picker opens on today instead.
    if (set && testDateRange(today).contains(*set))
        return *set;
    return today;
}

} // namespace qv
