/*
 * Sets up and drives a headless runtime in which the gameplay scene can be played without any
 * asset files. The constructor adds the physics and, on request, the audio module, then loads the
 * scene with the art that PlainArt makes from solid colours and a skeleton written as JSON text.
 * After that, time passes only through Frames, in fixed steps, so a run does not depend on the
 * speed of the machine. The time scale and the log level are shared by the whole process, and the
 * destructor puts them back for the next test.
 */
#include "Game/GameplayFixture.h"

#include "Game/Persons/PersonItemsContainer.h"
#include "Content/Gameplay/GameplayScene.h"
#include "Engine/Animation/SkeletonData.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioModule.h"
#include "Engine/Audio/SilentAudioOutput.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"
#include "Library/Common/SoundPlayer.h"
#include "Library/Common/StaticContainer.h"

#include <string>
#include <vector>

namespace Testing {

using namespace Vostrel::Skyrung;

namespace {

// The size in the scene comes from `size`. The texture is a mere 4 by 4 pixels, which is enough
// for one flat colour.
std::shared_ptr<Engine::Sprite> Solid(uint32_t rgba, Engine::Vec2 size, const std::string& name) {
    return Engine::Sprite::FromTexture(Engine::Texture::Solid(4, 4, rgba, name), size, name);
}

std::string BuildSkeleton() {
    std::string skins;
    // The skins are taken from the character table, so a character added there gets its skin here
    // without a change to this text.
    for (const auto& item : Game::Persons::PersonItemsContainer::Items()) {
        // The comma goes before every skin but the first, because JSON allows none after the last.
        if (!skins.empty()) skins += ",";
        skins += "\"" + item.AnimSkinName() + R"(": { "attachments": { "body": { "box": { "y": 0.55, "width": 0.7, "height": 1.1, "color": "#3070e0" } } } })";
    }
    // The idle and jump key frames hold scale 1 and angle 0, so these two animations change
    // nothing in the picture and matter only by their names and lengths. The collision one does
    // turn the body, from 0 to 90 degrees over 0.8 s.
    return R"({ "bones": [ { "name": "root" }, { "name": "body", "parent": "root" } ],
      "slots": [ { "name": "body", "bone": "body", "attachment": "box" } ],
      "skins": { )" + skins + R"( },
      "animations": {
        "game_idle": { "duration": 1, "bones": { "body": { "scale": [ { "time": 0, "x": 1, "y": 1 }, { "time": 1, "x": 1, "y": 1 } ] } } },
        "game_jump": { "duration": 0.5, "bones": { "body": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 0 } ] } } },
        "game_collision_with_platform": { "duration": 0.8, "bones": { "body": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.8, "angle": 90 } ] } } }
      } })";
}

} // namespace

const char* GameplayFixture::PlainSkeleton() {
    // Built once and kept in a static string, so the returned pointer stays valid after the call.
    static const std::string text = BuildSkeleton();
    return text.c_str();
}

Content::Gameplay::GameplayArt GameplayFixture::PlainArt() {
    Content::Gameplay::GameplayArt art;
    // One row for each world and one colour for each of its three blocks. The loop below runs to
    // the size of art.blocks, so a world added there needs a row here as well.
    const uint32_t colours[6][3] = {
        {0xc0392bff, 0xe74c3cff, 0x922b21ff}, {0x8d6e63ff, 0xa1887fff, 0x6d4c41ff}, {0x4f9a6aff, 0x7fb08aff, 0x2e7d4aff},
        {0x2e7d32ff, 0x66bb6aff, 0x1b5e20ff}, {0xe0a458ff, 0xd0553bff, 0x8d5b3aff}, {0xeef2f7ff, 0x9fe3ffff, 0xf4f9ffff}};
    for (size_t w = 0; w < art.blocks.size(); ++w) {
        for (size_t b = 0; b < 3; ++b)
            art.blocks[w].push_back(
                Solid(colours[w][b], {2.2f, 0.7f}, "block " + std::to_string(w) + "." + std::to_string(b)));
        art.sparks[w] = Solid(0xffffffff, {0.2f, 0.2f}, "spark " + std::to_string(w));
    }
    art.floorTile = Solid(0x8d5a35ff, {2.2f, 0.7f}, "floor");
    art.tapHint = Solid(0xffffffff, {1.6f, 1.6f}, "hint");
    // The lookup by name may return null because the skeleton's attachments are coloured boxes and
    // name no picture.
    art.character = Engine::SkeletonData::Parse(PlainSkeleton(), "plain-person.json",
                                                [](const std::string&) { return nullptr; });
    return art;
}

GameplayFixture::GameplayFixture(uint64_t seed, bool sounds) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
    Engine::RuntimeOptions options;
    // The same seed gives the same random choices, so a test that fails can be repeated with the
    // same run.
    options.seed = seed;
    _runtime = std::make_unique<Engine::Runtime>(options);
    _runtime->AddModule<Engine::PhysicsWorld>();
    if (sounds) {
        auto output = std::make_unique<Engine::SilentAudioOutput>();
        // The plain pointer is taken before the move, since `output` is empty afterwards. The
        // module owns the object, so _audio is valid only as long as the runtime lives.
        _audio = output.get();
        _runtime->AddModule<Engine::AudioModule>(std::move(output));
    }
    auto art = PlainArt();
    _runtime->GetScene().Load([&](Engine::Scene& scene) {
        if (sounds) {
            auto& container = scene.CreateObject("StaticContainer");
            std::vector<std::shared_ptr<Engine::AudioClip>> clips;
            for (const char* name : {"flying", "jump", "landing", "crash", "coin"})
                clips.push_back(std::make_shared<Engine::AudioClip>(name, 8000, std::vector<float>(8000, 0.0f)));
            container.AddComponent<Vostrel::Mossgard::Library::Common::SoundPlayer>().SetAudioClips(clips);
            container.AddComponent<Vostrel::Mossgard::Library::Common::StaticContainer>();
        }
        _objects = Content::Gameplay::GameplayScene::Build(scene, art);
    });
}

GameplayFixture::~GameplayFixture() {
    // The runtime goes first, while the state it ran under is still in place. A test that ends
    // paused leaves a time scale of 0, which would freeze the next test if it were not set back to
    // 1.
    _runtime.reset();
    Engine::Time::SetTimeScale(1);
    Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
}

void GameplayFixture::Frames(int count) {
    for (int i = 0; i < count; ++i) _runtime->Frame(1.0f / 60);
}

// Adding 0.5 before the cut rounds to the nearest frame: 0.51 s is 30.6 frames and runs 31, 0.99 s
// is 59.4 and runs 59.
void GameplayFixture::Seconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }

} // namespace Testing
