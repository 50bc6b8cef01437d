#pragma once
// The card "Achievement unlocked: ..." that slides in under the game panel
// when the platform's game services unlock an achievement during a run:
// in from the right, about two seconds in place, out to the left. Several at
// once wait their turn. The card lives in the game panel, so it shows only
// during a run; an unlock while the panel is not up (between runs) is not
// shown here (the achievements screen has it).
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <deque>
#include <string>

namespace Engine {
class LayoutRect;
} // namespace Engine
namespace Vostrel::Mossgard::Library::View {
class LocalizedText;
} // namespace Vostrel::Mossgard::Library::View

namespace Vostrel::Skyrung::App::Ui {

class AchievementToast : public Engine::Cloneable<AchievementToast> {
public:
    static constexpr float SlideSeconds = 0.3f;
    static constexpr float HoldSeconds = 1.8f;
    // The text key of the card, with {0} for the achievement's name.
    static constexpr const char* TextKey = "achievement_toast";

    // `card` is the element that slides (its anchored x is its place in the middle),
    // `text` the label on it; both on objects under this component's object.
    AchievementToast(Engine::LayoutRect* card = nullptr, Mossgard::Library::View::LocalizedText* text = nullptr)
        : _card(card), _text(text) {}
    AchievementToast(const AchievementToast& other) : Cloneable(other), _card(other._card), _text(other._text) {}

    // Queues the card of an achievement by its shown name.
    void Show(const std::string& name);
    // The names still to show, the one on screen first.
    const std::deque<std::string>& Queue() const { return _queue; }
    bool Showing() const { return !_queue.empty(); }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    void RemapReferences(const Engine::CloneMap& map) override;

private:
    void Begin();

    Engine::LayoutRect* _card;
    Mossgard::Library::View::LocalizedText* _text;
    std::deque<std::string> _queue;
    float _time = 0;
    float _restX = 0;
    Engine::Connections _connections;
};

} // namespace Vostrel::Skyrung::App::Ui
