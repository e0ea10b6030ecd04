#pragma once
// The image tracker in one include: the reports and backend interface, the
// scripted backend and the world's object tracker.
#include "platform/ar/object_tracker.hpp"
#include "platform/ar/scripted_tracker.hpp"
#include "platform/ar/tracker_backend.hpp"
