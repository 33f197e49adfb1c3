#include "monkey_events.h"

#include <algorithm>

namespace {

// splitmix64: a small generator whose sequence is fixed by its definition, unlike the
// distributions of the standard library.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint32_t Below(std::uint32_t bound) { return static_cast<std::uint32_t>(Next() % bound); }

private:
    std::uint64_t state_;
};

// How often each kind comes, per thousand events.
struct Weight {
    MonkeyEvent::Kind kind;
    std::uint32_t perThousand;
};
constexpr Weight kWeights[] = {
    {MonkeyEvent::Character, 460}, {MonkeyEvent::EditingKey, 200},  {MonkeyEvent::AltLetter, 35},
    {MonkeyEvent::ControlKey, 75}, {MonkeyEvent::Paste, 25},        {MonkeyEvent::Click, 130},
    {MonkeyEvent::ArrowHold, 50},  {MonkeyEvent::CloseRequest, 10}, {MonkeyEvent::Wait, 15},
};

} // namespace

std::vector<MonkeyEvent> MakeMonkeyEvents(std::uint64_t seed, int count) {
    SplitMix random(seed);
    std::vector<MonkeyEvent> events;
    events.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        std::uint32_t pick = random.Below(1000);
        MonkeyEvent::Kind kind = MonkeyEvent::Wait;
        for (const Weight& weight : kWeights) {
            if (pick < weight.perThousand) {
                kind = weight.kind;
                break;
            }
            pick -= weight.perThousand;
        }
        const auto a = static_cast<std::uint32_t>(random.Next());
        const auto b = static_cast<std::uint32_t>(random.Next());
        events.push_back({kind, a, b});
    }
    return events;
}

QString MonkeyCharacter(std::uint32_t a) {
    // Digits most often, then what numbers are made of, then anything else.
    static const QString common =
        QStringLiteral("0123456789012345678901234567890123456789,,,,.--EE");
    static const QString rare = QStringLiteral("abcdefghijklmnopqrstuvwxyzESW e+ä€");
    if (a % 4 != 0)
        return common.mid(
            static_cast<qsizetype>((a / 4) % static_cast<std::uint32_t>(common.size())), 1);
    return rare.mid(static_cast<qsizetype>((a / 4) % static_cast<std::uint32_t>(rare.size())), 1);
}

QString MonkeyPasteText(std::uint32_t a) {
    // One text of 100 kB, as a user pastes it by mistake; the others shorter, since every
    // keystroke into a long text lays it out again and a message quotes it whole.
    switch (a % 6) {
    case 0:
        return QStringLiteral("1") + QString(99999, QLatin1Char(' ')); // a valid number, 100 kB
    case 1:
        return QStringLiteral("2") + QString(19999, QLatin1Char(' '));
    case 2:
        return QString(5000, QLatin1Char('9')); // a number far beyond the single range
    case 3:
        return QStringLiteral("1,5E") + QString(2000, QLatin1Char('7'));
    case 4:
        return QString(3000, QLatin1Char('x'));
    default:
        return QStringLiteral("1234,56");
    }
}

MonkeyHold DecodeHold(std::uint32_t b) {
    MonkeyHold hold{};
    hold.milliseconds = static_cast<int>(b % 16) * 100;
    hold.offAndBack = (b >> 4) % 5 == 0;
    hold.releaseOff = (b >> 8) % 4 == 0;
    hold.releaseInBox = (b >> 12) % 2 == 0;
    return hold;
}

std::vector<MonkeyEvent> ShrinkMonkeyEvents(const std::vector<MonkeyEvent>& events, int failedAt,
                                            const QString& check, const MonkeyTrial& trial,
                                            int maxTrials) {
    std::vector<MonkeyEvent> best(events.begin(), events.begin() + failedAt + 1);
    int trials = 0;
    // Tries a candidate; when it fails the same check, it becomes the best, cut after the event
    // at which it failed.
    const auto tryCandidate = [&](const std::vector<MonkeyEvent>& candidate) {
        ++trials;
        QString failedCheck;
        int at = -1;
        if (!trial(candidate, &failedCheck, &at) || failedCheck != check || at < 0)
            return false;
        best.assign(candidate.begin(), candidate.begin() + at + 1);
        return true;
    };
    std::size_t chunks = 2;
    while (best.size() > 1 && trials < maxTrials) {
        const std::size_t size = best.size();
        const std::size_t chunk = (size + chunks - 1) / chunks;
        bool removed = false;
        for (std::size_t start = 0; start < size && trials < maxTrials; start += chunk) {
            std::vector<MonkeyEvent> candidate(best.begin(),
                                               best.begin() + static_cast<long>(start));
            candidate.insert(candidate.end(),
                             best.begin() + static_cast<long>(std::min(size, start + chunk)),
                             best.end());
            if (!candidate.empty() && tryCandidate(candidate)) {
                removed = true;
                break;
            }
        }
        if (removed) {
            chunks = std::max<std::size_t>(chunks - 1, 2);
        } else if (chunk == 1) {
            break; // no single event can go
        } else {
            chunks = std::min(chunks * 2, size);
        }
    }
    return best;
}
