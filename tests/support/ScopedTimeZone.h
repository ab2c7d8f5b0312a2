#pragma once
// A test's own time zone: TZ as the test sets it, and as it was once the test ends.
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace testsupport {

class ScopedTimeZone {
public:
    ScopedTimeZone() {
        if (const char* old = getenv("TZ")) old_ = old;
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
    ~ScopedTimeZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void Use(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> old_;
};

}  // namespace testsupport
