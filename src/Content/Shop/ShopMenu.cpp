#include "Content/Shop/ShopMenu.h"

#include "App/Shop/PageScrollRect.h"
#include "App/Shop/PageScroller.h"
#include "App/Shop/PersonShopItemView.h"
#include "App/Shop/ShopMenuController.h"
#include "Content/Shop/ShopArt.h"
#include "Content/Shop/ShopLayout.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/LayoutRect.h"
#include "Engine/Ui/SkeletonGraphic.h"
#include "Engine/Ui/TextLabel.h"
#include "Library/View/ListView.h"
#include "Library/View/LocalizedText.h"

namespace Vostrel::Skyrung::Content::Shop {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vec2;
using Mossgard::Library::View::LocalizedText;
using L = ShopLayout;

constexpr Vec2 Centre{0.5f, 0.5f};

GameObject& Element(GameObject& parent, const char* name, Vec2 size, Vec2 anchor, Vec2 pivot, Vec2 position) {
    return Engine::LayoutRect::AddElement(parent, name, size, anchor, pivot, position).Object();
}
GameObject& Centred(GameObject& parent, const char* name, Vec2 size, Vec2 position) {
    return Element(parent, name, size, Centre, Centre, position);
}

Engine::Image& Picture(GameObject& o, const ShopArt::SpritePtr& sprite, bool stopsPointer = false) {
    auto& image = o.AddComponent<Engine::Image>(sprite);
    image.SetRaycastTarget(stopsPointer);
    return image;
}

Engine::TextLabel& Text(GameObject& o, float size, Engine::FontStyle style, Color color, bool wrap = false) {
    auto& label = o.AddComponent<Engine::TextLabel>("", size, style);
    label.SetColor(color);
    label.SetWrap(wrap);
    label.SetBestFit(true, size * 0.55f);
    label.SetRaycastTarget(false);
    return label;
}

LocalizedText& Localized(GameObject& o, float size, Engine::FontStyle style, Color color, const char* key = "",
                         bool wrap = false) {
    Text(o, size, style, color, wrap);
    return o.AddComponent<LocalizedText>(key);
}

// A button drawn by its picture; its label is a child.
Engine::Button& PictureButton(GameObject& parent, const char* name, const ShopArt::SpritePtr& sprite, Vec2 size,
                              Vec2 anchor, Vec2 pivot, Vec2 position) {
    auto& o = Element(parent, name, size, anchor, pivot, position);
    Picture(o, sprite, true).SetAlphaHitThreshold(0.1f);
    return o.AddComponent<Engine::Button>();
}

App::Shop::PersonShopItemView& PageTemplate(GameObject& pages, const ShopArt& art) {
    auto& page = Centred(pages, "Page", L::PageSize, {0, 0});
    auto& visual = Element(page, "Visual", L::PageSize, Centre, Centre, {0, 0});
    visual.GetComponent<Engine::LayoutRect>()->SetFillParent(true);

    App::Shop::PersonShopItemView::Parts parts;
    Picture(Centred(visual, "Spotlight", L::SpotlightSize, {0, L::SpotlightY}), art.spotlight);
    Picture(Centred(visual, "Stage", L::StageSize, {0, L::StageY}), art.stage);
    auto& character = Element(visual, "Character", L::CharacterBox, Centre, {0.5f, 0}, {0, L::FeetY});
    parts.graphic = &character.AddComponent<Engine::SkeletonGraphic>(art.character, ShopArt::CharacterScale);
    parts.graphic->SetRaycastTarget(false);

    parts.nameText = &Localized(Centred(visual, "Name", L::NameBox, {0, L::NameY}), L::NameFont,
                                Engine::FontStyle::Bold, L::Name);
    parts.descriptionText = &Localized(Centred(visual, "Description", L::DescriptionBox, {0, L::DescriptionY}),
                                       L::DescriptionFont, Engine::FontStyle::Regular, L::Description, "", true);
    auto& price = Centred(visual, "Price", {2, 0.6f}, {0, L::ButtonY});
    parts.priceText = &Text(price, L::ButtonFont, Engine::FontStyle::Bold, L::OnGold);

    // The blocked state is never shown: every character can be bought.
    parts.blockedStateLockView = &Centred(visual, "BlockedLock", {1, 1}, {0, L::SpotlightY});
    parts.blockedStateView = &Centred(visual, "BlockedState", L::ButtonSize, {0, L::ButtonY});
    parts.blockedButton = &PictureButton(*parts.blockedStateView, "Blocked", art.chosenMarker, L::ButtonSize, Centre,
                                         Centre, {0, 0});

    parts.notPurchasedStateView = &Centred(visual, "NotPurchasedState", L::ButtonSize, {0, L::ButtonY});
    parts.notPurchasedButton =
        &PictureButton(*parts.notPurchasedStateView, "Buy", art.buyButton, L::ButtonSize, Centre, Centre, {0, 0});
    Picture(Centred(parts.notPurchasedButton->Object(), "Coin", L::CoinSize, {-0.62f, 0.04f}), art.coin);
    auto& priceBox = Element(parts.notPurchasedButton->Object(), "Text", {2.1f, 0.8f}, Centre, {0, 0.5f}, {-0.18f, 0.02f});
    parts.notPurchasedButtonText = &Localized(priceBox, L::ButtonFont, Engine::FontStyle::Bold, L::OnGold);
    parts.notPurchasedButtonText->Label()->SetAlignment(Engine::HorizontalAlign::Left, Engine::VerticalAlign::Middle);

    parts.inactiveStateView = &Centred(visual, "InactiveState", L::ButtonSize, {0, L::ButtonY});
    parts.inactiveButton =
        &PictureButton(*parts.inactiveStateView, "Choose", art.chooseButton, L::ButtonSize, Centre, Centre, {0, 0});
    Localized(Centred(parts.inactiveButton->Object(), "Text", {3.8f, 0.8f}, {0, 0.04f}), L::ButtonFont,
              Engine::FontStyle::Bold, L::OnGreen, "shop_choose");

    parts.activeStateView = &Centred(visual, "ActiveState", L::ButtonSize, {0, L::ButtonY});
    parts.activeButton =
        &PictureButton(*parts.activeStateView, "Chosen", art.chosenMarker, L::ButtonSize, Centre, Centre, {0, 0});
    Localized(Element(parts.activeButton->Object(), "Text", {2.9f, 0.8f}, Centre, {0, 0.5f}, {-1.05f, 0}),
              L::ButtonFont, Engine::FontStyle::Bold, L::OnGreen, "shop_chosen")
        .Label()
        ->SetAlignment(Engine::HorizontalAlign::Left, Engine::VerticalAlign::Middle);

    return page.AddComponent<App::Shop::PersonShopItemView>(parts);
}

} // namespace

App::Shop::ShopMenuController& ShopMenu::Create(Engine::Scene& scene, const ShopArt& art) {
    auto& canvas = Engine::Canvas::Create(scene, "ShopMenu");
    canvas.SetFollowCamera(true);
    GameObject& root = canvas.Object();
    // The backdrop stops presses, so nothing under the shop is touched.
    auto& backdrop = Element(root, "Backdrop", L::ScreenSize, Centre, Centre, {0, 0});
    backdrop.GetComponent<Engine::LayoutRect>()->SetFillParent(true);
    Picture(backdrop, art.backdrop, true);

    Localized(Element(root, "Title", L::TitleBox, {0.5f, 1}, {0.5f, 1}, {0, -0.4f}), L::TitleFont,
              Engine::FontStyle::Bold, L::Title, "shop_title");

    App::Shop::ShopMenuController::Parts parts;
    parts.backButton = &PictureButton(root, "shop.back", art.back, L::BackSize, {0, 1}, {0, 1}, {0.3f, -0.35f});

    auto& money = Element(root, "Money", L::MoneyPanelSize, {1, 1}, {1, 1}, {-0.25f, -0.46f});
    Picture(money, art.moneyPanel);
    Picture(Element(money, "Coin", L::CoinSize, {0, 0.5f}, {0, 0.5f}, {0.16f, 0}), art.coin);
    auto& moneyText = Element(money, "shop.money", {1.65f, 0.7f}, {1, 0.5f}, {1, 0.5f}, {-0.22f, 0});
    parts.moneyText = &Text(moneyText, L::MoneyFont, Engine::FontStyle::Bold, L::Coins);
    parts.moneyText->SetAlignment(Engine::HorizontalAlign::Right, Engine::VerticalAlign::Middle);

    // The pager: a view one page wide; its content is the row of pages, centred on the view.
    auto& pager = Centred(root, "Pager", L::PageSize, {0, L::PagerY});
    auto& view = pager.AddComponent<App::Shop::PageScrollRect>();
    auto& pages = Centred(pager, "Pages", L::PageSize, {0, 0});
    view.SetContent(pages.GetComponent<Engine::LayoutRect>());
    auto& sample = PageTemplate(pages, art);
    parts.listView = &pages.AddComponent<Mossgard::Library::View::ListView>(&sample.Object());
    parts.pageScroller = &pages.AddComponent<App::Shop::PageScroller>();
    parts.pageScroller->SetSpeed(L::SnapSpeed);
    parts.pageScroller->SetScales(1, L::MinScale, L::ScaleDistance, L::ScaleSpeed);

    parts.leftButton = &PictureButton(root, "shop.left", art.arrowLeft, L::ArrowSize, Centre, Centre, {-L::ArrowX, L::ArrowY});
    parts.rightButton = &PictureButton(root, "shop.right", art.arrowRight, L::ArrowSize, Centre, Centre, {L::ArrowX, L::ArrowY});

    auto& shop = root.AddComponent<App::Shop::ShopMenuController>(parts);
    root.SetActive(false);
    return shop;
}

} // namespace Vostrel::Skyrung::Content::Shop
