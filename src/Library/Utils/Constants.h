#pragma once
// Tick counts: 1 tick = 100 ns; times in ticks count from 1 January of the year 1, UTC.
#include <cstdint>

namespace Vostrel::Mossgard::Library::Utils {

struct Constants {
    static constexpr int64_t TicksPerMillisecond = 10000;
    static constexpr int64_t TicksPerSecond = 10000000;
    static constexpr int64_t TicksPerMinute = 600000000;
    static constexpr int64_t TicksPerHour = 36000000000;
    static constexpr int64_t TicksPerDay = 864000000000;
};

} // namespace Vostrel::Mossgard::Library::Utils
