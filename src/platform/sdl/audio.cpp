#include "platform/sdl/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/synth.h"

namespace ronda::sdl {
namespace {

// More would only pile up noise: the app never plays more than two or three at once.
constexpr size_t kMaxVoices = 8;

SDL_AudioDeviceID open_device(SDL_AudioSpec& have, void* self,
                              void (*cb)(void*, std::uint8_t*, int)) {
    SDL_AudioSpec want{};
    want.freq = kSoundRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 10 ms: a click lands with its touch
    want.callback = cb;
    want.userdata = self;
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
}

}  // namespace

void SdlAudio::open() {
    if (device_ != 0) return;
    SDL_AudioSpec have{};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        device_ = open_device(have, this, &SdlAudio::callback);
    if (device_ == 0) {
        std::fprintf(stderr, "ronda: no audio device (%s); playing silently\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Override: an SDL_AUDIODRIVER naming a driver that failed must not win again.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
            device_ = open_device(have, this, &SdlAudio::callback);
    }
    if (device_ == 0) return;
    channels_ = std::max<int>(1, have.channels);
    for (Sound s : {Sound::clic, Sound::muestrapalabra, Sound::fallo})
        sounds_[static_cast<size_t>(s)] = synthesize(s, have.freq);
    voices_.reserve(kMaxVoices);
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::play(Sound s) {
    if (device_ == 0) return;
    const auto& samples = sounds_[static_cast<size_t>(s)];
    SDL_LockAudioDevice(device_);
    if (voices_.size() == kMaxVoices) voices_.erase(voices_.begin());  // the oldest gives way
    voices_.push_back({&samples, 0});
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::callback(void* self, std::uint8_t* stream, int len) {
    auto* a = static_cast<SdlAudio*>(self);
    a->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)) / a->channels_);
}

void SdlAudio::mix(float* out, int frames) {
    std::fill(out, out + static_cast<ptrdiff_t>(frames) * channels_, 0.0f);
    for (Voice& v : voices_) {
        size_t n = std::min(static_cast<size_t>(frames), v.samples->size() - v.pos);
        for (size_t k = 0; k < n; ++k) {
            float s = (*v.samples)[v.pos + k];
            for (int c = 0; c < channels_; ++c)
                out[k * static_cast<size_t>(channels_) + static_cast<size_t>(c)] += s;
        }
        v.pos += n;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.pos >= v.samples->size(); });
    // Two buzzers at once pass full scale: bend the peaks softly into range instead of
    // cutting them flat, which would crackle.
    constexpr float kKnee = 0.8f, kRoom = 1.0f - kKnee;
    for (ptrdiff_t k = 0; k < static_cast<ptrdiff_t>(frames) * channels_; ++k) {
        float a = std::fabs(out[k]);
        if (a > kKnee)
            out[k] = std::copysign(kKnee + kRoom * std::tanh((a - kKnee) / kRoom), out[k]);
    }
}

}  // namespace ronda::sdl
