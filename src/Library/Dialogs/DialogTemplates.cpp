/*
 * Builds detached object trees in code, to serve as patterns for copies. Small helpers add
 * positioned elements, labels and buttons and return references into the tree, while the root's
 * unique_ptr owns the whole. Callers receive only the root, so a component that needs a widget
 * gets its pointer during the build.
 */
#include "Library/Dialogs/DialogTemplates.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/LayoutRect.h"
#include "Engine/Ui/TextLabel.h"
#include "Engine/Ui/WidgetName.h"
#include "Library/Dialogs/Toast.h"
#include "Library/Dialogs/TreeButtonDialog.h"
#include "Library/View/LocalizedText.h"

namespace Vostrel::Mossgard::Library::Dialogs {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vec2;

constexpr Color Ink{0.13f, 0.15f, 0.2f, 1};
constexpr Color Paper{0.97f, 0.95f, 0.9f, 1};

GameObject& Element(GameObject& parent, const char* name, Vec2 size, Vec2 anchor, Vec2 position) {
    return Engine::LayoutRect::AddElement(parent, name, size, anchor, {0.5f, 0.5f}, position).Object();
}

View::LocalizedText& Label(GameObject& o, float size, Engine::FontStyle style, Color color, const char* key = "") {
    auto& label = o.AddComponent<Engine::TextLabel>("", size, style);
    label.SetColor(color);
    label.SetBestFit(true, size * 0.6f);
    return o.AddComponent<View::LocalizedText>(key);
}

Engine::Button& DialogButton(GameObject& panel, const char* name, float x, Color color, const char* key) {
    // Anchored to the panel's bottom edge: with a height of 1.0 and its centre at 0.85, a button
    // reaches from 0.35 to 1.35 above that edge.
    auto& o = Element(panel, name, {2.9f, 1.0f}, {0.5f, 0}, {x, 0.85f});
    o.AddComponent<Engine::Image>(nullptr, color);
    auto& button = o.AddComponent<Engine::Button>();
    auto& text = Element(o, "Text", {2.7f, 0.9f}, {0.5f, 0.5f}, {});
    Label(text, 0.4f, Engine::FontStyle::Bold, Color::White(), key);
    return button;
}

std::unique_ptr<GameObject> Backdrop(const char* name, Color dim) {
    auto root = GameObject::CreateDetached(name);
    auto& rect = root->AddComponent<Engine::LayoutRect>();
    rect.SetFillParent(true);
    root->AddComponent<Engine::Image>(nullptr, dim);
    return root;
}

} // namespace

std::unique_ptr<GameObject> DialogTemplates::CommonDialog() {
    auto root = Backdrop("CommonDialog", {0, 0, 0, 0.55f});
    auto& panel = Element(*root, "Panel", {8.4f, 5.6f}, {0.5f, 0.5f}, {0, 0.3f});
    panel.AddComponent<Engine::Image>(nullptr, Paper);
    // The centre lies 0.08 below the panel's top edge, half the band's height of 0.16, so the two
    // top edges meet.
    auto& band = Element(panel, "Band", {8.4f, 0.16f}, {0.5f, 1}, {0, -0.08f});
    band.AddComponent<Engine::Image>(nullptr, Color{0.33f, 0.6f, 0.87f, 1});
    auto& title = Element(panel, "Title", {7.6f, 0.9f}, {0.5f, 1}, {0, -0.85f});
    auto& titleText = Label(title, 0.52f, Engine::FontStyle::Bold, Ink);
    // The message spans 1.45 down to -0.75 around the panel's centre, which fits between the
    // title's lower edge at 1.5 and the top of the buttons at -1.45.
    auto& message = Element(panel, "Message", {7.6f, 2.2f}, {0.5f, 0.5f}, {0, 0.35f});
    auto& messageText = Label(message, 0.38f, Engine::FontStyle::Regular, Color{0.25f, 0.27f, 0.32f, 1});
    auto* negative = &DialogButton(panel, "Negative", -2.55f, Color{0.8f, 0.33f, 0.3f, 1}, "dialog_no");
    auto* neutral = &DialogButton(panel, "Neutral", 0, Color{0.33f, 0.6f, 0.87f, 1}, "dialog_ok");
    auto* positive = &DialogButton(panel, "Positive", 2.55f, Color{0.3f, 0.68f, 0.4f, 1}, "dialog_yes");
    // The buttons go in as positive, neutral, negative, the reverse of their left-to-right order;
    // all three have the same type, so a mix-up would still compile.
    root->AddComponent<TreeButtonDialog>(&titleText, &messageText, positive, neutral, negative);
    root->SetActive(false);
    return root;
}

std::unique_ptr<GameObject> DialogTemplates::Toast() {
    auto root = GameObject::CreateDetached("Toast");
    root->AddComponent<Engine::WidgetName>("toast");
    auto& rect = root->AddComponent<Engine::LayoutRect>(Vec2{8.2f, 1.2f}, Vec2{0.5f, 0});
    rect.SetAnchoredPosition({0, 1.6f});
    auto& back = root->AddComponent<Engine::Image>(nullptr, Color{0.1f, 0.11f, 0.14f, 0.88f});
    // With its image out of pointer hits, the toast's bar does not block what lies under it.
    back.SetRaycastTarget(false);
    auto& text = Element(*root, "Text", {7.8f, 1.05f}, {0.5f, 0.5f}, {});
    Label(text, 0.34f, Engine::FontStyle::Regular, Color::White());
    // The qualified name is needed: inside this class, plain Toast means the member function.
    root->AddComponent<Dialogs::Toast>();
    root->SetActive(false);
    return root;
}

std::unique_ptr<GameObject> DialogTemplates::ProgressOverlay() {
    auto root = Backdrop("ProgressOverlay", {0, 0, 0, 0.5f});
    auto& text = Element(*root, "Text", {8, 1}, {0.5f, 0.5f}, {});
    Label(text, 0.45f, Engine::FontStyle::Bold, Color::White(), "progress_wait");
    return root;
}

} // namespace Vostrel::Mossgard::Library::Dialogs
