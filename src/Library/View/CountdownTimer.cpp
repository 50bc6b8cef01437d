#include "Library/View/CountdownTimer.h"

#include "Engine/Core/Time.h"
#include "Engine/Ui/TextLabel.h"
#include "Library/Utils/CompositeFormat.h"
#include "Library/Utils/Constants.h"

#include <limits>
#include <string>

namespace Vostrel::Mossgard::Library::View {

using Utils::Constants;

namespace {

constexpr int64_t Most = std::numeric_limits<int64_t>::max();
constexpr int64_t Least = std::numeric_limits<int64_t>::min();

int64_t SaturatingSum(int64_t a, int64_t b) {
    int64_t out;
    if (__builtin_add_overflow(a, b, &out)) return b > 0 ? Most : Least;
    return out;
}

} // namespace

// Start + duration - now, held at the 64-bit limits: a countdown of any length
// (or one dated far away) counts without overflowing.
int64_t CountdownTimer::Remaining(int64_t startTimeTicks, int64_t durationTicks, int64_t nowTicks) {
    int64_t end = SaturatingSum(startTimeTicks, durationTicks);
    int64_t left;
    if (!__builtin_sub_overflow(end, nowTicks, &left)) return left;
    return nowTicks < 0 ? Most : Least;
}

void CountdownTimer::StartCountdown(int64_t startTimeTicks, int64_t durationTicks,
                                    std::optional<std::string> customTimeFormatHours,
                                    std::optional<std::string> customTimeFormatMinutes) {
    _startTimeTicks = startTimeTicks;
    _durationTicks = durationTicks;
    _customTimeFormatHours = std::move(customTimeFormatHours);
    _customTimeFormatMinutes = std::move(customTimeFormatMinutes);
    _inProgress = true;
    _stopped = false;
    _shownSeconds = None;
    if (_secondsLeft) {
        if (!_text) _text = GetComponent<Engine::TextLabel>();
        int64_t remaining = Remaining(startTimeTicks, durationTicks, Engine::Time::UtcNowTicks());
        if (remaining > 0) {
            _shownSeconds = SecondsLeft(remaining);
            Show(std::to_string(_shownSeconds));
        }
    }
}

int64_t CountdownTimer::SecondsLeft(int64_t remainingTicks) {
    if (remainingTicks <= 0) return 0;
    return remainingTicks / Constants::TicksPerSecond + (remainingTicks % Constants::TicksPerSecond != 0 ? 1 : 0);
}

void CountdownTimer::OnStart() { _text = GetComponent<Engine::TextLabel>(); }

void CountdownTimer::Show(const std::string& text) {
    if (_text) _text->SetText(text);
}

void CountdownTimer::OnUpdate() {
    // Only a countdown under way changes.
    if (!_inProgress || _stopped) return;
    // The time left, from the clock.
    int64_t remaining = Remaining(_startTimeTicks, _durationTicks, Engine::Time::UtcNowTicks());
    _skipTimeDeltaTicks = remaining;
    // At the end: zero shown, once, and the end reported.
    if (remaining <= 0) {
        Show(Utils::CompositeFormat::Format(TimeFormatMinutes, {Utils::FormatArg(0), Utils::FormatArg(0)}));   // not {0, 0}: a span from (null, 0) too
        _inProgress = false;
        OnCountdownEnd.Raise();
        return;
    }
    // Whole seconds left: rewritten when the figure changes.
    if (_secondsLeft) {
        int64_t seconds = SecondsLeft(remaining);
        if (seconds != _shownSeconds) {
            _shownSeconds = seconds;
            Show(std::to_string(seconds));
        }
        return;
    }
    // Within a second of the last rewrite: nothing to do.
    if (_prevSkipTimeTicksUpdate != None) {
        int64_t moved = remaining - _prevSkipTimeTicksUpdate;
        if (moved >= -Constants::TicksPerSecond && moved <= Constants::TicksPerSecond) return;
    }
    // Hours, minutes and seconds above an hour; minutes and seconds below.
    if (remaining > Constants::TicksPerHour) {
        int64_t hours = remaining / Constants::TicksPerHour;
        int64_t minutes = (remaining % Constants::TicksPerHour) / Constants::TicksPerMinute;
        int64_t seconds = (remaining % Constants::TicksPerMinute) / Constants::TicksPerSecond;
        Show(Utils::CompositeFormat::Format(_customTimeFormatHours.value_or(TimeFormatHours), {hours, minutes, seconds}));
    } else {
        int64_t minutes = remaining / Constants::TicksPerMinute;
        int64_t seconds = (remaining % Constants::TicksPerMinute) / Constants::TicksPerSecond;
        Show(Utils::CompositeFormat::Format(_customTimeFormatMinutes.value_or(TimeFormatMinutes), {minutes, seconds}));
    }
    _prevSkipTimeTicksUpdate = remaining;
}

} // namespace Vostrel::Mossgard::Library::View
