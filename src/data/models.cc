#include "src/data/models.h"

#include <glib.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace qv {

namespace {

std::string requiredString(const Json& j, const char* key, const char* record) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string())
        throw std::invalid_argument(std::string("\"") + key + "\" of " + record + " must be text");
    return it->get<std::string>();
}

std::optional<std::string> optionalString(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return std::nullopt;
    return it->get<std::string>();
}

// Trims Unicode white space at both ends of UTF-8 text.
std::string trimmed(const std::string& text) {
    if (!g_utf8_validate(text.data(), gssize(text.size()), nullptr))
        return text;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    while (begin < end && g_unichar_isspace(g_utf8_get_char(begin)))
        begin = g_utf8_next_char(begin);
    while (end > begin) {
        const char* prev = g_utf8_find_prev_char(begin, end);
        if (!prev || !g_unichar_isspace(g_utf8_get_char(prev)))
            break;
        end = prev;
    }
    return std::string(begin, end);
}

std::size_t utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p))
        units += g_utf8_get_char(p) >= 0x10000 ? 2 : 1;
    return units;
}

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
    if (!j.is_object())
        throw std::invalid_argument("A child profile must be an object");
    ChildProfile p;
    p.id = requiredString(j, "id", "a child profile");
    p.nickname = requiredString(j, "nickname", "a child profile");
    p.avatar = requiredString(j, "avatar", "a child profile");
    p.photo = optionalString(j, "photo");
    p.grade = requiredString(j, "grade", "a child profile");
    p.test = requiredString(j, "test", "a child profile");
    if (auto date = optionalString(j, "test_date"))
        p.testDate = parseIso(*date);
    p.createdAt = parseIso(requiredString(j, "created_at", "a child profile"));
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
    if (!j.is_object())
        throw std::invalid_argument("An answer must be an object");
    Attempt a;
    a.id = requiredString(j, "id", "an answer");
    a.childId = requiredString(j, "child_id", "an answer");
    a.pack = requiredString(j, "pack", "an answer");
    a.itemId = requiredString(j, "item_id", "an answer");
    a.section = requiredString(j, "section", "an answer");
    a.chosen = requiredString(j, "chosen", "an answer");
    auto correct = j.find("correct");
    if (correct == j.end() || !correct->is_boolean())
        throw std::invalid_argument("\"correct\" of an answer must be true or false");
    a.correct = correct->get<bool>();
    auto ms = j.find("ms");
    if (ms == j.end() || !ms->is_number())
        throw std::invalid_argument("\"ms\" of an answer must be a number");
    a.ms = ms->is_number_float() ? std::int64_t(ms->get<double>()) : ms->get<std::int64_t>();
    a.answeredAt = parseIso(requiredString(j, "answered_at", "an answer"));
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
    while (got < sizeof b) {
        ssize_t n = getrandom(b + got, sizeof b - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        got += std::size_t(n);
    }
    b[6] = (b[6] & 0x0F) | 0x40;
    b[8] = (b[8] & 0x3F) | 0x80;
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += digits[b[i] >> 4];
        out += digits[b[i] & 0x0F];
    }
    return out;
}

bool isAvatarKey(const std::string& key) {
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
    for (const auto& [k, name] : testNames)
        if (key == k)
            return std::string(name);
    return std::nullopt;
}

} // namespace qv
