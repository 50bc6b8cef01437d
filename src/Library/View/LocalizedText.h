#pragma once
// Fills the text label on its own object from text keys of the current
// locale: one key, a key with format arguments, several keys joined by a
// delimiter, several texts inserted into a format, or an exact text that
// bypasses the tables. Texts are looked up through the live LocaleHelper; a
// key with no text shows itself. The widget never refreshes by itself: a
// change of locale reaches it through the next setter call or RefreshAll.
#include "Engine/Core/Component.h"
#include "Library/Tuple.h"
#include "Library/Utils/FormatArg.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Scene;
class TextLabel;
} // namespace Engine

namespace Vostrel::Mossgard::Library::View {

// Format arguments of one text; an absent list means a plain key.
using TextArgs = std::vector<Utils::FormatArg>;
using TextPart = Tuple<std::string, std::optional<TextArgs>>;

class LocalizedText : public Engine::Cloneable<LocalizedText> {
public:
    explicit LocalizedText(std::string textKey = "") : _textKey(std::move(textKey)) {}

    // Each setter stores its parts and shows the result at once. A format
    // error (a placeholder with no argument, a stray brace) is raised to the
    // caller as Utils::FormatError and the label keeps its previous text.
    void SetText(const std::string& textKey);
    void SetText(const std::string& textKey, TextArgs args);
    void SetMultiText(const std::string& delimiter, const std::vector<std::string>& textKeys);
    void SetMultiText(const std::string& delimiter, const std::vector<TextPart>& textData);
    void SetFormattedMultiText(const std::string& formatedBase, const std::vector<std::string>& textKeys);
    void SetFormattedMultiText(const std::string& formatedBase, const std::vector<TextPart>& textData);
    void SetExactText(const std::string& text);
    void UpdateText();
    // Shows the text again from the current locale; one that has shown nothing
    // yet is left to its start.
    void Refresh();
    // Refresh on every localized text of the scene, shown or hidden (after a change of locale).
    static void RefreshAll(Engine::Scene& scene);

    const std::string& TextKey() const { return _textKey; }
    void SetTextKey(std::string key) { _textKey = std::move(key); }
    // The label on this object (nullptr without one) and what it shows.
    Engine::TextLabel* Label() const;
    std::string ShownText() const;

protected:
    void OnStart() override;

private:
    static std::vector<TextPart> PartsOf(const std::vector<std::string>& keys);
    static std::string TextOf(const TextPart& part);

    std::string _textKey;
    std::optional<std::string> _formattedBase = std::string();
    std::vector<TextPart> _textKeyArgsPairList;
    std::string _delimeter;
    std::string _exactText;
    bool _textApplied = false;
    bool _enabled = true;
};

} // namespace Vostrel::Mossgard::Library::View
