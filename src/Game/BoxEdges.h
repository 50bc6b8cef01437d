#pragma once
// The edges of a component's box collider, for the blocks and the character:
// each as an offset from the object's position (the collider's own offset and
// size, no scale) and as a world value. The owner names its box with a
// `EdgeBox()` that BoxEdges may call.
#include "Engine/Core/GameObject.h"
#include "Engine/Physics/BoxCollider.h"

namespace Vostrel::Skyrung::Game {

template <class Owner> class BoxEdges {
public:
    float TopOffset() const { return Box().Offset().y + Box().Size().y * 0.5f; }
    float Top() const { return Y() + TopOffset(); }
    float RightOffset() const { return Box().Offset().x + Box().Size().x * 0.5f; }
    float Right() const { return X() + RightOffset(); }
    float BotOffset() const { return Box().Offset().y - Box().Size().y * 0.5f; }
    float Bot() const { return Y() + BotOffset(); }
    float LeftOffset() const { return Box().Offset().x - Box().Size().x * 0.5f; }
    float Left() const { return X() + LeftOffset(); }

private:
    const Owner& Self() const { return static_cast<const Owner&>(*this); }
    const Engine::BoxCollider& Box() const { return *Self().EdgeBox(); }
    float X() const { return Self().Object().Position().x; }
    float Y() const { return Self().Object().Position().y; }
};

} // namespace Vostrel::Skyrung::Game
