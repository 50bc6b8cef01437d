#pragma once
// Copies of the game panel's coin (see PanelCopyPool).
#include "App/Ui/Menus/PanelCopyPool.h"

namespace Vostrel::Skyrung::App::Ui::Menus {

using CoinsPool = PanelCopyPool;

} // namespace Vostrel::Skyrung::App::Ui::Menus
