// The shop in the real game, played headless by the script
// tests/EndToEnd/scripts/shop.txt, in English and in Russian, starting with
// exactly 5 coins: the pages in place carry the shop's names, the price is the
// buy button's text, a drag let go near its page snaps back to it, Drunk is
// bought with exactly its price and chosen, the next character is refused
// without coins, and Escape leads back to the main menu. The store holds the
// purchase and the choice afterwards.
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/SqliteManager.h"
#include "EndToEnd/WidgetList.h"
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using Testing::FindWidget;

using Vostrel::Mossgard::Library::Data::DataHelper;
using Vostrel::Mossgard::Library::Data::SqliteManager;


// The committed script with its output files placed in `dir`.
std::filesystem::path ShopScriptIn(const Testing::TempDir& dir) {
    return Testing::ScriptWithFilesIn(Testing::SourceDir() / "tests/EndToEnd/scripts/shop.txt", dir, "shop.txt");
}

// Runs `work` on the store of the data folder, as the game would.
template <class F> void WithStore(const std::filesystem::path& dataDir, F work) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::None);
    Engine::RuntimeOptions options;
    options.dataDir = dataDir;
    Engine::Runtime runtime(options);
    DataHelper* data = nullptr;
    runtime.GetScene().Load([&](Engine::Scene& scene) {
        auto& o = scene.CreateObject("StaticContainer");
        o.AddComponent<SqliteManager>();
        data = &o.AddComponent<DataHelper>();
    });
    work(*data);
    runtime.GetScene().Clear();
}


std::string TextOf(const nlohmann::json& widgets, const std::string& name) {
    const auto* w = FindWidget(widgets, name);
    return w ? (*w)["text"].get<std::string>() : "(not shown)";
}

} // namespace

TEST(ShopSessionTest, BuyingAndChoosingThroughTheRealGameInEnglishAndRussian) {
    struct Locale {
        const char* key;
        const char* blue;
        const char* drunk;
    } locales[] = {{"en", "Droplet", "Dirtdrop"}, {"ru", "Капелька", "Грязнулька"}};
    for (const auto& locale : locales) {
        SCOPED_TRACE(locale.key);
        Testing::TempDir dir;
        std::ofstream(dir / "preferences.json") << "{\"LocaleHelper_key\": \"" << locale.key << "\"}";
        WithStore(dir.Path(), [](DataHelper& data) { data.SetLong("money", 5); });
        auto r = Testing::RunChild(SKYRUNG_BINARY, {"--headless", "--seed", "3", "--data-dir", dir.Path().string(),
                                                    "--script", ShopScriptIn(dir).string()});
        ASSERT_EQ(r.status, 0) << r.err;
        for (const char* shot : {"shop_owned.png", "shop_silhouette.png", "shop_scrolling.png"})
            EXPECT_TRUE(std::filesystem::exists(dir / shot)) << shot;
        auto json = [&](const char* name) { return nlohmann::json::parse(Testing::ReadAll(dir / name)); };

        auto blue = json("shop_blue.json");
        for (const char* name : {"shop.back", "shop.right", "shop.money", "shop.name", "shop.description", "shop.chosen"})
            EXPECT_NE(FindWidget(blue, name), nullptr) << name;
        EXPECT_EQ(FindWidget(blue, "shop.left"), nullptr);   // the first page
        EXPECT_EQ(FindWidget(blue, "shop.buy"), nullptr);
        EXPECT_EQ(TextOf(blue, "shop.name"), locale.blue);
        EXPECT_EQ(TextOf(blue, "shop.money"), "5");

        auto drunk = json("shop_drunk.json");
        EXPECT_EQ(TextOf(drunk, "shop.name"), locale.drunk);
        EXPECT_EQ(TextOf(drunk, "shop.buy"), "5");   // the price
        EXPECT_NE(FindWidget(drunk, "shop.left"), nullptr);
        EXPECT_EQ(TextOf(json("shop_after_drag.json"), "shop.name"), locale.drunk);

        auto bought = json("shop_bought.json");
        EXPECT_EQ(TextOf(bought, "shop.money"), "0");
        EXPECT_NE(FindWidget(bought, "shop.choose"), nullptr);
        EXPECT_EQ(FindWidget(bought, "shop.buy"), nullptr);
        EXPECT_NE(FindWidget(json("shop_chosen.json"), "shop.chosen"), nullptr);
        auto refused = json("shop_refused.json");
        EXPECT_EQ(TextOf(refused, "shop.buy"), "10");   // Black's page, still for sale
        EXPECT_EQ(TextOf(refused, "shop.money"), "0");
        EXPECT_NE(FindWidget(json("main_after.json"), "main.play"), nullptr);

        WithStore(dir.Path(), [](DataHelper& data) {
            EXPECT_EQ(data.GetLong("money"), 0);
            EXPECT_EQ(data.GetLong("ProductUtils.own_Drunk"), 1);
            EXPECT_EQ(data.GetLong("ProductUtils.own_Black"), 0);
            EXPECT_EQ(data.GetLong("PersonUtils.curr_person_"), 2);   // Drunk
        });
    }
}
