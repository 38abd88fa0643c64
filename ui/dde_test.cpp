// Dynamic data exchange inside the program: a client conversation with a framework window acting
// as server, commands executed and acknowledged, both ways of ending, and a conversation that
// found no server.
#include "ui/dde.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <functional>
#include <memory>

#include "platform/gui/win_message.h"
#include "ui/resource_names.h"
#include "ui/ui_test_support.h"
#include "ui/window.h"

namespace ui {
namespace {

using namespace platform;

// A server window that also notes the command blocks it is handed.
class RecordingServer : public TWindow {
public:
    // The block is recorded before the base handler runs, so the test can check afterwards that it
    // was released once acknowledged.
    Reply DdeExecute(WPARAM hWndClient, LPARAM nLParam) override
    {
        blocks.push_back(HGLOBAL(nLParam));
        return TWindow::DdeExecute(hWndClient, nLParam);
    }
    std::vector<HGLOBAL> blocks;
};

template <class W = TWindow>
std::unique_ptr<W> newWindow(const char* title)
{
    // The application must exist before any window. Conversation's member initialisers run before
    // SetUp, so each call makes sure of it.
    testing::application();
    auto o = std::make_unique<W>();
    WindowArgs a;
    a.nBottom = 99;
    a.nRight = 199;
    a.cTitle = title;
    o->New(a);
    return o;
}

// A client window, made the application window while a test's steps run in its message loop,
// and a server answering the service PALOMBRA with the topic ARCHIVI.
class Conversation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // bDdeInit decides whether this window answers an initiate message for the given names.
        server->bDdeInit = [](HWND, const std::string& cService, const std::string& cTopic) {
            // Names compare without case, as their atoms do.
            return upperAscii(cService) == "PALOMBRA" && upperAscii(cTopic) == "ARCHIVI";
        };
        server->bDdeExecute = [this](HWND, const std::string& cCommand) { executed.push_back(cCommand); };
    }

    // Runs the steps inside WINRUN with the client as the application window.
    void asClient(std::function<void()> steps)
    {
        // The steps are queued to run only once WINRUN's loop is going. Acknowledgements reach the
        // client only through that loop on the application window. PostQuitMessage then ends
        // WINRUN so asClient returns.
        testing::later([steps = std::move(steps)] {
            steps();
            PostQuitMessage(0);
        });
        WINRUN(client->hWnd);
    }

    // Members are built in declaration order, so the client exists before the server. The server
    // in turn is created before any window a test adds.
    std::unique_ptr<TWindow> client = newWindow("Cliente");
    std::unique_ptr<RecordingServer> server = newWindow<RecordingServer>("Servente");
    std::vector<std::string> executed;
};

TEST_F(Conversation, AServerAnswersExecutesCommandsAndTheClientEndsTheConversation)
{
    int ended = 0;
    asClient([&] {
        TDde dde("palombra", "archivi", [&] { ++ended; });
        // The atom reads back with the case it was added with here.
        EXPECT_EQ(GlobalGetAtomName(dde.nService), "palombra");
        EXPECT_FALSE(dde.lActive);

        ASSERT_TRUE(dde.Activate());
        EXPECT_EQ(dde.hWndServer, server->hWnd);
        // The server's acknowledgement left pending at DDE_ACKNOWLEDGED rather than DDE_NONE.
        EXPECT_EQ(DDEPENDING(), DDE_ACKNOWLEDGED);

        EXPECT_TRUE(dde.Execute("[Apri(\"INTERVENTI\")]"));
        EXPECT_TRUE(dde.Execute("[Chiudi]"));
        EXPECT_EQ(executed, (std::vector<std::string>{"[Apri(\"INTERVENTI\")]", "[Chiudi]"}));
        ASSERT_EQ(server->blocks.size(), 2u);
        // A null lock means DDEACK freed the block when the command was acknowledged.
        for (HGLOBAL block : server->blocks)
            EXPECT_EQ(GlobalLock(block), nullptr) << "an acknowledged command's block is released";

        // End clears lActive, so the destructor's End at the close of the lambda skips bEnd. The
        // final count checks this.
        dde.End();
        EXPECT_FALSE(dde.lActive);
        EXPECT_EQ(dde.hWndServer, nullptr);
        EXPECT_EQ(ended, 1);
        // Finding no atom shows End deleted them, not merely forgot them.
        EXPECT_EQ(GlobalFindAtom("PALOMBRA"), 0) << "both atoms went with the conversation";
        EXPECT_EQ(GlobalFindAtom("ARCHIVI"), 0);
    });
    EXPECT_EQ(ended, 1) << "an ended conversation does not end again when it goes";
}

TEST_F(Conversation, AServerThatEndsItsSideEndsTheClientsConversation)
{
    int ended = 0;
    asClient([&] {
        TDde dde("PALOMBRA", "ARCHIVI", [&] { ++ended; });
        ASSERT_TRUE(dde.Activate());
        // This imitates the server's terminate. SYSREFRESH dispatches it, the application window
        // hands it to DDETERMINATE, and that finds the conversation by its server window.
        PostMessage(client->hWnd, WM_DDE_TERMINATE, WPARAM(server->hWnd), 0);
        EXPECT_TRUE(SYSREFRESH());
        EXPECT_FALSE(dde.lActive);
        EXPECT_EQ(dde.hWndServer, nullptr);
        EXPECT_EQ(ended, 1);
    });
}

TEST_F(Conversation, ASecondServerThatAnswersIsToldThereIsNoConversation)
{
    // The second server accepts any names, so it answers the same initiate after the first one.
    auto second = newWindow<RecordingServer>("Secondo");
    second->bDdeInit = [](HWND, const std::string&, const std::string&) { return true; };
    bool secondTerminated = false;
    second->bDdeExecute = [](HWND, const std::string&) {};
    asClient([&] {
        TDde dde("PALOMBRA", "ARCHIVI");
        ASSERT_TRUE(dde.Activate());
        EXPECT_EQ(dde.hWndServer, server->hWnd) << "the first window created answers first";
        MSG m;
        // PM_REMOVE takes out of the second server's queue the terminate that DDEACK posted to it.
        while (PeekMessage(&m, second->hWnd, WM_DDE_TERMINATE, WM_DDE_TERMINATE, PM_REMOVE))
            secondTerminated = true;
        dde.End();
    });
    EXPECT_TRUE(secondTerminated);
}

TEST_F(Conversation, ANameNoServerAnswersLeavesTheConversationInactiveAndExecuteRefusesAtOnce)
{
    QString shown;
    asClient([&] {
        TDde dde("NESSUNO", "ARCHIVI");
        EXPECT_FALSE(dde.Activate());
        EXPECT_EQ(dde.hWndServer, nullptr);
        // No server answered, so Activate put pending back from DDE_INITIATING to DDE_NONE.
        EXPECT_EQ(DDEPENDING(), DDE_NONE);
        // Execute shows a modal box that blocks this step. The queued step finds the box, notes
        // its text and presses Return, giving up after 2000 ms.
        testing::later([&] {
            QMessageBox* box = nullptr;
            if (QTest::qWaitFor([&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr; },
                                2000)) {
                shown = box->text();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        EXPECT_FALSE(dde.Execute("[Chiudi]"));
    });
    EXPECT_EQ(shown, "DDE object not properly initialized.");
    EXPECT_TRUE(executed.empty());
}

TEST_F(Conversation, ExecuteGivesUpAtOnceWhenTheServerWindowHasGone)
{
    asClient([&] {
        TDde dde("PALOMBRA", "ARCHIVI");
        ASSERT_TRUE(dde.Activate());
        // With the server gone, Execute answers false without waiting. Either posting to the gone
        // window fails, or the wait loop stops on IsWindow.
        DestroyWindow(server->hWnd);
        EXPECT_FALSE(dde.Execute("[Chiudi]"));
        EXPECT_TRUE(executed.empty());
    });
    // A conversation without names leaves the list when it goes, so terminations that come
    // later find nothing stale.
    { TDde unnamed("", ""); }
    // No remaining conversation has the client as its server, so DDETERMINATE finds nothing and
    // returns.
    DDETERMINATE(client->hWnd);
}

TEST(DdeCommand, ABlockCarriesItsTextWithATerminatingZero)
{
    testing::application();
    // GlobalSize counts bytes, so each case expects the byte length of its text plus one for the
    // zero. The empty text therefore still takes one byte.
    for (const std::string text : {"", "[Apri]", "Città"}) {
        const HGLOBAL block = DDECOMMAND(text);
        ASSERT_NE(block, 0u);
        EXPECT_EQ(GlobalSize(block), text.size() + 1);
        EXPECT_EQ(DDEGETCOMMAND(block), text);
        GlobalFree(block);
        EXPECT_EQ(DDEGETCOMMAND(block), "") << "a freed block reads as nothing";
    }
}

}  // namespace
}  // namespace ui
