#pragma once
// The private temporary folder of one run ("arbook-run-<pid>-XXXXXX"), where
// its settings file lives. A run that ends normally removes it; one stopped by
// SIGINT, SIGTERM or SIGHUP removes it on the way out; and one killed outright
// leaves it for the next run to remove, once no process has that id.
#include <filesystem>

namespace arbook::engine {

// Empty when the temporary directory cannot be used.
std::filesystem::path makeRunFolder();
void removeRunFolder(const std::filesystem::path& folder);

// Removes the run folders in `base` whose process is gone; makeRunFolder does
// it once per process in the temporary directory.
void removeOrphanRunFolders(const std::filesystem::path& base);

}  // namespace arbook::engine
