/*
 * Checks nicknames, converts child profiles and answers to and from their stored JSON, makes
 * random identifiers and looks keys up in the fixed value tables. fromJson reads each key through
 * the json field helpers and turns instants with parseIso. toJson writes instants with formatUtc
 * and the test date as its local YYYY-MM-DD. Optional keys are left out when absent, and a
 * profile's test date round-trips as local midnight.
 */
#include "src/data/models.h"

#include "content_model/json_fields.h"

#include <glib.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace qv {

namespace {

// Counts UTF-16 code units: code points from U+10000 up, such as most emoji, count as two towards
// the 20 limit.
std::size_t utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p))
        units += g_utf8_get_char(p) >= 0x10000 ? 2 : 1;
    return units;
}

// Gives true at the fourth consecutive ASCII digit. Any other character resets the run, so "12a34"
// passes.
bool hasFourDigitRun(const std::string& text) {
    int run = 0;
    for (char c : text) {
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        if (run >= 4)
            return true;
    }
    return false;
}

} // namespace

ChildProfile ChildProfile::copyWith(std::string newNickname) const {
    ChildProfile copy = *this;
    copy.nickname = std::move(newNickname);
    return copy;
}

std::optional<std::string> ChildProfile::checkNickname(const std::string& text) {
    // All three checks run on the trimmed text, not on the raw input.
    std::string name = trimmed(text);
    if (name.empty())
        return "Please enter a nickname";
    if (utf16Length(name) > 20)
        return "Keep it to 20 characters";
    if (name.find('@') != std::string::npos || hasFourDigitRun(name))
        return "Just a nickname, please (no emails or numbers)";
    return std::nullopt;
}

ChildProfile ChildProfile::fromJson(const Json& j) {
    const char* record = "a child profile";
    json::expectObject(j, record);
    ChildProfile p;
    p.id = json::requiredText(j, "id", record);
    p.nickname = json::requiredText(j, "nickname", record);
    p.avatar = json::requiredText(j, "avatar", record);
    p.photo = json::optionalText(j, "photo", record);
    p.grade = json::requiredText(j, "grade", record);
    p.test = json::requiredText(j, "test", record);
    // parseIso reads a plain YYYY-MM-DD as local midnight, which matches what formatDate writes in
    // toJson.
    if (auto date = json::optionalText(j, "test_date", record))
        p.testDate = parseIso(*date);
    p.createdAt = parseIso(json::requiredText(j, "created_at", record));
    return p;
}

Json ChildProfile::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["nickname"] = nickname;
    j["avatar"] = avatar;
    if (photo)
        j["photo"] = *photo;
    j["grade"] = grade;
    j["test"] = test;
    if (testDate)
        j["test_date"] = formatDate(*testDate);
    j["created_at"] = formatUtc(createdAt);
    return j;
}

Attempt Attempt::fromJson(const Json& j) {
    const char* record = "an answer";
    json::expectObject(j, record);
    Attempt a;
    a.id = json::requiredText(j, "id", record);
    a.childId = json::requiredText(j, "child_id", record);
    a.pack = json::requiredText(j, "pack", record);
    a.itemId = json::requiredText(j, "item_id", record);
    a.section = json::requiredText(j, "section", record);
    a.chosen = json::requiredText(j, "chosen", record);
    a.correct = json::requiredBool(j, "correct", record);
    a.ms = json::whole(json::required(j, "ms", record), "ms", record);
    a.answeredAt = parseIso(json::requiredText(j, "answered_at", record));
    return a;
}

Json Attempt::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["child_id"] = childId;
    j["pack"] = pack;
    j["item_id"] = itemId;
    j["section"] = section;
    j["chosen"] = chosen;
    j["correct"] = correct;
    j["ms"] = ms;
    j["answered_at"] = formatUtc(answeredAt);
    return j;
}

std::string newId() {
    unsigned char b[16];
    std::size_t got = 0;
    // getrandom may fill fewer bytes than asked or be interrupted by a signal. The loop retries
    // until all 16 bytes are filled, and any other error throws.
    while (got < sizeof b) {
        ssize_t n = getrandom(b + got, sizeof b - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        got += std::size_t(n);
    }
    // Sets the version nibble to 4 and the top two variant bits to binary 10, as a random
    // version-4 UUID requires.
    b[6] = (b[6] & 0x0F) | 0x40;
    b[8] = (b[8] & 0x3F) | 0x80;
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping of 36 characters.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += digits[b[i] >> 4];
        out += digits[b[i] & 0x0F];
    }
    return out;
}

bool isAvatarKey(const std::string& key) {
    // An exact, case-sensitive linear scan of a small fixed table.
    for (const char* k : avatarKeys)
        if (key == k)
            return true;
    return false;
}

bool isGrade(const std::string& grade) {
    for (const char* g : grades)
        if (grade == g)
            return true;
    return false;
}

std::optional<std::string> testName(const std::string& key) {
    // Unknown keys, including a differently cased known key, give none.
    for (const auto& [k, name] : testNames)
        if (key == k)
            return std::string(name);
    return std::nullopt;
}

} // namespace qv
