/*
 * Switches the application between the main menu and a run by moving the camera, swapping two sets
 * of backgrounds and driving the game controller. The setters must have supplied the components
 * before OnCreate, which builds the column of skins that OnStart hands to the story logic.
 * StartGame only begins the descent; the run itself starts in OnCameraArrived, when the camera
 * reports that it is there. ClimbHeight gives both directions their reference height, so the menu
 * view and the start of the climb stay a fixed offset apart.
 */
#include "App/AppController.h"

#include "Game/Persons/PersonUtils.h"
#include "Game/Products/ShopUtils.h"
#include "App/Ui/Menus/IMenuController.h"
#include "App/Ui/Menus/MenusController.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/Canvas.h"
#include "Game/CameraController.h"
#include "Game/GameController.h"
#include "Game/GameStats.h"
#include "Game/MainMenuBackground.h"
#include "Game/Params.h"
#include "Game/SkinItem.h"
#include "Game/SkinsContainer.h"
#include "Game/StoryGameLogic.h"
#include "Game/StoryNormalBackground.h"
#include "Game/StoryParallaxBackground.h"
#include "Game/StorySkinsSpritesList.h"
#include "Library/Common/MusicPlayer.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"

namespace Vostrel::Skyrung::App {

using Game::Persons::Person;
using Game::Persons::PersonUtils;
using Game::GameStats;
using Game::Params;
using App::Ui::Menus::MenusController;
using Mossgard::Library::Common::StaticContainer;

namespace {

// The top of the tower in the scene's units: the story height above the origin the run's logic chose.
float ClimbHeight(StoryGameLogic* logic) {
    // Before the logic exists, the height comes from the stored number of stacks: 10 stacks give
    // 10 times BlockHeight.
    return logic ? logic->GetCameraShift() : static_cast<float>(GameStats::GetStoryStacks()) * Params::BlockHeight;
}

// A world's backs for a menu background: two copies of a list of one or two pictures.
std::vector<SkinItem::SpritePtr> MenuBacks(const SkinItem::SpriteList& backs) {
    std::vector<SkinItem::SpritePtr> list(backs.begin(), backs.end());
    // One picture becomes two and two become four, while three or more stay as they are and an
    // empty list stays empty. The second copy is read from backs, because inserting a vector's own
    // range into itself is not allowed.
    if (list.size() <= 2) list.insert(list.end(), backs.begin(), backs.end());
    return list;
}

} // namespace

// Defined here and not in the header, where StoryGameLogic is only forward-declared: the
// unique_ptr member needs the complete type to destroy it.
AppController::AppController() = default;
AppController::~AppController() = default;

void AppController::SetComponents(GameController* gameController, CameraController* cameraController,
                                  SkinsContainer* skins, Engine::Canvas* canvas) {
    // Plain pointers that this class does not delete. The game controller, the camera controller
    // and the skins container are used later without a null check, so they must be given; the
    // canvas may be null.
    _gameController = gameController;
    _cameraController = cameraController;
    _skinsContainer = skins;
    _canvas = canvas;
}

void AppController::SetBackgrounds(StoryNormalBackground* storyNormalBack, StoryParallaxBackground* storyFarBack,
                                   MainMenuBackground* menuNormalBack, MainMenuBackground* menuParallaxBack) {
    _storyNormalBack = storyNormalBack;
    _storyFarBack = storyFarBack;
    _menuNormalBack = menuNormalBack;
    _menuParallaxBack = menuParallaxBack;
}

void AppController::OnCreate() {
    Engine::Time::SetTargetFrameRate(60);
    Engine::Log::Info("[AC] Awake : target frame rate = 60");
    if (_canvas) {
        auto& canvasObject = _canvas->Object();
        // The width test guards the division. A 1080 x 2400 screen has the ratio 2.22 and gets the
        // smaller canvas; the default 600 x 800 gives 1.33 and keeps its scale.
        if (_screenSize.x > 0 && _screenSize.y / _screenSize.x > TallScreenRatio)
            canvasObject.SetLocalScale({TallScreenCanvasScale, TallScreenCanvasScale, 1});
        // Taken before the handler is connected, since the handler keeps this x and z and replaces
        // only y.
        _initCanvasPosition = canvasObject.Position();
        // The interface travels up and down with the camera.
        _connections += _cameraController->OnPositionChanged.Add([this](float y) {
            _canvas->Object().SetPosition({_initCanvasPosition.x, y, _initCanvasPosition.z});
        });
    }
    // Shared by both story layers, the story logic and the menu's choice of skin, so all of them
    // look at the same column of positions.
    _skinsSpritesList = std::make_shared<StorySkinsSpritesList>(_skinsContainer->Skins());
    // The near layer first, then the far one, each with its own copy of the catalogue's worlds.
    if (_storyNormalBack) _storyNormalBack->Setup(_skinsContainer->Skins(), _skinsSpritesList);
    if (_storyFarBack) _storyFarBack->Setup(_skinsContainer->Skins(), _skinsSpritesList);
}

void AppController::OnStart() {
    if (auto* music = StaticContainer::MusicPlayer()) music->PlayMusic("background_music", 0.2f);
    MigrateOnce();
    // The logic must exist and be installed before ShowMainMenu, which asks it for the camera
    // shift. This class owns it; the game controller receives only a plain pointer.
    _storyGameLogic = std::make_unique<StoryGameLogic>(_skinsSpritesList);
    _gameController->SetGameLogic(_storyGameLogic.get());
    ShowMainMenu();
}

void AppController::MigrateOnce() {
    auto* data = StaticContainer::DataHelper();
    if (!data || data->GetLong(SetBlueDropAsDefault) != 0) return;
    // The mark is set before the check below, so the migration is done a single time whether or
    // not it grants anything. Pink is granted to a player who already has a highscore or is using
    // Pink; for others only the mark is stored.
    data->SetLong(SetBlueDropAsDefault, 1);
    if (GameStats::GetHighscore() > 0 || PersonUtils::GetCurrentPerson() == Person::Pink)
        Game::Products::ShopUtils::SetProductOwn(Person::Pink, true);
}

void AppController::ShowMainMenu() {
    _descending = false;
    // The camera is moved before ClimbY is read below, because the menu's background is picked
    // from the camera's height. When no skin is found for that height, the previous pictures stay.
    _cameraController->MoveCamera(_menuCameraOffset + ClimbHeight(_storyGameLogic.get()), 0);
    if (auto* menus = _menus) menus->ShowMainMenu();
    int32_t position = _skinsSpritesList->PositionForHeight(_cameraController->ClimbY());
    if (auto skin = _skinsSpritesList->GetSkin(position)) SetMenuBackSkin(*skin);
    SetBackgroundsForMenu(true);
}

void AppController::StartGame() {
    if (auto* data = StaticContainer::DataHelper()) {
        // A damaged counter is reset and reported by the store; the run starts all the same.
        try {
            data->AppendLong(StartCountPref, 1);
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("[AC] StartGame : ") + e.what());
        }
    }
    Engine::Log::Info("[AC] StartGame : the camera goes down to the climb");
    if (auto* menus = _menus) menus->HideCurrentMenu();
    SetBackgroundsForMenu(false);
    // The reset comes before the camera move, so ClimbHeight reads the shift the logic holds after
    // the reset and the descent ends at the new run's height.
    _gameController->ResetGame();
    // Set before the move is requested: if the arrival were reported from within MoveCamera,
    // OnCameraArrived would still have the last word and leave the flag false.
    _descending = true;
    _cameraController->MoveCamera(ClimbHeight(_storyGameLogic.get()), StartCameraSpeed, {this, &AppController::OnCameraArrived});
}

void AppController::OnCameraArrived() {
    _descending = false;
    Engine::Log::Info("[AC] OnCameraArrived : the run begins");
    _gameController->StartNewGame();
    // The window went away during the descent: the run waits on the pause menu, as the panel would have paused it.
    auto* menus = _menus;
    // The run is started first, so there is something to pause. The back key goes to the game menu
    // only while that is the current menu; with another menu showing, nothing is sent.
    if (_away && menus && menus->GameMenu() && menus->CurrentMenu() == menus->GameMenu()) menus->GameMenu()->OnBackKey();
}

void AppController::SetMenuBackSkin(const SkinItem& skinItem) {
    if (_menuNormalBack) _menuNormalBack->Setup(MenuBacks(skinItem.NormalBacks()));
    // A world without parallax backs leaves the far one as it was.
    if (_menuParallaxBack && !skinItem.ParallaxBacks().empty())
        _menuParallaxBack->Setup(MenuBacks(skinItem.ParallaxBacks()));
}

// The menu pair and the story pair are always switched in opposite directions, so the two sets are
// not left active together.
void AppController::SetBackgroundsForMenu(bool menu) {
    if (_menuNormalBack) _menuNormalBack->Object().SetActive(menu);
    if (_menuParallaxBack) _menuParallaxBack->Object().SetActive(menu);
    if (_storyNormalBack) _storyNormalBack->Object().SetActive(!menu);
    if (_storyFarBack) _storyFarBack->Object().SetActive(!menu);
}

} // namespace Vostrel::Skyrung::App
