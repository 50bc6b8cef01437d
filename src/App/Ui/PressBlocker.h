#pragma once
// An element that takes every press on its rectangle and does nothing with
// it, so that nothing beneath it (the playfield, another menu) is pressed.
// It draws nothing.
#include "Engine/Ui/PointerWidget.h"

namespace Vostrel::Skyrung::App::Ui {

class PressBlocker : public Engine::PointerWidget {
public:
    PressBlocker() = default;

protected:
    bool TakesPress() const override { return true; }
};

} // namespace Vostrel::Skyrung::App::Ui
