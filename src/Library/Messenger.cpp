/*
 * Keeps callbacks under event names and runs those of a name, in order of subscription, when it is
 * broadcast. One static table serves the whole process.
 */
#include "Library/Messenger.h"

namespace Vostrel::Mossgard::Library {

std::map<std::string, std::vector<Messenger::OnBroadcast>>& Messenger::Table() {
    static std::map<std::string, std::vector<OnBroadcast>> table;
    return table;
}

const std::map<std::string, std::vector<Messenger::OnBroadcast>>& Messenger::EventTable() { return Table(); }

void Messenger::AddListener(const std::string& eventType, const OnBroadcast& callback) {
    if (!callback) return;
    Table()[eventType].push_back(callback);
}

void Messenger::RemoveListener(const std::string& eventType, const OnBroadcast& callback) {
    auto it = Table().find(eventType);
    if (it == Table().end()) return;
    auto& list = it->second;
    // Searches from the back, so a callback added twice loses its latest subscription and keeps
    // the earlier one.
    for (auto r = list.rbegin(); r != list.rend(); ++r) {
        if (*r == callback) {
            list.erase(std::next(r).base());
            break;
        }
    }
    // Dropping an emptied list keeps EventTable to names that have callbacks.
    if (list.empty()) Table().erase(it);
}

void Messenger::Broadcast(const std::string& eventType) {
    auto it = Table().find(eventType);
    if (it == Table().end()) return;
    auto callbacks = it->second;   // a callback may subscribe or unsubscribe others
    for (auto& cb : callbacks) cb();
}

} // namespace Vostrel::Mossgard::Library
