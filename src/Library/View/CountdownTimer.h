#pragma once
// A text label that counts down to a moment given in UTC ticks and tells when
// it is reached. The label shows hours, minutes and seconds while more than an
// hour remains, minutes and seconds after that, through composite formats that
// the caller may replace ("{1}" shows the seconds alone). It is rewritten only
// when the remaining time has moved by more than a second since the last rewrite.
#include "Engine/Core/Component.h"
#include "Engine/Core/Delegate.h"
#include "Engine/Core/Event.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace Engine { class TextLabel; }

namespace Vostrel::Mossgard::Library::View {

class CountdownTimer : public Engine::Component {
public:
    static constexpr const char* TimeFormatHours = "{0:00}:{1:00}:{2:00}";
    static constexpr const char* TimeFormatMinutes = "{0:00}:{1:00}";

    using CountdownEndHandler = Engine::Delegate<void()>;
    // Raised once when a countdown reaches its end (not after StopCountdown).
    Engine::Event<> OnCountdownEnd;

    CountdownTimer() = default;

    // The time left: start + duration - now, held at the 64-bit limits.
    static int64_t Remaining(int64_t startTimeTicks, int64_t durationTicks, int64_t nowTicks);
    // The label changes at the next frame. An absent format means the default one.
    void StartCountdown(int64_t startTimeTicks, int64_t durationTicks,
                        std::optional<std::string> customTimeFormatHours = std::nullopt,
                        std::optional<std::string> customTimeFormatMinutes = std::nullopt);
    // The label keeps its last text and OnCountdownEnd is not raised for this countdown.
    void StopCountdown() { _stopped = true; }
    // Whole seconds, rounded up: the label shows the seconds still to wait
    // (3, 2, 1 for three seconds, each for one second), rewritten the frame
    // the figure changes, from the moment the countdown starts. Off by default.
    void SetSecondsLeftMode(bool on) { _secondsLeft = on; }
    bool SecondsLeftMode() const { return _secondsLeft; }
    // The figure that mode shows with `remainingTicks` to go.
    static int64_t SecondsLeft(int64_t remainingTicks);
    bool IsActive() const { return _inProgress && !_stopped; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    static constexpr int64_t None = std::numeric_limits<int64_t>::min();
    void Show(const std::string& text);

    Engine::TextLabel* _text = nullptr;
    int64_t _startTimeTicks = 0;
    int64_t _durationTicks = 0;
    int64_t _prevSkipTimeTicksUpdate = None;
    int64_t _skipTimeDeltaTicks = 0;
    bool _inProgress = false;
    bool _stopped = false;
    bool _secondsLeft = false;
    int64_t _shownSeconds = None;
    std::optional<std::string> _customTimeFormatHours;
    std::optional<std::string> _customTimeFormatMinutes;
};

} // namespace Vostrel::Mossgard::Library::View
