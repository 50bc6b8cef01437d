/*
 * Holds two values, moved in at construction, and hands them out by const reference; it has no
 * setters.
 */
#pragma once
#include <utility>

namespace Vostrel::Mossgard::Library {

// An immutable pair.
template <class T1, class T2> class Tuple {
public:
    Tuple(T1 item1, T2 item2) : _item1(std::move(item1)), _item2(std::move(item2)) {}
    const T1& Item1() const { return _item1; }
    const T2& Item2() const { return _item2; }

private:
    T1 _item1;
    T2 _item2;
};

} // namespace Vostrel::Mossgard::Library
