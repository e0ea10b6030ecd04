#pragma once
// Plays a session script given as text on an existing host, so a test can
// build its objects first and then drive them the way a session file would.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/engine_host.hpp"
#include "app/session_runner.hpp"
#include "app/session_script.hpp"

namespace arbook::runner::test {

// Returns what the runner wrote about failures; `outcome` gets the tally.
inline std::string playSession(EngineHost& host, const std::string& text, const std::string& file,
                               SessionOutcome& outcome) {
    auto parsed = parseSessionScript(text, file);
    EXPECT_TRUE(parsed.errors.empty());
    std::ostringstream failures;
    SessionRunner session(host, {}, failures);
    session.run(parsed.script);
    outcome = session.outcome();
    return failures.str();
}

}  // namespace arbook::runner::test
