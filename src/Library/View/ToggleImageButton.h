#pragma once
// A two-state button that shows one of two images and reports every set of
// its state, also a set to the value it already has.
#include "Engine/Core/Component.h"
#include "Engine/Core/Delegate.h"
#include "Engine/Core/Event.h"
#include "Engine/Ui/Checkable.h"

#include <cstdint>

namespace Engine {
class Button;
class Image;
} // namespace Engine

namespace Vostrel::Mossgard::Library::View {

class ToggleImageButton : public Engine::Component, public Engine::Checkable {
public:
    using CheckChangedHandler = Engine::Delegate<void(bool)>;
    Engine::Event<bool> OnCheckChanged;

    ToggleImageButton(Engine::Button* button = nullptr, Engine::Image* checkedImage = nullptr,
                      Engine::Image* uncheckedImage = nullptr, bool isChecked = false)
        : _button(button), _checkedImage(checkedImage), _uncheckedImage(uncheckedImage), _isChecked(isChecked) {}

    bool IsChecked() const override { return _isChecked; }
    // Logs "[ToggleImageButton] Checked=" with the value before the change,
    // stores the value, shows the matching image and raises OnCheckChanged.
    void SetIsChecked(bool isChecked);

protected:
    void OnStart() override;

private:
    void OnClicked();
    void UpdateImages();

    Engine::Button* _button;
    Engine::Image* _checkedImage;
    Engine::Image* _uncheckedImage;
    bool _isChecked;
    uint64_t _clickFrame = UINT64_MAX;
    Engine::Connections _connections;
};

} // namespace Vostrel::Mossgard::Library::View
