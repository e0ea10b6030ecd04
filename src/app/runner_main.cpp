/*
 * Turns the command line into one call of a runner command and returns its exit code. runnerMain
 * answers help first, then picks a command by the first word; for a command with options or a
 * folder, the remaining words go to a parser inside Arguments, which keeps the reading position. A
 * parser returns what the command needs or throws UsageError, so a mistake in the words is
 * reported before the command itself starts. The usage text is data as well as help: commandHelp
 * cuts one command's section from it and commandNames reads the names for suggestions.
 */
#include "app/runner_main.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/camera_commands.hpp"
#include "app/camera_video_command.hpp"
#include "app/content_listing.hpp"
#include "app/run_command.hpp"
#include "app/session_script.hpp"
#include "app/type_listing.hpp"
#include "platform/core/message_text.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/text_lines.hpp"

#ifndef ARBOOK_VERSION
// Used when the build defines no version, so that --version still has something to print.
#define ARBOOK_VERSION "0.0.0"
#endif

namespace arbook::runner {

namespace {

namespace fs = std::filesystem;

// The column layout is read by commandHelp and commandNames: a command starts after exactly two
// spaces, its options and continuation lines are indented deeper, and two or more spaces separate
// a synopsis from its description. A double space inside a synopsis would cut it there, and a
// continuation line at two spaces would be taken for a new command.
constexpr std::string_view usage =
    "usage: arbook [COMMAND] [OPTIONS]\n"
    "\n"
    "Plays an augmented-reality book headlessly.\n"
    "\n"
    "commands:\n"
    "  (none)                 play the demo content with its tour (CONTENT/sessions/tour.session)\n"
    "  run [CONTENT]          play a content folder (default: the demo content)\n"
    "      --session FILE     session script to play; without one the content plays\n"
    "                         until it quits, for 10 s of simulated time or --max-frames\n"
    "      --dt SECONDS       frame delta (default 1/60)\n"
    "      --max-frames N     stop after N frames\n"
    "      --log FILE         also write the log to FILE\n"
    "      --quiet            print only failures and the summary\n"
    "      --camera SOURCE    find the pages with the camera tracker in a camera\n"
    "                         (/dev/video0), a video file or a folder of pictures;\n"
    "                         sim: the pages on a desk under a virtual camera (N/P page,\n"
    "                         arrows move, Z/X closer/farther, T/G tilt, F finger)\n"
    "      --camera-settings FILE  intrinsics and tracking settings (JSON)\n"
    "      --audio            play the sound on the sound card, in real time (--window does too)\n"
    "      --audio-out FILE   write the sound to a WAV file (48 kHz stereo), in step\n"
    "                         with game time, so a run always makes the same file\n"
    "      --offscreen        draw every frame with the GPU renderer, without a display\n"
    "      --window           show the book in a window (mouse, keys, resize, close)\n"
    "      --shots DIR        with --offscreen or --window: a picture of every step\n"
    "                         (from one `log` line to the next) where it ends, into DIR;\n"
    "                         offscreen without --session, of CONTENT/sessions/tour.session\n"
    "      --record FILE      with --window: write the live input as a session script\n"
    "                         that replays headless to the same state\n"
    "      --settings FILE    start from a copy of these stored settings\n"
    "  check [CONTENT]        validate every scene and asset of the build list\n"
    "  scenes [CONTENT]       list the build list: index, name, file, load and unload frames\n"
    "  tree [CONTENT] SCENE   print a scene's object tree (SCENE: a name or build index)\n"
    "  types                  list the component and data-asset types a scene may use\n"
    "  track --pages FILE.pages --camera SOURCE [--out FILE.jsonl]\n"
    "                         run the page tracker over a camera (/dev/video0), a video\n"
    "                         file or a folder of pictures; one JSON line per frame;\n"
    "                         --camera sim tours the simulated desk: each page approached,\n"
    "                         tilted, a finger on its button, left\n"
    "      --camera-settings FILE  intrinsics and tracking settings (JSON)\n"
    "      --show             draw each frame with the pages and buttons found, in a window\n"
    "      --pictures DIR     the same drawings as numbered PNG pictures, into DIR\n"
    "  pages [CONTENT] --out DIR [--width PX]\n"
    "                         draw the book's pages for printing (A4 at 150 dpi)\n"
    "  camera-video [CONTENT] --page NAME --out FILE.avi|DIR [--size WxH]\n"
    "                         film a page with a synthetic camera (tilt, distance, blur,\n"
    "                         noise, light, a finger on its button, the page leaving),\n"
    "                         for run --camera and track --camera (default 480x640)\n"
    "  --help                 show this help\n"
    "  --version              show the version\n"
    "\n"
    "exit codes: 0 ok, 1 a session expectation failed, 2 usage or content error\n";

// One command's part of the usage, for `arbook help COMMAND` and `arbook
// COMMAND --help`: its line (the synopsis, then what it does) and the option
// lines indented under it. Empty for a name that is no command.
std::string commandHelp(std::string_view command) {
    std::string out;
    std::size_t at = 0;
    bool inCommand = false;
    while (at < usage.size()) {
        // On a last line with no newline find returns npos: substr then clamps the length, and the
        // step below moves to the end of the text so that the loop stops.
        const std::size_t end = usage.find('\n', at);
        const std::string_view line = usage.substr(at, end - at);
        at = end == std::string_view::npos ? usage.size() : end + 1;
        // Exactly two leading spaces: "  run" qualifies, "      --dt" fails on its third space,
        // and a heading such as "commands:" fails on the prefix.
        const bool commandLine = line.size() > 2 && line.starts_with("  ") && line[2] != ' ';
        if (commandLine) {
            // The next command line closes the section, so this test comes before the name is
            // compared.
            if (inCommand) break;
            const std::string_view rest = line.substr(2);
            const std::size_t gap = rest.find("  ");
            // For "run [CONTENT]          play a content folder" the gap is at 13, the synopsis is
            // "run [CONTENT]" and its first word, "run", is compared. With no gap, as for track,
            // npos keeps the whole line as the synopsis.
            const std::string_view synopsis = rest.substr(0, gap);
            if (synopsis.substr(0, synopsis.find(' ')) != command) continue;
            inCommand = true;
            out = "usage: arbook " + std::string(synopsis) + "\n";
            // A synopsis that fills its line has its description on the lines below, which the
            // copy at the end of the loop picks up.
            if (gap != std::string_view::npos) {
                const std::size_t text = rest.find_first_not_of(' ', gap);
                out += "\n" + std::string(rest.substr(text)) + "\n";
            }
            continue;
        }
        // Drops two columns of indentation, so an option at column six is printed at column four.
        // The min keeps substr in range for an empty line, where a start of 2 would throw.
        if (inCommand) out += std::string(line.substr(std::min<std::size_t>(line.size(), 2))) + "\n";
    }
    return out;
}

// The commands the usage lists, for suggestions.
std::vector<std::string> commandNames() {
    // The usage has no command line for help, so it is added by hand.
    std::vector<std::string> names{"help"};
    for (std::size_t at = 0; at < usage.size();) {
        const std::size_t end = usage.find('\n', at);
        const std::string_view line = usage.substr(at, end - at);
        at = end == std::string_view::npos ? usage.size() : end + 1;
        // The letter test leaves out "(none)", "--help" and "--version", which stand at the same
        // indentation as the commands.
        if (line.size() > 2 && line.starts_with("  ") && line[2] >= 'a' && line[2] <= 'z')
            names.emplace_back(line.substr(2, line.find_first_of(" ", 2) - 2));
    }
    return names;
}

// Carries a command-line mistake from a parser to the catch in runnerMain, which adds the "arbook:
// " prefix and returns exitError. It has no std::exception base, so a handler for that type would
// not see it.
struct UsageError {
    std::string message;
};

// The folder set at build time is used if it exists when the program runs. Otherwise the path is
// "content", relative to the working directory and not checked here.
fs::path defaultContent() {
#ifdef ARBOOK_DEFAULT_CONTENT
    std::error_code ec;
    if (fs::is_directory(ARBOOK_DEFAULT_CONTENT, ec)) return ARBOOK_DEFAULT_CONTENT;
#endif
    return "content";
}

// Zero and negative numbers give nullopt just as unreadable text does, so a caller needs a single
// test. An upper limit is left to the caller.
std::optional<double> parseSeconds(std::string_view text) {
    const auto value = engine::text_lines::finiteNumber<double>(text);
    if (!value || *value <= 0) return std::nullopt;
    return value;
}

// Zero passes, so "--max-frames 0" is accepted. Callers that need a higher minimum, such as
// --width, test it themselves.
std::optional<std::int64_t> parseCount(std::string_view text) {
    const auto value = engine::text_lines::number<std::int64_t>(text);
    if (!value || *value < 0) return std::nullopt;
    return value;
}

// Options take their value as the next word or after '=': `--dt 0.02`, `--dt=0.02`.
class Arguments {
public:
    // The command name is put in front of the error messages; the words are those that follow it
    // on the command line.
    Arguments(std::string command, std::vector<std::string> words)
        : command_(std::move(command)), words_(std::move(words)) {}

    bool done() const { return next_ == words_.size(); }
    // Needs done() to be false, because the index is not checked. The result is a copy of the
    // word.
    std::string take() { return words_[next_++]; }

    // Splits "--name=value"; the value is then taken by value().
    std::string option(const std::string& word) {
        // The first '=' splits, so "--log=a=b" gives the name "--log" and the value "a=b".
        const auto equals = word.find('=');
        if (equals == std::string::npos) return word;
        inlineValue_ = word.substr(equals + 1);
        return word.substr(0, equals);
    }
    std::string value(const std::string& name) {
        // A value given after '=' is used before the next word and cleared once read, so that it
        // cannot reach a later option. An empty one, as in "--log=", still counts as given.
        if (inlineValue_) {
            std::string v = std::move(*inlineValue_);
            inlineValue_.reset();
            return v;
        }
        if (done()) throw UsageError{command_ + ": " + name + " needs a value"};
        // The next word is taken whatever it looks like, so "--dt -1" reaches the range check of
        // --dt with "-1".
        return take();
    }
    void noValue(const std::string& name) {
        // Rejects "--quiet=1". The branch of an option without a value must call this, or the
        // leftover value would be handed to the next option that asks for one.
        if (inlineValue_) throw UsageError{command_ + ": " + name + " takes no value"};
    }
    [[noreturn]] void unknown(const std::string& word) const {
        throw UsageError{command_ + ": unknown option " + word};
    }
    // The one optional CONTENT folder.
    void content(std::optional<fs::path>& folder, const std::string& word) const {
        if (folder) throw UsageError{command_ + ": one content folder only, found a second: " + word};
        folder = word;
    }

private:
    std::string command_;
    std::vector<std::string> words_;
    std::size_t next_ = 0;
    // Set by option() and used up by value(), or refused by noValue(), for the same word; it must
    // be empty again before the next option is read.
    std::optional<std::string> inlineValue_;
};

// Reads the words in one pass and checks most combinations afterwards, since options may come in
// any order: --record can stand before --window. The content folder must be settled before the
// tour is looked for inside it.
PlayOptions parseRun(Arguments args) {
    PlayOptions options;
    std::optional<fs::path> content;
    while (!args.done()) {
        const std::string word = args.take();
        // A lone "-" or an empty word is taken as a folder, not as an option.
        if (word.size() < 2 || word[0] != '-') {
            args.content(content, word);
            continue;
        }
        const std::string name = args.option(word);
        if (name == "--session") {
            options.session = args.value(name);
        } else if (name == "--dt") {
            const std::string text = args.value(name);
            auto seconds = parseSeconds(text);
            // The lower limit comes from minFrameSeconds, but the message spells both limits out,
            // so a change to either has to be made in two places.
            if (!seconds || *seconds < minFrameSeconds || *seconds > 86400.0)
                throw UsageError{"run: --dt needs a number of seconds from 0.0001 to 86400, found " + text};
            options.dt = *seconds;
        } else if (name == "--max-frames") {
            const std::string text = args.value(name);
            auto count = parseCount(text);
            if (!count)
                throw UsageError{"run: --max-frames needs a whole number of 0 or more, found " + text};
            options.maxFrames = *count;
        } else if (name == "--log") {
            options.logFile = args.value(name);
        } else if (name == "--quiet") {
            args.noValue(name);
            options.quiet = true;
        } else if (name == "--camera") {
            options.camera = args.value(name);
        } else if (name == "--camera-settings") {
            options.cameraSettings = args.value(name);
        } else if (name == "--audio") {
            args.noValue(name);
            options.audio = true;
        } else if (name == "--audio-out") {
            options.audioOut = args.value(name);
        } else if (name == "--offscreen" || name == "--window") {
            args.noValue(name);
            const RenderMode mode = name == "--offscreen" ? RenderMode::Offscreen : RenderMode::Window;
            // Giving the same mode twice is accepted; going from one drawing mode to the other is
            // the error.
            if (options.render != RenderMode::Headless && options.render != mode)
                throw UsageError{"run: --offscreen and --window do not go together"};
            options.render = mode;
        } else if (name == "--shots") {
            options.shots = args.value(name);
        } else if (name == "--record") {
            options.record = args.value(name);
        } else if (name == "--settings") {
            options.settings = args.value(name);
        } else {
            args.unknown(word);
        }
    }
    options.content = content ? *content : defaultContent();
    if (options.record && options.render != RenderMode::Window)
        throw UsageError{"run: --record needs --window: it writes down what a person does in the window"};
    // A book shown in a window is heard too, unless its sound goes to a file.
    if (options.render == RenderMode::Window && !options.audioOut) options.audio = true;
    if (options.shots && options.render == RenderMode::Headless)
        throw UsageError{"run: --shots needs --offscreen or --window: a headless run makes no pictures"};
    // Offscreen nobody plays the book, so pictures of its steps are pictures
    // of its tour.
    if (options.shots && options.render == RenderMode::Offscreen && !options.session) {
        const fs::path tour = options.content / "sessions" / "tour.session";
        std::error_code ec;
        // A folder without a tour leaves the session empty, and the content then plays as it does
        // without --session. The error_code form reports a file-system error as "not there"
        // instead of throwing.
        if (fs::exists(tour, ec)) options.session = tour;
    }
    return options;
}

// Also serves scenes and tree, which take the same optional folder; the command name held in args
// keeps their messages apart. No option is known here, so a word that starts with '-' and has more
// after it is an error.
fs::path parseCheck(Arguments args) {
    std::optional<fs::path> content;
    while (!args.done()) {
        const std::string word = args.take();
        if (word.size() >= 2 && word[0] == '-') args.unknown(word);
        args.content(content, word);
    }
    return content ? *content : defaultContent();
}

// This command takes no content folder, so a word without a dash ends in unknown() as well.
TrackOptions parseTrack(Arguments args) {
    TrackOptions options;
    // These record that the two required options appeared. Testing the values for emptiness
    // instead would report "--pages=" as a missing option.
    bool pages = false, camera = false;
    while (!args.done()) {
        const std::string word = args.take();
        const std::string name = args.option(word);
        if (name == "--pages") {
            options.pages = args.value(name);
            pages = true;
        } else if (name == "--camera") {
            options.camera = args.value(name);
            camera = true;
        } else if (name == "--out") {
            options.out = args.value(name);
        } else if (name == "--camera-settings") {
            options.settings = args.value(name);
        } else if (name == "--show") {
            args.noValue(name);
            options.show = true;
        } else if (name == "--pictures") {
            options.pictures = args.value(name);
        } else {
            args.unknown(word);
        }
    }
    if (!pages) throw UsageError{"track needs --pages FILE.pages"};
    if (!camera)
        throw UsageError{"track needs --camera SOURCE (a device, a video file, a folder of pictures or sim)"};
    return options;
}

// The words of a command that takes a CONTENT folder among its options:
// a word that is no option names the folder, each option goes to `option`,
// which takes its value and returns false for a name it does not know.
template <class OnOption>
fs::path contentAndOptions(Arguments& args, OnOption&& option) {
    // The callbacks capture the same Arguments object that is passed in by reference: option()
    // stores an inline value in it and the callback reads that value through args.value(). Working
    // on a copy here would separate the two.
    std::optional<fs::path> content;
    while (!args.done()) {
        const std::string word = args.take();
        if (word.size() < 2 || word[0] != '-') {
            args.content(content, word);
            continue;
        }
        // The callback gets the bare name, while the error shows the word as typed, with any
        // "=value".
        if (!option(args.option(word))) args.unknown(word);
    }
    return content ? *content : defaultContent();
}

PagesOptions parsePages(Arguments args) {
    PagesOptions options;
    bool out = false;
    options.content = contentAndOptions(args, [&](const std::string& name) {
        if (name == "--out") {
            options.out = args.value(name);
            out = true;
        } else if (name == "--width") {
            const std::string text = args.value(name);
            auto count = parseCount(text);
            // The range is tested on the 64-bit count, before the cast to int below, so the cast
            // cannot change the number.
            if (!count || *count < 100 || *count > 4000)
                throw UsageError{"pages: --width needs a whole number of pixels from 100 to 4000, found " +
                                 text};
            options.width = static_cast<int>(*count);
        } else {
            return false;
        }
        return true;
    });
    if (!out) throw UsageError{"pages needs --out DIR"};
    return options;
}

CameraVideoOptions parseCameraVideo(Arguments args) {
    CameraVideoOptions options;
    bool page = false, out = false;
    options.content = contentAndOptions(args, [&](const std::string& name) {
        if (name == "--page") {
            options.page = args.value(name);
            page = true;
        } else if (name == "--out") {
            options.out = args.value(name);
            out = true;
        } else if (name == "--size") {
            const std::string text = args.value(name);
            // "480x640" splits at index 3 into 480 and 640. Without an 'x' both sides are nullopt,
            // so the one test below covers a missing separator, an unreadable number and a size
            // out of range.
            const std::size_t x = text.find('x');
            auto width = x == std::string::npos ? std::nullopt : parseCount(text.substr(0, x));
            auto height = x == std::string::npos ? std::nullopt : parseCount(text.substr(x + 1));
            if (!width || !height || *width < 64 || *height < 64 || *width > 4096 || *height > 4096)
                throw UsageError{
                    "camera-video: --size needs WIDTHxHEIGHT, each from 64 to 4096 pixels, found " + text};
            options.width = static_cast<int>(*width);
            options.height = static_cast<int>(*height);
        } else {
            return false;
        }
        return true;
    });
    if (!page) throw UsageError{"camera-video needs --page NAME (a page of the book's page databases)"};
    if (!out) throw UsageError{"camera-video needs --out FILE.avi or --out DIR"};
    return options;
}

// `arbook` alone: the demo book and its tour, as a first look.
int playDemo(std::ostream& out, std::ostream& err) {
    // The options not set here keep their defaults, so the demo runs headless and without sound,
    // in steps of 1/60 s.
    PlayOptions options;
    options.content = defaultContent();
    // Missing demo content is not treated as an error when no command was given: the hint goes to
    // out and the exit code is 0.
    if (auto problem = contentFolderProblem(options.content)) {
        out << "arbook: no demo content to play (" << *problem << ").\n"
            << "Play a content folder with: arbook run CONTENT (see arbook --help)\n";
        return exitOk;
    }
    const fs::path tour = options.content / "sessions" / "tour.session";
    std::error_code ec;
    // Without a tour the session stays empty, and the content plays for freeRunSeconds unless it
    // quits first.
    if (fs::exists(tour, ec)) options.session = tour;
    return playContent(options, out, err);
}

int listTypes(std::ostream& out, std::ostream& err) {
    writeTypeListing(out);
    // Problems go to err, apart from the listing on out, and leave the exit code at 0.
    for (const std::string& problem : engine::TypeRegistry::instance().problems())
        err << "arbook: registration problem: " << problem << "\n";
    return exitOk;
}

}  // namespace

int runnerMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // Skips the program name, so argc must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Runs before any parsing, so a request for help wins over mistakes elsewhere on the line, and
    // also where the word would have been the value of an option.
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            // For "run --dt 1 --help" the first word is run, and its section is printed. With
            // --help first, or after a first word that the usage does not list, the whole usage is
            // printed.
            const std::string help = args.front() == arg ? std::string() : commandHelp(args.front());
            if (help.empty())
                out << usage;
            else
                out << help;
            return exitOk;
        }
    // Has to come before args.front() and args.begin() + 1 below, which need at least one word.
    if (args.empty()) return playDemo(out, err);

    const std::string command = args.front();
    std::vector<std::string> rest(args.begin() + 1, args.end());
    try {
        if (command == "help") {
            if (rest.empty()) {
                out << usage;
                return exitOk;
            }
            const std::string help = commandHelp(rest.front());
            if (help.empty() || rest.size() > 1)
                throw UsageError{"help: no command " + rest.front() +
                                 engine::suggestion(rest.front(), commandNames())};
            out << help;
            return exitOk;
        }
        // Recognised as the first word; after a command it is read as one of that command's own
        // words.
        if (command == "--version") {
            if (!rest.empty()) throw UsageError{"--version takes no arguments"};
            out << "arbook " << ARBOOK_VERSION << "\n";
            return exitOk;
        }
        // The parser runs while the call's arguments are built, so playContent is not entered
        // after a UsageError. Moving from rest is possible because the branch returns and nothing
        // reads it again.
        if (command == "run") return playContent(parseRun(Arguments("run", std::move(rest))), out, err);
        if (command == "check")
            return checkContentFolder(parseCheck(Arguments("check", std::move(rest))), out, err);
        if (command == "track") return trackCamera(parseTrack(Arguments("track", std::move(rest))), out, err);
        if (command == "pages")
            return drawPrintPages(parsePages(Arguments("pages", std::move(rest))), out, err);
        if (command == "camera-video")
            return writeCameraVideo(parseCameraVideo(Arguments("camera-video", std::move(rest))), out, err);
        if (command == "scenes")
            return listScenes(parseCheck(Arguments("scenes", std::move(rest))), out, err);
        if (command == "tree") {
            if (rest.empty()) throw UsageError{"tree needs a SCENE (a name or build index)"};
            // `arbook tree content`: a folder where the scene should be.
            std::error_code ec;
            // A single word is normally the scene, looked up in the default content. If it names a
            // directory, it is taken as a folder whose scene was left out, and the message shows
            // how to complete the command.
            if (rest.size() == 1 && fs::is_directory(rest.front(), ec))
                throw UsageError{"tree needs a SCENE after the content folder: arbook tree " + rest.front() +
                                 " SCENE (the names and build indexes: arbook scenes " + rest.front() + ")"};
            // The scene is the last word and must leave rest before the folder is parsed: "tree
            // book Heart" gives the scene Heart and the folder book. With three plain words, the
            // second one is refused as a second content folder.
            const std::string scene = rest.back();
            rest.pop_back();
            return printSceneTree(parseCheck(Arguments("tree", std::move(rest))), scene, out, err);
        }
        if (command == "types") {
            if (!rest.empty()) throw UsageError{"types takes no arguments, found " + rest.front()};
            return listTypes(out, err);
        }
        // Handled apart from unknown commands, so that a mistyped option is not compared with the
        // command names.
        if (command.size() >= 2 && command[0] == '-') throw UsageError{"unknown option " + command};
        throw UsageError{"unknown command " + command + engine::suggestion(command, commandNames())};
    } catch (const UsageError& e) {
        // Just UsageError is turned into a message and exitError here; an exception of another
        // type goes on to the caller.
        err << "arbook: " << e.message << "\nRun arbook --help for the commands and options.\n";
        return exitError;
    }
}

}  // namespace arbook::runner
