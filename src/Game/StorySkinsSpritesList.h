#pragma once
// The endless column of near background pictures up the climb: every world's
// transition picture and normal backs end to end, bottom to top, then the last
// world's normal backs repeated without end. Position 0 is the lowest picture;
// its bottom edge is at height -6.4. Answers which picture, world and flag a
// position has, where it starts, and which positions a camera height sees.
//
// Heights are single-precision running sums from position 0. They are cached
// as they are first needed, so a query at any height costs a search instead
// of a walk, with exactly the sums a walk would make. The layouts far up the
// climb ask the same in double precision (BotHeight, PositionForHeight,
// VisiblePositions), from sums of their own: there a float's spacing (1/16
// of a unit at a million floors) would open seams between the pictures.
#include "Game/SkinItem.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace Vostrel::Skyrung::Game {

class StorySkinsSpritesList {
public:
    using SpritePtr = std::shared_ptr<Engine::Sprite>;
    using SkinItemPtr = std::shared_ptr<const SkinItem>;

    // The climb's worlds, bottom to top; the last one needs at least one normal back.
    explicit StorySkinsSpritesList(std::vector<SkinItemPtr> skins);

    // The column is endless: Count is the largest 32-bit value.
    // The searches by height only look this far up (about 1.4 million floors):
    // a camera above it, or at a height that is not a number, finds no
    // position instead of growing the column without bound.
    static constexpr float HeightLimit = 1.0e6f;
    static constexpr int32_t Count = 2147483647;
    bool IsReadOnly() const { return true; }
    SpritePtr operator[](int32_t index) const { return GetSprite(index, _skins, _normalSprites); }
    // Accepted and ignored: the column cannot change.
    void Set(int32_t /*index*/, SpritePtr /*sprite*/) {}
    // The column is read-only: each of these fails with std::logic_error.
    void Add(SpritePtr sprite);
    void Insert(int32_t index, SpritePtr sprite);
    void RemoveAt(int32_t index);
    bool Remove(SpritePtr sprite);
    void Clear();
    int32_t IndexOf(SpritePtr sprite) const;
    bool Contains(SpritePtr sprite) const;
    void CopyTo(std::vector<SpritePtr>& target, int32_t start) const;

    // Walks positions 0, 1, 2, ... in order.
    class Cursor {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = SpritePtr;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = SpritePtr;
        Cursor() = default;
        Cursor(const StorySkinsSpritesList* list, int64_t position) : _list(list), _position(position) {}
        SpritePtr operator*() const { return (*_list)[static_cast<int32_t>(_position)]; }
        Cursor& operator++() { ++_position; return *this; }
        bool operator==(const Cursor& o) const { return _position == o._position; }
        int64_t Position() const { return _position; }
    private:
        const StorySkinsSpritesList* _list = nullptr;
        int64_t _position = 0;
    };
    Cursor begin() const { return {this, 0}; }
    Cursor end() const { return {this, Count}; }

    float GetBotYForPosition(int32_t position) const;
    int32_t GetPositionForCameraY(float cameraY) const;
    std::vector<int32_t> GetVisiblePositions(float cameraY) const;
    // The same into `result` (emptied first), so that a caller that keeps its
    // list allocates nothing once the list has grown to its size.
    void GetVisiblePositions(float cameraY, std::vector<int32_t>& result) const;
    // GetBotYForPosition, GetPositionForCameraY and GetVisiblePositions in
    // double precision; the same height limit holds.
    double BotHeight(int32_t position) const;
    int32_t PositionForHeight(double cameraY) const;
    void VisiblePositions(double cameraY, std::vector<int32_t>& result) const;

    SkinItemPtr GetSkin(int32_t index) const;
    // The worlds of the climb, bottom first.
    const std::vector<SkinItemPtr>& Skins() const { return _skins; }
    SkinItemPtr GetSkinForCameraY(float cameraY) const;
    int32_t GetFirstSkinNormalBackPosition(int32_t index) const;
    bool IsBackground(int32_t index) const;

    static SpritePtr GetSprite(int32_t index, const std::vector<SkinItemPtr>& skins,
                               const std::vector<SpritePtr>& sprites);

    // Height of one picture: the vertical size of its bounds.
    static float Height(const SpritePtr& sprite);

private:
    // S(i) for i = 0..n, extended on demand; S(0) = 0.
    float TopSum(int32_t positionPlusOne) const;
    void ExtendSums(int32_t upTo) const;
    // Extends the sums until the last one reaches `height` (passes it, with
    // `beyond`), up to the height limit.
    void GrowTo(float height, bool beyond) const;
    // The same for the double-precision sums.
    void ExtendExactSums(int32_t upTo) const;
    void GrowExactTo(double height, bool beyond) const;

    const std::vector<SkinItemPtr> _skins;
    const std::vector<SpritePtr> _normalSprites;
    const std::vector<bool> _isSpritesBackground;
    mutable std::vector<float> _sums{0.0f};
    mutable std::vector<double> _exactSums{0.0};
};

} // namespace Vostrel::Skyrung::Game
