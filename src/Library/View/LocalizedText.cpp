/*
 * Turns stored text keys into the string on a label. The setters record the wanted form in shared
 * fields and call UpdateText, which reads it back from them: the exact text when _enabled is
 * false, a format when _formattedBase holds characters, a plain join otherwise. Because the fields
 * stay, Refresh can repeat the same step after a change of locale and look the keys up anew.
 */
#include "Library/View/LocalizedText.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Ui/TextLabel.h"
#include "Library/L10n/LocaleHelper.h"
#include "Library/Utils/CompositeFormat.h"

#include <stdexcept>

namespace Vostrel::Mossgard::Library::View {
namespace {

// Without a live helper the key stands in for its own text.
std::string Lookup(const std::string& key) {
    auto* helper = L10n::LocaleHelper::Current();
    return helper ? helper->GetText(key) : key;
}

} // namespace

Engine::TextLabel* LocalizedText::Label() const { return GetComponent<Engine::TextLabel>(); }

std::string LocalizedText::ShownText() const {
    auto* label = Label();
    return label ? label->Text() : std::string();
}

std::vector<TextPart> LocalizedText::PartsOf(const std::vector<std::string>& keys) {
    std::vector<TextPart> parts;
    parts.reserve(keys.size());
    for (const auto& k : keys) parts.emplace_back(k, std::nullopt);
    return parts;
}

// A single key is stored as a one-part list without arguments, so braces in its text are shown as
// they stand.
void LocalizedText::SetText(const std::string& textKey) {
    _enabled = true;
    _formattedBase = std::string();
    _delimeter.clear();
    _textKeyArgsPairList = {TextPart(textKey, std::nullopt)};
    UpdateText();
}

void LocalizedText::SetText(const std::string& textKey, TextArgs args) {
    _enabled = true;
    _formattedBase = std::string();
    _delimeter.clear();
    _textKeyArgsPairList = {TextPart(textKey, std::move(args))};
    UpdateText();
}

void LocalizedText::SetMultiText(const std::string& delimiter, const std::vector<std::string>& textKeys) {
    SetMultiText(delimiter, PartsOf(textKeys));
}

void LocalizedText::SetMultiText(const std::string& delimiter, const std::vector<TextPart>& textData) {
    _enabled = true;
    _formattedBase.reset();
    _delimeter = delimiter;
    _textKeyArgsPairList = textData;
    UpdateText();
}

void LocalizedText::SetFormattedMultiText(const std::string& formatedBase, const std::vector<std::string>& textKeys) {
    SetFormattedMultiText(formatedBase, PartsOf(textKeys));
}

void LocalizedText::SetFormattedMultiText(const std::string& formatedBase, const std::vector<TextPart>& textData) {
    _enabled = true;
    _formattedBase = formatedBase;
    _delimeter.clear();
    _textKeyArgsPairList = textData;
    UpdateText();
}

void LocalizedText::SetExactText(const std::string& text) {
    _enabled = false;
    _exactText = text;
    UpdateText();
}

std::string LocalizedText::TextOf(const TextPart& part) {
    const std::string& key = part.Item1();
    if (key.empty()) return "";
    // An argument list, even one with no entries, sends the text through the formatter, which
    // reads its braces as placeholders.
    if (part.Item2()) return Utils::CompositeFormat::Format(Lookup(key), *part.Item2());
    return Lookup(key);
}

void LocalizedText::UpdateText() {
    // The text is applied now; a label is needed to show it.
    _textApplied = true;
    auto* label = Label();
    if (!label) {
        std::string name = GetComponent<Component>() ? Object().Name() : std::string("?");
        throw std::logic_error("[LocalizedText] '" + name + "' has no TextLabel on its object to show its text");
    }
    // Switched off, the exact text is shown as it is.
    if (!_enabled) {
        label->SetText(_exactText);
        return;
    }
    // Everything is computed before the label changes, so a format error leaves it as it was.
    std::vector<std::string> texts;
    texts.reserve(_textKeyArgsPairList.size());
    for (const auto& part : _textKeyArgsPairList) texts.push_back(TextOf(part));
    // The parts are joined, or put into the formatted base.
    std::string shown;
    // An empty base counts as none. Parts "A" and "B" with the delimiter ", " give "A, B"; a part
    // with an empty key adds no text but keeps its delimiter.
    if (!_formattedBase || _formattedBase->empty()) {
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i > 0) shown += _delimeter;
            shown += texts[i];
        }
    } else {
        // Each finished text becomes the argument at its own index, so the base "{1}: {0}" with
        // parts "A" and "B" shows "B: A".
        std::vector<Utils::FormatArg> args(texts.begin(), texts.end());
        shown = Utils::CompositeFormat::Format(*_formattedBase, args);
    }
    label->SetText(std::move(shown));
}

void LocalizedText::Refresh() {
    if (_textApplied) UpdateText();
}

void LocalizedText::RefreshAll(Engine::Scene& scene) {
    for (auto* text : scene.FindComponents<LocalizedText>()) text->Refresh();
}

void LocalizedText::OnStart() {
    // A text applied before the start is kept; the stored key is used only when nothing was.
    if (!_textApplied) {
        SetText(_textKey);
        UpdateText();
    }
}

} // namespace Vostrel::Mossgard::Library::View
