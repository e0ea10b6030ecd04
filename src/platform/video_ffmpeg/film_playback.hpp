#pragma once
// Plays a film with FFmpeg: a worker thread decodes the pictures a few
// frames ahead of the player's clock (and the whole sound track first, for
// the mixer), and the player's frame update takes the picture of its time.
#include <memory>
#include <string>

#include "platform/media/fwd.hpp"

namespace arbook::engine {

// Null with `error` set when the film cannot be opened.
std::unique_ptr<VideoPlayback> openFilmPlayback(std::shared_ptr<const std::string> file, std::string& error);

}  // namespace arbook::engine
