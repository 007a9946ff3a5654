// The host's clock and its processors, for the batch check: its runs must not go on without end in
// real time, and its test files are checked side by side on every processor.
#pragma once

#include <cstdint>

namespace zam::platform {

// Milliseconds of a clock that only goes forwards (not the time of day).
std::uint64_t SteadyMilliseconds();

// How many threads the host runs at once (at least 1).
unsigned ProcessorCount();

}  // namespace zam::platform
