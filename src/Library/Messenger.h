#pragma once
// A process-wide table of named broadcasts with their subscribed callbacks.
#include "Engine/Core/Delegate.h"

#include <map>
#include <string>
#include <vector>

namespace Vostrel::Mossgard::Library {

class Messenger {
public:
    using OnBroadcast = Engine::Delegate<void()>;
    Messenger() = delete;

    static void AddListener(const std::string& eventType, const OnBroadcast& callback);
    static void RemoveListener(const std::string& eventType, const OnBroadcast& callback);
    static void Broadcast(const std::string& eventType);

    // For each name, its callbacks in the order of subscription.
    static const std::map<std::string, std::vector<OnBroadcast>>& EventTable();

private:
    static std::map<std::string, std::vector<OnBroadcast>>& Table();
};

} // namespace Vostrel::Mossgard::Library
