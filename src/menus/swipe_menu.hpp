#pragma once
// A snapping carousel over a horizontal scroll view. Each child of this
// object is an item: a button on its root and a cover image on its first
// child. While the pointer is held the carousel follows the scrollbar; once
// released it eases the scrollbar toward the snap point of the item under the
// position last seen while held. Every frame it enlarges the centred item,
// shrinks and dims the others, and keeps only the centred item's button
// clickable. It also plays (and undoes) the book-opening animation of the
// centred cover.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/event_list.hpp"
#include "platform/core/math/color.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/ui/scroll_rect.hpp"

namespace arbook {

class swipe_menu : public engine::Behaviour {
public:
    // Carries the scrollbar whose value is the scroll position: 0 is the
    // first item, 1 the last.
    engine::Ref<engine::GameObject> scrollbar;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::EventList<> OnChange;                 // once per drag that moves the scroll position
    engine::EventList<> BookOpening;              // the opening zoom of the centred cover begins
    engine::EventList<> BookOpened;               // the opening animation has ended
    engine::Color color{1.0f, 1.0f, 1.0f, 0.5f};  // tint of the covers not centred

    // Sizes the snap table to the children there now (children about to be
    // destroyed included).
    void measureItems();
    void ClickBook();
    void resetUI();
    void resetPageScroll();

    void start() override;
    void update() override;

    // What tests and the editor views read.
    float scrollPosition() const { return scroll_pos; }
    const std::vector<float>& snapPoints() const { return pos; }
    float snapDistance() const { return distance; }
    engine::GameObject* centredCover() const { return interactable.get(); }

private:
    ARBOOK_REFLECTION_ACCESS(swipe_menu);

    bool isCentred(int index) const;
    engine::Scrollbar& bar() const;
    void openingStep2();
    void openingStep3();
    void resetStep2();
    void setOtherCoversShown(bool shown);

    float scroll_pos = 0.0f;
    float swipe_mouse = 0.0f;
    std::vector<float> pos;
    float distance = 0.0f;
    engine::Color fullcolor{1.0f, 1.0f, 1.0f, 1.0f};
    bool reset = false;
    engine::Ref<engine::GameObject> interactable;
};

}  // namespace arbook
