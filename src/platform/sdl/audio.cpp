/*
 * Opens one float output device, builds the mixer and its sounds at the rate obtained, and only
 * then lets it run. From there play(), on the caller's thread, and callback(), on SDL's audio
 * thread, share the mixer. While device_ is 0, play() and the destructor return at once.
 */
#include "platform/sdl/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/synth.h"

namespace ronda::sdl {
namespace {

SDL_AudioDeviceID open_device(SDL_AudioSpec& have, void* self,
                              void (*cb)(void*, std::uint8_t*, int)) {
    SDL_AudioSpec want{};
    want.freq = kSoundRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 10 ms: a click lands with its touch
    want.callback = cb;
    want.userdata = self;
    // Rate and channel count may differ from the request; the format may not, so callback() can
    // treat the stream as floats.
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
        // The driver is chosen when the subsystem starts, so it must stop before the hint can
        // count.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Override: an SDL_AUDIODRIVER naming a driver that failed must not win again.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
            device_ = open_device(have, this, &SdlAudio::callback);
    }
    if (device_ == 0) return;
    channels_ = std::max<int>(1, have.channels);
    mixer_ = std::make_unique<Mixer>(have.freq);
    for (Sound s : {Sound::clic, Sound::muestrapalabra, Sound::fallo})
        mixer_->set_sound(s, synthesize(s, have.freq));
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    if (device_ == 0) return;
    // Closing ends the callbacks before the mixer they use is destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::play(Sound s) {
    if (device_ == 0) return;
    // SDL holds this lock around callback(), so the voices cannot change mid-mix.
    SDL_LockAudioDevice(device_);
    mixer_->play(s);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::callback(void* self, std::uint8_t* stream, int len) {
    // len is in bytes: 4096 in stereo is 1024 floats, or 512 frames.
    auto* a = static_cast<SdlAudio*>(self);
    a->mixer_->mix(reinterpret_cast<float*>(stream),
                   len / static_cast<int>(sizeof(float)) / a->channels_, a->channels_);
}

}  // namespace ronda::sdl
