#pragma once

#include <string>

namespace qv::engine {

// The local time zone's IANA name, such as "America/Chicago"; empty when it is not known.
class TimeZoneLookup {
public:
    virtual ~TimeZoneLookup() = default;
    virtual std::string localTimeZoneName() = 0;
};

} // namespace qv::engine
