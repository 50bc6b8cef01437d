/*
 * Flips a checked state on button clicks and shows the image that matches it. OnStart subscribes
 * OnClicked, which goes through SetIsChecked just as outside callers do, so both paths log, switch
 * the images and raise the event in that order.
 */
#include "Library/View/ToggleImageButton.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Image.h"
#include "Library/Utils/CompositeFormat.h"

namespace Vostrel::Mossgard::Library::View {

void ToggleImageButton::OnStart() {
    if (_button) _connections += _button->OnClick.Add({this, &ToggleImageButton::OnClicked});
    else Engine::Log::Error("[ToggleImageButton] '" + Object().Name() + "' has no button to listen to");
}

// Two clicks in one frame (two presses routed together) switch once.
void ToggleImageButton::OnClicked() {
    uint64_t frame = Engine::Time::FrameCount();
    // _clickFrame starts at UINT64_MAX, a number the frame counter does not reach in practice, so
    // the first click counts.
    if (frame == _clickFrame) return;
    _clickFrame = frame;
    SetIsChecked(!IsChecked());
}

void ToggleImageButton::SetIsChecked(bool isChecked) {
    Engine::Log::Info(Utils::CompositeFormat::Format("[ToggleImageButton] Checked={0}", {_isChecked}));
    _isChecked = isChecked;
    UpdateImages();
    OnCheckChanged.Raise(isChecked);
}

void ToggleImageButton::UpdateImages() {
    if (_checkedImage) _checkedImage->Object().SetActive(_isChecked);
    if (_uncheckedImage) _uncheckedImage->Object().SetActive(!_isChecked);
}

} // namespace Vostrel::Mossgard::Library::View
