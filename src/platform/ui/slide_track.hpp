#pragma once
// The straight track a slider's or a scrollbar's handle (and a slider's fill)
// moves along: the rectangle of the moving part's parent, so the part's
// anchoredPosition and the track share one space. Without a part the control's
// own rectangle is the track, for reading the pointer only.
#include <optional>

#include "platform/core/math/vector2.hpp"

namespace arbook::engine {

class RectTransform;

enum class SlideDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class SlideTrack {
public:
    // The track for `part` (its parent's RectTransform), else `own`.
    SlideTrack(RectTransform* part, RectTransform* own, SlideDirection direction);

    bool valid() const { return rect_ != nullptr; }
    float length() const;

    // Where a screen point lies along the track, 0 at its start and 1 at
    // its end (the far side for the reversed directions), unclamped;
    // nullopt without a usable track.
    std::optional<float> progressAt(Vector2 screenPoint) const;
    // Track units per pointer pixel travelled between two screen points, along
    // the direction of travel.
    std::optional<float> travel(Vector2 fromScreen, Vector2 toScreen) const;

    // Sizes a fill to `progress` of the track from its start (the part must
    // be a child of the track).
    void placeFill(RectTransform& fill, float progress) const;
    // Centres a handle at `progress` along the track, keeping its size.
    void placeHandleCentre(RectTransform& handle, float progress) const;
    // Gives a handle `sizeFraction` of the track's length and moves it over
    // the rest of the track by `progress`, as scrollbars do.
    void placeSizedHandle(RectTransform& handle, float progress, float sizeFraction) const;

private:
    // Only a part whose parent is the track can be placed in its space.
    bool owns(const RectTransform& part) const;
    float start() const;

    RectTransform* rect_ = nullptr;
    int axis_ = 0;
    bool reversed_ = false;
};

}  // namespace arbook::engine
