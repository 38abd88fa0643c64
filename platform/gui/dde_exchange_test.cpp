// Dynamic data exchange between windows of the program: atoms, an initiate broadcast answered by
// the one server that knows the names, and an execute carried in a memory block.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gui/dde_exchange.h"
#include "platform/gui/gui_test_support.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_window.h"

namespace platform {
namespace {

// Adding "Palombra" and then "PALOMBRA" gives one atom with two uses, so the first delete leaves
// it findable and only the second removes it.
TEST(DdeAtoms, NamesAreSharedByNumberCountedAndComparedWithoutCase) {
    const ATOM a = GlobalAddAtom("Palombra");
    EXPECT_GE(a, 0xC000);
    EXPECT_EQ(GlobalAddAtom("PALOMBRA"), a);
    EXPECT_NE(GlobalAddAtom("Sistema"), a);
    EXPECT_EQ(GlobalGetAtomName(a), "Palombra");
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtom("palombra"), a);  // one use is left
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtom("palombra"), 0);
    EXPECT_EQ(GlobalGetAtomName(a), "");
    EXPECT_EQ(GlobalDeleteAtom(a), a);
    EXPECT_EQ(GlobalAddAtom(""), 0);
    // Atoms live in one process-wide table, so the test drops the use of "Sistema" it added to
    // leave nothing behind for later tests.
    GlobalDeleteAtom(GlobalFindAtom("Sistema"));
}

// Global record of what the window procedures saw, because plain procedure functions have no other
// place to report to the test.
struct Conversation {
    std::vector<HWND> acknowledgedBy;
    std::vector<std::string> executed;
    std::vector<std::string> seenByServers;
    bool executeAcknowledged = false;
} talk;

ATOM serviceAtom = 0, topicAtom = 0;

// Both server windows run this procedure; only the one titled "server" answers, and only for the
// expected service and topic atoms.
LRESULT serverProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_DDE_INITIATE) {
        // The initiate's lParam carries the service atom in its low word and the topic atom in its
        // high word.
        const ATOM app = LOWORD(std::uintptr_t(l)), topic = HIWORD(std::uintptr_t(l));
        talk.seenByServers.push_back(GetWindowText(h));
        if (GetWindowText(h) == "server" && app == serviceAtom && topic == topicAtom)
            SendMessage(reinterpret_cast<HWND>(w), WM_DDE_ACK, WPARAM(h), MAKELPARAM(app, topic));
        return 0;
    }
    if (m == WM_DDE_EXECUTE) {
        const HGLOBAL block = HGLOBAL(l);
        talk.executed.push_back(static_cast<const char*>(GlobalLock(block)));
        GlobalUnlock(block);
        // Posted, so this ack waits in the client's queue. The low word 1 marks an execute ack,
        // and the high word gives the block back, which fits because block handles stay within 16
        // bits.
        PostMessage(reinterpret_cast<HWND>(w), WM_DDE_ACK, WPARAM(h), MAKELPARAM(1, WORD(block)));
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

LRESULT clientProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_DDE_ACK) {
        // An initiate ack carries the service atom, at least 0xC000, in its low word, so the
        // status 1 cannot be mistaken for it.
        if (LOWORD(std::uintptr_t(l)) == 1) {
            talk.executeAcknowledged = true;
            // Once the server acknowledges, the block belongs to the client, which frees it here.
            GlobalFree(HIWORD(std::uintptr_t(l)));
        } else {
            talk.acknowledgedBy.push_back(reinterpret_cast<HWND>(w));
        }
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

TEST(DdeConversation, AnInitiateBroadcastFindsTheServerAndAnExecuteIsAcknowledged) {
    HWND server = testing::makeWindow("DDESERVER", serverProc, WS_POPUP, 10, 10);
    HWND bystander = testing::makeWindow("DDESERVER", serverProc, WS_POPUP, 10, 10);
    HWND client = testing::makeWindow("DDECLIENT", clientProc, WS_POPUP, 10, 10);
    SetWindowText(server, "server");
    SetWindowText(bystander, "bystander");
    serviceAtom = GlobalAddAtom("PALOMBRA");
    topicAtom = GlobalAddAtom("System");
    // Both server windows must see the initiate; the acknowledgement list then proves that only
    // the titled server answered.
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, WPARAM(client), MAKELPARAM(serviceAtom, topicAtom));
    EXPECT_EQ(talk.seenByServers, (std::vector<std::string>{"server", "bystander"}));
    ASSERT_EQ(talk.acknowledgedBy, std::vector<HWND>{server});

    const std::string command = "[Apri(\"INTERVENTI\")]";
    // One byte more than the text for the terminating zero, so the server can read the command as
    // a C string.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, command.size() + 1);
    std::memcpy(GlobalLock(block), command.c_str(), command.size() + 1);
    GlobalUnlock(block);
    PostMessage(server, WM_DDE_EXECUTE, WPARAM(client), LPARAM(block));
    // The execute and its ack are both posted, so pending messages are pumped until the ack flag
    // is set.
    EXPECT_TRUE(testing::settle([] {
        processPendingMessages();
        return talk.executeAcknowledged;
    }));
    EXPECT_EQ(talk.executed, std::vector<std::string>{command});
    // A freed block locks to null, which shows the client released it.
    EXPECT_EQ(GlobalLock(block), nullptr);  // the client released the block
    for (HWND h : {server, bystander, client}) DestroyWindow(h);
    // Each atom was added once here, so one delete each removes it from the shared table.
    GlobalDeleteAtom(serviceAtom);
    GlobalDeleteAtom(topicAtom);
}

}  // namespace
}  // namespace platform
