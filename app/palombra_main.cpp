// Program entry: starts PALOMBRA on a data folder (the working directory, or the folder given).
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/main_window.h"
#include "app/startup.h"
#include "lib/window_prompt.h"
#include "platform/gui/gui_session.h"

int main(int argc, char** argv)
{
    if (argc > 1) {
        std::error_code ec;
        std::filesystem::create_directories(argv[1], ec);
        std::filesystem::current_path(argv[1], ec);
        if (ec) {
            std::fprintf(stderr, "Impossibile usare la cartella dei dati: %s\n", argv[1]);
            return 2;
        }
    }
    platform::GuiSession session(argc, argv);
    // From here on the library talks to the user through message boxes and the wait box.
    lib::installWindowPrompt();
    app::INIT();
    const bool ended = !app::MAIN();
    app::EXIT();
    return ended ? 1 : 0;
}
