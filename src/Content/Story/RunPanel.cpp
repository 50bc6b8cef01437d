/*
 * Keeps the run's score, floors and coins as numbers and mirrors them into text labels on a
 * camera-following canvas. Create builds the labels and writes the first zeros; after that the
 * game's calls store a value and rewrite its label. The bonus is the only timed figure: ShowBonus
 * starts a countdown and OnUpdate blanks the text when it runs out.
 */
#include "Content/Story/RunPanel.h"

#include "Engine/Core/CloneMap.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/LayoutRect.h"
#include "Engine/Ui/TextLabel.h"

#include <string>

namespace Vostrel::Skyrung::Content::Story {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::TextLabel;
using Engine::Vec2;

constexpr Color Figure{1, 1, 1, 1};
constexpr Color Detail{1, 1, 1, 0.8f};
constexpr Color Coins{1, 0.86f, 0.3f, 1};
// A dark outline keeps the figures readable over every world's pictures, light or dark.
constexpr Color Outline{0.04f, 0.03f, 0.08f, 0.85f};
constexpr float OutlineWidth = 0.035f;
constexpr Vec2 TopCentre{0.5f, 1};
constexpr Vec2 TopRight{1, 1};

// A label that lets presses through to the playfield, anchored by `corner`.
TextLabel& Label(GameObject& parent, const char* name, Vec2 size, Vec2 corner, Vec2 position, float fontSize,
                 Engine::HorizontalAlign align, Color color) {
    auto& o = Engine::LayoutRect::AddElement(parent, name, size, corner, corner, position).Object();
    auto& label = o.AddComponent<TextLabel>("", fontSize, Engine::FontStyle::Bold);
    label.SetAlignment(align, Engine::VerticalAlign::Middle);
    label.SetWrap(false);
    // With wrapping off, a long number has to shrink to stay in its box; the limit passed is half
    // the normal size, 0.5 for the score's 1.0.
    label.SetBestFit(true, fontSize * 0.5f);
    label.SetColor(color);
    label.SetEffect(Engine::TextEffect::Outline, Outline, OutlineWidth);
    label.SetRaycastTarget(false);
    return label;
}

} // namespace

// The label pointers copied here still point at the original's labels until RemapReferences
// redirects them to the copy's own.
RunPanel::RunPanel(const RunPanel& other)
    : Cloneable(other), _score(other._score), _progress(other._progress), _money(other._money),
      _bonusLeft(other._bonusLeft), _scoreLabel(other._scoreLabel), _progressLabel(other._progressLabel),
      _moneyLabel(other._moneyLabel), _bonusLabel(other._bonusLabel) {}

RunPanel& RunPanel::Create(Engine::Scene& scene) {
    auto& canvas = Engine::Canvas::Create(scene, "RunPanel");
    canvas.SetFollowCamera(true);
    auto& root = canvas.Object();
    auto& panel = root.AddComponent<RunPanel>();
    // The centred rows follow each other without a gap: the score sits 0.5 down and is 1.2 tall,
    // so the bonus goes to 1.7, and its 0.6 puts the floors at 2.3.
    panel._scoreLabel = &Label(root, "Score", {5, 1.2f}, TopCentre, {0, -0.5f}, 1.0f, Engine::HorizontalAlign::Center, Figure);
    panel._bonusLabel = &Label(root, "Bonus", {3, 0.6f}, TopCentre, {0, -1.7f}, 0.5f, Engine::HorizontalAlign::Center, Coins);
    panel._progressLabel =
        &Label(root, "Floors", {3, 0.6f}, TopCentre, {0, -2.3f}, 0.4f, Engine::HorizontalAlign::Center, Detail);
    panel._moneyLabel = &Label(root, "Coins", {2.4f, 0.6f}, TopRight, {-0.3f, -0.3f}, 0.45f, Engine::HorizontalAlign::Right, Coins);
    panel.SetScore(0);
    panel.SetProgress(0);
    panel.ShowMoney(0);
    return panel;
}

// Replaces the amount instead of adding to it. A panel without labels, as the default constructor
// leaves it, still keeps the number.
void RunPanel::ShowMoney(int64_t money) {
    _money = money;
    if (_moneyLabel) _moneyLabel->SetText(std::to_string(_money));
}

void RunPanel::SetScore(int64_t score) {
    _score = score;
    if (_scoreLabel) _scoreLabel->SetText(std::to_string(score));
}

void RunPanel::SetProgress(int64_t progress) {
    _progress = progress;
    if (_progressLabel) _progressLabel->SetText(std::to_string(progress));
}

// Adds to the amount already shown, so 12 coins and a pickup of 3 give 15. Only the panel's own
// figure changes here.
void RunPanel::ShowCoin(Engine::Vec2 /*vector*/, int64_t coinsCount) { ShowMoney(_money + coinsCount); }

void RunPanel::ShowBonus(Engine::Vec2 /*vector*/, int64_t value) {
    // A bonus paid while another is shown replaces its text and restarts the full time; the two
    // values are not summed.
    _bonusLeft = BonusTime;
    if (_bonusLabel) _bonusLabel->SetText("+" + std::to_string(value));
}

void RunPanel::OnUpdate() {
    // Once the countdown is at or below zero this returns at once, so the text is cleared a single
    // time, in the frame that crosses zero.
    if (_bonusLeft <= 0) return;
    _bonusLeft -= Engine::Time::DeltaTime();
    if (_bonusLeft <= 0 && _bonusLabel) _bonusLabel->SetText("");
}

// Each label pointer the panel holds must be listed here, or a cloned panel would write into the
// original's label.
void RunPanel::RemapReferences(const Engine::CloneMap& map) {
    map.Remap(_scoreLabel);
    map.Remap(_progressLabel);
    map.Remap(_moneyLabel);
    map.Remap(_bonusLabel);
}

} // namespace Vostrel::Skyrung::Content::Story
