#pragma once
// A repeat clock for the automatic steps of a held arrow button that only moves when the test
// advances it, so a test of the repetition waits for nothing.

#include <functional>
#include <utility>

#include "controls/input/repeat_clock.h"

// Calls come at exactly the due time, in order; a call may start the next one, which is due
// relative to its own time.
class ManualRepeatClock final : public RepeatClock {
public:
    void Start(int milliseconds, std::function<void()> onTimeout) override {
        pending_ = true;
        due_ = now_ + milliseconds;
        onTimeout_ = std::move(onTimeout);
    }
    void Stop() override {
        pending_ = false;
        onTimeout_ = nullptr;
    }
    void Advance(int milliseconds) {
        const long long target = now_ + milliseconds;
        while (pending_ && due_ <= target) {
            now_ = due_;
            pending_ = false;
            const auto call = std::move(onTimeout_);
            onTimeout_ = nullptr;
            call();
        }
        now_ = target;
    }
    bool Pending() const { return pending_; }
    long long Now() const { return now_; }

private:
    long long now_ = 0;
    long long due_ = 0;
    bool pending_ = false;
    std::function<void()> onTimeout_;
};
