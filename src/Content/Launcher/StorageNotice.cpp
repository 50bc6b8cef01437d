/*
 * Looks on each update for a silent sound output, a stored save that was put aside and failing
 * writes, and hands the first untold one to Tell. Each problem has its own flag, set before the
 * toast is tried, so a toast that cannot be shown is not tried again. One update tells at most one
 * problem.
 */
#include "Content/Launcher/StorageNotice.h"

#include "Engine/Audio/AudioModule.h"
#include "Engine/Audio/RetryingAudioOutput.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"
#include "Library/Dialogs/DialogTemplates.h"
#include "Library/Dialogs/DialogsContainer.h"

namespace Vostrel::Skyrung::Content {

using Mossgard::Library::Dialogs::DialogsContainer;

StorageNotice& StorageNotice::Attach(Engine::Scene& scene) {
    auto& object = scene.CreateObject("StorageNotice");
    if (!DialogsContainer::In(&scene)) {
        auto& toast = scene.KeepTemplate(Mossgard::Library::Dialogs::DialogTemplates::Toast());
        object.AddComponent<DialogsContainer>(nullptr, nullptr, &toast);
    }
    return object.AddComponent<StorageNotice>();
}

void StorageNotice::OnUpdate() {
    if (!_toldSoundMissing) {
        auto* audio = Engine::AudioModule::Current();
        // A missing audio module or an output of another type gives null, and the check goes on to
        // the stored values.
        auto* retrying = audio ? dynamic_cast<Engine::RetryingAudioOutput*>(&audio->Output()) : nullptr;
        if (retrying && retrying->Silent()) {
            _toldSoundMissing = true;
            Tell(SoundMissingKey);
            return;
        }
    }
    auto* data = Mossgard::Library::Common::StaticContainer::DataHelper();
    // With no helper registered, the scene is searched; if that finds none either, the next update
    // tries again.
    if (!data) data = GetScene()->FindComponent<Mossgard::Library::Data::DataHelper>();
    if (!data) return;
    // When both are true, the failed load is told now and the failing writes on a later update, if
    // they still fail then.
    if (!_toldLoadFailed && !data->KeptAside().empty()) {
        _toldLoadFailed = true;
        Tell(LoadFailedKey);
    } else if (!_toldWriteFailed && data->WritesFailing()) {
        _toldWriteFailed = true;
        Tell(WriteFailedKey);
    }
}

void StorageNotice::Tell(const char* textKey) {
    Engine::Log::Info(std::string("[StorageNotice] the player is told : ") + textKey);
    auto* dialogs = DialogsContainer::In(GetScene());
    if (!dialogs) return;
    try {
        dialogs->ShowToast(textKey);
    } catch (const std::exception& e) {
        // No canvas to show it on: the log has said it.
        Engine::Log::Warning(std::string("[StorageNotice] the toast cannot be shown : ") + e.what());
    }
}

} // namespace Vostrel::Skyrung::Content
