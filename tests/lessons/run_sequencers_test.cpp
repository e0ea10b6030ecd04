// The sequencers that start, halt or stage their animation: water cycle,
// digestion, cell division, fertilisation, play/pause.
#include <gtest/gtest.h>

#include <vector>

#include "lessons/ANimationStart.hpp"
#include "lessons/Cycle.hpp"
#include "lessons/PlayPause.hpp"
#include "lessons/fecondation.hpp"
#include "lessons/sequencer_fixture.hpp"
#include "lessons/stomachPLay.hpp"
#include "platform/core/reflection.hpp"
#include "platform/media/audio_clip.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite.hpp"
#include "platform/render/texture.hpp"
#include "platform/tween/tween.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::Ref;
using lesson_test::SequencerFixture;

TEST(CycleTest, TheRainHidesWhileTheCycleRunsAndFallsAgainAfter) {
    SequencerFixture f;
    auto& cycle = f.model->addComponent<Cycle>();
    cycle.Water_Animator = Ref<engine::Animator>(f.animator);
    cycle.button = Ref<engine::Image>(f.button);
    GameObject& rain = GameObject::create("Rain");
    rain.addComponent<engine::ParticleSystem>();
    // A second system below the rain, switched off before the batch closes, so that the collection
    // made by the end of the first frame has something to leave out.
    GameObject& hidden = GameObject::create("Hidden");
    hidden.addComponent<engine::ParticleSystem>();
    hidden.transform().setParent(&rain.transform(), false);
    hidden.setActive(false);
    cycle.Rain = Ref<GameObject>(&rain);
    f.ready();
    EXPECT_EQ(cycle.pRain.size(), 1u) << "inactive systems are not collected";

    // A press only sets the animator's "Start". The started flag waits for the "Started" alert,
    // which also hides the rain.
    cycle.StartAnimate();
    EXPECT_TRUE(f.param("Start"));
    cycle.StartAnimate();  // accepted again until "Started" arrives
    cycle.Alert("Started");
    EXPECT_TRUE(cycle.started);
    EXPECT_FALSE(rain.activeSelf());
    // Cleared by hand so that the next press shows its effect: an accepted one would set the
    // parameter again.
    f.animator->SetBool("Start", false);
    cycle.StartAnimate();
    EXPECT_FALSE(f.param("Start")) << "refused while it runs";
    // Stopped here so that the isPlaying() check after "Ended" can only pass if the alert starts
    // the system again.
    cycle.pRain[0]->stop();
    cycle.Alert("Ended");
    EXPECT_TRUE(rain.activeSelf());
    EXPECT_TRUE(cycle.pRain[0]->isPlaying());
    EXPECT_FLOAT_EQ(f.buttonScale(), 0.3054179f);
}

// Unlike the water cycle, a press after "Started" is accepted and sets "Start" once more. The
// pulse is a tween on the button's object, and "Ended" cancels it.
TEST(StomachTest, HasNoGuardAndPulsesWhileRunning) {
    SequencerFixture f;
    auto& stomach = f.model->addComponent<stomachPLay>();
    stomach.Stomach_Animator = Ref<engine::Animator>(f.animator);
    stomach.button = Ref<engine::Image>(f.button);
    f.ready();
    stomach.Alert("Started");
    // Without this reset the check after the press would pass on an old value.
    f.animator->SetBool("Start", false);
    stomach.StartAnimate();
    EXPECT_TRUE(f.param("Start"));
    EXPECT_TRUE(engine::Tween::isTweening(f.button->gameObject()));
    stomach.Alert("Ended");
    EXPECT_FALSE(engine::Tween::isTweening(f.button->gameObject()));
}

// A stage number indexes three parallel lists: the animators, the models and the buttons. A press
// on one stage hides the models and buttons of the others, and its end brings back all buttons but
// leaves only its own model showing.
TEST(CellDivision, AStageShowsAloneUntilItEndsThenEveryButtonIsBack) {
    SequencerFixture f;
    auto& division = GameObject::create("Division").addComponent<ANimationStart>();
    std::vector<GameObject*> models, buttons;
    for (int i = 0; i < 5; ++i) {
        GameObject& model = GameObject::create("Stage" + std::to_string(i));
        auto& animator = model.addComponent<engine::Animator>();
        animator.runtimeAnimatorController = Ref<engine::AnimatorController>(f.controller.get());
        auto& relay = model.addComponent<State>();
        // The relay sits on the stage's model, beside its animator, and passes each alert on to
        // the one division component. Here every stage has its own relay with the same target.
        relay.script = Ref<ANimationStart>(&division);
        division.devision_cellulaire.emplace_back(&animator);
        division.devision.emplace_back(&model);
        models.push_back(&model);
        buttons.push_back(&GameObject::create("Button" + std::to_string(i)));
        division.Buttons.emplace_back(buttons.back());
    }
    f.ready();

    // Stage 2 lies in the middle of the list, so neighbours on both sides must be seen to
    // disappear.
    division.StartAnimation(2);
    EXPECT_EQ(f.log.count("pressed"), 1u);
    EXPECT_TRUE(division.devision_cellulaire[2]->GetBool("Start"));
    EXPECT_EQ(division.TargetButton.get(), buttons[2]);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(models[static_cast<std::size_t>(i)]->activeSelf(), i == 2);
        EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->activeSelf(), i == 2);
    }
    // The stage's events arrive on its model and are relayed.
    models[2]->getComponent<State>()->Alert("Started");
    EXPECT_TRUE(division.Started);
    EXPECT_EQ(f.log.count("startedAlertAlert"), 1u);
    // Started is true at this point, so the press is turned away before "pressed" is logged and
    // the count stays at 1.
    division.StartAnimation(3);
    EXPECT_EQ(f.log.count("pressed"), 1u) << "refused while it runs";
    // A text that is neither "Started" nor "Ended". The end is counted once after both alerts, so
    // this one was not taken for it.
    models[2]->getComponent<State>()->Alert("Halfway");
    models[2]->getComponent<State>()->Alert("Ended");
    EXPECT_FALSE(division.Started);
    EXPECT_EQ(f.log.count("end reached"), 1u);
    // The end also sets a fixed scale on the button of the stage that ran.
    EXPECT_FLOAT_EQ(buttons[2]->transform().localScale().x, 0.1831333f);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(buttons[static_cast<std::size_t>(i)]->activeSelf());
        EXPECT_EQ(models[static_cast<std::size_t>(i)]->activeSelf(), i == 2);
    }

    // A stage that does not exist, or a short stage list, is refused with one line.
    division.StartAnimation(5);
    // With five stages, 5 is one past the last index and -1 lies before the first. Started is
    // false again, so it is the range and not a running stage that refuses these presses.
    division.StartAnimation(-1);
    // Leaves four buttons for five stages. Stage 0 still has an entry in every list, yet it is
    // refused, because the lists have to agree in length.
    division.Buttons.pop_back();
    division.StartAnimation(0);
    // Three refusals give three lines, and "pressed" is still at 1 from the first press: the check
    // comes before that line.
    EXPECT_EQ(f.log.count("the press is ignored"), 3u);
    EXPECT_EQ(f.log.count("pressed"), 1u);
}

// The sequencer fixture is a base class, so its constructor has opened the batch before SetUp()
// runs. Everything SetUp() adds joins that batch until ready() closes it.
class FertilisationTest : public ::testing::Test, protected SequencerFixture {
protected:
    void SetUp() override {
        fert = &model->addComponent<fecondation>();
        fert->PauseAnimator = Ref<engine::Animator>(animator);
        fert->button = Ref<engine::Image>(button);
        hand = &GameObject::create("Hand");
        // Hidden at first, so that a halt can be seen to show it.
        hand->setActive(false);
        fert->hand = Ref<GameObject>(hand);
        fert->sfx = Ref<engine::AudioSource>(&model->addComponent<engine::AudioSource>());
        // Collects the addresses of the five step fields so that one loop can fill them. The
        // sprites vector keeps the images alive, since the references are built from plain
        // pointers.
        Ref<engine::Sprite>* steps[] = {&fert->one, &fert->two, &fert->three, &fert->four, &fert->five};
        for (auto* step : steps) {
            sprites.push_back(std::make_shared<engine::Sprite>(std::make_shared<engine::Texture2D>(2, 2)));
            *step = Ref<engine::Sprite>(sprites.back().get());
        }
        // One clip more than there are steps: clip 0 is the fallback, and the step with index i
        // uses clip i + 1.
        for (int i = 0; i < 6; ++i) {
            clips.push_back(engine::AudioClip::create("step" + std::to_string(i), 0.2f, 1, 8000));
            fert->sfx_clips.emplace_back(clips.back().get());
        }
        ready();
    }
    // The animation events reach the private handler by name.
    void pause(const char* text = "pause") {
        const auto* type = engine::TypeRegistry::instance().find<fecondation>();
        const engine::Value argument{std::string(text)};
        // The private handler is called through reflection with a span over the single argument,
        // which stays alive until the call returns.
        type->findMethods("Alert").front()->invoke(fert, std::span<const engine::Value>(&argument, 1));
    }
    engine::Sprite* sprite(int i) const { return sprites[static_cast<std::size_t>(i)].get(); }

    fecondation* fert = nullptr;
    GameObject* hand = nullptr;
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
};

TEST_F(FertilisationTest, EachHaltAdvancesTheStepImageAndPreparesItsSound) {
    fert->StartAnimate();
    EXPECT_FLOAT_EQ(animator->speed(), 1.0f);
    EXPECT_TRUE(param("Start"));
    // step shown -> step shown next and the clip left on sfx
    const int ring[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}};
    // Each row sets the shown picture itself, so it does not depend on the row before. Picture 0
    // leads to picture 1 and clip 1; picture 4 wraps round to picture 0 but takes clip 5.
    for (const auto& [shown, next] : ring) {
        button->setSprite(Ref<engine::Sprite>(sprite(shown)));
        pause();
        EXPECT_EQ(button->sprite().get(), sprite(next));
        EXPECT_EQ(fert->sfx->clip.get(), clips[static_cast<std::size_t>(shown + 1)].get());
    }
    // A halt also freezes the animator, shows the hand and gives the button its fixed scale.
    EXPECT_FLOAT_EQ(animator->speed(), 0.0f);
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_FLOAT_EQ(buttonScale(), 0.3054179f);
    EXPECT_FALSE(fert->sfx->isPlaying()) << "prepared, not played";

    // Another picture: only the first clip; another text: nothing at all.
    button->setSprite(nullptr);
    // With no picture on the button none of the five steps matches, so the sound falls back to
    // clip 0.
    pause();
    EXPECT_EQ(fert->sfx->clip.get(), clips[0].get());
    // Set running again so that a halt would show. "Pause" differs from "pause" only in case, and
    // the speed stays at 1.
    animator->setSpeed(1.0f);
    pause("Pause");
    EXPECT_FLOAT_EQ(animator->speed(), 1.0f);
}

// The list keeps clips 0 to 2, while the fourth picture wants clip 4. One line is logged, clip 0
// stays on the source, and the picture, the hand and the halt go ahead as usual.
TEST_F(FertilisationTest, AShortSoundListSkipsOnlyTheMissingClip) {
    fert->sfx_clips.resize(3);
    button->setSprite(Ref<engine::Sprite>(sprite(3)));  // "four": wants clip 4
    hand->setActive(false);
    pause();
    EXPECT_EQ(log.count("no sound 4 among 3"), 1u);
    EXPECT_EQ(button->sprite().get(), sprite(4));
    EXPECT_EQ(fert->sfx->clip.get(), clips[0].get());
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_FLOAT_EQ(animator->speed(), 0.0f);
}

// One button does both jobs: each press of StartAnimate() turns started over, and Ended() brings
// everything back to rest.
TEST(PlayPauseTest, PressesRunAndHaltAndTheEndPutsTheButtonBack) {
    SequencerFixture f;
    auto& playPause = f.model->addComponent<PlayPause>();
    playPause.PauseAnimator = Ref<engine::Animator>(f.animator);
    playPause.button = Ref<engine::Image>(f.button);
    f.ready();

    playPause.StartAnimate();
    EXPECT_TRUE(playPause.started);
    EXPECT_FLOAT_EQ(f.animator->speed(), 1.0f);
    EXPECT_TRUE(f.param("Start"));
    // Half of the 2.5 s turn: 1.25 / 2.5 * 360 = 180 degrees. The tolerance of one degree allows
    // for the frame steps.
    f.seconds(1.25);
    EXPECT_NEAR(f.button->transform().localEulerAngles().z, 180.0f, 1.0f) << "a turn every 2.5 s";
    playPause.StartAnimate();
    EXPECT_FALSE(playPause.started);
    EXPECT_FLOAT_EQ(f.animator->speed(), 0.0f);
    // Halting works through the animator's speed alone; "Start" stays set, so the next press can
    // simply run on.
    EXPECT_TRUE(f.param("Start"));
    EXPECT_FLOAT_EQ(f.button->transform().localEulerAngles().z, 0.0f);
    EXPECT_FALSE(engine::Tween::isTweening(f.button->gameObject()));

    // Pressed again so that started is true and the button is turning before the end comes.
    playPause.StartAnimate();
    // Switched off by hand so that Ended() can be seen to switch it on again.
    f.animator->setEnabled(false);
    playPause.Ended();
    EXPECT_FALSE(playPause.started);
    EXPECT_TRUE(f.animator->enabled());
    EXPECT_FALSE(engine::Tween::isTweening(f.button->gameObject()));
}

}  // namespace
}  // namespace arbook
