/*
 * Steps a count at a given price and shows the resulting total. Setup() stores the price and the
 * limits and starts the count; the less and more buttons move it and call RefreshCounts() to
 * rewrite the texts; the confirm button passes price and count to the apply handler. Setup() and
 * SetApplyHandler() belong before Show(), which sets _active, the flag that lets one confirmation
 * through.
 */
#include "Library/Dialogs/ChooseCountDialog.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Ui/Button.h"
#include "Library/Utils/MathA.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Vostrel::Mossgard::Library::Dialogs {

namespace {

// Two's-complement arithmetic, which wraps instead of overflowing.
int64_t WrappingSum(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
int64_t WrappingDifference(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// Sums that stop at the 64-bit limits: a step never carries the count round to the other end.
int64_t SaturatingSum(int64_t a, int64_t b) {
    int64_t out;
    // Only two numbers of the same sign can overflow, so the sign of b tells which limit was
    // passed.
    if (__builtin_add_overflow(a, b, &out)) return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return out;
}

} // namespace

ChooseCountDialog::ChooseCountDialog() : ChooseCountDialog(Widgets{}) {}

ChooseCountDialog::ChooseCountDialog(Widgets w)
    : _closeButton(w.closeButton), _rateText(w.rateText), _rateTextKey(std::move(w.rateTextKey)),
      _countText(w.countText), _countTextKey(std::move(w.countTextKey)), _moneyText(w.moneyText),
      _moneyTextKey(std::move(w.moneyTextKey)), _lessButton(w.lessButton), _moreButton(w.moreButton),
      _sellButton(w.sellButton), _cancelButton(w.cancelButton) {}

// Takes over the widgets and text keys only. The clone starts with a zero price and count,
// inactive and without an apply handler, so it needs its own Setup() and SetApplyHandler().
ChooseCountDialog::ChooseCountDialog(const ChooseCountDialog& o)
    : Cloneable(o), _closeButton(o._closeButton), _rateText(o._rateText), _rateTextKey(o._rateTextKey),
      _countText(o._countText), _countTextKey(o._countTextKey), _moneyText(o._moneyText),
      _moneyTextKey(o._moneyTextKey), _lessButton(o._lessButton), _moreButton(o._moreButton),
      _sellButton(o._sellButton), _cancelButton(o._cancelButton) {}

void ChooseCountDialog::RemapReferences(const Engine::CloneMap& map) {
    map.Remap(_closeButton);
    map.Remap(_rateText);
    map.Remap(_countText);
    map.Remap(_moneyText);
    map.Remap(_lessButton);
    map.Remap(_moreButton);
    map.Remap(_sellButton);
    map.Remap(_cancelButton);
}

void ChooseCountDialog::OnStart() {
    Dialog::OnStart();
    if (_closeButton) _connections += _closeButton->OnClick.Add([this] { Hide(); });
    if (_sellButton) _connections += _sellButton->OnClick.Add({this, &ChooseCountDialog::OnConfirm});
    // Cancel sets the count to zero and leaves the dialog open; the close button is the one that
    // hides it without reporting.
    if (_cancelButton) _connections += _cancelButton->OnClick.Add({this, &ChooseCountDialog::OnZero});
    if (_lessButton) _connections += _lessButton->OnClick.Add({this, &ChooseCountDialog::Less});
    if (_moreButton) _connections += _moreButton->OnClick.Add({this, &ChooseCountDialog::More});
}

ChooseCountDialog& ChooseCountDialog::Setup(int64_t rate, int64_t minCount, int64_t maxCount) {
    // The price is split in two random parts; the upper bound is kept within what
    // the random source takes, so that any price splits (the parts always add up to it).
    auto m = static_cast<int64_t>(static_cast<float>(rate) * 0.9f);
    // A price of 1 gives 0.9, cut to 0 and raised to 1 here, so the parts are 1 and 0. For a price
    // of 0, a first part of 1 leaves -1, and the sum is still 0.
    m = std::clamp<int64_t>(m, 1, 2147483647);
    int64_t r = Utils::MathA::Random(1, m);
    _rate1 = r;
    _rate2 = WrappingDifference(rate, r);   // wraps back to the price in the sum, as the platform's integers do
    // The price in the dialog's text.
    if (_rateText) _rateText->SetText(_rateTextKey, {rate});
    // The count starts at the most allowed.
    _minCount = minCount;
    _maxCount = maxCount;
    _count = maxCount;
    RefreshCounts();
    return *this;
}

ChooseCountDialog& ChooseCountDialog::SetApplyHandler(ApplyHandler onApply) {
    _onApply = std::move(onApply);
    return *this;
}

void ChooseCountDialog::RefreshCounts() {
    if (_countText) _countText->SetText(_countTextKey, {_count});
    // A 64-bit product that wraps like the platform's integers instead of overflowing.
    auto total = static_cast<int64_t>(static_cast<uint64_t>(_count) * static_cast<uint64_t>(Rate()));
    if (_moneyText) _moneyText->SetText(_moneyTextKey, {total});
}

int64_t ChooseCountDialog::Rate() const { return WrappingSum(_rate1, _rate2); }

void ChooseCountDialog::Show(Engine::LayoutRect& parentRect) {
    Dialog::Show(parentRect);
    _active = true;
}

void ChooseCountDialog::Hide() {
    // The flag is cleared first because the base hands the object over for destruction.
    _active = false;
    Dialog::Hide();
}

void ChooseCountDialog::More() {
    // The step is the largest power of ten not above the count, up to 100000000, and 1 below 10:
    // 250 goes to 350, 99 to 109. The limit applies afterwards, so 950 with a maximum of 1000
    // stops at 1000.
    int64_t step = _count < 10          ? 1
                   : _count < 100       ? 10
                   : _count < 1000      ? 100
                   : _count < 10000     ? 1000
                   : _count < 100000    ? 10000
                   : _count < 1000000   ? 100000
                   : _count < 10000000  ? 1000000
                   : _count < 100000000 ? 10000000
                                        : 100000000;
    _count = std::min(SaturatingSum(_count, step), _maxCount);
    RefreshCounts();
}

void ChooseCountDialog::Less() {
    // The bounds are inclusive here, unlike in More(), so an exact power of ten steps down by the
    // smaller unit: 100 goes to 90, and More() takes 90 back to 100. With the bounds of More(),
    // 100 would drop straight to 0.
    int64_t step = _count <= 10          ? 1
                   : _count <= 100       ? 10
                   : _count <= 1000      ? 100
                   : _count <= 10000     ? 1000
                   : _count <= 100000    ? 10000
                   : _count <= 1000000   ? 100000
                   : _count <= 10000000  ? 1000000
                   : _count <= 100000000 ? 10000000
                                         : 100000000;
    _count = std::max(SaturatingSum(_count, -step), _minCount);
    RefreshCounts();
}

void ChooseCountDialog::OnZero() {
    _count = 0;
    RefreshCounts();
}

void ChooseCountDialog::OnConfirm() {
    if (!_active) return;
    // Cleared before the handler runs, so a second click or a call from inside the handler cannot
    // report again.
    _active = false;
    if (_onApply) _onApply(Rate(), _count);
    Hide();
}

} // namespace Vostrel::Mossgard::Library::Dialogs
