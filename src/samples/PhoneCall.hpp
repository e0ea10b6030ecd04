#pragma once
// Opens the phone dialler with the configured number when a pointer goes
// down on its object or screen element.
#include <string_view>

#include "platform/core/component.hpp"
#include "platform/ui/pointer_events.hpp"

namespace arbook {

class PhoneCall : public engine::Behaviour, public engine::PointerDownHandler {
public:
    // A number from the range set aside for fiction, until the book has a hotline.
    static constexpr std::string_view phoneNumber = "+15555550100";

    void onPointerDown(engine::PointerEventData& eventData) override;
};

}  // namespace arbook
