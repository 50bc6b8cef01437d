#pragma once
// Where the gameplay scene's objects stand and how they are shaped, in world
// units (y up, x = 0 the centre line). At story height 0 the camera is at y = 0
// and the top of the floor lies 3.4 below it.
#include "Engine/Core/Math.h"
#include "Engine/Render/Camera.h"

namespace Vostrel::Skyrung::Content::Gameplay {

struct GameplayLayout {
    static constexpr int FloorTileCount = 5;
    // The first (leftmost) tile's position when the scene is built; the stack
    // lifts every tile by one block height to its reference level.
    static constexpr Engine::Vec3 FirstFloorTile{-4.4f, -4.45f, 0.1f};
    static constexpr float FloorTop = -3.4f;   // FirstFloorTile.y + 0.7 + 0.35

    static constexpr Engine::Vec2 BlockSize{2.2f, 0.7f};

    // The character stands with its feet (its object's origin) on the floor.
    static constexpr Engine::Vec3 Person{0, FloorTop, -0.2f};
    static constexpr Engine::Vec2 PersonBody{0.7f, 1.1f};
    static constexpr Engine::Vec2 PersonBodyOffset{0, 0.55f};
    // The trigger area is 0.05 larger than the body on every side.
    static constexpr Engine::Vec2 PersonTrigger{0.8f, 1.2f};
    // A quick hop: an impulse of 12 on 0.96 kg leaves at 12.5 m/s and, with
    // gravity 2.4 times the world's, peaks 1.09 above the take-off 0.17 s
    // later; the character is at block height 0.07 s after the tap and lands on
    // the block that came under it about 0.28 s after the tap.
    static constexpr float PersonMass = 0.96f;
    static constexpr float PersonGravityScale = 2.4f;
    static constexpr Engine::Vec3 TapHint{1.5f, 1.7f, -0.3f};
    static constexpr Engine::Vec2 TapHintSize{1.6f, 1.6f};

    static constexpr Engine::Vec3 Camera{0, 0, 0};

    // The backgrounds draw on their own sorting layer, below the playfield's.
    // Within it depth decides (further first): the far layers' objects stand
    // behind the near ones; a near picture that is the whole background at its
    // place goes to the near layer's own depth, a little behind its others.
    static constexpr int BackgroundSortingLayer = -10;
    static constexpr float StoryNormalBackZ = 10;
    static constexpr float StoryNormalBackWholeZ = 1;   // local depth of the near layer's first renderer
    static constexpr float StoryFarBackZ = 20;
    static constexpr float MenuNormalBackZ = 10;
    static constexpr float MenuParallaxBackZ = 20;
    // Renderers of each menu background: a world's list doubled holds up to four pictures.
    static constexpr int MenuBackRenderers = 4;
    // Scrolling speeds of the menu backgrounds, units per second; the far one is slower.
    static constexpr float MenuNormalBackSpeed = 0.8f;
    static constexpr float MenuParallaxBackSpeed = 0.4f;
    static constexpr Engine::Vec2 TouchArea{Engine::Camera::ViewWidth, Engine::Camera::ViewHeight};
};

} // namespace Vostrel::Skyrung::Content::Gameplay
