// What each system needs before qzrun can talk to its user.
#pragma once

namespace qz::standin {

// Lasts as long as qzrun runs a script.
class Console {
public:
    Console();
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Whether an assertion report has gone to standard error. On Windows the user sees a message box instead.
    bool SawAssertionReport() const;
};

}  // namespace qz::standin
