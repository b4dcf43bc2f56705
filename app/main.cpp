#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/init.h>
#include <wx/log.h>

#include "app/editor_app.h"
#include "app/start_options.h"
#include "widgets/gtk_workarounds.h"

wxIMPLEMENT_APP_NO_MAIN(dxEditorApp);

// Runs before the toolkit: --help, --version and usage errors need no display, and the GDK
// backend can only be chosen before GTK opens one.
int main(int argc, char** argv)
{
    const EditorStart start = ParseEditorArguments(std::vector<std::string>(argv + 1, argv + argc));
    switch (start.action) {
    case EditorStart::ShowHelp:
        std::fputs(EditorHelpText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    case EditorStart::ShowVersion:
        std::fputs(EditorVersionText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    case EditorStart::UsageError:
        std::fprintf(stderr, "corvane-editor: %s\nTry 'corvane-editor --help'.\n",
                     start.error.c_str());
        return 2;
    case EditorStart::Run:
        break;
    }

    // A file size limit then makes a write fail with EFBIG, which the safe writer reports and
    // recovers from, instead of killing the editor with the unsaved show.
    std::signal(SIGXFSZ, SIG_IGN);

    // wxWidgets 3.2's AUI cannot dock a floating pane again on native Wayland; XWayland can.
    if (PreferX11Backend(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"),
                         std::getenv("GDK_BACKEND")))
        PreferX11BeforeWayland();

    // wxWidgets reports a display it cannot open in a message box, which needs a display.
    if (!OpenDisplayBeforeToolkit(argv[0], start.display)) {
        std::fprintf(stderr, "corvane-editor: %s\n",
                     DisplayErrorText(start.display, std::getenv("WAYLAND_DISPLAY"),
                                      std::getenv("DISPLAY"), std::getenv("GDK_BACKEND"))
                         .c_str());
        return EXIT_FAILURE;
    }
    // Until the window is shown, messages go to standard error: a message box would have no
    // window to stand over. The application puts them into message boxes from then on.
    delete wxLog::SetActiveTarget(new wxLogStderr);
#ifdef NDEBUG
    // Debian's wxWidgets logs its debug messages (focus bookkeeping and the like) in every
    // build type; only a debug build of the editor shows them.
    wxLog::SetLogLevel(wxLOG_Info);
#endif

    wxApp::SetInstance(new dxEditorApp(start));
    return wxEntry(argc, argv) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
