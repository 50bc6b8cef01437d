#pragma once
// A child process that buys characters in the shop as fast as it can, for the
// test that kills it at random moments. The child is this test program
// started again with --shop-buyer DIR: on a fresh folder it stores
// StartMoney coins; then, frame after frame, it presses the buy button of a
// character not yet owned, and once every character is owned it sells them
// all back (each sale stored as one unit too), so the buying goes on. At every
// moment the coins plus the prices of the characters owned make StartMoney.
#include <cstdint>
#include <filesystem>

namespace Testing {

constexpr int64_t StartMoney = 100000;

// The child's side; returns the exit status.
int RunShopBuyer(const std::filesystem::path& dataDir);

} // namespace Testing
