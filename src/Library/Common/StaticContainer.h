#pragma once
// The process-wide access point to the services on the container object.
// The first container to be created registers itself and its services and
// survives scene loads; any later container destroys its own object.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <string>

namespace Vostrel::Mossgard::Library::Common {
class MusicPlayer;
class SoundPlayer;
class ServicesHelper;
class ThreadHelper;
class SceneData;
} // namespace Vostrel::Mossgard::Library::Common
namespace Vostrel::Mossgard::Library::L10n { class LocaleHelper; }
namespace Vostrel::Skyrung::Library::Common { class AdsHelper; }
namespace Vostrel::Mossgard::Library::Data { class DataHelper; }

namespace Vostrel::Mossgard::Library::Common {

class StaticContainer : public Engine::Cloneable<StaticContainer> {
public:
    StaticContainer() = default;
    StaticContainer(const StaticContainer& other) : Cloneable(other) {}
    ~StaticContainer() override;

    // The services of the live container; none when its object has no such component.
    static Common::MusicPlayer* MusicPlayer() { return _musicPlayer; }
    static Common::SoundPlayer* SoundPlayer() { return _soundPlayer; }
    static Common::ServicesHelper* ServicesHelper() { return _servicesHelper; }
    static Skyrung::Library::Common::AdsHelper* AdsHelper() { return _adsHelper; }
    static L10n::LocaleHelper* LocaleHelper() { return _localeHelper; }
    static Data::DataHelper* DataHelper() { return _dataHelper; }
    // The stored values for a user that cannot do without them: `user` names
    // it in the std::logic_error thrown when the container has no DataHelper.
    static Data::DataHelper& RequireDataHelper(const std::string& user);
    static Common::ThreadHelper* ThreadHelper() { return _threadHelper; }
    static Common::SceneData* SceneData() { return _sceneData; }
    static StaticContainer* Instance() { return _instance; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    virtual void OnSignInChanged(bool /*signed*/) {}

private:
    void Forget();

    static StaticContainer* _instance;
    static Common::MusicPlayer* _musicPlayer;
    static Common::SoundPlayer* _soundPlayer;
    static Common::ServicesHelper* _servicesHelper;
    static Skyrung::Library::Common::AdsHelper* _adsHelper;
    static L10n::LocaleHelper* _localeHelper;
    static Data::DataHelper* _dataHelper;
    static Common::ThreadHelper* _threadHelper;
    static Common::SceneData* _sceneData;
    Engine::Connections _connections;
};

} // namespace Vostrel::Mossgard::Library::Common
