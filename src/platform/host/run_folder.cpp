#include "platform/host/run_folder.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>

namespace arbook::engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view prefix = "arbook-run-";

// Folders a signal handler may have to remove. A slot's path is read only
// while its flag is set, and written only while it is clear.
struct Slot {
    std::atomic<bool> used{false};
    char path[4096] = {};
};
std::array<Slot, 16> slots;

// Removes the plain files of `path` and then the folder, with calls a signal
// handler may make. The folder holds only the settings file and its
// temporaries, never sub-folders.
void removeFromHandler(const char* path) {
    const int dir = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (dir >= 0) {
        alignas(8) char buffer[4096];
        for (;;) {
            const long got = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
            if (got <= 0) break;
            for (long at = 0; at < got;) {
                // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name.
                unsigned short length = 0;
                std::memcpy(&length, buffer + at + 16, sizeof length);
                const char* name = buffer + at + 19;
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) ::unlinkat(dir, name, 0);
                at += length;
            }
        }
        ::close(dir);
    }
    ::rmdir(path);
}

void onStopSignal(int signal) {
    const int saved = errno;
    for (Slot& slot : slots)
        if (slot.used.load()) removeFromHandler(slot.path);
    errno = saved;
    // Ends the process the way the signal would have.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void installHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction current {};
            // Someone else's handler (or an ignored signal) is left alone.
            if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
            struct sigaction action {};
            action.sa_handler = onStopSignal;
            sigemptyset(&action.sa_mask);
            ::sigaction(signal, &action, nullptr);
        }
    });
}

std::mutex slotsMutex;

void track(const fs::path& folder) {
    const std::string text = folder.string();
    if (text.size() >= sizeof(Slot::path)) return;
    std::lock_guard lock(slotsMutex);
    for (Slot& slot : slots) {
        if (slot.used.load()) continue;
        // The path is whole before the handler may look at it.
        std::memcpy(slot.path, text.c_str(), text.size() + 1);
        slot.used.store(true);
        return;
    }
}

void untrack(const fs::path& folder) {
    const std::string text = folder.string();
    std::lock_guard lock(slotsMutex);
    for (Slot& slot : slots)
        if (slot.used.load() && text == slot.path) slot.used.store(false);
}

}  // namespace

// Folders of runs that were killed outright: their process id is gone.
void removeOrphanRunFolders(const fs::path& base) {
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        long pid = 0;
        const auto [next, failure] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (failure != std::errc{} || next == rest.data() || *next != '-' || pid <= 0) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code entry;
        if (!it->is_directory(entry) || it->is_symlink(entry)) continue;
        // Only a folder we own, as our runs make them.
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0 || info.st_uid != ::getuid()) continue;
        fs::remove_all(it->path(), entry);
    }
}

fs::path makeRunFolder() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return {};
    static std::once_flag cleaned;
    std::call_once(cleaned, [&] { removeOrphanRunFolders(base); });
    std::string pattern = (base / (std::string(prefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    installHandlers();
    track(pattern);
    return pattern;
}

void removeRunFolder(const fs::path& folder) {
    if (folder.empty()) return;
    untrack(folder);
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace arbook::engine
