// Dynamic data exchange: conversations by service and topic name with another window, and
// execute commands sent over them. TDde is the client side: it asks every top-level window for a
// server (the initiate message carries the names as global atoms), keeps the window that answered
// first, posts commands as shared text blocks and waits for their acknowledgement. The server side
// is TWindow's (DdeInitiate, DdeExecute). Acknowledgements and terminations reach the client
// through the application window, which hands them to DDEACK and DDETERMINATE.
#pragma once

#include <functional>
#include <string>

#include "platform/gui/dde_exchange.h"
#include "platform/gui/handles.h"

namespace ui {

// What is outstanding between the client and its server.
inline constexpr int DDE_NONE = 0;
inline constexpr int DDE_INITIATING = 992;
inline constexpr int DDE_EXECUTING = 1000;
inline constexpr int DDE_ACKNOWLEDGED = 996;

class TDde {
public:
    // Adds the names as global atoms and registers the conversation as the latest one.
    TDde(const std::string& cService, const std::string& cTopic, std::function<void()> bEnd = {});
    // Ends the conversation (nothing more happens when it has ended already).
    ~TDde();
    TDde(const TDde&) = delete;
    TDde& operator=(const TDde&) = delete;

    // Asks every top-level window for a server of the service and topic; a server that answers
    // becomes hWndServer and the conversation active. Answers lActive.
    bool Activate();
    // Posts the command to the server and runs the loop until the server acknowledges it (or
    // the server's window is gone, or 10 seconds have passed). Without a server, tells the user
    // "DDE object not properly initialized." and answers false at once.
    bool Execute(const std::string& cCommand);
    // Tells the server the conversation is over, runs bEnd when it was active, deletes both
    // atoms and leaves the list of conversations.
    void End();

    platform::ATOM nService = 0;
    platform::ATOM nTopic = 0;
    platform::HWND hWndServer = nullptr;  // the server's window, once it answered
    std::function<void()> bEnd;
    bool lActive = false;
};

// The application window received an acknowledgement from a server: while a conversation's
// initiate message goes round, the first server to answer becomes its server (any later one is
// told to terminate); while a command is outstanding, its block is released. Either way the
// request counts as acknowledged.
void DDEACK(platform::HWND hWndServer, platform::LPARAM nLParam);
// A server ends its side: the conversation with that window ends and leaves the list.
void DDETERMINATE(platform::HWND hWndServer);
// A shareable block holding the text and a terminating zero; 0 when no memory was given.
platform::HGLOBAL DDECOMMAND(const std::string& cText);
// The text of such a block (up to its first zero byte or its end); empty for no block.
std::string DDEGETCOMMAND(platform::HGLOBAL hBlock);
// What is outstanding now (DDE_NONE, DDE_INITIATING, DDE_EXECUTING or DDE_ACKNOWLEDGED).
int DDEPENDING();

}  // namespace ui
