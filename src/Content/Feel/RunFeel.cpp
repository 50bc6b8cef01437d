/*
 * Turns the changes in a run's figures into short effects on labels, particles, music and the
 * camera. Build makes the widgets and hands the watcher its sources; OnUpdate then compares the
 * logic's current figures with the copies kept from the frame before and passes what changed to
 * the chip, teaching and notice steps. Each timed effect has a clock field that is -1 while idle,
 * is set to 0 to start, and is advanced by the step that draws it. The break arrives as an event
 * instead, and its shake is applied in OnLateUpdate. While no run is going the copies are
 * refreshed, so a run starts without false changes.
 */
#include "Content/Feel/RunFeel.h"

#include "App/Ui/Menus/GameMenuController.h"
#include "App/Ui/ScalePop.h"
#include "Content/Gameplay/GameplayObjects.h"
#include "Content/Menus/MenusScene.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Preferences.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Render/Camera.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/LayoutRect.h"
#include "Engine/Ui/TextLabel.h"
#include "Engine/Ui/WidgetName.h"
#include "Game/BackgroundSupport.h"
#include "Game/CameraController.h"
#include "Game/GameController.h"
#include "Game/GameStats.h"
#include "Game/PersonController.h"
#include "Game/SkinItem.h"
#include "Game/StoryGameLogic.h"
#include "Library/Common/MusicPlayer.h"
#include "Library/Common/ScreenShake.h"
#include "Library/Common/StaticContainer.h"
#include "Library/L10n/LocaleHelper.h"
#include "Library/Utils/CompositeFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Vostrel::Skyrung::Content::Feel {

namespace {

using Engine::Color;
using Engine::Vec2;

// At this scale the 600 x 800 view measures 9.6 x 12.8 units.
constexpr float FeelPixelsPerUnit = 62.5f;
constexpr Color FeelCream{1.0f, 0.98f, 0.93f, 1};
constexpr Color FeelGold{1.0f, 0.80f, 0.25f, 1};
constexpr Color FeelOutline{0.04f, 0.03f, 0.08f, 0.85f};
constexpr Color FeelChip{1, 1, 1, 1};   // the chip's picture has its own colours
// The hint under the hand, and the wider tip.
constexpr Vec2 HintSize{360, 40};
// One label serves as both hint and tip, so UpdateTeaching sets the size again whenever it changes
// the text.
constexpr Vec2 TipSize{560, 40};
// Above the character (10) and the precise-stack effects (30).
constexpr int SplashOrder = 40;

// A point of the 600 x 800 view (pixels from the top-left) as an offset from the panel's centre.
Vec2 ViewPoint(float x, float y) { return {(x - 300) / FeelPixelsPerUnit, (400 - y) / FeelPixelsPerUnit}; }
// A size is scaled without the shift and the vertical flip that ViewPoint applies: 84 x 44 pixels
// become 1.344 x 0.704 units.
Vec2 ViewSize(float w, float h) { return {w / FeelPixelsPerUnit, h / FeelPixelsPerUnit}; }

// Makes an empty label anchored at its parent's centre, which is what lets ViewPoint's offsets and
// Place's results be used directly as its position. The size is in view pixels, while `at` and the
// font size are not converted.
Engine::TextLabel& FeelLabel(Engine::GameObject& parent, const std::string& name, Vec2 sizePx, Vec2 at, float fontSize,
                             Color color) {
    auto& o = Engine::LayoutRect::AddElement(parent, name, ViewSize(sizePx.x, sizePx.y), {0.5f, 0.5f}, {0.5f, 0.5f}, at)
                  .Object();
    auto& label = o.AddComponent<Engine::TextLabel>("", fontSize, Engine::FontStyle::Bold);
    label.SetAlignment(Engine::HorizontalAlign::Center, Engine::VerticalAlign::Middle);
    label.SetWrap(false);
    // With wrapping off, a long translation shrinks to fit, down to half the font size, rather
    // than breaking into a second line.
    label.SetBestFit(true, fontSize * 0.5f);
    label.SetColor(color);
    label.SetRaycastTarget(false);
    label.SetEffect(Engine::TextEffect::Outline, FeelOutline, 0.035f);
    return label;
}

void Named(Engine::GameObject& o, const std::string& widgetName) { o.AddComponent<Engine::WidgetName>(widgetName); }

// The chip: a pill with "×N" on it.
Engine::GameObject& Chip(Engine::GameObject& parent, const std::string& name, Engine::TextLabel*& text) {
    Vec2 size = ViewSize(84, 44);
    // The point (138, 58) comes out as (-2.592, 5.472) from the panel's centre. Both chips are
    // made here, so the fading copy lies exactly over the real one.
    auto& o = Engine::LayoutRect::AddElement(parent, name, size, {0.5f, 0.5f}, {0.5f, 0.5f}, ViewPoint(138, 58)).Object();
    auto& pill = o.AddComponent<Engine::Image>(Engine::Assets::LoadSprite("Menus/chip_combo.svg", size), FeelChip);
    pill.SetRaycastTarget(false);
    text = &FeelLabel(o, "Text", {74, 36}, {0, 0}, 0.5f, FeelCream);
    o.SetActive(false);
    return o;
}

// Scales the colour's own alpha instead of replacing it, and clamps first, so a caller may pass a
// value that has run below 0 on its last frame. Callers pass the base colour each time; passing
// the graphic's current colour would make the fade compound.
void SetAlpha(Engine::Graphic* graphic, Color color, float alpha) {
    if (!graphic) return;
    color.a *= std::clamp(alpha, 0.0f, 1.0f);
    graphic->SetColor(color);
}

// 0 to 1 over the first `in` seconds, 1 until `out` seconds before `length`, then back to 0.
float Envelope(float t, float length, float in, float out) {
    // The end is exclusive: at t == length the result is already 0. For the tip (4 s, in 0.2, out
    // 0.5), t = 0.1 gives 0.5, t = 2 gives 1 and t = 3.75 gives 0.5. An `in` or `out` of 0 skips
    // that ramp and avoids dividing by zero.
    if (t < 0 || t >= length) return 0;
    float a = in > 0 ? std::min(1.0f, t / in) : 1.0f;
    float b = out > 0 ? std::min(1.0f, (length - t) / out) : 1.0f;
    return std::min(a, b);
}

} // namespace

// The scene owns the new objects, and the watcher keeps plain pointers to them. Without a game
// panel the widgets stay null, which is why the update steps check them, but the splash is still
// made.
RunFeel& RunFeel::Build(Engine::Scene& scene, const Gameplay::GameplayObjects& gameplay,
                        const Menus::MenusObjects& menus, std::shared_ptr<Engine::Sprite> splashSprite) {
    auto& object = scene.CreateObject("Feel");
    auto& feel = object.AddComponent<RunFeel>();
    feel._view = gameplay.view;
    feel._camera = gameplay.camera;
    feel._person = gameplay.person;
    feel._game = menus.game;
    feel._panel = menus.gameMenu;
    feel._canvas = menus.canvas ? &menus.canvas->Object() : nullptr;
    Widgets& w = feel._w;

    // The widgets sit on the game panel, over its own, and hide with it.
    if (auto* view = menus.gameMenu ? menus.gameMenu->GetWidgets().view : nullptr) {
        w.chip = &Chip(*view, "Multiplier", w.chipText);
        Named(w.chipText->Object(), "panel.multiplier");
        w.chipPop = &w.chip->AddComponent<App::Ui::ScalePop>(0.6f, 0.25f, false);
        w.chipGhost = &Chip(*view, "MultiplierFading", w.chipGhostText);

        w.hint = &FeelLabel(*view, "Hint", HintSize, ViewPoint(300, 560), 0.42f, FeelCream);
        Named(w.hint->Object(), "panel.hint");
        w.hint->Object().SetActive(false);
        w.perfect = &FeelLabel(*view, "Perfect", {300, 56}, ViewPoint(300, 400), 0.68f, FeelGold);
        Named(w.perfect->Object(), "panel.perfect");
        w.perfectPop = &w.perfect->Object().AddComponent<App::Ui::ScalePop>(0.4f, 0.3f, false);
        w.perfect->Object().SetActive(false);
        w.saved = &FeelLabel(*view, "HeightSaved", {440, 40}, ViewPoint(300, 500), 0.44f, FeelCream);
        Named(w.saved->Object(), "panel.notice");
        w.saved->Object().SetActive(false);
        w.world = &FeelLabel(*view, "WorldName", {440, 52}, ViewPoint(300, 270), 0.6f, FeelGold);
        Named(w.world->Object(), "panel.notice");
        w.world->Object().SetActive(false);
    }

    // The splash: the character's drops thrown all around, falling as they fade.
    auto& splashObject = scene.CreateObject("Splash");
    Engine::ParticleSettings s;
    s.sprite = std::move(splashSprite);
    s.lifetime = 0.9f;
    s.lifetimeVariation = 0.3f;
    s.speedMin = 2.5f;
    s.speedMax = 6.0f;
    s.directionDegrees = 90;
    s.spreadDegrees = 300;
    s.spawnRadius = 0.25f;
    s.sizeStart = 0.42f;
    s.sizeEnd = 0.14f;
    s.sizeVariation = 0.4f;
    s.gravity = {0, -10};
    s.drag = 0.8f;
    s.burstCount = 40;
    // Its own random source: the break's look never moves the game's sequence.
    s.ownRandomSeed = 0x5EED5u;
    w.splash = &splashObject.AddComponent<Engine::ParticleSystem>(s);
    w.splash->SetSortingOrder(SplashOrder);
    // Room for 80 particles, two full bursts of 40.
    w.splash->Reserve(static_cast<size_t>(s.burstCount) * 2);
    return feel;
}

// Person 0 and values without a case of their own get the droplet's blue.
Engine::Color RunFeel::SplashColor(int32_t person) {
    switch (person) {
    case 1: return {1.0f, 0.55f, 0.75f, 1};    // pink
    case 2: return {0.55f, 0.38f, 0.22f, 1};   // mud
    case 3: return {1.0f, 0.38f, 0.12f, 1};    // lava
    case 4: return {0.95f, 0.66f, 0.2f, 1};    // resin
    case 5: return {0.45f, 0.85f, 0.3f, 1};    // slime
    case 6: return {0.16f, 0.16f, 0.22f, 1};   // oil
    case 7: return {0.78f, 0.82f, 0.86f, 1};   // iron
    case 8: return {1.0f, 0.82f, 0.25f, 1};    // rubber
    case 9: return {0.35f, 0.75f, 0.95f, 1};   // the diver's water
    default: return {0.35f, 0.65f, 1.0f, 1};   // the droplet
    }
}

// The key is the skin's name in lower case behind a prefix; "hell" alone takes a key from another
// group.
std::string RunFeel::WorldNameKey(int32_t skin) {
    std::string name = Game::BackgroundSupport::SkinName(static_cast<Game::Skin>(skin));
    // The cast to unsigned char matters: tolower is undefined for a negative char value.
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name == "hell" ? "run_world_hell" : "ads_world_" + name;
}

// Unlike the text key, the track name has no exception for "hell".
std::string RunFeel::WorldMusic(int32_t skin) {
    std::string name = Game::BackgroundSupport::SkinName(static_cast<Game::Skin>(skin));
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "music_" + name;
}

void RunFeel::OnStart() {
    _taughtJump = Engine::Preferences::GetInt(TaughtJumpPref, 0) != 0;
    _taughtPrecise = Engine::Preferences::GetInt(TaughtPrecisePref, 0) != 0;
    if (_person) _connections += _person->OnBroke.Add({this, &RunFeel::OnBroke});
    // The shake takes x and z from this resting position. Its y goes stale as the camera climbs,
    // so OnLateUpdate asks the controller for the height instead.
    if (_camera) _cameraRest = _camera->Object().Position();
}

// Looked up anew on each call, so a replaced logic is picked up. Null when there is no game or its
// logic is of another kind, and OnUpdate then counts as not running.
Game::StoryGameLogic* RunFeel::Logic() const {
    return _game ? dynamic_cast<Game::StoryGameLogic*>(_game->GameLogic()) : nullptr;
}

// Without a locale the key itself is shown.
std::string RunFeel::Text(const std::string& key) const {
    auto* locale = Mossgard::Library::L10n::LocaleHelper::Current();
    return locale ? locale->GetText(key) : key;
}

// Converts a world point to the canvas's own units by undoing its position and scale. With the
// canvas at (0, 5) and scale 2, the world point (1, 9) becomes (0.5, 2). A scale of 0 is taken as
// 1 to avoid the division.
void RunFeel::Place(Engine::TextLabel* label, Vec2 world) {
    if (!label || !_canvas) return;
    Engine::Vec3 c = _canvas->Position();
    Engine::Vec3 scale = _canvas->LossyScale();
    Vec2 local{(world.x - c.x) / (scale.x != 0 ? scale.x : 1), (world.y - c.y) / (scale.y != 0 ? scale.y : 1)};
    if (auto* rect = label->Rect()) rect->SetAnchoredPosition(local);
}

// Clocks are reset along with the labels, or a notice would carry on when the run resumes. The
// shake's clock is left alone on purpose of order: the break that starts the shake also ends the
// run, and so leads here.
void RunFeel::Hide() {
    for (auto* label : {_w.hint, _w.perfect, _w.saved, _w.world})
        if (label) label->Object().SetActive(false);
    if (_w.chip) _w.chip->SetActive(false);
    if (_w.chipGhost) _w.chipGhost->SetActive(false);
    _ghostTime = _tipTime = _perfectTime = _savedTime = _worldTime = -1;
}

void RunFeel::OnBroke() {
    if (_person && _w.splash) {
        Engine::Vec3 p = _person->Object().Position();
        _w.splash->Object().SetPosition({p.x, p.y + 0.55f, p.z - 0.05f});
        auto& settings = _w.splash->Settings();
        Color c = SplashColor(static_cast<int32_t>(_person->GetPerson()));
        settings.colorStart = c;
        // The same colour at alpha 0, so the drops fade out without shifting towards black.
        settings.colorEnd = {c.r, c.g, c.b, 0};
        // Drops left from an earlier break are removed before the new burst.
        _w.splash->Clear();
        _w.splash->Play();
        Engine::Log::Info("[RunFeel] OnBroke : the splash bursts");
    }
    // Setting the clock to 0 is all that starts the shake; OnLateUpdate moves the camera.
    if (_camera && Mossgard::Library::Common::ScreenShake::IsEnabled()) _shakeTime = 0;
}

void RunFeel::OnUpdate() {
    auto* logic = Logic();
    // The music of the world the climb is in, from the menus on.
    if (logic && logic->CurrentSkin()) {
        auto skin = static_cast<int32_t>(logic->CurrentSkin()->Skin());
        // Kept apart from _skin because the music also follows the world outside a run, while the
        // name notice does not. It starts at -1, so the first world seen gets its track.
        if (skin != _musicSkin) {
            _musicSkin = skin;
            if (auto* music = Mossgard::Library::Common::StaticContainer::MusicPlayer())
                music->CrossFadeTo(WorldMusic(skin), MusicVolume, MusicFadeSeconds);
        }
    }
    bool running = _panel && _panel->Visible() && logic && !(_person && _person->Broken());
    float dt = Engine::Time::DeltaTime();
    if (!running) {
        // Hiding happens once, on the first frame after the run stops or pauses.
        if (_running) Hide();
        _running = false;
        // A run about to start begins from the logic's figures as they are; a
        // paused run (it has scored) goes on from where it was.
        if (logic && (logic->GetScore() == 0 || (_person && _person->Broken()))) {
            // These are the values the first running frame is compared with. A story climb may
            // begin at a progress above 0; taking it as _runStart makes the landings count from
            // this run, so 123 after a start at 120 is 3.
            _progress = _runStart = logic->GetProgress();
            _multiplier = logic->Multiplier();
            _storyStacks = Game::GameStats::GetStoryStacks();
            _skin = logic->CurrentSkin() ? static_cast<int32_t>(logic->CurrentSkin()->Skin()) : -1;
            _tipShown = false;
        }
        return;
    }
    _running = true;
    int64_t progress = logic->GetProgress();
    int64_t multiplier = logic->Multiplier();
    bool stacked = progress != _progress;
    // A precise stack is read from the figures: progress changed and the multiplier went up by
    // exactly one in the same frame. So 1 to 2 counts, while 2 to 2 and 3 to 1 do not. This must
    // come before UpdateChip, which overwrites _multiplier.
    bool precise = stacked && multiplier >= 2 && multiplier == _multiplier + 1;
    _progress = progress;
    UpdateChip(multiplier, dt);
    UpdateTeaching(precise, progress - _runStart, dt);

    // A save point stored the story height: the notice rises from the new floor.
    int64_t story = Game::GameStats::GetStoryStacks();
    if (story != _storyStacks) {
        _storyStacks = story;
        if (_w.saved) {
            _w.saved->SetText(Mossgard::Library::Utils::CompositeFormat::Format(Text("run_height_saved"), {story}));
            _savedTime = 0;
            // The place is fixed at the moment of saving, half a unit below the character's
            // bottom, so later jumps do not drag the notice along.
            _savedAt = _person ? Vec2{0, _person->Bot() - 0.5f} : Vec2{};
            _w.saved->Object().SetActive(true);
        }
    }
    // The camera entered another world: its name under the panels.
    int32_t skin = logic->CurrentSkin() ? static_cast<int32_t>(logic->CurrentSkin()->Skin()) : -1;
    if (skin != _skin) {
        _skin = skin;
        // A skin of -1 means no current world; it is remembered but not announced.
        if (_w.world && skin >= 0) {
            _w.world->SetText(Text(WorldNameKey(skin)));
            _worldTime = 0;
            _w.world->Object().SetActive(true);
        }
    }
    UpdateNotices(dt);
}

// Compares the new multiplier with _multiplier and stores it only afterwards. The chip is switched
// on whenever it is found inactive, which also brings it back after a pause, when the multiplier
// itself has not changed.
void RunFeel::UpdateChip(int64_t multiplier, float dt) {
    if (!_w.chip) return;
    if (multiplier > 1) {
        if (multiplier != _multiplier) _w.chipText->SetText("\u00d7" + std::to_string(multiplier));
        if (!_w.chip->ActiveSelf()) _w.chip->SetActive(true);
        if (multiplier > _multiplier && _w.chipPop) _w.chipPop->Play();
        // A new combo cancels a fade still under way, so the chip and its copy are not seen
        // together.
        _ghostTime = -1;
        _w.chipGhost->SetActive(false);
    } else if (_multiplier > 1) {
        // The combo is over: the chip goes and a copy of it fades where it was.
        _w.chip->SetActive(false);
        _w.chipGhostText->SetText(_w.chipText->Text());
        _w.chipGhost->SetActive(true);
        _ghostTime = 0;
    }
    _multiplier = multiplier;
    if (_ghostTime >= 0) {
        _ghostTime += dt;
        // A quarter of the way, at 0.1 s of 0.4, alpha is 0.75 and the scale 1.075.
        float alpha = 1 - _ghostTime / ChipFadeSeconds;
        SetAlpha(_w.chipGhost->GetComponent<Engine::Image>(), FeelChip, alpha);
        SetAlpha(_w.chipGhostText, FeelCream, alpha);
        float grow = 1 + 0.3f * std::min(1.0f, _ghostTime / ChipFadeSeconds);
        _w.chipGhost->SetLocalScale({grow, grow, 1});
        if (alpha <= 0) {
            _w.chipGhost->SetActive(false);
            _ghostTime = -1;
        }
    }
}

void RunFeel::UpdateTeaching(bool precise, int64_t landings, float dt) {
    // The hint is made together with the "Perfect!" label and its pop, so this one check covers
    // them all.
    if (!_w.hint || !_person) return;
    auto* help = _person->Help();
    bool handShown = help && help->ActiveInHierarchy();
    if (handShown && !_taughtJump) {
        // Under the hand.
        Engine::Vec3 hand = help->Position();
        // The text is set only when it differs, not every frame. The size goes with it, since the
        // tip may have left the label wider.
        if (_w.hint->Text() != Text("game_tap_hint")) {
            _w.hint->SetText(Text("game_tap_hint"));
            if (auto* rect = _w.hint->Rect()) rect->SetSize(ViewSize(HintSize.x, HintSize.y));
        }
        Place(_w.hint, {hand.x, hand.y - 1.25f});
        // The hand has gone and the character has a body: this is taken as the first jump, and it
        // is saved at once so that the hint does not return in later runs.
        _w.hint->Object().SetActive(true);
    } else if (!handShown && !_taughtJump && _person->Body()) {
        // The first jump: the tap has been learnt.
        _taughtJump = true;
        Engine::Preferences::SetInt(TaughtJumpPref, 1);
        Engine::Preferences::Save();
        _w.hint->Object().SetActive(false);
    }
    // Until the first precise stack ever, a tip after the first landings of a run.
    if (!_taughtPrecise && !_tipShown && landings >= TipAfterLandings && !precise) {
        _tipShown = true;
        _tipTime = 0;
        _w.hint->SetText(Text("run_tip_precise"));
        if (auto* rect = _w.hint->Rect()) {
            rect->SetSize(ViewSize(TipSize.x, TipSize.y));
            rect->SetAnchoredPosition(ViewPoint(300, 320));
        }
        _w.hint->Object().SetActive(true);
    }
    if (precise && !_taughtPrecise) {
        _taughtPrecise = true;
        Engine::Preferences::SetInt(TaughtPrecisePref, 1);
        Engine::Preferences::Save();
        // The tip gives way at once, even in the middle of its time, as the player has just done
        // what it asks.
        _tipTime = -1;
        _w.hint->Object().SetActive(false);
        _w.perfect->SetText(Text("run_perfect"));
        _perfectTime = 0;
        _w.perfect->Object().SetActive(true);
        _w.perfectPop->Play();
    }
    if (_tipTime >= 0) {
        _tipTime += dt;
        SetAlpha(_w.hint, FeelCream, Envelope(_tipTime, TipSeconds, 0.2f, 0.5f));
        if (_tipTime >= TipSeconds) {
            _tipTime = -1;
            _w.hint->Object().SetActive(false);
            // The label is shared with the hint under the hand, which sets no colour, so the faded
            // alpha must be undone here.
            _w.hint->SetColor(FeelCream);
        }
    }
    if (_perfectTime >= 0) {
        _perfectTime += dt;
        Engine::Vec3 p = _person->Object().Position();
        // Follows the character each frame while rising from 1.9 to 2.5 units above its position.
        Place(_w.perfect, {p.x, p.y + 1.9f + 0.6f * std::min(1.0f, _perfectTime / PerfectSeconds)});
        // No fade in: the label is at full strength from the first frame, when its pop plays.
        SetAlpha(_w.perfect, FeelGold, Envelope(_perfectTime, PerfectSeconds, 0, 0.4f));
        if (_perfectTime >= PerfectSeconds) {
            _perfectTime = -1;
            _w.perfect->Object().SetActive(false);
        }
    }
}

// The two notices have separate clocks and labels, so both can show at once. The world's name
// stays in place and only fades.
void RunFeel::UpdateNotices(float dt) {
    if (_savedTime >= 0 && _w.saved) {
        _savedTime += dt;
        // Rises about 30 view pixels out of the floor as it fades.
        Vec2 at = _savedAt + Vec2{0, 0.5f * std::min(1.0f, _savedTime / SavedSeconds)};
        Place(_w.saved, at);
        SetAlpha(_w.saved, FeelCream, Envelope(_savedTime, SavedSeconds, 0.15f, 0.6f));
        if (_savedTime >= SavedSeconds) {
            _savedTime = -1;
            _w.saved->Object().SetActive(false);
        }
    }
    if (_worldTime >= 0 && _w.world) {
        _worldTime += dt;
        SetAlpha(_w.world, FeelGold, Envelope(_worldTime, WorldSeconds, 0.25f, 0.5f));
        if (_worldTime >= WorldSeconds) {
            _worldTime = -1;
            _w.world->Object().SetActive(false);
        }
    }
}

void RunFeel::OnLateUpdate() {
    if (_shakeTime < 0 || !_camera) return;
    // Unscaled time lets the shake finish even if the game's time is slowed or stopped.
    _shakeTime += Engine::Time::UnscaledDeltaTime();
    auto& cameraObject = _camera->Object();
    // Switching shaking off in mid-shake also ends it here, and the camera is put back rather than
    // left at its last offset.
    if (_shakeTime >= ShakeSeconds || !Mossgard::Library::Common::ScreenShake::IsEnabled()) {
        _shakeTime = -1;
        cameraObject.SetPosition({_cameraRest.x, _camera->CurrY(), _cameraRest.z});
        return;
    }
    // A few pixels, dying away; two unrelated frequencies so that it does not just swing.
    float fade = 1 - _shakeTime / ShakeSeconds;
    // The swing starts at 6 / 62.5 = 0.096 units and is down to 0.048 halfway, at 0.15 s.
    float amplitude = ShakePixels / FeelPixelsPerUnit * fade;
    constexpr float TwoPi = 360.0f * Engine::DegToRad;
    // 23 swings a second sideways and 17 up and down, the latter at 0.6 of the size.
    float dx = amplitude * std::sin(_shakeTime * TwoPi * 23);
    float dy = amplitude * 0.6f * std::cos(_shakeTime * TwoPi * 17);
    // The offset is added to the resting place and the current height, not to the last position,
    // so it cannot build up into a drift.
    cameraObject.SetPosition({_cameraRest.x + dx, _camera->CurrY() + dy, _cameraRest.z});
}

} // namespace Vostrel::Skyrung::Content::Feel
