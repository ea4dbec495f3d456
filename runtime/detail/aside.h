// Calls into libraries that can only block (libcups' round trips to the print
// server) made without holding up the other runtime threads: the call runs on
// an OS thread of its own while the runtime thread that made it yields.
#pragma once
#include <functional>

namespace rt::detail {

// Runs `call` and returns when it has returned. On a runtime thread it runs on
// an OS thread of its own meanwhile and the others go on; outside one it runs
// here. `call` must own everything it uses: a runtime thread discarded while it
// waits leaves the call to finish alone.
void runAside(std::function<void()> call);

}  // namespace rt::detail
