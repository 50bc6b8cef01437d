/*
 * Builds the shop's widget tree under a given place: backdrop, top bar, a pager holding one sample
 * page, and the arrows. Small helpers create the elements, and the widgets that need driving later
 * are collected as pointers in two Parts structs, one for the page's item view and one for the
 * menu controller. Each of these components is added only after its struct has been filled. The
 * page sample goes to the list view as its template, and the finished view is left inactive.
 */
#include "Content/Shop/ShopMenu.h"

#include "App/Shop/PageScrollRect.h"
#include "App/Shop/PageScroller.h"
#include "App/Shop/PersonShopItemView.h"
#include "App/Shop/ShopMenuController.h"
#include "App/Ui/PressBlocker.h"
#include "App/Ui/PressedLook.h"
#include "App/Ui/SoundButton.h"
#include "Content/Shop/ShopArt.h"
#include "Content/Shop/ShopLayout.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/LayoutRect.h"
#include "Engine/Ui/SkeletonGraphic.h"
#include "Engine/Ui/TextLabel.h"
#include "Engine/Ui/WidgetName.h"
#include "Library/View/ListView.h"
#include "Library/View/LocalizedText.h"

#include <string>

namespace Vostrel::Skyrung::Content::Shop {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vec2;
using Mossgard::Library::View::LocalizedText;
using L = ShopLayout;

constexpr Vec2 Centre{0.5f, 0.5f};

// Positions are canvas units from the parent's centre, y up; the pivot is the point of the new
// element that is put there.
GameObject& Element(GameObject& parent, const char* name, Vec2 size, Vec2 position, Vec2 pivot = Centre) {
    return Engine::LayoutRect::AddElement(parent, name, size, Centre, pivot, position).Object();
}

GameObject& FullView(GameObject& parent, const char* name) {
    auto& o = parent.CreateChild(name);
    o.AddComponent<Engine::LayoutRect>().SetFillParent(true);
    return o;
}

// Pictures are never raycast targets, so an icon lying on a button doesn't take the press from it.
Engine::Image& Picture(GameObject& parent, const char* name, const ShopArt::SpritePtr& sprite, Vec2 size, Vec2 position) {
    auto& image = Element(parent, name, size, position).AddComponent<Engine::Image>(sprite);
    image.SetRaycastTarget(false);
    return image;
}

Engine::TextLabel& Label(GameObject& o, float size, Color color, Engine::FontStyle style = Engine::FontStyle::Bold,
                         bool wrap = false) {
    auto& label = o.AddComponent<Engine::TextLabel>("", size, style);
    label.SetColor(color);
    label.SetWrap(wrap);
    // Long texts may shrink to 45 % of their size to fit the box: a button text of 0.42 goes down
    // to 0.189 at the least.
    label.SetBestFit(true, size * 0.45f);
    label.SetRaycastTarget(false);
    return label;
}

LocalizedText& Text(GameObject& o, float size, Color color, const char* key = "",
                    Engine::FontStyle style = Engine::FontStyle::Bold, bool wrap = false) {
    Label(o, size, color, style, wrap);
    return o.AddComponent<LocalizedText>(key);
}

// The menus' candy button: a tinted base that sinks when pressed, with its
// content on it; it clicks, and scripts know it by `widgetName` ("" for none yet).
Engine::Button& CandyButton(GameObject& parent, const char* name, const std::string& widgetName,
                            const ShopArt::SpritePtr& normal, const ShopArt::SpritePtr& pressed, Vec2 size,
                            Vec2 position, Color color) {
    auto& o = Element(parent, name, size, position);
    o.AddComponent<Engine::WidgetName>(widgetName);
    o.AddComponent<Engine::Image>(normal, color);
    auto& button = o.AddComponent<Engine::Button>();
    // The tints are near-greys, so the base keeps the hue of its own colour in each state.
    button.SetTints(Color::White(), {0.92f, 0.92f, 0.92f, 1}, {0.72f, 0.72f, 0.74f, 0.75f});
    // The base sinks by 7 % of its height, the share of the picture that the rim takes: 5.46 px
    // for the 78 px pill.
    o.AddComponent<App::Ui::PressedLook>(normal, pressed, size.y * 0.07f);
    o.AddComponent<App::Ui::SoundButton>();
    return button;
}

Engine::Button& RoundButton(GameObject& parent, const char* name, const char* widgetName, const ShopArt& art,
                            float diameterPx, Vec2 centre, const ShopArt::SpritePtr& icon) {
    // The extra 7 % of height is the rim: the back button, 70 px wide, becomes 74.9 px high, which
    // fits the 70 x 75 picture. The icon is raised by half the rim, 3.5 % of the height, to sit in
    // the middle of the face above it.
    Vec2 size = L::Px(diameterPx, diameterPx * 1.07f);
    auto& button = CandyButton(parent, name, widgetName, art.roundButton, art.roundButtonPressed, size, centre, L::Blue);
    Picture(button.Object(), "Icon", icon, L::Px(diameterPx * 0.5f, diameterPx * 0.5f), {0, size.y * 0.035f});
    return button;
}

// A wide button with an icon on its left and a text; the text's localised widget is returned.
LocalizedText& PillButton(GameObject& parent, const char* name, const ShopArt& art, Color color,
                          const ShopArt::SpritePtr& icon, const char* key, Engine::Button*& button) {
    Vec2 size = L::ButtonSize;
    button = &CandyButton(parent, name, "", art.pillButton, art.pillButtonPressed, size, {0, 0}, color);
    float lift = size.y * 0.035f;
    // This is the x of the icon's centre, not of its left edge. The pill is 4.8 x 1.248 units and
    // the icon 0.64 wide, so it comes to -2.4 + 0.25 + 0.32 = -1.83.
    float iconLeft = -size.x / 2 + size.y * 0.2f + L::ButtonIconSize.x / 2;
    Picture(button->Object(), "Icon", icon, L::ButtonIconSize, {iconLeft, lift});
    // Width taken on the left by the margin and the icon, about 0.89. The text box gets 4.8 - 0.89
    // - 0.62 = 3.29, and moving its centre right by half of textLeft leaves equal gaps of 0.31
    // between icon and text and between text and right edge.
    float textLeft = L::ButtonIconSize.x + size.y * 0.2f;
    Vec2 textSize{size.x - textLeft - size.y * 0.5f, size.y * 0.6f};
    auto& text = Element(button->Object(), "Text", textSize, {textLeft / 2, lift});
    return Text(text, L::ButtonFont, L::Cream, key);
}

// Everything drawn hangs on the Visual child, which fills the page; the page object itself carries
// only its rectangle and the item view.
App::Shop::PersonShopItemView& PageTemplate(GameObject& pages, const ShopArt& art) {
    auto& page = Element(pages, "Page", L::PageSize, {0, 0});
    auto& visual = FullView(page, "Visual");

    App::Shop::PersonShopItemView::Parts parts;
    Picture(visual, "Spotlight", art.spotlight, L::SpotlightSize, {0, L::SpotlightY});
    Picture(visual, "Stage", art.stage, L::StageSize, {0, L::StageY});
    // The pivot at the bottom centre puts the lower edge of the box on the stage's top face, so
    // changing the box's height leaves the feet where they are.
    auto& character = Element(visual, "Character", L::CharacterBox, {0, L::FeetY}, {0.5f, 0});
    parts.graphic = &character.AddComponent<Engine::SkeletonGraphic>(art.character, ShopArt::CharacterScale);
    parts.graphic->SetRaycastTarget(false);

    auto& name = Element(visual, "Name", L::NameBox, {0, L::NameY});
    // The name stays unset because this one page is the template for all characters; a fixed name
    // here would be the same on every page.
    name.AddComponent<Engine::WidgetName>();
    parts.nameText = &Text(name, L::NameFont, L::Gold);
    auto& description = Element(visual, "Description", L::DescriptionBox, {0, L::DescriptionY});
    description.AddComponent<Engine::WidgetName>();
    parts.descriptionText = &Text(description, L::DescriptionFont, L::SoftCream, "", Engine::FontStyle::Regular, true);
    // A plain label, not a localised one. It covers the same rectangle as the state buttons, but
    // Label turns its raycasts off, so it takes no press from them.
    parts.priceText = &Label(Element(visual, "Price", L::ButtonSize, {0, L::ButtonY}), L::ButtonFont, L::Cream);

    // The blocked state is never shown: every character can be bought.
    parts.blockedStateLockView = &Element(visual, "BlockedLock", {1, 1}, {0, L::SpotlightY});
    parts.blockedStateView = &Element(visual, "BlockedState", L::ButtonSize, {0, L::ButtonY});
    PillButton(*parts.blockedStateView, "Blocked", art, L::Blue, art.iconCheck, "", parts.blockedButton);

    // The state views share one spot and all leave this function active; the item view gets them
    // through parts, and just one may be shown at a time or the buttons lie over each other.
    parts.notPurchasedStateView = &Element(visual, "NotPurchasedState", L::ButtonSize, {0, L::ButtonY});
    // Only this button's text is kept in parts, since it has no fixed key here; the choose and
    // chosen texts have theirs and need no pointer.
    parts.notPurchasedButtonText =
        &PillButton(*parts.notPurchasedStateView, "Buy", art, L::Orange, art.buttonCoin, "", parts.notPurchasedButton);

    parts.inactiveStateView = &Element(visual, "InactiveState", L::ButtonSize, {0, L::ButtonY});
    PillButton(*parts.inactiveStateView, "Choose", art, L::Green, art.iconCheck, "shop_choose", parts.inactiveButton);

    parts.activeStateView = &Element(visual, "ActiveState", L::ButtonSize, {0, L::ButtonY});
    PillButton(*parts.activeStateView, "Chosen", art, L::Blue, art.iconCheck, "shop_chosen", parts.activeButton);

    return page.AddComponent<App::Shop::PersonShopItemView>(parts);
}

} // namespace

// Returns the controller that sits on the new View object, a child of the place, so the reference
// is good only as long as that object lives.
App::Shop::ShopMenuController& ShopMenu::Create(GameObject& place, const ShopArt& art) {
    GameObject& root = FullView(place, "View");
    // The showroom; it takes every press that misses the shop's widgets.
    auto& backdrop = FullView(root, "Backdrop");
    // Made before the other children of the view, so that the widgets added later lie above the
    // blocker and can still be pressed.
    backdrop.AddComponent<Engine::Image>(art.backdrop);
    backdrop.AddComponent<App::Ui::PressBlocker>();

    Text(Element(root, "Title", L::Px(L::TitleBox.x, L::TitleBox.y), L::At(L::TitleAt.x, L::TitleAt.y)), L::TitleFont,
         L::Cream, "shop_title");

    App::Shop::ShopMenuController::Parts parts;
    parts.backButton = &RoundButton(root, "Back", "shop.back", art, L::BackDiameter, L::At(L::BackAt.x, L::BackAt.y),
                                    art.iconBack);

    Picture(root, "MoneyBack", art.counterPill, L::CounterSize, L::At(L::CounterAt.x, L::CounterAt.y));
    Picture(root, "CoinIcon", art.coin, L::CoinSize, L::At(L::CoinAt.x, L::CoinAt.y));
    auto& money = Element(root, "Money", L::Px(L::MoneyBox.x, L::MoneyBox.y), L::At(L::MoneyAt.x, L::MoneyAt.y));
    money.AddComponent<Engine::WidgetName>("shop.money");
    parts.moneyText = &Label(money, L::MoneyFont, L::Gold);
    // The number grows to the left, away from the coin: its box ends at 489 + 50 = 539 px and the
    // coin starts at 562 - 20 = 542 px.
    parts.moneyText->SetAlignment(Engine::HorizontalAlign::Right, Engine::VerticalAlign::Middle);
    parts.moneyText->SetEffect(Engine::TextEffect::Outline, L::Outline, L::OutlineWidth);

    // The pager: a view one page wide; its content is the row of pages, centred on the view.
    auto& pager = Element(root, "Pager", L::PageSize, {0, L::PagerY});
    auto& view = pager.AddComponent<App::Shop::PageScrollRect>();
    auto& pages = Element(pager, "Pages", L::PageSize, {0, 0});
    // The scroll view moves this row, not the single pages, so the sample and the list's pages
    // must be under it.
    view.SetContent(pages.GetComponent<Engine::LayoutRect>());
    auto& sample = PageTemplate(pages, art);
    // The list and the scroller sit on the row itself, next to each other; the list takes the
    // sample page as its template.
    parts.listView = &pages.AddComponent<Mossgard::Library::View::ListView>(&sample.Object());
    parts.pageScroller = &pages.AddComponent<App::Shop::PageScroller>();
    parts.pageScroller->SetSpeed(L::SnapSpeed);
    // The scale distance equals the page width, so with one page centred at scale 1 its
    // neighbours, 9.6 units away, are at 0.8.
    parts.pageScroller->SetScales(1, L::MinScale, L::ScaleDistance, L::ScaleSpeed);

    // The arrows lie inside the pager's rectangle: they are at y 1.6, and the pager reaches from
    // -4.5 to 4.1. They are therefore made after it, to be above it and get their presses first.
    parts.leftButton = &RoundButton(root, "Left", "shop.left", art, L::ArrowDiameter,
                                    L::At(L::ArrowInset, L::ArrowY), art.iconLeft);
    // Mirrors the left arrow on the 600 px wide view: x is 554 px, or 4.064 units right of the
    // centre against 4.064 left.
    parts.rightButton = &RoundButton(root, "Right", "shop.right", art, L::ArrowDiameter,
                                     L::At(600 - L::ArrowInset, L::ArrowY), art.iconRight);

    auto& shop = root.AddComponent<App::Shop::ShopMenuController>(parts);
    // Hides only the View child, after the controller has been added to it; the place keeps its
    // own state, so showing the shop means activating this object.
    root.SetActive(false);
    return shop;
}

} // namespace Vostrel::Skyrung::Content::Shop
