#pragma once

#include <QTimer>
#include <functional>

// The time source behind the automatic steps of a held spin button. The spin edit asks for one
// call after a delay (400 ms after the press, then 100 ms after each step) and cancels it on
// release; tests put a clock in its place that they advance by hand.
class RepeatClock {
public:
    virtual ~RepeatClock() = default;
    // Calls onTimeout once, milliseconds from now, replacing any call still pending.
    virtual void Start(int milliseconds, std::function<void()> onTimeout) = 0;
    // Cancels the pending call, if any.
    virtual void Stop() = 0;
};

// The clock of the running program: a single-shot QTimer, delivered by the event loop.
class TimerRepeatClock final : public RepeatClock {
public:
    TimerRepeatClock();
    void Start(int milliseconds, std::function<void()> onTimeout) override;
    void Stop() override;

private:
    QTimer timer_;
    std::function<void()> onTimeout_;
};
