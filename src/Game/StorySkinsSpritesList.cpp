/*
 * Flattens the climb's worlds into one column of pictures: each world's transition, if it has one,
 * then its normal backs once per story cycle, and above the last world its normal backs repeating.
 * Heights and positions are matched by binary search in running sums of picture heights, kept in
 * single and in double precision and extended on demand. Const lookups therefore write to shared
 * tables, so calls from several threads need a lock around them.
 */
#include "Game/StorySkinsSpritesList.h"

#include "Engine/Render/Camera.h"
#include "Engine/Render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Vostrel::Skyrung::Game {
namespace {

// The camera sees half its view above its height and half below.
constexpr float ListViewHeight = Engine::Camera::ViewHeight;
constexpr float ListHalfView = ListViewHeight / 2;

std::vector<StorySkinsSpritesList::SpritePtr> BuildSprites(const std::vector<StorySkinsSpritesList::SkinItemPtr>& skins) {
    std::vector<StorySkinsSpritesList::SpritePtr> out;
    for (auto& skin : skins) {
        if (skin->NormalBackTransition()) out.push_back(skin->NormalBackTransition());
        auto backs = skin->NormalBacks();
        for (int32_t c = 0; c < skin->StoryCycles(); ++c) out.insert(out.end(), backs.begin(), backs.end());
    }
    return out;
}

// Must add entries in the same order and number as BuildSprites, since both tables are read with
// the same position. A transition counts as a whole background in any world, a normal back only in
// one without parallax backs.
std::vector<bool> BuildFlags(const std::vector<StorySkinsSpritesList::SkinItemPtr>& skins) {
    std::vector<bool> out;
    for (auto& skin : skins) {
        if (skin->NormalBackTransition()) out.push_back(true);
        bool whole = skin->ParallaxBacks().empty();
        size_t n = skin->NormalBacks().size();
        for (int32_t c = 0; c < skin->StoryCycles(); ++c) out.insert(out.end(), n, whole);
    }
    return out;
}

[[noreturn]] void ReadOnly() { throw std::logic_error("The story column is read-only: this operation is not implemented."); }

} // namespace

// Both tables are built from _skins, so it has to be declared before them: members are initialised
// in declaration order. The check on the last world keeps the divisor n above zero in GetSprite
// and GetFirstSkinNormalBackPosition.
StorySkinsSpritesList::StorySkinsSpritesList(std::vector<SkinItemPtr> skins)
    : _skins(std::move(skins)), _normalSprites(BuildSprites(_skins)), _isSpritesBackground(BuildFlags(_skins)) {
    if (_skins.empty() || _skins.back()->NormalBacks().empty())
        throw std::invalid_argument("the climb needs at least one world, and the last world at least one normal back");
}

void StorySkinsSpritesList::Add(SpritePtr) { ReadOnly(); }
void StorySkinsSpritesList::Insert(int32_t, SpritePtr) { ReadOnly(); }
void StorySkinsSpritesList::RemoveAt(int32_t) { ReadOnly(); }
bool StorySkinsSpritesList::Remove(SpritePtr) { ReadOnly(); }
void StorySkinsSpritesList::Clear() { ReadOnly(); }
int32_t StorySkinsSpritesList::IndexOf(SpritePtr) const { ReadOnly(); }
bool StorySkinsSpritesList::Contains(SpritePtr) const { ReadOnly(); }
void StorySkinsSpritesList::CopyTo(std::vector<SpritePtr>&, int32_t) const { ReadOnly(); }

float StorySkinsSpritesList::Height(const SpritePtr& sprite) { return sprite ? sprite->Size().y : 0.0f; }

StorySkinsSpritesList::SpritePtr StorySkinsSpritesList::GetSprite(int32_t index, const std::vector<SkinItemPtr>& skins,
                                                                  const std::vector<SpritePtr>& sprites) {
    if (index < 0) throw std::out_of_range("a story position cannot be negative");
    if (static_cast<size_t>(index) < sprites.size()) return sprites[static_cast<size_t>(index)];
    const auto& backs = skins.back()->NormalBacks();
    size_t n = backs.size();
    // With 20 built positions and 3 backs in the last world, index 24 gives (24 - 20) % 3 = 1, its
    // second back.
    return backs[(static_cast<size_t>(index) - sprites.size()) % n];
}

bool StorySkinsSpritesList::IsBackground(int32_t index) const {
    if (index < 0) throw std::out_of_range("a story position cannot be negative");
    if (static_cast<size_t>(index) < _isSpritesBackground.size()) return _isSpritesBackground[static_cast<size_t>(index)];
    return _skins.back()->ParallaxBacks().empty();
}

void StorySkinsSpritesList::ExtendSums(int32_t upTo) const {
    // Exactly the running sum a walk from position 0 would keep, in single precision.
    while (static_cast<int32_t>(_sums.size()) <= upTo) {
        int32_t i = static_cast<int32_t>(_sums.size()) - 1;
        _sums.push_back(_sums.back() + Height((*this)[i]));
    }
}

// Entry k is the top of position k - 1 and equally the bottom of position k, which is how
// GetBotYForPosition uses it.
float StorySkinsSpritesList::TopSum(int32_t positionPlusOne) const {
    ExtendSums(positionPlusOne);
    return _sums[static_cast<size_t>(positionPlusOne)];
}

float StorySkinsSpritesList::GetBotYForPosition(int32_t position) const {
    if (position < 0) throw std::out_of_range("a story position cannot be negative");
    return TopSum(position) - ListHalfView;
}

// Pictures sit half a view below their sums, and the view's bottom is half a view below the
// camera, so the two cancel: comparing raw sums with cameraY finds the picture at the bottom of
// the view. With sums 0, 10, 20, 30, a camera at 15 gives position 1, and one at exactly 10 gives
// position 0. NaN, or a height the table may not grow to, gives -1.
int32_t StorySkinsSpritesList::GetPositionForCameraY(float cameraY) const {
    if (std::isnan(cameraY)) return -1;
    // Puts a first picture in the search range, so a negative height gives position 0 rather than
    // -1.
    ExtendSums(1);
    // Sums are non-decreasing: a binary search finds the first S(i + 1) >= cameraY.
    GrowTo(cameraY, false);
    auto it = std::lower_bound(_sums.begin() + 1, _sums.end(), cameraY);
    if (it == _sums.end()) return -1;
    return static_cast<int32_t>(it - _sums.begin()) - 1;
}

std::vector<int32_t> StorySkinsSpritesList::GetVisiblePositions(float cameraY) const {
    std::vector<int32_t> result;
    GetVisiblePositions(cameraY, result);
    return result;
}

void StorySkinsSpritesList::GetVisiblePositions(float cameraY, std::vector<int32_t>& result) const {
    result.clear();
    if (std::isnan(cameraY)) return;
    // The range starts half a view below the view's bottom and ends with the picture that reaches
    // past its top. With sums 0, 10, 20, 30 and a camera at 15, low is 8.6 and high 27.8, giving
    // positions 0, 1 and 2.
    float low = cameraY - ListHalfView;
    float high = cameraY + ListViewHeight;
    ExtendSums(1);
    GrowTo(high, true);
    auto first = std::lower_bound(_sums.begin() + 1, _sums.end(), low);
    auto stop = std::upper_bound(_sums.begin() + 1, _sums.end(), high);
    // Reached when the sums have stopped at their limit; the result is empty if low lies above the
    // last entry too.
    if (stop == _sums.end()) --stop;
    for (auto it = first; it <= stop; ++it) result.push_back(static_cast<int32_t>(it - _sums.begin()) - 1);
}

// With beyond set the last entry must end up strictly above height, as upper_bound needs;
// otherwise reaching it is enough for lower_bound.
void StorySkinsSpritesList::GrowTo(float height, bool beyond) const {
    // Doubling steps, never past the height limit nor the last position.
    auto short_ = [&] { return beyond ? _sums.back() <= height : _sums.back() < height; };
    while (short_() && _sums.back() <= HeightLimit && _sums.size() < static_cast<size_t>(Count))
        ExtendSums(static_cast<int32_t>(std::min<size_t>(_sums.size() * 2 + 64, Count)));
}

// Single precision steps by 1/64 just above 131072, so the two tables can drift apart up the
// climb. Pair a position from PositionForHeight with BotHeight, not with GetBotYForPosition.
void StorySkinsSpritesList::ExtendExactSums(int32_t upTo) const {
    while (static_cast<int32_t>(_exactSums.size()) <= upTo) {
        int32_t i = static_cast<int32_t>(_exactSums.size()) - 1;
        _exactSums.push_back(_exactSums.back() + static_cast<double>(Height((*this)[i])));
    }
}

void StorySkinsSpritesList::GrowExactTo(double height, bool beyond) const {
    auto below = [&] { return beyond ? _exactSums.back() <= height : _exactSums.back() < height; };
    while (below() && _exactSums.back() <= static_cast<double>(HeightLimit) &&
           _exactSums.size() < static_cast<size_t>(Count))
        ExtendExactSums(static_cast<int32_t>(std::min<size_t>(_exactSums.size() * 2 + 64, Count)));
}

double StorySkinsSpritesList::BotHeight(int32_t position) const {
    if (position < 0) throw std::out_of_range("a story position cannot be negative");
    ExtendExactSums(position);
    return _exactSums[static_cast<size_t>(position)] - static_cast<double>(ListHalfView);
}

int32_t StorySkinsSpritesList::PositionForHeight(double cameraY) const {
    if (std::isnan(cameraY)) return -1;
    ExtendExactSums(1);
    GrowExactTo(cameraY, false);
    auto it = std::lower_bound(_exactSums.begin() + 1, _exactSums.end(), cameraY);
    if (it == _exactSums.end()) return -1;
    return static_cast<int32_t>(it - _exactSums.begin()) - 1;
}

void StorySkinsSpritesList::VisiblePositions(double cameraY, std::vector<int32_t>& result) const {
    result.clear();
    if (std::isnan(cameraY)) return;
    double low = cameraY - static_cast<double>(ListHalfView);
    double high = cameraY + static_cast<double>(ListViewHeight);
    ExtendExactSums(1);
    GrowExactTo(high, true);
    auto first = std::lower_bound(_exactSums.begin() + 1, _exactSums.end(), low);
    auto stop = std::upper_bound(_exactSums.begin() + 1, _exactSums.end(), high);
    if (stop == _exactSums.end()) --stop;
    for (auto it = first; it <= stop; ++it) result.push_back(static_cast<int32_t>(it - _exactSums.begin()) - 1);
}

StorySkinsSpritesList::SkinItemPtr StorySkinsSpritesList::GetSkin(int32_t index) const {
    int64_t sum = 0;
    for (auto& skin : _skins) {
        sum += skin->StoryPositionsCount();
        if (index < sum) return skin;
    }
    return _skins.back();
}

StorySkinsSpritesList::SkinItemPtr StorySkinsSpritesList::GetSkinForCameraY(float cameraY) const {
    // Adding half a view puts the camera's height on the scale of the sums, so the world is judged
    // at the middle of the view.
    float b = cameraY + ListHalfView;
    float f = 0;
    for (size_t k = 0; k < _skins.size(); ++k) {
        const auto& transition = _skins[k]->NormalBackTransition();
        // The previous world holds up to the middle of the transition. With f = 100 and a
        // transition of 10, the change comes above b = 105, a camera height of 98.6.
        if (transition && k > 0 && b <= f + Height(transition) * 0.5f) return _skins[k - 1];
        f += _skins[k]->StoryFullHeight();
        if (b <= f) return _skins[k];
    }
    return _skins.back();
}

int32_t StorySkinsSpritesList::GetFirstSkinNormalBackPosition(int32_t index) const {
    int64_t start = 0;
    for (auto& skin : _skins) {
        int64_t count = skin->StoryPositionsCount();
        // A transition's own position is answered with the one after it.
        if (index < start + count) return static_cast<int32_t>(start + (skin->NormalBackTransition() ? 1 : 0));
        start += count;
    }
    int64_t n = static_cast<int64_t>(_skins.back()->NormalBacks().size());
    int64_t N = static_cast<int64_t>(_normalSprites.size());
    // Above the built column each repeat of the last world's backs is a run of its own: with N =
    // 20 and n = 3, index 24 gives 24 - 1 = 23.
    return static_cast<int32_t>(index - ((index - N) % n));
}

} // namespace Vostrel::Skyrung::Game
