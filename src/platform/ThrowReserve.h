// Memory set aside so that a library can still throw when memory is full, which the C++ run-time that MinGW links into
// each library cannot do by itself (windows/module/Memory.cpp). A throw in a full memory spends it, and it comes back
// only where memory allows. A call from the host is the time to try, as it begins and as it ends: by then the host may
// well have given memory back.
#pragma once

namespace qz::platform {

// Cheap when nothing is missing. Defined by each library that the host loads.
void RenewThrowReserve();

// For the length of a host's call into the library.
class ThrowReserveScope {
public:
    ThrowReserveScope() { RenewThrowReserve(); }
    ~ThrowReserveScope() { RenewThrowReserve(); }
    ThrowReserveScope(const ThrowReserveScope&) = delete;
    ThrowReserveScope& operator=(const ThrowReserveScope&) = delete;
};

}  // namespace qz::platform
