#pragma once
// The safe copy's text: one JSON object of every "qv." key of the preferences store, in key
// order, each value as a JSON string.

#include "src/data/preferences.h"

#include <string>
#include <unordered_map>

namespace qv {

class SafeCopyText {
public:
    // Whether the copy holds the key: the application's own keys, those beginning with "qv.".
    static bool covers(const std::string& key);
    // The text for these entries, escaped from scratch.
    static std::string of(const Preferences::Entries& entries);

    // The same text, made from the escaped values of the previous call: a value that shares
    // its start with the one it replaces (a list that grew by an answer) is escaped only from
    // the first byte that differs. Not thread-safe; one instance belongs to one writer.
    std::string update(const Preferences::Entries& entries);

private:
    struct Escaped {
        Preferences::Value source;
        std::string text; // without the surrounding quotes
    };
    const std::string& _escaped(const std::string& key, const Preferences::Value& value);

    std::unordered_map<std::string, Escaped> _escapedValues;
};

} // namespace qv
