/*
 * Counts names in the order they first appear and prints the closing summary of a run as plain
 * text. NameTally grows through add during the run; writeSummary then just reads the tallies, the
 * figures and the session outcome. Numbers go through fixed and tallies through writeTally, so
 * that their format is set in one place.
 */
#include "app/run_summary.hpp"

#include <algorithm>
#include <cstdio>

#include "app/session_runner.hpp"

namespace arbook::runner {

void NameTally::add(const std::string& name) {
    ++total_;
    // A linear search over a vector keeps the first-come order: Boot, Scene1, Scene1 gives the
    // entries (Boot, 1) and (Scene1, 2) and a total of 3.
    auto it =
        std::find_if(names_.begin(), names_.end(), [&](const auto& entry) { return entry.first == name; });
    if (it == names_.end())
        names_.emplace_back(name, 1);
    else
        ++it->second;
}

std::string NameTally::text() const {
    std::string text;
    for (const auto& [name, count] : names_) {
        if (!text.empty()) text += ", ";
        text += name;
        if (count > 1) text += " x" + std::to_string(count);
    }
    return text;
}

namespace {

std::string fixed(double value, int decimals) {
    char buffer[64];
    // snprintf stops at the buffer size, so a longer number would be cut at 63 characters.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

void writeTally(std::ostream& out, const char* label, const NameTally& tally) {
    out << "  " << label << ": " << tally.total();
    if (tally.total() > 0) out << " (" << tally.text() << ")";
    out << "\n";
}

}  // namespace

void writeSummary(std::ostream& out, const RunRecord& record, const RunFigures& figures,
                  const SessionOutcome& outcome) {
    out << "summary: " << figures.frames << (figures.frames == 1 ? " frame, " : " frames, ")
        << fixed(figures.gameSeconds, 1) << " s of game time in " << fixed(figures.wallSeconds, 3)
        << " s of wall time";
    // Below a millisecond the ratio says more about the clock than the run.
    if (figures.wallSeconds >= 1e-3 && figures.gameSeconds > 0)
        out << " (" << fixed(figures.gameSeconds / figures.wallSeconds, 0) << "x real time)";
    out << "\n";
    writeTally(out, "scenes loaded", record.scenesLoaded);
    writeTally(out, "lessons shown", record.lessonsShown);
    out << "  expectations: " << outcome.passed << " passed, " << outcome.failed << " failed\n";
    // Left out at zero, unlike the engine errors below, which are printed even for 0.
    if (outcome.commandsFailed > 0) out << "  commands failed: " << outcome.commandsFailed << "\n";
    out << "  engine errors: " << figures.engineErrors << "\n";
}

}  // namespace arbook::runner
