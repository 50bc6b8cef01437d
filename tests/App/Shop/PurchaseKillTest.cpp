// A purchase is all or nothing on disk: a real process buying characters is
// killed at random moments, again and again on the same data folder, and each
// time the coins left plus the prices of the characters owned are exactly the
// coins it started with, every value passing its hash check.
#include "Game/Products/PersonShopItemsContainer.h"
#include "Game/Products/ShopUtils.h"
#include "App/Shop/ShopBuyerProcess.h"
#include "Game/StoredValuesScene.h"
#include "Library/Data/SqliteDatabase.h"
#include "Support/ChildProcess.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

using Vostrel::Skyrung::Game::Products::PersonShopItemsContainer;
using Vostrel::Skyrung::Game::Products::ShopUtils;

TEST(PurchaseKillTest, AKilledProcessNeverLeavesCoinsSpentWithoutTheCharacterOrTheOtherWayRound) {
    Testing::TempDir dir;
    std::mt19937 random(20261224);
    int64_t boughtInAll = 0;
    int partialStates = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        {
            Testing::RunningChild child(Testing::SelfPath(), {"--shop-buyer", dir.Path().string()});
            auto first = child.NextLine(60);
            ASSERT_TRUE(first && first->rfind("start ", 0) == 0) << first.value_or("(no output)");
            // Kill it somewhere between 0.05 and 0.8 seconds of buying (the writer runs every 0.1 s).
            auto until = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 800)(random));
            int64_t bought = 0;
            while (std::chrono::steady_clock::now() < until) {
                auto line = child.NextLine(5);
                ASSERT_TRUE(line) << "the buyer stopped talking";
                if (line->rfind("bought ", 0) == 0) bought = std::stoll(line->substr(7));
            }
            child.Signal(SIGKILL);
            EXPECT_EQ(child.Wait(), 128 + SIGKILL);
            boughtInAll += bought;
        }
        {
            Vostrel::Mossgard::Library::Data::SqliteDatabase db((dir / "save.db").string());
            EXPECT_NO_THROW(db.CheckIntegrity());
        }
        Testing::StoredValuesScene stored(dir.Path());
        int64_t money = 0;
        ASSERT_NO_THROW(money = stored.Data().GetLong("money"));
        int64_t owned = 0, count = 0;
        for (auto& item : PersonShopItemsContainer::GetAll()) {
            bool own = false;
            ASSERT_NO_THROW(own = ShopUtils::IsProductOwn(item.Person));
            if (own) {
                owned += item.Price;
                ++count;
            }
        }
        if (stored.Data().GetLong("buyer_started") == 0) {
            EXPECT_EQ(money + owned, 0);   // killed before its first values reached the disk
            continue;
        }
        EXPECT_EQ(money + owned, Testing::StartMoney) << "money " << money << ", characters owned " << count;
        if (count > 1 && count < 10) ++partialStates;
    }
    EXPECT_GT(boughtInAll, 100);
    EXPECT_GT(partialStates, 0);   // some kills came in the middle of a round of buying
}
