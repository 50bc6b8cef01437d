#pragma once
// A dialog to choose how many units to take at a price per unit: the price,
// the count and the total are shown through localised lines, buttons step the
// count by the power of ten below it, and a confirmation reports the price and
// the count to the caller once. The price is kept as two random parts.
#include "Library/Dialogs/Dialog.h"
#include "Library/View/LocalizedText.h"

#include <cstdint>
#include <string>

namespace Engine { class Button; }

namespace Vostrel::Mossgard::Library::Dialogs {

class ChooseCountDialog : public Engine::Cloneable<ChooseCountDialog, Dialog> {
public:
    using ApplyHandler = Engine::Delegate<void(int64_t rate, int64_t count)>;

    struct Widgets {
        Engine::Button* closeButton = nullptr;
        View::LocalizedText* rateText = nullptr;
        std::string rateTextKey;
        View::LocalizedText* countText = nullptr;
        std::string countTextKey;
        View::LocalizedText* moneyText = nullptr;
        std::string moneyTextKey;
        Engine::Button* lessButton = nullptr;
        Engine::Button* moreButton = nullptr;
        Engine::Button* sellButton = nullptr;
        Engine::Button* cancelButton = nullptr;
    };

    ChooseCountDialog();
    explicit ChooseCountDialog(Widgets widgets);
    ChooseCountDialog(const ChooseCountDialog& other);

    ChooseCountDialog& Setup(int64_t rate, int64_t minCount, int64_t maxCount);
    ChooseCountDialog& SetApplyHandler(ApplyHandler onApply);
    void Show(Engine::LayoutRect& parentRect) override;
    void Hide() override;

    void More();
    void Less();

    int64_t Count() const { return _count; }
    int64_t Rate() const;
    bool Active() const { return _active; }

protected:
    void OnStart() override;
    void RemapReferences(const Engine::CloneMap& map) override;

private:
    void OnZero();
    void OnConfirm();
    void RefreshCounts();

    Engine::Button* _closeButton;
    View::LocalizedText* _rateText;
    std::string _rateTextKey;
    View::LocalizedText* _countText;
    std::string _countTextKey;
    View::LocalizedText* _moneyText;
    std::string _moneyTextKey;
    Engine::Button* _lessButton;
    Engine::Button* _moreButton;
    Engine::Button* _sellButton;
    Engine::Button* _cancelButton;

    ApplyHandler _onApply;
    int64_t _rate1 = 0, _rate2 = 0;
    int64_t _minCount = 0, _maxCount = 0;
    int64_t _count = 0;
    bool _active = false;
    Engine::Connections _connections;
};

} // namespace Vostrel::Mossgard::Library::Dialogs
