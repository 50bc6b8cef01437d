#pragma once
// The widget lists that a script's `ui` lines write: a JSON array of the shown
// widgets, each with its name and text.
#include <nlohmann/json.hpp>

#include <string>

namespace Testing {

// The widget called `name`, or null when the list does not show it.
inline const nlohmann::json* FindWidget(const nlohmann::json& widgets, const std::string& name) {
    for (const auto& w : widgets)
        if (w["name"] == name) return &w;
    return nullptr;
}

} // namespace Testing
