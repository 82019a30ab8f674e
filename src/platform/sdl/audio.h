// The three sounds played through SDL audio. They are synthesised once at the device's own
// rate and mixed in the audio callback (platform/mixer.h), so a click over a buzzer plays both
// and two buzzers together stay under full scale.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/mixer.h"
#include "platform/services.h"

namespace ronda::sdl {

class SdlAudio : public Audio {
  public:
    SdlAudio() = default;
    // Opens the default output device. Without one (a headless X server, a machine with no
    // sound card) it switches to SDL's dummy driver and the app runs silently. Sounds asked
    // for before are dropped: opening takes long enough (a failing ALSA probe is ~0.1 s)
    // that the app opens it after its first picture is up, before any touch can count.
    void open();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(Sound s) override;
    bool silent() const { return device_ == 0; }

  private:
    static void callback(void* self, std::uint8_t* stream, int len);

    std::uint32_t device_ = 0;
    int channels_ = 1;
    std::unique_ptr<Mixer> mixer_;  // guarded by the device lock once the device runs
};

}  // namespace ronda::sdl
