#pragma once
// A first, linear pass over a JSON text that a reader runs before building
// anything from it: it refuses input nested deeper than a limit (each level
// costs the parser memory and stack) and, when asked, a member named twice in
// one object (the parser itself keeps the last and drops the other silently).
// Nothing is built, so a hostile text costs no more memory than its own bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::JsonShape {

constexpr size_t DefaultMaxDepth = 64;

// Empty when the text passes; else why it does not ("not valid JSON: ...",
// "nested deeper than 64 levels", "the member 'x' is given twice in one object").
std::string Check(std::string_view text, size_t maxDepth = DefaultMaxDepth, bool refuseRepeatedMembers = true);

} // namespace Engine::JsonShape
