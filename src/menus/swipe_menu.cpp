/*
 * Runs a snapping carousel and the opening and closing animation of its centred cover. Each frame,
 * update reads the pointer, then either copies the scrollbar value into scroll_pos or eases the
 * scrollbar toward the item that scroll_pos selects, and finally restyles the items. The last
 * centred cover is remembered in interactable, which the animation steps work on. ClickBook starts
 * a chain of tweens, each completion calling the next step, that ends in BookOpened; resetUI
 * starts the chain that leads back.
 */
#include "menus/swipe_menu.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/required.hpp"
#include "platform/input/input.hpp"
#include "platform/tween/ease.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/scrollbar.hpp"

namespace arbook {

using namespace engine;

namespace {

// The primary pointer: the first mouse button, or the first touch.
struct PrimaryPointer {
    bool wentDown = false;
    bool held = false;
    float x = 0.0f;
};

// The mouse takes precedence, and touch is read only when the first button is neither down nor
// held. Without an input object the defaults stand, which update treats as a released pointer.
PrimaryPointer readPointer() {
    PrimaryPointer p;
    const Input* input = Input::current();
    if (!input) return p;
    if (input->getMouseButton(0) || input->getMouseButtonDown(0)) {
        p.wentDown = input->getMouseButtonDown(0);
        p.held = input->getMouseButton(0);
        p.x = input->mousePosition().x;
        return p;
    }
    if (input->touchCount() > 0) {
        const Touch touch = input->getTouch(0);
        p.wentDown = touch.phase == TouchPhase::Began;
        // A touch counts as released in the very frame it ends or is cancelled, so snapping can
        // begin at once.
        p.held = touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
        p.x = touch.position.x;
    }
    return p;
}

// Covers a tenth of the remaining gap per call: from 0.8 toward 1.0 gives 0.82, then 0.838. Speed
// therefore follows the frame rate. The z scale is always set to 0.
Vector3 towards(Vector3 scale, float target) {
    return {scale.x + (target - scale.x) * 0.1f, scale.y + (target - scale.y) * 0.1f, 0.0f};
}

}  // namespace

void swipe_menu::start() { measureItems(); }

void swipe_menu::measureItems() {
    const int count = transform().childCount();
    pos.assign(static_cast<std::size_t>(count), 0.0f);
    // One item gives 1/0: an infinite spacing and a snap point that is not a
    // number, so that item is never centred.
    distance = 1.0f / static_cast<float>(count - 1);
}

// The window reaches half a spacing to each side. With five items the spacing is 0.25, so item 2
// at 0.5 is centred between 0.375 and 0.625. Both bounds are exclusive: a position exactly halfway
// selects neither neighbour.
bool swipe_menu::isCentred(int index) const {
    const float p = pos[static_cast<std::size_t>(index)];
    return p - distance / 2 < scroll_pos && scroll_pos < p + distance / 2;
}

Scrollbar& swipe_menu::bar() const { return requireComponent<Scrollbar>(*scrollbar); }

void swipe_menu::update() {
    // Children destroyed since the last measure would leave the table
    // addressing items that are gone.
    if (static_cast<std::size_t>(transform().childCount()) != pos.size()) measureItems();
    const int n = static_cast<int>(pos.size());
    const float d = distance;
    for (int i = 0; i < n; ++i) pos[static_cast<std::size_t>(i)] = d * static_cast<float>(i);

    const PrimaryPointer pointer = readPointer();
    if (pointer.wentDown) swipe_mouse = pointer.x;
    if (pointer.held) {
        const float value = bar().value();
        // Reports a drag only if the scroll value has changed since it was last stored and the
        // pointer is at least 1 unit from where it went down. Clearing reset keeps it to one
        // report until the pointer is released.
        if (reset && scroll_pos != value && std::abs(swipe_mouse - pointer.x) >= 1.0f) {
            OnChange.invoke();
            reset = false;
        }
        // Stored only while held, so after release the selected item stays fixed even though the
        // scrollbar itself keeps moving.
        scroll_pos = value;
    } else {
        for (int i = 0; i < n; ++i) {
            if (!isCentred(i)) continue;
            Scrollbar& scroll = bar();
            const float value = scroll.value();
            // Moves a tenth of the way per frame. Released at 0.6 with five items, the target is
            // 0.5 and the bar goes to 0.59, then 0.581.
            scroll.setValue(value + (pos[static_cast<std::size_t>(i)] - value) * 0.1f);
        }
        reset = true;
    }

    for (int i = 0; i < n; ++i) {
        if (!isCentred(i)) continue;
        Transform& centred = requireChild(gameObject(), i).transform();
        centred.setLocalScale(towards(centred.localScale(), 1.0f));
        for (int a = 0; a < n; ++a) {
            GameObject& item = requireChild(gameObject(), a);
            GameObject& cover = requireChild(item, 0);
            if (a == i) {
                requireComponent<Image>(cover).setColor(fullcolor);
                // Not cleared when no item is centred, so it keeps naming the last centred cover.
                interactable = Ref<GameObject>(&cover);
            } else {
                item.transform().setLocalScale(towards(item.transform().localScale(), 0.8f));
                requireComponent<Image>(cover).setColor(color);
            }
            requireComponent<Button>(item).setInteractable(a == i);
        }
    }
}

void swipe_menu::ClickBook() {
    // No item was ever centred: there is no cover to open.
    if (!interactable) return;
    scrollRect->setEnabled(false);
    reset = false;
    // Blocks the item buttons while the cover opens, so a second click cannot start another
    // opening; resetUI allows them again.
    requireComponent<CanvasGroup>(gameObject()).setInteractable(false);
    GameObject& cover = *interactable;
    // The target is relative to the present height: a cover at y 200 rises to 230. resetStep2
    // later moves it down by the same 30.
    Tween::moveY(cover, cover.transform().position().y + 30.0f, 2.0f)
        .setEase(Ease::OutElastic)
        .setOnComplete([self = Ref<swipe_menu>(this)] {
            if (self) self->openingStep2();
        });
}

// Zooms and fades the cover over the same second; the end of the fade leads to the last step. The
// other covers are hidden meanwhile.
void swipe_menu::openingStep2() {
    GameObject& cover = interactable.checked();
    Tween::scale(cover, Vector3(5.0f, 5.0f, 0.0f), 1.0f).setEase(Ease::OutCubic);
    BookOpening.invoke();
    Tween::alpha(requireComponent<Image>(cover), 0.0f, 1.0f).setOnComplete([self = Ref<swipe_menu>(this)] {
        if (self) self->openingStep3();
    });
    setOtherCoversShown(false);
}

void swipe_menu::openingStep3() {
    interactable.checked().setActive(false);
    // Comes before the event, so tweens started by a BookOpened listener are not caught by this
    // reset.
    Tween::reset();
    BookOpened.invoke();
}

void swipe_menu::resetUI() {
    // Matches ClickBook, which also does nothing when no cover has been centred.
    if (!interactable) return;
    Tween::reset();
    GameObject& cover = *interactable;
    // openingStep3 left the cover inactive, so it is switched on before its tweens start.
    cover.setActive(true);
    Tween::scale(cover, Vector3(1.0f, 1.0f, 0.0f), 1.0f).setEase(Ease::OutCubic);
    Tween::alpha(requireComponent<Image>(cover), 0.0f, 1.0f).setOnComplete([self = Ref<swipe_menu>(this)] {
        if (self) self->resetStep2();
    });
    scrollRect->setEnabled(true);
    requireComponent<CanvasGroup>(gameObject()).setInteractable(true);
}

void swipe_menu::resetStep2() {
    Tween::reset();
    GameObject& cover = interactable.checked();
    Tween::moveY(cover, cover.transform().position().y - 30.0f, 1.0f).setEase(Ease::OutElastic);
    setOtherCoversShown(true);
}

// Hides or shows the cover images only; the items stay active and keep their places. The item
// holding the centred cover is recognised by being that cover's parent.
void swipe_menu::setOtherCoversShown(bool shown) {
    const Transform* coverParent = interactable.checked().transform().parent();
    const int n = static_cast<int>(pos.size());
    for (int i = 0; i < n; ++i) {
        GameObject& item = requireChild(gameObject(), i);
        if (&item.transform() == coverParent) continue;
        requireComponent<Image>(requireChild(item, 0)).setEnabled(shown);
    }
}

void swipe_menu::resetPageScroll() {
    for (int i = transform().childCount() - 1; i >= 0; --i)
        Object::destroy(&transform().getChild(i)->gameObject());
    bar().setValue(0.0f);
    // Both values go to 0 together. If scroll_pos kept its old value, the next update without a
    // held pointer would ease the bar back toward the old item.
    scroll_pos = 0.0f;
}

}  // namespace arbook

// The private state is registered too, marked with the Private flag. The animation steps are not
// registered, since they are reached only through tween completions.
ARBOOK_REGISTER(arbook::swipe_menu) {
    using arbook::swipe_menu;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("scrollbar", &swipe_menu::scrollbar)
        .field("scrollRect", &swipe_menu::scrollRect)
        .field("OnChange", &swipe_menu::OnChange)
        .field("BookOpening", &swipe_menu::BookOpening)
        .field("BookOpened", &swipe_menu::BookOpened)
        .field("scroll_pos", &swipe_menu::scroll_pos, arbook::engine::MemberFlag::Private)
        .field("swipe_mouse", &swipe_menu::swipe_mouse, arbook::engine::MemberFlag::Private)
        .field("pos", &swipe_menu::pos, arbook::engine::MemberFlag::Private)
        .field("distance", &swipe_menu::distance, arbook::engine::MemberFlag::Private)
        .field("color", &swipe_menu::color)
        .field("fullcolor", &swipe_menu::fullcolor, arbook::engine::MemberFlag::Private)
        .field("reset", &swipe_menu::reset, arbook::engine::MemberFlag::Private)
        .field("interactable", &swipe_menu::interactable, arbook::engine::MemberFlag::Private)
        .method("measureItems", &swipe_menu::measureItems)
        .method("ClickBook", &swipe_menu::ClickBook)
        .method("resetUI", &swipe_menu::resetUI)
        .method("resetPageScroll", &swipe_menu::resetPageScroll);
}
