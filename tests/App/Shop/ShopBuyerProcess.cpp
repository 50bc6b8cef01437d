/*
 * Keeps buying characters through the shop's own buttons in a loop that has no exit, so the
 * process runs until something outside ends it. Each pass makes four attempts, empties the
 * captured log, prints the running count and runs one frame. The stored coins and ownership carry
 * over from an earlier run on the same folder, while the printed count starts again from 0.
 */
#include "App/Shop/ShopBuyerProcess.h"

#include "Game/Products/ShopUtils.h"
#include "App/Shop/PersonShopItemView.h"
#include "App/Shop/ShopFixture.h"
#include "App/Shop/ShopMenuController.h"
#include "Engine/Ui/Button.h"
#include "Game/GameStats.h"
#include "Library/Data/DataHelper.h"

#include <random>
#include <string>
#include <unistd.h>

namespace Testing {
namespace {

// Writes straight to descriptor 1 with no buffer in the process, so a line already printed
// survives a kill. A partial write is continued; an error or a zero result drops the rest.
void Say(const std::string& line) {
    std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(1, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

} // namespace

int RunShopBuyer(const std::filesystem::path& dataDir) {
    using Vostrel::Skyrung::Game::Products::ShopUtils;
    using State = Vostrel::Skyrung::App::Shop::PersonShopItemView::State;
    ShopFixture shop(dataDir);
    auto& data = shop.Data();
    if (data.GetLong("buyer_started") == 0) {
        // Coins and marker are stored together: the marker alone would make the next start skip
        // the grant.
        Vostrel::Mossgard::Library::Data::DataHelper::WriteUnit unit(data);
        data.SetLong("money", StartMoney);
        data.SetLong("buyer_started", 1);
    }
    shop.Open();
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    int64_t bought = 0;
    Say("start " + std::to_string(data.GetLong("money")));
    for (;;) {
        for (int k = 0; k < 4; ++k) {
            std::vector<int> forSale;
            for (int i = 0; i < 10; ++i)
                if (shop.Page(i).GetState() == State::NotPurchased) forSale.push_back(i);
            // Selling uses up an attempt without counting as a purchase. The free character stays
            // owned.
            if (forSale.empty()) {
                for (auto& item : shop.Shop().Products()) {
                    if (item.Price == 0) continue;
                    Vostrel::Mossgard::Library::Data::DataHelper::WriteUnit unit(data);
                    ShopUtils::SetProductOwn(item.Person, false);
                    Vostrel::Skyrung::Game::GameStats::AppendMoney(item.Price);
                }
                // Brings the pages' states up to date, since the next attempt picks from GetState.
                shop.Shop().GetParts().listView->OnItemsChanged();
                continue;
            }
            int page = forSale[std::uniform_int_distribution<size_t>(0, forSale.size() - 1)(random)];
            shop.Page(page).StateButton()->Click();
            ++bought;
        }
        shop.Reported();   // keeps the captured log short
        Say("bought " + std::to_string(bought));
        shop.Frames(1);
    }
}

} // namespace Testing
