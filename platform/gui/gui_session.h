// The windowing, drawing and image decoding of one run of the program: started before the first
// window and shut down after the last. The program's name and desktop entry ("palombra") are
// what the desktop shows and matches its launcher icon to.
#pragma once

#include <memory>

class QApplication;

namespace platform {

class GuiSession {
public:
    // argc and argv must outlive the session (those of main do).
    GuiSession(int& argc, char** argv);
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

private:
    std::unique_ptr<QApplication> app_;
};

}  // namespace platform
