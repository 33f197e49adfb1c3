#include "app/application.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QSessionManager>
#include <QTranslator>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "accessibility/accessible_factory.h"
#include "app/error_box.h"
#include "app/fatal_error.h"
#include "app/lost_display.h"
#include "app/platform_choice.h"
#include "app/platform_start.h"
#include "app/qt_noise.h"
#include "app/title.h"
#include "calc/amount_text.h"
#include "controls/boxes/destroyed_window.h"
#include "controls/boxes/modal_return.h"
#include "controls/dispatch.h"
#include "texts/user_texts.h"
#include "x87/fpu.h"

namespace {

class ProgramApplication : public QApplication {
public:
    using QApplication::QApplication;

protected:
    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::Quit:
            // Qt 6 would first ask every window to close and drop the request if one declines;
            // the program's end request is never refused, and the exit sequence hides and
            // destroys the forms itself. exit() also ends a modal loop that is running.
            exit(0);
            return true;
        case QEvent::LocaleChange:
            // Qt's notification that the user's locale settings changed: the decimal separator of
            // every later conversion follows it. Texts already shown stay as they are.
            TrennzeichenLesen();
            break;
        default:
            break;
        }
        return QApplication::event(event);
    }
};

QIcon MainIcon() {
    QIcon icon;
    // The drawing is used where Qt has an SVG reader; otherwise the 32 x 32 image alone.
    icon.addFile(QString::fromLatin1(kMainIconSvg));
    icon.addFile(QString::fromLatin1(kMainIconPng), QSize(32, 32));
    return icon;
}

// Qt's own texts (the edit menus and their shortcut names, standard buttons) follow a German
// desktop like every text of the program. Without Qt's translation file they stay as Qt has them.
void InstallQtTranslations(QTranslator& translator) {
    const QLocale locale;
    if (locale.language() != QLocale::German)
        return;
    if (translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

void AgreeToSessionEnd(QGuiApplication& app) {
#if QT_CONFIG(sessionmanager)
    // Nothing is kept and nothing is asked: the program agrees to log-out and shut-down by not
    // cancelling, and since it has no state to restore it asks not to be restarted next session.
    // When the session really ends Qt sends the end request, which runs the exit sequence.
    const auto agree = [](QSessionManager& manager) {
        manager.setRestartHint(QSessionManager::RestartNever);
    };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, agree);
    QObject::connect(&app, &QGuiApplication::saveStateRequest, &app, agree);
#else
    Q_UNUSED(app);
#endif
}

void EndForms(std::vector<QPointer<QWidget>>& forms) {
    for (const QPointer<QWidget>& form : forms) {
        if (form)
            form->hide();
    }
    while (!forms.empty()) {
        delete forms.back().data();
        forms.pop_back();
    }
}

} // namespace

int RunApplication(int& argc, char** argv, const std::vector<FormFactory>& forms) {
    FpuInitialize();
    TrennzeichenLesen();

    PlatformArguments arguments(argc, argv);
    const QString startTitle = TitleFromFileName(QString::fromLocal8Bit(argv[0]));
    // A platform plugin that serves the program to the network is refused before Qt loads it.
    const QString listening =
        ListeningPlatform(std::getenv("QT_QPA_PLATFORM"), arguments.Count(), arguments.Values());
    if (!listening.isEmpty()) {
        std::fprintf(
            stderr, "%s\n",
            NetworkPlatformText(startTitle.toStdString(), listening.toStdString()).c_str());
        return 1;
    }
    // So is a generic plugin that takes input from the network.
    const QString listeningInput = ListeningInputPlugin(std::getenv("QT_QPA_GENERIC_PLUGINS"),
                                                        arguments.Count(), arguments.Values());
    if (!listeningInput.isEmpty()) {
        std::fprintf(
            stderr, "%s\n",
            NetworkInputPluginText(startTitle.toStdString(), listeningInput.toStdString()).c_str());
        return 1;
    }
    // Qt's messages that tell the user nothing are dropped for the whole run.
    DropQtNoise();
    // No display to open, or a platform plugin that gives up at the first window, ends the start
    // with exit code 1 and one line on standard error, until the main window is shown.
    // The user's own -platform: the program's choice for a Wayland session is never named.
    PlatformStartGuard platformStart(startTitle, PlatformArgument(argc, argv));
    ProgramApplication app(arguments.Count(), arguments.Values());
    QTranslator qtTranslations;
    InstallQtTranslations(qtTranslations);
    InstallControlAccessibility();
    std::vector<QPointer<QWidget>> created;
    try {
        SetApplicationTitle(TitleFromFileName(QCoreApplication::applicationFilePath()));
        QGuiApplication::setWindowIcon(MainIcon());
        QGuiApplication::setDesktopFileName(QStringLiteral("de.sparbuch.Sparbuch"));
        // Only an end request ends the program: hiding the last window does not, and neither
        // does the release of an event-loop lock.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QCoreApplication::setQuitLockEnabled(false);
        AgreeToSessionEnd(app);
        KeepActivationWithModal();
        DestroyedWindowFilter::Install();
        SetFailureReporter(ReportFailure);

        for (const FormFactory& factory : forms) {
            QWidget* form = factory();
            if (!form)
                throw std::logic_error(kFormNotCreated);
            created.emplace_back(form);
        }
    } catch (...) {
        platformStart.Release();
        ShowCurrentFatalError();
        EndForms(created);
        return 1;
    }

    if (!created.empty() && created.front()) {
        // Linux starts a program with no show request (no maximised or minimised start), so
        // the main form opens in the state and at the place its design gives.
        created.front()->show();
        // A plugin that shows no widgets started, and has said so: the start failed.
        if (ShowsNoWidgets(QGuiApplication::platformName()))
            platformStart.Fail();
        // The start succeeded: Qt gave up at none of it.
        platformStart.Release();
        // From here on a lost display ends the program with one line and exit code 1.
        LostDisplayWatch lostDisplay(created.front(), ApplicationTitle().toStdString());
        app.exec();
        // The exit sequence destroys the main window itself.
        lostDisplay.Disarm();
    }
    EndForms(created);
    return 0;
}
