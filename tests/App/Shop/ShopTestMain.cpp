// The game tests' entry point. Started with --shop-buyer DIR it is the child
// that the purchase test kills (see ShopBuyerProcess.h).
#include "App/Shop/ShopBuyerProcess.h"

#include <gtest/gtest.h>

#include <string>

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--shop-buyer") return Testing::RunShopBuyer(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
