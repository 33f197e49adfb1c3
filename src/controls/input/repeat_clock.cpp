#include "controls/input/repeat_clock.h"

TimerRepeatClock::TimerRepeatClock() {
    timer_.setSingleShot(true);
    // Coarse timers may fire up to 5 % late; the repeat rate is part of what the user feels.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (const auto onTimeout = onTimeout_)
            onTimeout();
    });
}

void TimerRepeatClock::Start(int milliseconds, std::function<void()> onTimeout) {
    onTimeout_ = std::move(onTimeout);
    timer_.start(milliseconds);
}

void TimerRepeatClock::Stop() {
    timer_.stop();
    onTimeout_ = nullptr;
}
