#pragma once
// Tells the player, once a session each, on screen, when the stored values are
// in trouble: the save could not be read (it was kept aside and a new one
// started), or nothing can be written now (a full disk, a read-only or locked
// file; the writes are kept and stored as soon as writing works), and when
// there is no sound device (the game plays silently). The log has
// the details already; this shows a toast through the scene's DialogsContainer,
// or through one of its own when the scene has none.
#include "Engine/Core/Component.h"

namespace Engine { class Scene; }

namespace Vostrel::Skyrung::Content {

class StorageNotice : public Engine::Component {
public:
    static constexpr const char* WriteFailedKey = "storage_write_failed";
    static constexpr const char* LoadFailedKey = "storage_load_failed";
    // No sound device: the game plays silently (and keeps looking for one).
    static constexpr const char* SoundMissingKey = "sound_unavailable";

    StorageNotice() = default;

    // Adds the notice to a built scene.
    static StorageNotice& Attach(Engine::Scene& scene);

    bool ToldLoadFailed() const { return _toldLoadFailed; }
    bool ToldWriteFailed() const { return _toldWriteFailed; }
    bool ToldSoundMissing() const { return _toldSoundMissing; }

protected:
    void OnUpdate() override;

private:
    void Tell(const char* textKey);

    bool _toldLoadFailed = false;
    bool _toldWriteFailed = false;
    bool _toldSoundMissing = false;
};

} // namespace Vostrel::Skyrung::Content
