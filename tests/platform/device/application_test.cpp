/*
 * Checks an application object through its public calls: nested current-instance scopes, quit and
 * pause events, the URI hook and the defaults. Each test builds its own Application and lets
 * handlers count or record what the events raise. Only the scope test installs a current instance,
 * and it needs none to be set when it starts.
 */
#include "platform/device/application.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.hpp"

namespace arbook::engine {
namespace {

TEST(Application, ScopesNestAndRestore) {
    EXPECT_EQ(Application::current(), nullptr);
    Application outer, inner;
    {
        ApplicationScope a(outer);
        EXPECT_EQ(Application::current(), &outer);
        {
            ApplicationScope b(inner);
            EXPECT_EQ(Application::current(), &inner);
        }
        // The inner scope puts back the instance it found rather than null, so scopes have to end
        // in the reverse order of their making.
        EXPECT_EQ(Application::current(), &outer);
    }
    EXPECT_EQ(Application::current(), nullptr);
}

TEST(Application, QuitIsRaisedOnce) {
    Application app;
    int raised = 0;
    app.quitting().add(HandlerKey{1, {}}, [&] { ++raised; });

    app.requestQuit();
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(raised, 0) << "a request alone raises nothing";

    app.raiseQuit();
    // The second call finds the quit already raised and must not run the handlers again.
    app.raiseQuit();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(app.hasQuit());

    Application other;
    other.raiseQuit();
    EXPECT_TRUE(other.quitRequested());
}

TEST(Application, PauseRaisesOnlyOnChange) {
    Application app;
    std::vector<bool> seen;
    app.pauseChanged().add(HandlerKey{1, {}}, [&](bool paused) { seen.push_back(paused); });
    // A new application is not paused, so this changes nothing and the handler stays silent.
    app.setPaused(false);
    app.setPaused(true);
    app.setPaused(true);
    EXPECT_TRUE(app.isPaused());
    app.setPaused(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(Application, OpenUriGoesToTheHook) {
    Application app;
    {
        LogCapture log;
        app.openURI("https://example.org/atoms");
        EXPECT_EQ(log.count("debug: open URI: https://example.org/atoms"), 1u);
        EXPECT_TRUE(log.texts().empty()) << "debug lines stay out of the transcript";
    }
    EXPECT_EQ(app.openedURIs(), std::vector<std::string>{"https://example.org/atoms"});

    std::vector<std::string> custom;
    app.setOpenUriHook([&](const std::string& uri) { custom.push_back(uri); });
    app.openURI("mailto:lab@example.org");
    EXPECT_EQ(custom, std::vector<std::string>{"mailto:lab@example.org"});
    // A hook takes the URI instead of the application's own record, which still holds just the
    // first one.
    EXPECT_EQ(app.openedURIs().size(), 1u);

    // An empty hook brings the recording back, so the next URI makes the count 2.
    app.setOpenUriHook({});
    app.openURI("a:b");
    EXPECT_EQ(app.openedURIs().size(), 2u);
}

TEST(Application, Defaults) {
    Application app;
    EXPECT_FALSE(app.quitRequested());
    EXPECT_FALSE(app.isPaused());
    EXPECT_EQ(app.targetFrameRate(), -1);
    EXPECT_EQ(app.deviceKind(), DeviceKind::Unknown);
    EXPECT_EQ(app.platform(), "Linux");
}

}  // namespace
}  // namespace arbook::engine
