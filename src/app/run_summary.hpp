#pragma once
// What a run did, and the summary printed at its end:
//
//   summary: 1642 frames, 27.4 s of game time in 0.045 s of wall time (609x real time)
//     scenes loaded: 6 (Boot, Scene1, Heart, HeartPump, Lungs, CellDivision)
//     lessons shown: 3 (HeartPump, Lungs, CellDivision)
//     expectations: 69 passed, 0 failed
//     engine errors: 0
//
// A lesson is a scene opened for a page: its name is the page name of an
// image target in the open scenes when it finishes loading. Names are listed
// in the order they first loaded, with "x2" after one loaded twice.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace arbook::runner {

struct SessionOutcome;

// Names in the order they first came, each with how often it came.
class NameTally {
public:
    void add(const std::string& name);
    int total() const { return total_; }
    // "Boot, Scene1 x2, Heart"
    std::string text() const;

private:
    std::vector<std::pair<std::string, int>> names_;
    int total_ = 0;
};

struct RunRecord {
    NameTally scenesLoaded;
    NameTally lessonsShown;
};

struct RunFigures {
    std::int64_t frames = 0;
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    long engineErrors = 0;
};

void writeSummary(std::ostream& out, const RunRecord& record, const RunFigures& figures,
                  const SessionOutcome& outcome);

}  // namespace arbook::runner
