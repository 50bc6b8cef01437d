// The plain in-game panel: its figures, the purse that a coin adds to at
// once, and a bonus shown for a moment.
#include "Content/Story/RunPanel.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/TextLabel.h"

#include <gtest/gtest.h>

using Vostrel::Skyrung::Content::Story::RunPanel;

TEST(RunPanelTest, ShowsTheFiguresAddsCoinsAndHidesABonusAfterItsTime) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
    Engine::Runtime rt{Engine::RuntimeOptions{}};
    RunPanel* panel = nullptr;
    rt.GetScene().Load([&](Engine::Scene& s) { panel = &RunPanel::Create(s); });
    panel->SetScore(42);
    panel->SetProgress(17);
    panel->ShowMoney(5);
    panel->ShowCoin({0, 1}, 2);
    EXPECT_EQ(panel->ScoreLabel()->Text(), "42");
    EXPECT_EQ(panel->Progress(), 17);
    EXPECT_EQ(panel->Money(), 7);

    panel->ShowBonus({0, 1}, 3);
    EXPECT_EQ(panel->BonusLabel()->Text(), "+3");
    for (int i = 0; i < 50; ++i) rt.Frame(1.0f / 60);
    EXPECT_EQ(panel->BonusLabel()->Text(), "+3");
    for (int i = 0; i < 20; ++i) rt.Frame(1.0f / 60);
    EXPECT_EQ(panel->BonusLabel()->Text(), "");
    // The figures carry an outline, so that they read over light and dark worlds.
    EXPECT_EQ(panel->ScoreLabel()->Effect(), Engine::TextEffect::Outline);
    EXPECT_EQ(panel->BonusLabel()->Effect(), Engine::TextEffect::Outline);
    EXPECT_GT(panel->ScoreLabel()->EffectColor().a, 0.5f);
    Engine::Log::SetStderrLevel(Engine::LogLevel::Info);
}
