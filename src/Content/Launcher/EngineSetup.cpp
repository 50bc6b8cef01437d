#include "Content/Launcher/EngineSetup.h"

#include "Engine/Assets/Assets.h"
#include "Engine/Assets/RasterCache.h"
#include "Engine/Assets/SvgRasterizer.h"
#include "Engine/Core/Log.h"
#include "Engine/Audio/AudioModule.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Input/InputRouter.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Render/RenderModule.h"
#include "Engine/Render/SoftwareBackend.h"
#include "Engine/Ui/FocusNavigation.h"
#include "Engine/Ui/FontLibrary.h"
#include "Engine/Ui/TextLabel.h"
#include "Engine/Window/Window.h"
#include "Engine/Window/WindowBackend.h"
#include "Engine/Window/WindowModule.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

namespace Vostrel::Skyrung::Content {
namespace {

// The game's icon among the assets, drawn at 64 px (or read from the raster cache); none (said in the log) when it cannot be.
std::shared_ptr<Engine::Texture> WindowIcon() {
    const auto file = Engine::Assets::Root() / EngineSetup::IconAsset;
    try {
        std::ifstream in(file, std::ios::binary);
        std::string svg((std::istreambuf_iterator<char>(in)), {});
        if (!in && !in.eof()) throw std::runtime_error("cannot read it");
        // Kept in the raster cache like the other pictures, so that a start
        // with a warm cache never loads the SVG library at all.
        const Engine::RasterCache cache(Engine::Assets::CacheFolder());
        const std::string request = "64x64";
        if (auto kept = cache.Find(svg, request, "window icon")) return kept->texture;
        Engine::SvgRasterizer picture(svg, file.string());
        auto icon = picture.Render(64, 64, "window icon");
        cache.Store(svg, request, *icon, picture.IntrinsicSize());
        return icon;
    } catch (const std::exception& e) {
        Engine::Log::Warning("[EngineSetup] the window has no icon: " + file.string() + ": " + e.what());
        return nullptr;
    }
}

} // namespace

void EngineSetup::AddModules(Engine::Runtime& runtime, bool headless) {
    // Input routing, physics, audio and rendering modules are added here, in that order.

    // Input: the window's events (window runs only), then their routing to components.
    std::shared_ptr<Engine::Window> window;
    Engine::Assets::SetPixelDensity(1);
    // Headless, a frame is drawn only when its picture is asked for, and so is each picture in it.
    Engine::Assets::SetDrawOnDemand(headless);
    if (!headless) {
        // The window opens where the player left it, as the desktop entry's window, with the game's icon.
        Engine::WindowOptions look;
        look.appId = DesktopId;
        look.icon = WindowIcon();
        window = std::make_shared<Engine::Window>(Engine::WindowPlace::Load(look));
        // The window's texts need the fonts: a missing one stops the start here, in one line.
        Engine::FontLibrary::Get(Engine::FontStyle::Regular, 16);
        Engine::FontLibrary::Get(Engine::FontStyle::Bold, 16);
        // Pictures are drawn once, at the density the window shows them at (not drawn again on the first frame).
        Engine::Assets::SetPixelDensity(window->DrawDensity());
        window->SetPictureDensity(window->DrawDensity());
        runtime.AddModule<Engine::WindowModule>(window);
    }
    // The keys: the menus' focus, or taps during play.
    runtime.AddModule<Engine::FocusNavigation>();
    runtime.AddModule<Engine::InputRouter>();

    // Physics and audio: between input and rendering. Audio is silent headless;
    // in the window without a sound device too, until one can be opened.
    runtime.AddModule<Engine::PhysicsWorld>();
    runtime.AddModule<Engine::AudioModule>(Engine::AudioModule::OpenOutput(headless));

    // Rendering, last: into memory when headless, into the window otherwise.
    if (headless) runtime.AddModule<Engine::RenderModule>(std::make_unique<Engine::SoftwareBackend>());
    else {
        auto backend = std::make_unique<Engine::WindowBackend>(window);
        // Texts are laid out in pixels of the density the window draws at, so they stay sharp when it grows.
        backend->densityChanged = [](float density) {
            Engine::TextLabel::SetPixelsPerUnit(Engine::Assets::ReferencePixelsPerUnit * density);
        };
        runtime.AddModule<Engine::RenderModule>(std::move(backend));
    }
    runtime.releaseUnusedAssetsHandler = [&runtime] {
        Engine::Assets::ReleaseUnused();
        if (auto* render = runtime.GetModule<Engine::RenderModule>()) render->ReleaseUnusedTextures();
    };
}

} // namespace Vostrel::Skyrung::Content
