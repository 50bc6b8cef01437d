#include "Engine/Audio/AudioClip.h"

#include <stdexcept>

namespace Engine {
namespace {

int CheckedRate(const std::string& name, int sampleRate) {
    if (sampleRate < 8000 || sampleRate > 192000)
        throw std::invalid_argument("audio clip '" + name + "': a sample rate of " + std::to_string(sampleRate) +
                                    " Hz is outside 8000 to 192000");
    return sampleRate;
}

} // namespace

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : _name(std::move(name)), _sampleRate(CheckedRate(_name, sampleRate)), _frameCount(samples.size()),
      _samples(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int sampleRate, size_t frameCount, std::function<std::vector<float>()> render)
    : _name(std::move(name)), _sampleRate(CheckedRate(_name, sampleRate)), _frameCount(frameCount),
      _render(std::move(render)) {}

const std::vector<float>& AudioClip::Samples() const {
    if (_render) {
        auto render = std::move(_render);
        _render = nullptr;
        _samples = render();
        _samples.resize(_frameCount, 0.0f);
    }
    return _samples;
}

} // namespace Engine
