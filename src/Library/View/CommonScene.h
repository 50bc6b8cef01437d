#pragma once
// An abstract scene base: keeps the display awake while the scene runs and
// hands the back key to OnBackKey.
#include "Engine/Core/Component.h"

namespace Vostrel::Mossgard::Library::View {

class CommonScene : public Engine::Component {
public:
    // The engine's "never sleep" screen time-out.
    static constexpr int NeverSleep = -1;
    // Asks the application to quit.
    void Quit();

protected:
    virtual void OnBackKey() = 0;
    void OnCreate() override;
    void OnStart() override {}
    void OnUpdate() override;
};

} // namespace Vostrel::Mossgard::Library::View
