#pragma once

namespace Vostrel::Mossgard::Library {

// An object told that it has gone back into its pool.
class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void Reset() = 0;
};

} // namespace Vostrel::Mossgard::Library
