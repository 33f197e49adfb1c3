// The monkey test: a long seeded list of random keys, pastes of long texts, clicks, arrow holds
// and waits on the savings form and the rate dialog, sent through the window system as a user's
// input would be, with every box answered in one of its ways. After every action:
// - exactly one capital field is enabled;
// - both currency labels show the selected currency (or, after a currency switch that failed,
//   still the one they showed before);
// - the computed capital field shows a text the parser accepts, or the text it had before;
// - the term is an integer from 0 to 500;
// - no exception reached Qt, no box is left open;
// - with nothing pressed, time passing steps no arrow, and a held arrow made no step after its
//   first box;
// - the heap grew by no more than a bound.
// A failure prints the seed and the shortest list of actions found that still fails.
//
// The run replays exactly from its seed: the same actions, the same boxes answered in the same
// ways, the same verdicts, on any machine and under any load. Nothing in it waits for time: the
// arrows' repetition runs on a hand clock that counts the steps the program made, a line edit's
// triple-click interval has always run out when the next action starts, and Qt's hashes take a
// fixed seed. Timers that still fire on their own (the caret's blink, the window system's paints)
// change nothing the monkey or a rule looks at.
//
// At the end it prints a summary in two parts. The first is fixed by the seed and the count: the
// events of each kind, the boxes answered, the rate dialog openings and a digest of the state
// after every event (the texts, the term, the selected items, the focus, the caret and the
// selection, the boxes so far). The second, its lines marked "measured:", is what the machine
// adds and differs from run to run: the time of each kind, the time outside every event and the
// wall time, which the times above it add up to, and the heap's peak. No verdict reads a time.
// The heap's figure differs a little from run to run (10.735 to 10.742 MiB in five runs of the
// gate's count, two of them sharing one core; 25.5 and 25.6 MiB for 100,000 events of seed 7,
// alone and sharing one core), through what the event loop allocates on its own time between
// the actions; the heap rule's verdict could only differ for a run whose peak comes that close
// to its bound (64 MiB).
// SPARBUCH_MONKEY_TRACE=FILE writes the state after each event as one line of FILE, to find
// where two runs part. It runs on the offscreen platform unless QT_QPA_PLATFORM names another,
// and lifts QtTest's warning limit, so the summary shows at any length of run.
//
// Settings (environment, or arguments before the QtTest ones): SPARBUCH_MONKEY_SEED / -seed N,
// SPARBUCH_MONKEY_EVENTS / -events N, SPARBUCH_MONKEY_SHRINK / -shrink N (trials, 0: none),
// SPARBUCH_MONKEY_HEAP_MIB / -heap-mib N, SPARBUCH_MONKEY_TRACE (a file).
//
// The savings form's own close (its close button, Alt+S, S on a control that takes no text, its
// close box) ends the program and so ends every later modal loop; the monkey leaves it out.

#include <QAbstractEventDispatcher>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QStyleHints>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "calc/amount_text.h"
#include "controls/input/mouse_capture.h"
#include "forms/message_form.h"
#include "forms/text_bytes.h"
#include "monkey_events.h"
#include "support/heap_in_use.h"
#include "support/manual_repeat_clock.h"
#include "support/program/forms.h"

namespace {

// Exceptions that escaped every trap and reached Qt's event delivery.
int g_escaped = 0;

class TrapCheckingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            ++g_escaped;
            return true;
        }
    }
};

struct MonkeySettings {
    std::uint64_t seed = 20261216;
#ifdef SPARBUCH_HEAP_FROM_SANITIZER
    int events = 400; // the sanitizer build runs about five times slower
#else
    int events = 2000;
#endif
    int shrinkTrials = 300;
    int heapMiB = 64;
};
MonkeySettings g_settings;

bool Parses(const QString& text) {
    try {
        (void)ZahlAusText(Bytes(text));
        return true;
    } catch (...) {
        return false;
    }
}

bool IsTerm(const QString& text) {
    static const QRegularExpression integer(QStringLiteral("^(0|[1-9][0-9]{0,2})$"));
    return integer.match(text).hasMatch() && text.toInt() <= 500;
}

// FNV-1a: a digest whose value is fixed by its definition, the same on every machine.
std::uint64_t Fnv(const QByteArray& bytes, std::uint64_t hash = 0xCBF29CE484222325ull) {
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    return hash;
}

std::uint32_t Mix(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 12);
}

// A click decoded from b: the point within a control of the given size, and whether it is a
// double-click.
bool DecodeClick(std::uint32_t b, QSize size, QPoint* at) {
    *at = QPoint(
        static_cast<int>(b % static_cast<std::uint32_t>(std::max(1, size.width()))),
        static_cast<int>((b >> 12) % static_cast<std::uint32_t>(std::max(1, size.height()))));
    return (b >> 24) % 10 == 0;
}

// Keys for the characters the monkey types.
Qt::Key KeyOf(QChar c, Qt::KeyboardModifiers* modifiers) {
    *modifiers = Qt::NoModifier;
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return Qt::Key(Qt::Key_0 + (u - u'0'));
    if (u >= u'a' && u <= u'z')
        return Qt::Key(Qt::Key_A + (u - u'a'));
    if (u >= u'A' && u <= u'Z') {
        *modifiers = Qt::ShiftModifier;
        return Qt::Key(Qt::Key_A + (u - u'A'));
    }
    switch (u) {
    case u',':
        return Qt::Key_Comma;
    case u'.':
        return Qt::Key_Period;
    case u'-':
        return Qt::Key_Minus;
    case u'+':
        return Qt::Key_Plus;
    case u' ':
        return Qt::Key_Space;
    case u'ä':
        return Qt::Key_Adiaeresis;
    default:
        return Qt::Key_unknown;
    }
}

// One run of an event list from a fresh start: both forms as the program makes them, a hand clock
// for the term arrows.
class Monkey : public QObject {
public:
    explicit Monkey(std::vector<MonkeyEvent> events, bool log)
        : events_(std::move(events)), log_(log) {}

    // False on the first broken rule: check names it, message says what was seen.
    bool Run() {
        clock_.start();
        chargedUpTo_ = 0;
        const bool passed = RunEvents();
        Charge();
        wallNs = chargedUpTo_;
        return passed;
    }

    QString check;
    QString message;
    int failedAt = -1;
    QStringList done; // what each action did, when logging
    double peakHeapMiB = 0;
    // Where the run's time went, in nanoseconds of one clock. Each event is charged with its own
    // time: the opener of the rate dialog without the events that ran inside the dialog, which
    // are charged to their own kinds. Making and removing the forms and the steps between events
    // are charged to no event (outsideEventsNs). The charges follow each other without gap or
    // overlap, so they add up to wallNs.
    std::int64_t nsPerKind[MonkeyEvent::Wait + 1] = {};
    std::int64_t outsideEventsNs = 0;
    std::int64_t wallNs = 0;
    int countPerKind[MonkeyEvent::Wait + 1] = {};
    int boxesAnswered = 0;
    int dialogOpenings = 0;
    // The state after every event, folded in order; two runs that did the same have the same.
    std::uint64_t digest = Fnv({});
    // When set, each event's state is written to it as one line, to find where two runs part.
    QIODevice* trace = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && window->windowModality() == Qt::ApplicationModal) {
                const QPointer<QWidget> guarded(window);
                if (window == forms_->rate.get()) {
                    ++dialogOpenings;
                    QMetaObject::invokeMethod(
                        this, [this, guarded] { Pump(guarded); }, Qt::QueuedConnection);
                } else {
                    QMetaObject::invokeMethod(
                        this, [this, guarded] { Answer(guarded); }, Qt::QueuedConnection);
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool RunEvents() {
        g_escaped = 0;
        QGuiApplication::clipboard()->clear();
        repeatClock_ = std::make_unique<ManualRepeatClock>();
        forms_ = std::make_unique<Forms>();
        forms_->savings->SEdLaufzeit->SetRepeatClock(repeatClock_.get());
        if (!forms_->Active())
            return Fail(QStringLiteral("start"),
                        QStringLiteral("the savings form never became active"));
        qApp->installEventFilter(this);
        heapStart_ = HeapInUse();
        last_ = Snapshot();
        Pump(nullptr);
        qApp->removeEventFilter(this);
        forms_.reset();
        repeatClock_.reset();
        return check.isEmpty();
    }

    // Charges the time since the last charge to the innermost event running, or to none.
    void Charge() {
        const std::int64_t now = clock_.nsecsElapsed();
        (running_.empty() ? outsideEventsNs : nsPerKind[running_.back()]) += now - chargedUpTo_;
        chargedUpTo_ = now;
    }

    struct State {
        bool endComputed;
        QString computed;
        QString start; // the texts of both capital fields
        QString end;
        QString labels;
        bool labelsOff; // the labels do not show the selected currency
        int currency;
    };

    State Snapshot() const {
        const TSparbuch& s = *forms_->savings;
        const bool endComputed = !s.EdEndkapital->Enabled();
        const int currency = s.RGWaehrung->ItemIndex();
        const QString labels = s.LbDM1->Caption();
        return {endComputed,
                (endComputed ? s.EdEndkapital : s.EdAnfangskapital)->Text(),
                s.EdAnfangskapital->Text(),
                s.EdEndkapital->Text(),
                labels,
                labels != (currency == 1 ? QStringLiteral("Euro") : QStringLiteral("DM")),
                currency};
    }

    bool Fail(const QString& name, const QString& what) {
        if (check.isEmpty()) {
            check = name;
            message = what;
            failedAt = current_;
        }
        return false;
    }

    bool DialogOpen() const {
        return forms_->rate->IsShownModal() && forms_->rate->ModalResult() == mrNone;
    }

    // The form that takes the input now: the rate dialog while it shows, else the savings form.
    TForm* ActiveForm() const {
        if (DialogOpen())
            return forms_->rate.get();
        return forms_->savings.get();
    }

    // Runs events until the list ends, a rule breaks, or (inside the rate dialog's loop) the
    // dialog has been closed; the rest of the list then goes on in the loop outside.
    void Pump(const QPointer<QWidget>& dialog) {
        const bool inside = dialog != nullptr;
        while (check.isEmpty() && index_ < events_.size()) {
            if (inside && (!dialog || !DialogOpen()))
                return;
            const int i = static_cast<int>(index_++);
            const MonkeyEvent& e = events_[static_cast<std::size_t>(i)];
            Charge(); // to the opener of the rate dialog, when this event runs inside it
            running_.push_back(e.kind);
            current_ = i;
            Execute(e);
            current_ = i; // the rate dialog's events ran inside this one
            if (check.isEmpty())
                Check(e);
            Record(i, e);
            Charge();
            running_.pop_back();
            ++countPerKind[e.kind];
        }
        if (inside && dialog && DialogOpen())
            forms_->rate->Close();
    }

    // Folds what the event left behind into the run's digest: the texts, the focus, the caret
    // and selection, the boxes and dialog openings so far.
    void Record(int i, const MonkeyEvent& e) {
        const TSparbuch& s = *forms_->savings;
        QString line = QStringLiteral("%1 %2 b%3 d%4 r%5 c%6 t%7 ")
                           .arg(i)
                           .arg(int(e.kind))
                           .arg(boxesAnswered)
                           .arg(dialogOpenings)
                           .arg(s.RGBerechnung->ItemIndex())
                           .arg(s.RGWaehrung->ItemIndex())
                           .arg(s.SEdLaufzeit->Text());
        QWidget* focus = Focused();
        line += Name(focus);
        if (const auto* edit = qobject_cast<const QLineEdit*>(focus))
            line += QStringLiteral(" @%1 s%2+%3")
                        .arg(edit->cursorPosition())
                        .arg(edit->selectionStart())
                        .arg(edit->selectedText().size());
        for (const QString& text :
             {s.EdAnfangskapital->Text(), s.EdZinssatz->Text(), s.EdEndkapital->Text(),
              forms_->rate->EdEingabeWechselkurs->Text()})
            line += QStringLiteral(" %1:%2")
                        .arg(text.size())
                        .arg(Fnv(text.toUtf8()), 16, 16, QLatin1Char('0'));
        line += QLatin1Char(' ') + check;
        digest = Fnv(line.toUtf8(), digest);
        if (trace)
            trace->write(line.toUtf8() + '\n');
    }

    void Note(const QString& what) {
        if (log_)
            done << QStringLiteral("%1. %2").arg(current_ + 1).arg(what);
    }

    // The widget that has the focus in the active form.
    QWidget* Focused() const { return ActiveForm()->focusWidget(); }

    bool ClosesMainForm(QChar c, Qt::KeyboardModifiers modifiers, Qt::Key key) const {
        if (ActiveForm() != forms_->savings.get())
            return false;
        QWidget* focus = Focused();
        const bool takesText = qobject_cast<QLineEdit*>(focus) != nullptr;
        if (c.toLower() == QLatin1Char('s') && ((modifiers & Qt::AltModifier) || !takesText))
            return true;
        const bool presses = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
        return presses && focus == forms_->savings->BBtSchliessen;
    }

    void Activate(TForm* form) {
        if (QApplication::activeWindow() == form)
            return;
        form->activateWindow();
        if (QWindow* window = form->windowHandle())
            window->requestActivate();
        ProcessUntil([form] { return QApplication::activeWindow() == form; });
    }

    // The offscreen platform delivers activation through the event queue, with no delay of its
    // own: a few rounds of it settle it, and no time needs to pass (QTest::qWaitFor would sleep).
    template <typename Predicate> static void ProcessUntil(Predicate done) {
        for (int round = 0; round < 50 && !done(); ++round)
            QCoreApplication::processEvents();
    }

    // A line edit takes a press within the double-click interval after a double-click as a
    // triple click, timed with a timer of its own. The monkey's actions come one after the other
    // as separate gestures (QtTest's mouse clock, too, puts more than the interval after every
    // release), so the interval has always run out when the next action starts, however fast
    // the machine got there. The edit's timer is known by its interval; the only other timer
    // an edit runs on itself is the drag timer (the press in a selection), whose timeout starts
    // a drag: where the two intervals are alike (not on the offscreen platform), nothing ends.
    void EndTripleClickIntervals() {
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        if (interval == QGuiApplication::styleHints()->startDragTime())
            return;
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* edit = qobject_cast<QLineEdit*>(widget);
            if (!edit)
                continue;
            for (const QAbstractEventDispatcher::TimerInfo& timer :
                 dispatcher->registeredTimers(edit)) {
                if (timer.interval != interval)
                    continue;
                QTimerEvent expired(timer.timerId);
                QCoreApplication::sendEvent(edit, &expired);
            }
        }
    }

    void Execute(const MonkeyEvent& e) {
        TForm* form = ActiveForm();
        EndTripleClickIntervals();
        Activate(form);
        QWindow* window = form->windowHandle();
        const bool onSavings = form == forms_->savings.get();
        answerSeed_ = e.b;
        boxInEvent_ = 0;
        termAtFirstBox_.reset();
        switch (e.kind) {
        case MonkeyEvent::Character: {
            const QString c = MonkeyCharacter(e.a);
            Qt::KeyboardModifiers modifiers;
            const Qt::Key key = KeyOf(c.at(0), &modifiers);
            if (ClosesMainForm(c.at(0), modifiers, key))
                return Note(QStringLiteral("(left out: '%1' would close the savings form)").arg(c));
            Note(QStringLiteral("type '%1' into %2").arg(c, Name(Focused())));
            QTest::sendKeyEvent(QTest::Click, window, key, c, modifiers);
            return;
        }
        case MonkeyEvent::EditingKey: {
            static const struct {
                Qt::Key key;
                Qt::KeyboardModifiers modifiers;
                const char* name;
            } keys[] = {
                {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
                {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
                {Qt::Key_Delete, Qt::NoModifier, "Delete"},
                {Qt::Key_Tab, Qt::NoModifier, "Tab"},
                {Qt::Key_Tab, Qt::NoModifier, "Tab"},
                {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
                {Qt::Key_Left, Qt::NoModifier, "Left"},
                {Qt::Key_Right, Qt::NoModifier, "Right"},
                {Qt::Key_Up, Qt::NoModifier, "Up"},
                {Qt::Key_Down, Qt::NoModifier, "Down"},
                {Qt::Key_Home, Qt::NoModifier, "Home"},
                {Qt::Key_End, Qt::ShiftModifier, "Shift+End"},
                {Qt::Key_Return, Qt::NoModifier, "Enter"},
                {Qt::Key_Escape, Qt::NoModifier, "Esc"},
                {Qt::Key_Space, Qt::NoModifier, "Space"},
            };
            const auto& k = keys[e.a % std::size(keys)];
            if (ClosesMainForm(QChar(), k.modifiers, k.key))
                return Note(QStringLiteral("(left out: %1 would close the savings form)")
                                .arg(QLatin1String(k.name)));
            Note(QStringLiteral("%1 in %2").arg(QLatin1String(k.name), Name(Focused())));
            QTest::keyClick(window, k.key, k.modifiers);
            return;
        }
        case MonkeyEvent::AltLetter: {
            const char letter = e.a % 4 == 0   ? 'w'
                                : e.a % 4 == 1 ? 's'
                                               : static_cast<char>('a' + e.b % 26);
            const QChar c = QLatin1Char(letter);
            Qt::KeyboardModifiers none;
            const Qt::Key key = KeyOf(c, &none);
            if (ClosesMainForm(c, Qt::AltModifier, key))
                return Note(QStringLiteral("(left out: Alt+S would close the savings form)"));
            Note(QStringLiteral("Alt+%1 on %2").arg(c.toUpper(), form->windowTitle()));
            QTest::sendKeyEvent(QTest::Click, window, key, QString(c), Qt::AltModifier);
            return;
        }
        case MonkeyEvent::ControlKey: {
            static const struct {
                Qt::Key key;
                Qt::KeyboardModifiers modifiers;
                const char* name;
            } keys[] = {
                {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
                {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
                {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z"},
                {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
                {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
                {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
            };
            const auto& k = keys[e.a % std::size(keys)];
            if (k.key == Qt::Key_V)
                KeepPasteBounded(window);
            Note(QStringLiteral("%1 in %2").arg(QLatin1String(k.name), Name(Focused())));
            QTest::keyClick(window, k.key, k.modifiers);
            return;
        }
        case MonkeyEvent::Paste: {
            const QString text = MonkeyPasteText(e.a);
            QGuiApplication::clipboard()->setText(text);
            const bool all = e.b % 5 != 0;
            Note(QStringLiteral("%1paste %2 characters (\"%3...\") into %4")
                     .arg(all ? QStringLiteral("Ctrl+A, ") : QString())
                     .arg(text.size())
                     .arg(text.left(6), Name(Focused())));
            if (all)
                QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            else
                KeepPasteBounded(window);
            QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
            return;
        }
        case MonkeyEvent::Click: {
            const QList<QWidget*> targets = Targets(onSavings);
            QWidget* target = targets.at(
                static_cast<qsizetype>(e.a % static_cast<std::uint32_t>(targets.size())));
            QPoint at;
            const bool twice = DecodeClick(e.b, target->size(), &at);
            Note(QStringLiteral("%1 %2 at %3,%4")
                     .arg(twice ? QStringLiteral("double-click") : QStringLiteral("click"),
                          Name(target))
                     .arg(at.x())
                     .arg(at.y()));
            const QPoint inWindow = target->mapTo(form, at);
            if (twice)
                QTest::mouseDClick(window, Qt::LeftButton, {}, inWindow);
            else
                QTest::mouseClick(window, Qt::LeftButton, {}, inWindow);
            return;
        }
        case MonkeyEvent::ArrowHold:
            if (!onSavings)
                return Note(QStringLiteral("(no arrow to hold in the rate dialog)"));
            return Hold(e);
        case MonkeyEvent::CloseRequest:
            if (onSavings)
                return Note(QStringLiteral("(left out: a close request would end the program)"));
            Note(QStringLiteral("close request to the rate dialog"));
            form->close();
            return;
        case MonkeyEvent::Wait:
            Note(QStringLiteral("wait %1 ms").arg(e.a % 2000));
            repeatClock_->Advance(static_cast<int>(e.a % 2000));
            return;
        }
    }

    // A paste without selecting first may not grow a field past 150,000 characters: more text
    // would be legitimate memory, and the heap bound is about what the program keeps.
    void KeepPasteBounded(QWindow* window) {
        const auto* edit = qobject_cast<QLineEdit*>(Focused());
        const qsizetype clipboard = QGuiApplication::clipboard()->text().size();
        if (edit && edit->text().size() + clipboard > 150000)
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    }

    QList<QWidget*> Targets(bool onSavings) const {
        if (!onSavings) {
            TWechselkurs& w = *forms_->rate;
            return {w.EdEingabeWechselkurs, w.EdEingabeWechselkurs, w.BBtSchiessen, w.LbDM,
                    w.LbEuro};
        }
        TSparbuch& s = *forms_->savings;
        return {s.EdAnfangskapital,
                s.EdZinssatz,
                s.SEdLaufzeit,
                s.SEdLaufzeit->UpButton(),
                s.SEdLaufzeit->DownButton(),
                s.EdEndkapital,
                s.CBoxZinseszins,
                s.RGBerechnung->Item(0),
                s.RGBerechnung->Item(1),
                s.RGWaehrung->Item(0),
                s.RGWaehrung->Item(1),
                s.BtWechselkurs,
                s.GBoxEingabe,
                s.LbAnfangskapital,
                s.LbJahre};
    }

    static QString Name(const QWidget* widget) {
        if (!widget)
            return QStringLiteral("(no focus)");
        QString name = widget->objectName();
        if (name.isEmpty())
            name = widget->accessibleName();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
            button && button->parentWidget() && !button->text().isEmpty())
            name += QStringLiteral(" \"%1\"").arg(button->text());
        return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
    }

    void Hold(const MonkeyEvent& e) {
        TSparbuch& s = *forms_->savings;
        const bool up = e.a % 2 == 0;
        const MonkeyHold hold = DecodeHold(e.b);
        QAbstractButton* arrow = up ? s.SEdLaufzeit->UpButton() : s.SEdLaufzeit->DownButton();
        QWindow* window = s.windowHandle();
        const QPoint over = arrow->mapTo(&s, arrow->rect().center());
        const QPoint off = s.SEdLaufzeit->mapTo(&s, QPoint(4, s.SEdLaufzeit->height() / 2));
        Note(QStringLiteral("hold the %1 arrow %2 ms%3, let go %4")
                 .arg(up ? QStringLiteral("up") : QStringLiteral("down"))
                 .arg(hold.milliseconds)
                 .arg(hold.offAndBack ? QStringLiteral(", moving off and back") : QString())
                 .arg(hold.releaseInBox ? QStringLiteral("while a box shows (if one does)")
                      : hold.releaseOff ? QStringLiteral("off the arrow")
                                        : QStringLiteral("over the arrow")));
        termAtFirstBox_.reset();
        releaseInBox_ =
            hold.releaseInBox ? std::optional<QPoint>(hold.releaseOff ? off : over) : std::nullopt;
        holding_ = true;
        QTest::mousePress(window, Qt::LeftButton, {}, over);
        if (hold.offAndBack) {
            repeatClock_->Advance(hold.milliseconds / 2);
            QTest::mouseMove(window, off);
            repeatClock_->Advance(200);
            QTest::mouseMove(window, over);
            repeatClock_->Advance(hold.milliseconds - hold.milliseconds / 2);
        } else {
            repeatClock_->Advance(hold.milliseconds);
        }
        if (holding_)
            QTest::mouseRelease(window, Qt::LeftButton, {}, hold.releaseOff ? off : over);
        holding_ = false;
        releaseInBox_.reset();
    }

    // Answers a box from inside its modal loop, in the way the current action's numbers choose.
    void Answer(const QPointer<QWidget>& box) {
        if (!box || !box->isVisible())
            return;
        ProcessUntil([&] { return !box || QApplication::activeWindow() == box; });
        if (!box || !box->isVisible())
            return;
        ++boxesAnswered;
        ++boxInEvent_;
        if (holding_ && !termAtFirstBox_)
            termAtFirstBox_ = forms_->savings->SEdLaufzeit->Text();
        if (holding_ && releaseInBox_) {
            // The savings form is blocked: the window system drops this release.
            QTest::mouseRelease(forms_->savings->windowHandle(), Qt::LeftButton, {},
                                *releaseInBox_);
            holding_ = false;
            releaseInBox_.reset();
        }
        QWindow* window = box->windowHandle();
        const std::uint32_t way = Mix(answerSeed_, static_cast<std::uint32_t>(boxInEvent_));
        if (auto* errorBox = qobject_cast<QMessageBox*>(box.data())) {
            QAbstractButton* ok = errorBox->button(QMessageBox::Ok);
            switch (way % 3) {
            case 0:
                if (ok)
                    QTest::mouseClick(window, Qt::LeftButton, {},
                                      ok->mapTo(errorBox, ok->rect().center()));
                break;
            case 1:
                QTest::keyClick(window, Qt::Key_Return);
                break;
            default:
                QTest::keyClick(window, Qt::Key_Space);
                break;
            }
            if (box && box->isVisible() && ok)
                ok->click();
        } else {
            auto* retry = box->findChild<QPushButton*>(QStringLiteral("Retry"));
            switch (way % 6) {
            case 0:
                if (retry)
                    QTest::mouseClick(window, Qt::LeftButton, {},
                                      retry->mapTo(box, retry->rect().center()));
                break;
            case 1:
                QTest::keyClick(window, Qt::Key_Return);
                break;
            case 2:
                QTest::keyClick(window, Qt::Key_Space);
                break;
            case 3:
                QTest::keyClick(window, Qt::Key_W);
                break;
            case 4:
                QTest::keyClick(window, Qt::Key_W, Qt::AltModifier);
                break;
            default:
                box->close(); // the close box
                break;
            }
            if (box && box->isVisible() && retry)
                retry->click();
        }
        if (box && box->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(box.data()))
                dialog->done(QDialog::Rejected);
            Fail(
                QStringLiteral("box answered"),
                QStringLiteral("the box '%1' did not close when answered").arg(box->windowTitle()));
        }
    }

    void Check(const MonkeyEvent& e) {
        TSparbuch& s = *forms_->savings;
        if (g_escaped > 0)
            return (void)Fail(QStringLiteral("trap"), QStringLiteral("an exception reached Qt"));
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != forms_->rate.get())
            return (void)Fail(QStringLiteral("box answered"),
                              QStringLiteral("'%1' is still open").arg(modal->windowTitle()));
        if (s.EdAnfangskapital->Enabled() == s.EdEndkapital->Enabled())
            return (void)Fail(QStringLiteral("one capital field enabled"),
                              QStringLiteral("start capital %1, end capital %2")
                                  .arg(s.EdAnfangskapital->Enabled() ? "enabled" : "disabled",
                                       s.EdEndkapital->Enabled() ? "enabled" : "disabled"));
        const State now = Snapshot();
        if (s.LbDM2->Caption() != now.labels ||
            (now.labels != QLatin1String("DM") && now.labels != QLatin1String("Euro")))
            return (void)Fail(
                QStringLiteral("currency labels"),
                QStringLiteral("labels '%1' and '%2'").arg(now.labels, s.LbDM2->Caption()));
        if (now.labelsOff) {
            // Only a currency switch that failed leaves the old captions, until the next one.
            const bool kept = now.labels == last_.labels;
            const bool failedSwitch = now.currency != last_.currency && boxInEvent_ > 0;
            if (!kept || !(last_.labelsOff || failedSwitch))
                return (void)Fail(QStringLiteral("currency labels"),
                                  QStringLiteral("the labels show %1 while %2 is selected")
                                      .arg(now.labels, now.currency == 1 ? "Euro" : "DM"));
        }
        // A switch of direction leaves the new computed field with the input it had.
        const QString before = now.endComputed ? last_.end : last_.start;
        if (!Parses(now.computed) && now.computed != before)
            return (void)Fail(QStringLiteral("computed text"),
                              QStringLiteral("the computed field shows '%1', which does not parse "
                                             "and is not the text it had before ('%2')")
                                  .arg(now.computed.left(40), before.left(40)));
        const QString term = s.SEdLaufzeit->Text();
        if (!IsTerm(term))
            return (void)Fail(QStringLiteral("term"),
                              QStringLiteral("the term shows '%1'").arg(term));
        if (e.kind == MonkeyEvent::ArrowHold && termAtFirstBox_ && *termAtFirstBox_ != term)
            return (void)Fail(QStringLiteral("held arrow"),
                              QStringLiteral("the term went on from %1 to %2 after a box had "
                                             "shown while the arrow was held")
                                  .arg(*termAtFirstBox_, term));
        // Time passes with nothing pressed: no arrow may step.
        const int boxes = boxesAnswered;
        repeatClock_->Advance(1000);
        if (s.SEdLaufzeit->Text() != term || boxesAnswered != boxes || repeatClock_->Pending())
            return (void)Fail(QStringLiteral("nothing held"),
                              QStringLiteral("with no arrow held the term stepped from %1 to %2 "
                                             "and %3 boxes showed")
                                  .arg(term, s.SEdLaufzeit->Text())
                                  .arg(boxesAnswered - boxes));
        if (QWidget* holder = MouseCaptureHolder())
            return (void)Fail(QStringLiteral("nothing held"),
                              QStringLiteral("%1 still holds the mouse capture").arg(Name(holder)));
        const double heap = (static_cast<double>(HeapInUse()) - static_cast<double>(heapStart_)) /
                            (1024.0 * 1024.0);
        peakHeapMiB = std::max(peakHeapMiB, heap);
        if (heap > g_settings.heapMiB)
            return (void)Fail(QStringLiteral("heap"),
                              QStringLiteral("the heap grew by %1 MiB (bound %2 MiB)")
                                  .arg(heap, 0, 'f', 1)
                                  .arg(g_settings.heapMiB));
        last_ = now;
    }

    std::vector<MonkeyEvent> events_;
    bool log_;
    std::size_t index_ = 0;
    int current_ = -1;
    std::unique_ptr<ManualRepeatClock> repeatClock_;
    QElapsedTimer clock_;
    std::int64_t chargedUpTo_ = 0;
    std::vector<int> running_; // the kinds of the events running, innermost last
    std::unique_ptr<Forms> forms_;
    std::size_t heapStart_ = 0;
    State last_{};
    std::uint32_t answerSeed_ = 0;
    int boxInEvent_ = 0;
    bool holding_ = false;
    std::optional<QPoint> releaseInBox_;
    std::optional<QString> termAtFirstBox_;
};

} // namespace

namespace {

QtMessageHandler g_testLog = nullptr;

// The offscreen platform warns each time a window's size limits change (every box that opens);
// a long run would fill the log with that one line.
void DropSizeHintWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg &&
        text == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    g_testLog(type, context, text);
}

} // namespace

class TestMonkey : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomActionsKeepTheRules();
    void clickAfterDoubleClickIsNoTripleClick();
    void shrinkKeepsTheFailingCheck();
};

void TestMonkey::initTestCase() {
    // QtTest's own handler is installed by now; everything else goes on to it.
    g_testLog = qInstallMessageHandler(DropSizeHintWarnings);
}

void TestMonkey::cleanupTestCase() {
    qInstallMessageHandler(g_testLog);
}

void TestMonkey::randomActionsKeepTheRules() {
    const std::vector<MonkeyEvent> events = MakeMonkeyEvents(g_settings.seed, g_settings.events);
    Monkey monkey(events, false);
    QFile traceFile(qEnvironmentVariable("SPARBUCH_MONKEY_TRACE"));
    if (!traceFile.fileName().isEmpty()) {
        QVERIFY2(traceFile.open(QIODevice::WriteOnly | QIODevice::Truncate),
                 qPrintable(traceFile.fileName()));
        monkey.trace = &traceFile;
    }
    const bool passed = monkey.Run();
    const auto ms = [](std::int64_t ns) { return static_cast<double>(ns) / 1e6; };
    int ran = 0;
    for (const int count : monkey.countPerKind)
        ran += count;
    // What the seed fixes: the same on every run of it.
    qInfo("monkey: seed %llu, %d events, %d boxes answered, %d rate dialog openings, "
          "state digest %016llx",
          static_cast<unsigned long long>(g_settings.seed), ran, monkey.boxesAnswered,
          monkey.dialogOpenings, static_cast<unsigned long long>(monkey.digest));
    static const char* const kinds[] = {"character",  "editing key",   "Alt+letter",
                                        "Ctrl+key",   "paste",         "click",
                                        "arrow hold", "close request", "wait"};
    for (int k = 0; k <= MonkeyEvent::Wait; ++k)
        qInfo("monkey: %-13s %7d events", kinds[k], monkey.countPerKind[k]);
    // What the machine adds, different on every run: the times, which add up to the wall time,
    // and the heap, whose figure moves a little with what the event loop allocates on its own
    // time.
    qInfo("monkey: measured: %.1f s, heap peak %.1f MiB above the start",
          ms(monkey.wallNs) / 1000.0, monkey.peakHeapMiB);
    for (int k = 0; k <= MonkeyEvent::Wait; ++k)
        qInfo("monkey: measured: %-13s %10.1f ms", kinds[k], ms(monkey.nsPerKind[k]));
    qInfo("monkey: measured: %-13s %10.1f ms", "no event", ms(monkey.outsideEventsNs));
    qInfo("monkey: measured: %-13s %10.1f ms", "wall time", ms(monkey.wallNs));
    if (passed)
        return;

    const QString check = monkey.check;
    qWarning("monkey: seed %llu: event %d of %d broke '%s': %s",
             static_cast<unsigned long long>(g_settings.seed), monkey.failedAt + 1,
             g_settings.events, qPrintable(check), qPrintable(monkey.message));
    const MonkeyTrial trial = [](const std::vector<MonkeyEvent>& candidate, QString* failedCheck,
                                 int* failedAt) {
        Monkey run(candidate, false);
        const bool ok = run.Run();
        *failedCheck = run.check;
        *failedAt = run.failedAt;
        return !ok;
    };
    const std::vector<MonkeyEvent> shortest =
        ShrinkMonkeyEvents(events, monkey.failedAt, check, trial, g_settings.shrinkTrials);
    Monkey replay(shortest, true);
    const bool replayPassed = replay.Run();
    qWarning("monkey: shortest list found that still breaks '%s' (%d actions; replay: %s):\n  %s",
             qPrintable(check), static_cast<int>(shortest.size()),
             replayPassed ? "passed"
                          : qPrintable(replay.check + QStringLiteral(": ") + replay.message),
             qPrintable(replay.done.join(QStringLiteral("\n  "))));
    QFAIL(qPrintable(QStringLiteral("seed %1, event %2: %3: %4 (rerun: SPARBUCH_MONKEY_SEED=%1 "
                                    "SPARBUCH_MONKEY_EVENTS=%5)")
                         .arg(g_settings.seed)
                         .arg(monkey.failedAt + 1)
                         .arg(check, monkey.message)
                         .arg(g_settings.events)));
}

namespace {

// The b of a Click event at `at` of a control of the given size, once or twice.
std::uint32_t ClickCode(QSize size, QPoint at, bool twice) {
    for (std::uint64_t b = static_cast<std::uint64_t>(at.x()); b <= 0xFFFFFFFFu;
         b += static_cast<std::uint64_t>(std::max(1, size.width()))) {
        QPoint decoded;
        const bool decodedTwice = DecodeClick(static_cast<std::uint32_t>(b), size, &decoded);
        if (decoded == at && decodedTwice == twice)
            return static_cast<std::uint32_t>(b);
    }
    return 0;
}

} // namespace

void TestMonkey::clickAfterDoubleClickIsNoTripleClick() {
    // Whether a click counts as a triple click follows from the actions before it alone, not
    // from how long the machine took for them: a click on the spot of a double-click, as the
    // action after it, is a click of its own and leaves no selection.
    QSize size;
    {
        Forms forms;
        size = forms.savings->EdZinssatz->size();
    }
    const QPoint at(3, size.height() / 2);
    const MonkeyEvent click{MonkeyEvent::Click, 1, ClickCode(size, at, false)}; // EdZinssatz
    const MonkeyEvent doubleClick{MonkeyEvent::Click, 1, ClickCode(size, at, true)};
    const MonkeyEvent paste{MonkeyEvent::Paste, 5, 1}; // "1234,56" over the whole text
    Monkey monkey({click, paste, doubleClick, click}, false);
    QBuffer trace;
    trace.open(QIODevice::WriteOnly);
    monkey.trace = &trace;
    QVERIFY2(monkey.Run(), qPrintable(monkey.check + QStringLiteral(": ") + monkey.message));
    const QStringList lines =
        QString::fromUtf8(trace.data()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    static const QRegularExpression caret(QStringLiteral(" EdZinssatz @(\\d+) s-?\\d+\\+(\\d+) "));
    const QRegularExpressionMatch match = caret.match(lines.last());
    QVERIFY2(match.hasMatch(), qPrintable(lines.last()));
    QVERIFY2(match.captured(2) == QLatin1String("0"),
             qPrintable(QStringLiteral("%1 characters selected after the click (the caret at "
                                       "%2): it was taken as a triple click")
                            .arg(match.captured(2), match.captured(1))));
}

void TestMonkey::shrinkKeepsTheFailingCheck() {
    // A made-up rule that fails at the first paste after a Wait: the shrink keeps exactly those
    // two actions, in order, and nothing else.
    std::vector<MonkeyEvent> events = MakeMonkeyEvents(7, 400);
    const auto fails = [](const std::vector<MonkeyEvent>& list, QString* check, int* at) {
        bool waited = false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            waited = waited || list[i].kind == MonkeyEvent::Wait;
            if (waited && list[i].kind == MonkeyEvent::Paste) {
                *check = QStringLiteral("made up");
                *at = static_cast<int>(i);
                return true;
            }
        }
        return false;
    };
    QString check;
    int at = -1;
    QVERIFY(fails(events, &check, &at));
    const std::vector<MonkeyEvent> shortest = ShrinkMonkeyEvents(events, at, check, fails, 1000);
    QCOMPARE(shortest.size(), std::size_t(2));
    QCOMPARE(int(shortest[0].kind), int(MonkeyEvent::Wait));
    QCOMPARE(int(shortest[1].kind), int(MonkeyEvent::Paste));
    // The same seed makes the same list.
    const std::vector<MonkeyEvent> again = MakeMonkeyEvents(7, 400);
    QVERIFY(
        std::equal(events.begin(), events.end(), again.begin(), [](const auto& x, const auto& y) {
            return x.kind == y.kind && x.a == y.a && x.b == y.b;
        }));
}

namespace {

// Takes "-name value" from the arguments (QtTest would refuse it) or the environment variable.
void Setting(int& argc, char** argv, const char* name, const char* variable, long long* value) {
    if (const char* fromEnvironment = std::getenv(variable); fromEnvironment && *fromEnvironment)
        *value = std::atoll(fromEnvironment);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) != 0)
            continue;
        *value = std::atoll(argv[i + 1]);
        for (int k = i; k + 2 <= argc; ++k)
            argv[k] = argv[k + 2];
        argc -= 2;
        return;
    }
}

} // namespace

int main(int argc, char** argv) {
    long long seed = static_cast<long long>(g_settings.seed);
    long long events = g_settings.events;
    long long shrink = g_settings.shrinkTrials;
    long long heap = g_settings.heapMiB;
    Setting(argc, argv, "-seed", "SPARBUCH_MONKEY_SEED", &seed);
    Setting(argc, argv, "-events", "SPARBUCH_MONKEY_EVENTS", &events);
    Setting(argc, argv, "-shrink", "SPARBUCH_MONKEY_SHRINK", &shrink);
    Setting(argc, argv, "-heap-mib", "SPARBUCH_MONKEY_HEAP_MIB", &heap);
    g_settings.seed = static_cast<std::uint64_t>(seed);
    g_settings.events = static_cast<int>(events);
    g_settings.shrinkTrials = static_cast<int>(shrink);
    g_settings.heapMiB = static_cast<int>(heap);

    // Qt's hashes iterate in an order drawn from a random seed per process; the monkey's run is
    // fixed by its own seed alone.
    QHashSeed::setDeterministicGlobalSeed();
    // A long run takes as long as its count asks for; CTest's timeout guards the bounded one.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
    // The monkey's input is synthetic: on a real display the user's own would mix in.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing QtTest holds back at its warning limit may hide the summary or a failure, however
    // long the run (an explicit -maxwarnings still counts).
    std::vector<char*> arguments(argv, argv + argc);
    char maxWarnings[] = "-maxwarnings";
    char unlimited[] = "0";
    if (std::none_of(argv + 1, argv + argc,
                     [](const char* a) { return std::strcmp(a, "-maxwarnings") == 0; })) {
        arguments.insert(arguments.begin() + 1, {maxWarnings, unlimited});
        argc += 2;
    }
    arguments.push_back(nullptr);
    argv = arguments.data();
    TrapCheckingApplication app(argc, argv);
    TestMonkey test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_monkey.moc"
