// libFuzzer target for the round-time store: any bytes in data.ini must read without a
// crash, and a write over them must keep the file readable with the value written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/headless/headless.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    double v = ronda::settings::parse_round_time(text);
    if (!std::isfinite(v)) __builtin_trap();

    ronda::headless::MemoryStorage storage;
    storage.files["data.ini"] = text;
    double next = v + 15;
    if (ronda::settings::write_round_time(storage, next)) {
        if (ronda::settings::read_round_time(storage) != next) __builtin_trap();
    }
    return 0;
}
