#pragma once
// Copies of the game panel's "+N" bonus label (see PanelCopyPool).
#include "App/Ui/Menus/PanelCopyPool.h"

namespace Vostrel::Skyrung::App::Ui::Menus {

using BonusPool = PanelCopyPool;

} // namespace Vostrel::Skyrung::App::Ui::Menus
