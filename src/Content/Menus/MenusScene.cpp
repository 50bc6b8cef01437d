/*
 * Builds the menus of a 600 x 800 view in code and connects them to the run and the application
 * controller. Small helpers make elements, pictures, labels and buttons; the menu builders hang
 * them under a hidden view, collect pointers to them in a Widgets struct and pass that to the
 * menu's controller once the widgets exist. Build runs the builders under one canvas with one
 * sprite cache, then wires the controllers in an order that matters. Layout is given in pixels and
 * turned into units on the way in. Adverts come back through ShowAdvertised, which acts only while
 * the main menu is current.
 */
#include "Content/Menus/MenusScene.h"

#include "Game/Persons/Person.h"
#include "App/Shop/ShopMenuController.h"
#include "App/Ui/AchievementToast.h"
#include "App/Ui/BlinkingText.h"
#include "App/Ui/Menus/GameMenuController.h"
#include "App/Ui/Menus/MainMenuController.h"
#include "App/Ui/Menus/MenusController.h"
#include "App/Ui/Menus/PauseMenuController.h"
#include "App/Ui/Menus/RateMenuController.h"
#include "App/Ui/Menus/ResultMenuController.h"
#include "App/Ui/Menus/SettingsMenuController.h"
#include "App/Ui/MovingEffect.h"
#include "App/Ui/PressBlocker.h"
#include "App/Ui/PressedLook.h"
#include "App/Ui/ScalePop.h"
#include "App/Ui/Sparkles.h"
#include "App/Ui/SoundButton.h"
#include "Engine/Assets/Assets.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/FocusNavigator.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/LayoutRect.h"
#include "Engine/Ui/TextLabel.h"
#include "Engine/Ui/WidgetName.h"
#include "App/AppController.h"
#include "App/AppLinks.h"
#include "Game/BackgroundSupport.h"
#include "Game/GameController.h"
#include "Game/SkinItem.h"
#include "Game/SkinsContainer.h"
#include "Platform/HouseAds.h"
#include "Library/View/CountdownTimer.h"
#include "Library/View/LocalizedText.h"
#include "Library/View/ToggleImageButton.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace Vostrel::Skyrung::Content::Menus {

namespace {

using Engine::Color;
using Engine::FontStyle;
using Engine::GameObject;
using Engine::HorizontalAlign;
using Engine::LayoutRect;
using Engine::TextLabel;
using Engine::Vec2;
using Mossgard::Library::View::LocalizedText;
using namespace App::Ui::Menus;

// One look for every menu: cream cards with a navy rim, candy buttons with
// white icons, navy and cream type in DejaVu Sans Bold.
namespace Look {
constexpr Color Ink{0.11f, 0.14f, 0.27f, 1};          // navy text on cards
constexpr Color Soft{0.36f, 0.40f, 0.53f, 1};         // captions on cards
constexpr Color Cream{1.0f, 0.98f, 0.93f, 1};         // text on dark and on buttons
constexpr Color Gold{1.0f, 0.80f, 0.25f, 1};
constexpr Color Green{0.24f, 0.75f, 0.42f, 1};        // go: play, resume, restart, yes
constexpr Color Orange{0.98f, 0.63f, 0.16f, 1};       // the shop
constexpr Color Blue{0.25f, 0.55f, 0.89f, 1};         // everything else
constexpr Color Violet{0.49f, 0.38f, 0.85f, 1};       // the social pages
constexpr Color Grey{0.58f, 0.61f, 0.69f, 1};         // no
constexpr Color Red{0.90f, 0.36f, 0.32f, 1};          // close
constexpr Color Dim{0.03f, 0.05f, 0.12f, 0.55f};      // behind a card

// A dark outline keeps figures over the playfield readable on every world's pictures.
constexpr Color Outline{0.04f, 0.03f, 0.08f, 0.85f};
// In units like the font sizes below, so about 2.2 px.
constexpr float OutlineWidth = 0.035f;

// Font sizes are written in units, not through Px: 0.72 x 62.5 = 45. If PixelsPerUnit changes,
// positions and boxes follow it but these sizes do not, and the pixel figures beside them no
// longer hold.
constexpr float Title = 0.72f;     // 45 px
constexpr float Figure = 0.62f;    // 39 px
constexpr float Button = 0.42f;    // 26 px
constexpr float Caption = 0.32f;   // 20 px
} // namespace Look

// Makes the view 600 / 62.5 = 9.6 units wide and 800 / 62.5 = 12.8 units high. At has the half
// sizes 300 and 400 written in, so it holds for this view only.
constexpr float PixelsPerUnit = 62.5f;

// A point of the 600 x 800 view (pixels from the top-left) as an offset from the view's centre.
Vec2 At(float x, float y) { return {(x - 300) / PixelsPerUnit, (400 - y) / PixelsPerUnit}; }
// Converts a size, or an offset from a parent's centre, without the shift and flip of At: a
// positive y goes up here, while it counts down from the top there. Px(0, 4).y is the way to
// convert a single length, 0.064 units.
Vec2 Px(float w, float h) { return {w / PixelsPerUnit, h / PixelsPerUnit}; }

// Loads each picture once per size for the builders that share it. It lives only as long as the
// Build call that made it.
class Art {
public:
    std::shared_ptr<Engine::Sprite> Get(const std::string& name, Vec2 size) {
        std::string key = name + "@" + std::to_string(size.x) + "x" + std::to_string(size.y);
        auto& sprite = _sprites[key];
        // A new key starts as a null pointer, which is what triggers the load. A load that gave
        // null would be tried again at the next request.
        if (!sprite) sprite = Engine::Assets::LoadSprite(std::string(MenusScene::ArtFolder) + name, size);
        return sprite;
    }

private:
    std::map<std::string, std::shared_ptr<Engine::Sprite>> _sprites;
};

// Anchor and pivot are both the centre by default, so a position is the offset from the parent's
// centre to the element's centre. Children of a full view can therefore use At, and children of a
// card or a button use Px.
GameObject& Element(GameObject& parent, const std::string& name, Vec2 size, Vec2 position,
                    Vec2 anchor = {0.5f, 0.5f}) {
    return LayoutRect::AddElement(parent, name, size, anchor, {0.5f, 0.5f}, position).Object();
}

// Follows the parent's size instead of having its own, so its centre is the parent's centre and At
// stays valid inside nested full views.
GameObject& FullView(GameObject& parent, const std::string& name) {
    auto& o = parent.CreateChild(name);
    o.AddComponent<LayoutRect>().SetFillParent(true);
    return o;
}

// Gives the object a second, dotted name such as "main.play", separate from its name in the object
// tree.
void Name(GameObject& o, const std::string& widgetName) { o.AddComponent<Engine::WidgetName>(widgetName); }

// Pictures let presses through by default, so that an icon or a backing does not take them from
// the button or the game behind it. Card turns this back on for its own picture.
Engine::Image& Picture(GameObject& parent, Art& art, const std::string& name, const std::string& picture, Vec2 size,
                       Vec2 position, Color color = Color::White()) {
    auto& o = Element(parent, name, size, position);
    auto& image = o.AddComponent<Engine::Image>(art.Get(picture, size), color);
    image.SetRaycastTarget(false);
    return image;
}

// Makes a one-line figure or caption that starts empty, to be filled by its controller or by the
// LocalizedText that Text adds. Longer content shrinks instead of wrapping.
TextLabel& Label(GameObject& parent, const std::string& name, Vec2 size, Vec2 position, float fontSize, Color color,
                 HorizontalAlign align = HorizontalAlign::Center) {
    auto& o = Element(parent, name, size, position);
    auto& label = o.AddComponent<TextLabel>("", fontSize, FontStyle::Bold);
    label.SetAlignment(align, Engine::VerticalAlign::Middle);
    // Without wrapping, a long number has to get smaller to fit. The lower limit set next is 0.12
    // units (7.5 px) for font sizes from about 0.27 up, and 45 % of the size below that.
    label.SetWrap(false);
    // Down to a small size, so that numbers of 19 digits still fit.
    label.SetBestFit(true, std::min(fontSize * 0.45f, 0.12f));
    label.SetColor(color);
    label.SetRaycastTarget(false);
    return label;
}

// Returns the LocalizedText and not the label: a caller that wants another alignment than the
// centre reaches the label through Label(), as the settings rows do.
LocalizedText& Text(GameObject& parent, const std::string& name, const std::string& key, Vec2 size, Vec2 position,
                    float fontSize, Color color) {
    auto& label = Label(parent, name, size, position, fontSize, color);
    return label.Object().AddComponent<LocalizedText>(key);
}

// A candy button: a tinted base with a rim below that sinks when pressed,
// and its content (an icon, a text) on it. Every button clicks.
Engine::Button& CandyButton(GameObject& parent, Art& art, const std::string& name, const std::string& widgetName,
                            const std::string& shape, Vec2 size, Vec2 position, Color color) {
    auto& o = Element(parent, name, size, position);
    Name(o, widgetName);
    // Both looks are loaded at the same size, so swapping them on a press does not change the
    // button's outline. A new shape needs two files, the plain one and one ending in
    // "_pressed.svg".
    auto normal = art.Get(shape + ".svg", size);
    auto pressed = art.Get(shape + "_pressed.svg", size);
    o.AddComponent<Engine::Image>(normal, color);
    auto& button = o.AddComponent<Engine::Button>();
    // The Button's tints start from white because the Image already carries the button's own
    // colour.
    button.SetTints(Color::White(), {0.92f, 0.92f, 0.92f, 1}, {0.72f, 0.72f, 0.74f, 0.75f});
    // The content sinks by 7 % of the height, the share the rim has in the art. RoundButton and
    // PillButton lift their content by half of that, 3.5 %, so the two figures belong together.
    o.AddComponent<App::Ui::PressedLook>(normal, pressed, size.y * 0.07f);
    o.AddComponent<App::Ui::SoundButton>();
    return button;
}

// A round button with an icon; the rim takes the lowest 7 % of its height.
Engine::Button& RoundButton(GameObject& parent, Art& art, const std::string& name, const std::string& widgetName,
                            float diameterPx, Vec2 centre, Color color, const std::string& icon) {
    // The height includes the rim: a 100 px button is 100 x 107 px, and the given centre is the
    // middle of the whole, not of the round face.
    Vec2 size = Px(diameterPx, diameterPx * 1.07f);
    auto& button = CandyButton(parent, art, name, widgetName, "button_round", size, centre, color);
    // The icon is half the diameter wide and is raised by half the rim, 3.7 px on a 100 px button,
    // to sit in the middle of the face. An empty name leaves the button bare, as the sound button
    // needs for its two pictures.
    if (!icon.empty())
        Picture(button.Object(), art, "Icon", "icon_" + icon + ".svg", Px(diameterPx * 0.5f, diameterPx * 0.5f),
                {0, size.y * 0.035f});
    return button;
}

// A wide button with an optional icon on its left and a text.
Engine::Button& PillButton(GameObject& parent, Art& art, const std::string& name, const std::string& widgetName,
                           Vec2 sizePx, Vec2 centre, Color color, const std::string& icon, const std::string& key) {
    Vec2 size = Px(sizePx.x, sizePx.y);
    auto& button = CandyButton(parent, art, name, widgetName, "button_pill", size, centre, color);
    float lift = size.y * 0.035f;
    // For the 330 x 84 resume button the icon is 46.2 px, placed 16.8 px in from the left edge, so
    // its centre is at -165 + 16.8 + 23.1 = -125.1 px.
    float iconPx = sizePx.y * 0.55f;
    float textLeft = 0;
    if (!icon.empty()) {
        Picture(button.Object(), art, "Icon", "icon_" + icon + ".svg", Px(iconPx, iconPx),
                {-size.x / 2 + Px(sizePx.y * 0.2f + iconPx / 2, 0).x, lift});
        textLeft = Px(iconPx + sizePx.y * 0.2f, 0).x;
    }
    // The text gets what the icon leaves, less half the height as margins. For the same button
    // that is 330 - 63 - 42 = 225 px, shifted right by 31.5 px, which leaves 21 px free on either
    // side of it. Without an icon the shift is 0 and the text is centred.
    Vec2 textSize{size.x - textLeft - Px(sizePx.y * 0.5f, 0).x, size.y * 0.6f};
    Text(button.Object(), "Text", key, textSize, {textLeft / 2, lift}, Look::Button, Look::Cream);
    return button;
}

// A full-view menu place: the controller's object (always shown) with the
// view inside it, which the menu shows and hides.
GameObject& MenuPlace(GameObject& canvasRoot, const std::string& name, GameObject*& view) {
    // Two layers, because the controller must sit on an object that stays active while its view is
    // switched off. Adding the controller to the view would hide it together with the menu.
    auto& place = FullView(canvasRoot, name);
    view = &FullView(place, "View");
    view->SetActive(false);
    return place;
}

// Dims the game behind a menu and takes every press that misses the card.
void Backdrop(GameObject& view) {
    // BuildResultMenu looks this child up by the name "Backdrop" and uses the result without a
    // null check, so the name must change in both places or in neither.
    auto& back = FullView(view, "Backdrop");
    back.AddComponent<Engine::Image>(nullptr, Look::Dim);
    back.AddComponent<App::Ui::PressBlocker>();
}

// Children are placed from the card's centre, so moving the card moves them with it.
GameObject& Card(GameObject& view, Art& art, const std::string& picture, Vec2 sizePx, Vec2 centre) {
    auto& image = Picture(view, art, "Card", picture, Px(sizePx.x, sizePx.y), centre);
    // Picture has switched this off. A press on the card between its buttons should land on the
    // card and not go through to what lies behind.
    image.SetRaycastTarget(true);
    return image.Object();
}

// Builds the first menu the player sees from its view down to the controller. It has no backdrop
// or card, so its elements lie straight on the view in At coordinates, except those inside the
// plaque and the records card.
MainMenuController& BuildMainMenu(GameObject& root, Art& art, const App::AppLinks& links) {
    GameObject* view = nullptr;
    auto& place = MenuPlace(root, "MainMenu", view);
    // Takes the presses that miss the buttons, the task Backdrop has in the menus with a card, but
    // without dimming the scene.
    view->AddComponent<App::Ui::PressBlocker>();
    MainMenuController::Widgets w;
    w.view = view;

    auto& plaque = Picture(*view, art, "Title", "title_plaque.svg", Px(380, 92), At(300, 92)).Object();
    Text(plaque, "Text", "menu_title", Px(320, 60), {0, Px(0, 4).y}, 0.8f, Look::Cream);

    // The three lines inside are offset from the card's centre at y = 235: +45, +2 and -42 px put
    // them at about 190, 233 and 277 px in the view.
    auto& records = Picture(*view, art, "Records", "card_records.svg", Px(440, 150), At(300, 235)).Object();
    Picture(records, art, "BestIcon", "icon_best.svg", Px(34, 34), Px(-185, 45));
    w.highscoreText = &Text(records, "Highscore", "", Px(330, 40), Px(20, 45), 0.42f, Look::Ink);
    Name(w.highscoreText->Object(), "main.highscore");
    w.progressText = &Text(records, "Progress", "", Px(330, 36), Px(20, 2), 0.36f, Look::Soft);
    Name(w.progressText->Object(), "main.progress");
    Picture(records, art, "FloorsIcon", "icon_floors.svg", Px(30, 30), Px(-185, 2));
    Picture(records, art, "CoinIcon", "coin.svg", Px(34, 34), Px(-185, -42));
    w.moneyText = &Label(records, "Money", Px(330, 38), Px(20, -42), 0.42f, Look::Ink);
    Name(w.moneyText->Object(), "main.money");

    w.playButton = &RoundButton(*view, art, "Play", "main.play", 176, At(300, 405.5f), Look::Green, "play");
    Picture(*view, art, "PlayTextBack", "label_pill.svg", Px(150, 40), At(300, 520.5f));
    auto& playText = Text(*view, "PlayText", "menu_play", Px(130, 32), At(300, 520.5f), Look::Button, Look::Cream);
    playText.Object().AddComponent<App::Ui::BlinkingText>(0.55f, 3.0f);

    struct Entry {
        const char* name;
        const char* widget;
        float x;
        Color color;
        const char* icon;
        const char* key;
    };
    // The x values are the centres of the three 100 px buttons, 180 px apart. The 156 px caption
    // backs below them keep 24 px between each other.
    const Entry row[] = {{"Shop", "main.shop", 120, Look::Orange, "shop", "menu_shop"},
                         {"Leaderboards", "main.leaderboards", 300, Look::Blue, "leaderboards", "menu_leaderboards"},
                         {"Achievements", "main.achievements", 480, Look::Blue, "achievements", "menu_achievements"}};
    for (const auto& e : row) {
        auto& button = RoundButton(*view, art, e.name, e.widget, 100, At(e.x, 595), e.color, e.icon);
        Picture(*view, art, std::string(e.name) + "TextBack", "caption_pill.svg", Px(156, 27), At(e.x, 662.5f));
        Text(*view, std::string(e.name) + "Text", e.key, Px(142, 22), At(e.x, 662.5f), Look::Caption, Look::Cream);
        // The widget name is a char pointer, so it is compared as a std::string; comparing the
        // pointers would compare addresses. The last branch takes whatever is left, so a fourth
        // entry would need its own test here or it would replace the achievements button.
        if (e.widget == std::string("main.shop")) w.shopButton = &button;
        else if (e.widget == std::string("main.leaderboards")) w.leaderboardsButton = &button;
        else w.achievsButton = &button;
    }
    // Only the social pages the game has get a button; the row closes up.
    float socialX = 46;
    // With both pages the buttons stand at x = 46 and 112; with only the second one it takes 46.
    // The step of 66 px is the 56 px button and a gap of 10.
    if (!links.social1.empty()) {
        w.vkButton = &RoundButton(*view, art, "Social1", "main.social_1", 56, At(socialX, 708), Look::Violet, "social_1");
        socialX += 66;
    }
    if (!links.social2.empty())
        w.fbButton = &RoundButton(*view, art, "Social2", "main.social_2", 56, At(socialX, 708), Look::Violet, "social_2");
    // Mirrors the social row: 554 + 28 leaves 18 px to the right edge of the view, as 46 - 28 does
    // on the left.
    w.settingsButton = &RoundButton(*view, art, "Settings", "main.settings", 56, At(488, 708), Look::Blue, "gear");
    auto& sound = RoundButton(*view, art, "Sound", "main.sound", 56, At(554, 708), Look::Blue, "");
    auto& on = Picture(sound.Object(), art, "On", "icon_sound_on.svg", Px(30, 30), {0, Px(0, 2).y});
    auto& off = Picture(sound.Object(), art, "Off", "icon_sound_off.svg", Px(30, 30), {0, Px(0, 2).y});
    // The toggle gets the button and the two pictures it switches between, and starts as on.
    w.soundButton = &sound.Object().AddComponent<Mossgard::Library::View::ToggleImageButton>(&sound, &on, &off, true);

    // Keys and gamepads move a focus over the buttons; play has it first.
    view->AddComponent<Engine::FocusNavigator>().SetDefaultFocus(w.playButton);
    // The controller is added last and gets the filled struct, so a widget created after
    // SetWidgets would not be in what it was given.
    auto& menu = place.AddComponent<MainMenuController>();
    menu.SetWidgets(w);
    menu.SetSocialUrls(links.social1, links.social2);
    return menu;
}

// Builds what is shown during a run. Unlike the other menus it has no press blocker and no focus
// navigator: the pause button is the only thing here that takes presses, and the rest of the view
// leaves them to the game.
GameMenuController& BuildGamePanel(GameObject& root, Art& art) {
    GameObject* view = nullptr;
    auto& place = MenuPlace(root, "GamePanel", view);
    GameMenuController::Widgets w;
    w.view = view;
    w.parent = view->GetComponent<LayoutRect>();

    w.pauseButton = &RoundButton(*view, art, "Pause", "panel.pause", 70, At(52, 54), Look::Blue, "pause");
    Picture(*view, art, "ScoreBack", "hud_score.svg", Px(240, 90), At(300, 58));
    w.scoreText = &Label(*view, "Score", Px(210, 66), At(300, 55), 0.95f, Look::Cream);
    Name(w.scoreText->Object(), "panel.score");
    w.scoreText->SetEffect(Engine::TextEffect::Outline, Look::Outline, Look::OutlineWidth);
    Picture(*view, art, "ProgressBack", "hud_pill.svg", Px(170, 44), At(300, 132));
    Picture(*view, art, "FloorsIcon", "icon_floors_light.svg", Px(26, 26), At(238, 132));
    w.progressText = &Label(*view, "Progress", Px(110, 34), At(312, 132), 0.4f, Look::Cream);
    Name(w.progressText->Object(), "panel.progress");
    w.progressText->SetEffect(Engine::TextEffect::Outline, Look::Outline, Look::OutlineWidth);
    Picture(*view, art, "MoneyBack", "hud_pill.svg", Px(156, 50), At(508, 54));
    auto& coinIcon = Picture(*view, art, "CoinIcon", "coin.svg", Px(40, 40), At(562, 54));
    w.moneyIcon = coinIcon.Object().GetComponent<LayoutRect>();
    // Right-aligned, so that a growing sum extends to the left: the box ends at 489 + 50 = 539 px,
    // just before the coin icon, which starts at 542.
    w.moneyText = &Label(*view, "Money", Px(100, 34), At(489, 54), 0.42f, Look::Gold, HorizontalAlign::Right);
    Name(w.moneyText->Object(), "panel.money");
    w.moneyText->SetEffect(Engine::TextEffect::Outline, Look::Outline, Look::OutlineWidth);

    // The flying coin and bonus, hidden templates that the panel copies.
    auto& coin = Picture(*view, art, "Coin", "coin.svg", Px(40, 40), {0, 0});
    w.coin = &coin.Object().AddComponent<App::Ui::MovingEffect>(0.6f);
    // Built by hand and not through Label, since its text is fixed and needs neither a key nor
    // shrinking.
    auto& bonusObject = Element(*view, "Bonus", Px(120, 48), {0, 0});
    auto& bonusLabel = bonusObject.AddComponent<TextLabel>("+1", 0.6f, FontStyle::Bold);
    bonusLabel.SetColor(Look::Gold);
    bonusLabel.SetRaycastTarget(false);
    bonusLabel.SetWrap(false);
    bonusLabel.SetEffect(Engine::TextEffect::Outline, Look::Outline, Look::OutlineWidth);
    w.bonus = &bonusObject.AddComponent<App::Ui::MovingEffect>(0.6f);

    // An achievement unlocked during the run: a card under the panel (below the band where
    // notices of the run may show), well above the character.
    auto& toastPlace = FullView(*view, "AchievementToast");
    // The card covers 222 to 294 px from the top. The progress pill above ends at 154, which
    // leaves the band between them for the other notices.
    auto& toastCard = Picture(toastPlace, art, "Card", "card_toast.svg", Px(420, 72), At(300, 258)).Object();
    Picture(toastCard, art, "Trophy", "icon_trophy.svg", Px(46, 46), Px(-168, 2));
    auto& toastText = Text(toastCard, "Text", "", Px(330, 44), Px(28, 2), 0.32f, Look::Ink);
    Name(toastText.Object(), "achievement.toast");
    // The component sits on the full-view place around the card and is handed the card's rectangle
    // and text.
    toastPlace.AddComponent<App::Ui::AchievementToast>(toastCard.GetComponent<LayoutRect>(), &toastText);

    auto& panel = place.AddComponent<GameMenuController>();
    panel.SetWidgets(w);
    return panel;
}

// A caption and a figure on a card, one above the other.
TextLabel& Stat(GameObject& card, const std::string& name, const std::string& key, float yTop, float cardTopPx,
                const std::string& widget) {
    // yTop counts down from the card's top edge, and cardTopPx is half the card's height, which
    // turns it into an offset from the centre. With 112 and 235 the caption is at +123 px and the
    // figure, 42 px lower, at +81. A card of another height needs another cardTopPx.
    Text(card, name + "Caption", key, Px(380, 28), {0, Px(0, cardTopPx - yTop).y}, Look::Caption, Look::Soft);
    auto& figure = Label(card, name, Px(400, 50), {0, Px(0, cardTopPx - yTop - 42).y}, Look::Figure, Look::Ink);
    Name(figure.Object(), widget);
    return figure;
}

PauseMenuController& BuildPauseMenu(GameObject& root, Art& art) {
    GameObject* view = nullptr;
    auto& place = MenuPlace(root, "PauseMenu", view);
    Backdrop(*view);
    PauseMenuController::Widgets w;
    w.view = view;
    // The card: 460 x 470 around (300, 380); its own y runs from +235 (top) to -235.
    auto& card = Card(*view, art, "card_pause.svg", {460, 470}, At(300, 380));
    // Also the pattern for the other cards: the offset +180 is 235 - 55, so the title's centre is
    // 55 px below the card's top edge.
    Text(card, "Title", "pause_title", Px(400, 56), Px(0, 180), Look::Title, Look::Ink);
    w.scoreText = &Stat(card, "Score", "pause_score", 112, 235, "pause.score");
    w.progressText = &Stat(card, "Progress", "pause_progress", 200, 235, "pause.progress");
    // Resume covers -53 to -137 px and exit -147 to -213, which leaves 10 px between them and 22
    // px to the card's bottom edge.
    w.resumeButton = &PillButton(card, art, "Resume", "pause.resume", {330, 84}, Px(0, -95), Look::Green, "resume",
                                 "pause_resume");
    w.exitButton = &PillButton(card, art, "Exit", "pause.exit", {330, 66}, Px(0, -180), Look::Blue, "exit",
                               "pause_exit");
    view->AddComponent<Engine::FocusNavigator>().SetDefaultFocus(w.resumeButton);
    auto& menu = place.AddComponent<PauseMenuController>();
    menu.SetWidgets(w);
    return menu;
}

// Builds the menu shown after a run. It is the one with moving parts: the backdrop fades, the card
// slides, the restart is locked for a while and the ribbon appears only for a new best.
ResultMenuController& BuildResultMenu(GameObject& root, Art& art) {
    GameObject* view = nullptr;
    auto& place = MenuPlace(root, "ResultMenu", view);
    Backdrop(*view);
    // The dimming comes in over the break's splash instead of hiding it at once.
    view->FindChild("Backdrop")->AddComponent<App::Ui::FadeIn>(0.4f);
    ResultMenuController::Widgets w;
    w.view = view;
    // The card: 460 x 500 around (300, 385); its own y runs from +250 to -250.
    // It slides down from above the view, so that the break's splash is seen first.
    auto& card = Card(*view, art, "card_result.svg", {460, 500}, At(300, 385));
    card.AddComponent<App::Ui::SlideIn>(Px(0, 200), 0.45f);
    Text(card, "Title", "result_title", Px(400, 56), Px(0, 196), Look::Title, Look::Ink);
    // The run's score beside the best one.
    Text(card, "ScoreCaption", "result_score", Px(200, 28), Px(-105, 142), Look::Caption, Look::Soft);
    // Score and best share a line: two boxes of 200 px centred at -105 and +105 leave 10 px
    // between them, so long numbers shrink before they can touch.
    w.scoreText = &Label(card, "Score", Px(200, 50), Px(-105, 104), Look::Figure, Look::Ink);
    Name(w.scoreText->Object(), "result.score");
    Text(card, "BestCaption", "result_best", Px(200, 28), Px(105, 142), Look::Caption, Look::Soft);
    w.bestText = &Label(card, "Best", Px(200, 50), Px(105, 104), Look::Figure, Look::Soft);
    Name(w.bestText->Object(), "result.best");
    // The height, the coins earned and the way to the next save point.
    w.progressText = &Stat(card, "Progress", "result_progress", 190, 250, "result.progress");
    Picture(card, art, "CoinIcon", "coin.svg", Px(30, 30), Px(-36, -24));
    w.earnedText = &Label(card, "Earned", Px(120, 34), Px(30, -24), 0.42f, Look::Ink, HorizontalAlign::Left);
    Name(w.earnedText->Object(), "result.earned");
    w.nextSaveText = &Text(card, "NextSave", "", Px(400, 26), Px(0, -58), Look::Caption, Look::Soft);
    Name(w.nextSaveText->Object(), "result.next_save");

    // The buttons differ in size, so their centres differ too: with the rims, exit ends at about
    // -199 px and restart at -204, both just above the captions, whose boxes start at -206.
    w.exitButton = &RoundButton(card, art, "Exit", "result.exit", 96, Px(-95, -148), Look::Blue, "exit");
    Text(card, "ExitText", "result_exit", Px(150, 28), Px(-95, -220), Look::Caption, Look::Soft);
    w.restartButton = &RoundButton(card, art, "Restart", "result.restart", 124, Px(80, -138), Look::Green, "restart");
    Text(card, "RestartText", "result_restart", Px(170, 28), Px(80, -220), Look::Caption, Look::Soft);
    // The seconds left before the restart unlocks, on a badge over the button.
    auto& lockBadge = Picture(card, art, "Countdown", "badge_countdown.svg", Px(56, 56), Px(140, -88));
    auto& seconds = lockBadge.Object().AddComponent<TextLabel>("", 0.5f, FontStyle::Bold);
    seconds.SetColor(Look::Ink);
    // The badge overlaps the restart button. Its picture and its figures both let presses through,
    // so the button beneath still gets them.
    seconds.SetRaycastTarget(false);
    Name(lockBadge.Object(), "result.countdown");
    w.restartCountdown = &lockBadge.Object().AddComponent<Mossgard::Library::View::CountdownTimer>();
    // "New best" as a ribbon across the card's top edge: it pops in with sparkles.
    auto& badge = Picture(card, art, "NewBest", "badge_new_best.svg", Px(250, 42), Px(0, 246));
    // The ribbon covers 225 to 267 px, across the card's edge at 250. The title's box ends at 224,
    // so a taller ribbon or a higher title would make them overlap.
    Name(badge.Object(), "result.new_best");
    // Ten stars, "Spark 1" to "Spark 10", start on the ribbon's centre. They are children of the
    // ribbon, so they are hidden and shown with it, and they exist before Sparkles is added to it.
    for (int i = 0; i < 10; ++i)
        Picture(badge.Object(), art, "Spark " + std::to_string(i + 1), "icon_star.svg", Px(22, 22), {0, 0}, Look::Gold);
    Text(badge.Object(), "Text", "result_new_best", Px(200, 30), {0, 0}, Look::Caption, Look::Ink);
    badge.Object().AddComponent<App::Ui::ScalePop>(0.3f, 0.45f);
    badge.Object().AddComponent<App::Ui::Sparkles>(Px(190, 0).x, 0.9f);
    // Hidden until the controller, which gets the object through newBest, shows it.
    badge.Object().SetActive(false);
    w.newBest = &badge.Object();
    // The focus starts on play again; while that is locked it waits on the exit.
    w.navigator = &view->AddComponent<Engine::FocusNavigator>();
    // The navigator is kept in the Widgets struct because the controller has to change the focus
    // when the restart is locked or unlocked. The other builders set their default focus once and
    // pass no navigator on.
    w.navigator->SetDefaultFocus(w.restartButton);
    auto& menu = place.AddComponent<ResultMenuController>();
    menu.SetWidgets(w);
    return menu;
}

RateMenuController& BuildRateMenu(GameObject& root, Art& art, const App::AppLinks& links) {
    GameObject* view = nullptr;
    auto& place = MenuPlace(root, "RateMenu", view);
    Backdrop(*view);
    RateMenuController::Widgets w;
    w.view = view;
    // The card: 460 x 430 around (300, 390); its own y runs from +215 to -215.
    auto& card = Card(*view, art, "card_rate.svg", {460, 430}, At(300, 390));
    Picture(card, art, "Stars", "rate_stars.svg", Px(200, 44), Px(0, 170));
    Text(card, "Title", "rate_title", Px(400, 48), Px(0, 118), 0.54f, Look::Ink);
    // Built by hand because Label switches wrapping off and uses bold type, while this is running
    // text in a box of 400 x 120 px. It may shrink from about 21 px to 15 px.
    auto& message = Element(card, "Message", Px(400, 120), Px(0, 30));
    auto& messageLabel = message.AddComponent<TextLabel>("", 0.34f, FontStyle::Regular);
    messageLabel.SetColor(Look::Soft);
    messageLabel.SetBestFit(true, 0.24f);
    messageLabel.SetRaycastTarget(false);
    message.AddComponent<LocalizedText>("rate_message");
    w.yesButton = &PillButton(card, art, "Yes", "rate.yes", {330, 78}, Px(0, -90), Look::Green, "star", "rate_yes");
    w.noButton = &PillButton(card, art, "No", "rate.no", {330, 60}, Px(0, -168), Look::Grey, "", "rate_no");
    // Centred 18 px in from the card's right edge and 17 px below its top, so the 58 px button
    // sticks out over the corner.
    w.closeButton = &RoundButton(card, art, "Close", "rate.close", 58, Px(212, 198), Look::Red, "close");
    // The focus begins on close and not on yes, so a key pressed out of habit picks neither
    // answer.
    view->AddComponent<Engine::FocusNavigator>().SetDefaultFocus(w.closeButton);
    auto& menu = place.AddComponent<RateMenuController>();
    menu.SetWidgets(w);
    menu.SetStoreUrl(links.RatingPage());
    return menu;
}

// A switch: a candy track that sinks when pressed, green with the knob on the
// right when on, grey with the knob on the left when off.
Mossgard::Library::View::ToggleImageButton& Switch(GameObject& parent, Art& art, const std::string& name,
                                                   const std::string& widgetName, Vec2 centre) {
    // Does by hand what CandyButton does, because the track keeps the colours of its own art
    // instead of a tint, and its shape files have other names.
    Vec2 size = Px(100, 54);
    auto& o = Element(parent, name, size, centre);
    Name(o, widgetName);
    auto normal = art.Get("switch_base.svg", size);
    auto pressed = art.Get("switch_base_pressed.svg", size);
    o.AddComponent<Engine::Image>(normal);
    auto& button = o.AddComponent<Engine::Button>();
    button.SetTints(Color::White(), {0.92f, 0.92f, 0.92f, 1}, {0.72f, 0.72f, 0.74f, 0.75f});
    o.AddComponent<App::Ui::PressedLook>(normal, pressed, size.y * 0.07f);
    o.AddComponent<App::Ui::SoundButton>();
    // The track is 54 px high and the pictures 50. Raised by 2 px they meet its top edge and leave
    // the lowest 4 px, the rim, uncovered.
    auto& on = Picture(o, art, "On", "switch_on.svg", Px(100, 50), {0, Px(0, 2).y});
    auto& off = Picture(o, art, "Off", "switch_off.svg", Px(100, 50), {0, Px(0, 2).y});
    off.Object().SetActive(false);   // starts on, as the toggle does
    return o.AddComponent<Mossgard::Library::View::ToggleImageButton>(&button, &on, &off, true);
}

SettingsMenuController& BuildSettingsMenu(GameObject& root, Art& art) {
    GameObject* view = nullptr;
    auto& place = MenuPlace(root, "SettingsMenu", view);
    Backdrop(*view);
    SettingsMenuController::Widgets w;
    w.view = view;
    // The card: 500 x 650 around (300, 388), above the banner; its children are
    // placed by view pixels through InCard.
    constexpr float cardY = 388;
    // InCard below subtracts the same centre again, so a child lands on the view pixel it names:
    // InCard(300, 113) is 275 px above the card's centre, which is y = 113 in the view. Changing
    // cardY therefore moves the card but leaves its contents where they are.
    auto& card = Card(*view, art, "card_settings.svg", {500, 650}, At(300, cardY));
    auto InCard = [&](float x, float y) { return Px(x - 300, cardY - y); };
    Text(card, "Title", "settings_title", Px(420, 56), InCard(300, 113), Look::Title, Look::Ink);

    // One switch of the list. The toggle field points into w, so the loop fills the Widgets struct
    // directly.
    struct Row {
        const char* name;
        const char* widget;
        const char* key;
        Mossgard::Library::View::ToggleImageButton** toggle;
    };
    const Row rows[] = {{"Music", "settings.music", "settings_music", &w.music},
                        {"Sound", "settings.sound", "settings_sound", &w.sound},
                        {"Shake", "settings.shake", "settings_shake", &w.shake},
                        {"Fullscreen", "settings.fullscreen", "settings_fullscreen", &w.fullscreen}};
    float y = 178;
    // The rows stand at 178, 236, 294 and 352, and the loop leaves y at 410 for the language line.
    // A fifth row would push that line to 468, onto the keys' title, which is fixed at 462.
    for (const auto& r : rows) {
        auto& label = Text(card, std::string(r.name) + "Text", r.key, Px(260, 40), InCard(205, y), 0.4f, Look::Ink);
        // Text centres by default. Aligned left, the 260 px box centred at 205 starts at x = 75,
        // the same edge as the language line's 200 px box centred at 175.
        label.Label()->SetAlignment(HorizontalAlign::Left, Engine::VerticalAlign::Middle);
        *r.toggle = &Switch(card, art, r.name, r.widget, InCard(462, y));
        y += 58;
    }
    auto& languageText = Text(card, "LanguageText", "menu_language", Px(200, 40), InCard(175, y), 0.4f, Look::Ink);
    languageText.Label()->SetAlignment(HorizontalAlign::Left, Engine::VerticalAlign::Middle);
    // The button's caption is itself a localized text, under the key that stands for the
    // language's name.
    w.languageButton = &PillButton(card, art, "Language", "settings.language", {190, 56}, InCard(427, y), Look::Blue,
                                   "", SettingsMenuController::LanguageNameKey);

    // The keys and the gamepad's buttons, one action a line.
    Text(card, "KeysTitle", "settings_keys", Px(420, 30), InCard(300, 462), Look::Caption, Look::Ink);
    const char* keys[][2] = {{"settings_keys_jump_keys", "settings_keys_jump"},
                             {"settings_keys_focus_keys", "settings_keys_focus"},
                             {"settings_keys_press_keys", "settings_keys_press"},
                             {"settings_keys_back_keys", "settings_keys_back"},
                             {"settings_keys_pause_keys", "settings_keys_pause"},
                             {"settings_keys_sound_keys", "settings_keys_sound"},
                             {"settings_keys_screen_keys", "settings_keys_screen"}};
    // Seven lines, 21 px apart, run from 490 to 616, and the last one ends at 627. The back button
    // starts at 631, so an eighth line does not fit without moving it.
    y = 490;
    int line = 0;
    for (const auto& k : keys) {
        std::string n = "Keys" + std::to_string(line++);
        // Two columns that meet in the middle: the keys end at x = 285, aligned right, and their
        // actions begin at 294, aligned left.
        auto& which = Text(card, n + "Keys", k[0], Px(222, 22), InCard(174, y), 0.27f, Look::Ink);
        which.Label()->SetAlignment(HorizontalAlign::Right, Engine::VerticalAlign::Middle);
        auto& what = Text(card, n + "Action", k[1], Px(230, 22), InCard(409, y), 0.27f, Look::Soft);
        what.Label()->SetAlignment(HorizontalAlign::Left, Engine::VerticalAlign::Middle);
        y += 21;
    }
    w.backButton = &PillButton(card, art, "Back", "settings.back", {300, 62}, InCard(300, 662), Look::Green, "exit",
                               "settings_back");
    // Switch puts the Button and the toggle on the same object, so the button is found from the
    // toggle. This needs the loop above to have set w.music.
    view->AddComponent<Engine::FocusNavigator>().SetDefaultFocus(w.music->Object().GetComponent<Engine::Button>());
    auto& menu = place.AddComponent<SettingsMenuController>();
    menu.SetWidgets(w);
    return menu;
}

} // namespace

// Creates the objects and returns pointers to them. The gameplay objects must exist already, since
// the controllers are wired to them here. The shop's menu is not built: only its place is made,
// and SetShopMenu adds the menu later.
MenusObjects MenusScene::Build(Engine::Scene& scene, const Gameplay::GameplayObjects& gameplay) {
    auto links = App::AppLinks::Load();
    // Shared by all the builders below, so a picture used by several menus at one size is loaded
    // once.
    Art art;
    MenusObjects out;

    // The run's controller comes first, so that it has wired the gameplay
    // components before the application controller installs the rules.
    auto& gameObject = scene.CreateObject("Game");
    out.game = &gameObject.AddComponent<Game::GameController>();
    out.game->SetComponents(gameplay.camera, gameplay.stack, gameplay.person);

    out.canvas = &Engine::Canvas::Create(scene, "Menus");
    auto& root = out.canvas->Object();
    // An empty full view, made before the menus' own places and handed out for the shop to be
    // built in.
    out.shopPlace = &FullView(root, "ShopPlace");
    out.mainMenu = &BuildMainMenu(root, art, links);
    out.gameMenu = &BuildGamePanel(root, art);
    out.pauseMenu = &BuildPauseMenu(root, art);
    out.resultMenu = &BuildResultMenu(root, art);
    out.rateMenu = &BuildRateMenu(root, art, links);
    out.settingsMenu = &BuildSettingsMenu(root, art);
    // While no menu is current (the camera on its way to the climb) a press reaches nothing.
    auto& blocker = FullView(root, "NoMenu");
    blocker.AddComponent<App::Ui::PressBlocker>();

    out.menus = &gameObject.AddComponent<MenusController>();
    // The null stands for the shop's menu, which does not exist yet.
    out.menus->SetMenus(out.mainMenu, nullptr, out.gameMenu, out.pauseMenu, out.resultMenu, out.rateMenu);
    out.menus->SetNoMenuBlocker(&blocker);
    out.menus->SetSettingsMenu(out.settingsMenu);

    auto& appObject = scene.CreateObject("App");
    out.app = &appObject.AddComponent<App::AppController>();
    // The application controller comes after the run's controller and the menus, because it is
    // handed both.
    out.app->SetComponents(out.game, gameplay.camera, gameplay.skins, out.canvas);
    out.app->SetMenus(out.menus);
    out.app->SetBackgrounds(gameplay.storyNormalBack, gameplay.storyFarBack, gameplay.menuNormalBack,
                            gameplay.menuParallaxBack);
    // Must be set before the callback below, which copies out as it is at that moment;
    // ShowAdvertised refuses worlds when skins is null.
    out.skins = gameplay.skins;
    // Without house ads in the scene nothing is connected. The callback holds its own copy of the
    // struct because out is local to this call, and the copied pointers are of use only while the
    // scene's objects exist.
    if (auto* ads = scene.FindComponent<Platform::HouseAds>())
        ads->showAdvertised = [out](const Platform::HouseAd& ad) { return ShowAdvertised(out, ad.target); };
    return out;
}

// To be called once the shop is built. Until then ShowAdvertised turns down adverts for a person.
void MenusScene::SetShopMenu(const MenusObjects& menus, IMenuController* shopMenu) { menus.menus->SetShopMenu(shopMenu); }

// Takes a target such as "person:NAME" or "world:NAME" and returns whether it was acted on.
// Outside the main menu, for another prefix or for an unknown world it returns false and changes
// nothing.
bool MenusScene::ShowAdvertised(const MenusObjects& menus, const std::string& target) {
    if (!menus.menus || menus.menus->CurrentMenu() != menus.menus->MainMenu()) return false;
    if (target.rfind("person:", 0) == 0) {
        // The shop, on the advertised character's page when the shop sells it.
        if (!menus.menus->ShopMenu()) return false;
        // 7 is the length of "person:", as 6 is that of "world:" further down; a changed prefix
        // needs a changed number.
        const std::string name = target.substr(7);
        // The shop opens before the name is looked up, so an unknown name still ends with the shop
        // shown and true returned.
        menus.menus->ShowShopMenu();
        if (auto* shop = dynamic_cast<App::Shop::ShopMenuController*>(menus.menus->ShopMenu()))
            for (int32_t v = 1; v <= static_cast<int32_t>(Game::Persons::Person::Blue); ++v) {
                // The enum is walked by number from 1 to Blue, so its values must have no gaps,
                // and a person added after Blue would not be found until the loop's end is moved.
                auto person = static_cast<Game::Persons::Person>(v);
                if (Game::Persons::PersonName(person) == name) shop->ShowPerson(person);
            }
        return true;
    }
    if (target.rfind("world:", 0) == 0 && menus.app && menus.skins) {
        std::string name = target.substr(6);
        // Names are compared exactly, and the first world that matches becomes the menu's
        // background.
        for (const auto& world : menus.skins->Skins())
            if (Game::BackgroundSupport::SkinName(world->Skin()) == name) {
                menus.app->SetMenuBackSkin(*world);
                return true;
            }
    }
    return false;
}

} // namespace Vostrel::Skyrung::Content::Menus
