// Measures of a sound as a listener's phone speaker would meet it: length, peak level and how
// its energy spreads over frequency bands. Reads the 16-bit PCM WAV files ronda-sim writes.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace ronda::measure {

struct Wav {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<float> samples;  // the first channel, in [-1, 1)
};

inline std::uint32_t le(const std::string& b, size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(k)]);
    return v;
}

// A plain RIFF/WAVE file with a fmt and a data chunk; nothing else is needed here.
inline std::optional<Wav> read_wav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    Wav w;
    size_t at = 12;
    bool have_fmt = false;
    while (at + 8 <= b.size()) {
        std::string id = b.substr(at, 4);
        size_t size = le(b, at + 4, 4);
        size_t body = at + 8;
        if (body + size > b.size()) return std::nullopt;
        if (id == "fmt ") {
            if (size < 16 || le(b, body, 2) != 1) return std::nullopt;  // PCM only
            w.channels = static_cast<int>(le(b, body + 2, 2));
            w.rate = static_cast<int>(le(b, body + 4, 4));
            w.bits = static_cast<int>(le(b, body + 14, 2));
            have_fmt = true;
        } else if (id == "data" && have_fmt) {
            if (w.bits != 16 || w.channels < 1) return std::nullopt;
            size_t frame = 2 * static_cast<size_t>(w.channels);
            for (size_t k = 0; k + frame <= size; k += frame) {
                auto v = static_cast<std::int16_t>(le(b, body + k, 2));
                w.samples.push_back(static_cast<float>(v) / 32768.0f);
            }
            return w;
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

inline double seconds(const std::vector<float>& s, int rate) {
    return static_cast<double>(s.size()) / rate;
}

inline double peak_dbfs(const std::vector<float>& s) {
    double p = 0;
    for (float v : s) p = std::max(p, static_cast<double>(std::fabs(v)));
    return 20 * std::log10(std::max(p, 1e-12));
}

// Samples at the very ends of the range, which a 16-bit file cannot tell from clipping.
inline int clipped(const std::vector<float>& s) {
    return static_cast<int>(std::count_if(
        s.begin(), s.end(), [](float v) { return std::fabs(v) >= 32767.0f / 32768; }));
}

// The share of the sound's energy between lo and hi Hz, from one FFT of the whole sound.
class Spectrum {
  public:
    Spectrum(const std::vector<float>& s, int rate) : rate_(rate) {
        size_t n = 1;
        while (n < s.size()) n <<= 1;
        std::vector<std::complex<double>> x(n);
        for (size_t k = 0; k < s.size(); ++k) x[k] = s[k];
        fft(x);
        power_.resize(n / 2 + 1);
        for (size_t k = 0; k <= n / 2; ++k) power_[k] = std::norm(x[k]);
        n_ = n;
    }
    double share(double lo, double hi) const {
        double in = 0, all = 0;
        for (size_t k = 0; k < power_.size(); ++k) {
            double f = static_cast<double>(k) * rate_ / static_cast<double>(n_);
            all += power_[k];
            if (f >= lo && f < hi) in += power_[k];
        }
        return all > 0 ? in / all : 0;
    }

  private:
    static void fft(std::vector<std::complex<double>>& a) {
        const size_t n = a.size();
        for (size_t i = 1, j = 0; i < n; ++i) {
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(a[i], a[j]);
        }
        for (size_t len = 2; len <= n; len <<= 1) {
            double ang = -2 * std::numbers::pi / static_cast<double>(len);
            std::complex<double> wl(std::cos(ang), std::sin(ang));
            for (size_t i = 0; i < n; i += len) {
                std::complex<double> w(1);
                for (size_t j = 0; j < len / 2; ++j) {
                    auto u = a[i + j], v = a[i + j + len / 2] * w;
                    a[i + j] = u + v;
                    a[i + j + len / 2] = u - v;
                    w *= wl;
                }
            }
        }
    }
    int rate_;
    size_t n_ = 1;
    std::vector<double> power_;
};

}  // namespace ronda::measure
