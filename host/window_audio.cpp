#include "host/window_audio.h"

#include <SDL.h>

#include <algorithm>

#include "machine/timer.h"

namespace host {

namespace {

constexpr uint64_t kNsPerSecond = 1000000000;
// A tone is never longer than this (the longest beep(), the end tone, is about 157 ms).
constexpr uint64_t kLongestToneNs = 2 * kNsPerSecond;
// Silence after each tone, so the clicks of several infections in one step
// stay clicks instead of merging into one pulse.
constexpr uint64_t kGapNs = 1000000;
// More than this much sound waiting and the backlog is dropped, so an
// unthrottled outbreak does not leave the speaker seconds behind the picture;
// the newest tone (at the end of a run, the end tone) always sounds.
constexpr uint64_t kMostQueuedNs = 300000000;
constexpr uint16_t kDeviceBufferSamples = 512;
constexpr uint32_t kDeviceBufferMs = 2 * 1000 * kDeviceBufferSamples / kBeeperSampleRate + 10;

uint64_t samples_for(uint64_t ns, int sample_rate) {
    return (ns * static_cast<uint64_t>(sample_rate) + kNsPerSecond / 2) / kNsPerSecond;
}

}  // namespace

void square_wave(uint16_t divisor, uint64_t length_ns, int sample_rate, std::vector<int16_t>& out) {
    uint64_t count = samples_for(std::min(length_ns, kLongestToneNs), sample_rate);
    uint64_t period_ticks = divisor == 0 ? 65536u : divisor;
    // Half-period k covers the samples i with k <= i * 2 * clock / (divisor * rate) < k + 1.
    uint64_t numerator = 2u * machine::kTimerClockHz;
    uint64_t denominator = period_ticks * static_cast<uint64_t>(sample_rate);
    out.clear();
    out.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t half = i * numerator / denominator;
        out.push_back(half % 2 == 0 ? kBeeperLevel : static_cast<int16_t>(-kBeeperLevel));
    }
}

Beeper::~Beeper() { close(); }

void Beeper::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

bool Beeper::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kBeeperSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kDeviceBufferSamples;
    want.callback = nullptr;  // queued with SDL_QueueAudio
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Beeper::changed(bool on, uint16_t divisor, uint64_t virtual_ns) {
    if (on) {
        if (!on_) since_ns_ = virtual_ns;
        on_ = true;
        divisor_ = divisor;
        return;
    }
    if (!on_) return;
    on_ = false;
    if (device_ == 0 || virtual_ns <= since_ns_) return;
    uint64_t queued = SDL_GetQueuedAudioSize(device_) / sizeof(int16_t);
    std::size_t gap = samples_for(kGapNs, kBeeperSampleRate);
    square_wave(divisor_, virtual_ns - since_ns_, kBeeperSampleRate, samples_);
    if (queued > samples_for(kMostQueuedNs, kBeeperSampleRate)) {
        SDL_ClearQueuedAudio(device_);
        // The device may be in the middle of a tone that was cut off: a gap first.
        samples_.insert(samples_.begin(), gap, 0);
    }
    samples_.resize(samples_.size() + gap, 0);
    SDL_QueueAudio(device_, samples_.data(), static_cast<Uint32>(samples_.size() * sizeof(int16_t)));
}

void Beeper::drain(uint32_t max_ms) {
    if (device_ == 0) return;
    uint64_t until = SDL_GetTicks64() + max_ms;
    bool waited = false;
    while (SDL_GetQueuedAudioSize(device_) > 0 && SDL_GetTicks64() < until) {
        SDL_Delay(5);
        waited = true;
    }
    // The device still holds the last buffer it took from the queue.
    if (waited) SDL_Delay(kDeviceBufferMs);
}

}  // namespace host
