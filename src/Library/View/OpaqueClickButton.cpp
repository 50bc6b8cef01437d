/*
 * Hands the opacity limit to the image once, when the component starts; on an object without an
 * image it only logs an error.
 */
#include "Library/View/OpaqueClickButton.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Ui/Image.h"

namespace Vostrel::Mossgard::Library::View {

void OpaqueClickButton::OnStart() {
    if (auto* image = GetComponent<Engine::Image>()) image->SetAlphaHitThreshold(_alphaThreshold);
    else Engine::Log::Error("[OpaqueClickButton] '" + Object().Name() + "' has no Image on its object");
}

} // namespace Vostrel::Mossgard::Library::View
