#include "Library/Common/StaticContainer.h"

#include <stdexcept>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Library/Common/AdsHelper.h"
#include "Library/Common/MusicPlayer.h"
#include "Library/Common/SceneData.h"
#include "Library/Common/ServicesHelper.h"
#include "Library/Common/SoundPlayer.h"
#include "Library/Common/ThreadHelper.h"
#include "Library/Data/DataHelper.h"
#include "Library/L10n/LocaleHelper.h"

namespace Vostrel::Mossgard::Library::Common {

StaticContainer* StaticContainer::_instance = nullptr;
MusicPlayer* StaticContainer::_musicPlayer = nullptr;
SoundPlayer* StaticContainer::_soundPlayer = nullptr;
ServicesHelper* StaticContainer::_servicesHelper = nullptr;
Skyrung::Library::Common::AdsHelper* StaticContainer::_adsHelper = nullptr;
L10n::LocaleHelper* StaticContainer::_localeHelper = nullptr;
Data::DataHelper* StaticContainer::_dataHelper = nullptr;
ThreadHelper* StaticContainer::_threadHelper = nullptr;
SceneData* StaticContainer::_sceneData = nullptr;

StaticContainer::~StaticContainer() { Forget(); }

Data::DataHelper& StaticContainer::RequireDataHelper(const std::string& user) {
    if (!_dataHelper) throw std::logic_error(user + ": the service container has no DataHelper");
    return *_dataHelper;
}

void StaticContainer::OnCreate() {
    // A second container removes its whole object, services and all.
    if (_instance && _instance != this) {
        GetScene()->Destroy(Object());
        return;
    }
    // The first one is the container.
    _instance = this;
    // Each service by its exact type, on this object only.
    auto& o = Object();
    _musicPlayer = o.GetComponent<Common::MusicPlayer>();
    _soundPlayer = o.GetComponent<Common::SoundPlayer>();
    _servicesHelper = o.GetComponent<Common::ServicesHelper>();
    _adsHelper = o.GetComponent<Skyrung::Library::Common::AdsHelper>();
    _localeHelper = o.GetComponent<L10n::LocaleHelper>();
    _dataHelper = o.GetComponent<Data::DataHelper>();
    _threadHelper = o.GetComponent<Common::ThreadHelper>();
    _sceneData = o.GetComponent<Common::SceneData>();
    // The container outlives scene loads.
    GetScene()->KeepAlive(o);
}

// Sign-in changes reach the virtual OnSignInChanged for good.
void StaticContainer::OnStart() {
    if (_servicesHelper) _connections += _servicesHelper->OnSignInChanged.Add({this, &StaticContainer::OnSignInChanged});
}

void StaticContainer::OnDestroy() { Forget(); }

// The live container going away (the process ending, or a test's runtime)
// must not leave the members pointing at destroyed services.
void StaticContainer::Forget() {
    if (_instance != this) return;
    _instance = nullptr;
    _musicPlayer = nullptr;
    _soundPlayer = nullptr;
    _servicesHelper = nullptr;
    _adsHelper = nullptr;
    _localeHelper = nullptr;
    _dataHelper = nullptr;
    _threadHelper = nullptr;
    _sceneData = nullptr;
}

} // namespace Vostrel::Mossgard::Library::Common
