#pragma once
// The lesson overlay: the home button unloads the lesson scene behind a
// progress bar and, once the engine reports a scene gone, brings the menu's
// "Canvas" back and resets its book carousel; the quit button quits.
#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/routine.hpp"
#include "platform/ui/image.hpp"

namespace arbook {

class AR_UI : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> progressHolder;  // holds the bar; left alone
    engine::Ref<engine::Image> progressBar;

    void ExitApplication();
    void HomeBtn();
    engine::Routine ResetHomeUI();
    // Uses nothing of any overlay, so it stays safe once the overlay is gone.
    static void HomeScene(engine::Scene& scene);
};

}  // namespace arbook
