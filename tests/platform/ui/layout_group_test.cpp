/*
 * Checks where a vertical layout group puts three children of known heights, and when it does so.
 * The fixture builds a column without a group, and each test adds one with its own settings, lets
 * a frame run where needed and reads the children's edges in screen coordinates. Screen y grows
 * upwards, so the stack starts at the column's upper edge and the numbers fall from child to
 * child.
 */
#include "platform/ui/layout_group.hpp"

#include <gtest/gtest.h>

#include "platform/ui/content_size_fitter.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using engine::VerticalLayoutGroup;

// A 200 x 300 column whose bottom-left corner is at (100, 100), holding
// three children of different sizes.
class LayoutGroupTest : public ::testing::Test, public testing::UiFixture {
public:
    LayoutGroupTest() {
        auto& root = canvas();
        column = &element("Column", root, {200, 250}, {200, 300}, false);
        // The children are made at the same point, so distinct places later on can come from the
        // group alone.
        for (float height : {40.0f, 60.0f, 20.0f})
            kids.push_back(RectTransform::of(element("Kid", *column, {0, 0}, {50, height}, false)));
    }
    // The upper edge is yMax because y points up.
    float top(int i) const { return kids[i]->screenRect().yMax(); }
    float left(int i) const { return kids[i]->screenRect().xMin(); }
    GameObject* column = nullptr;
    std::vector<RectTransform*> kids;
};

TEST_F(LayoutGroupTest, StacksChildrenFromTheTopWithPaddingAndSpacing) {
    struct Case {
        TextAnchor alignment;
        float firstTop;  // screen y of the first child's top edge
        float kidLeft;   // screen x of the 50-wide children
    };
    // Padding 10 all round: inside 110..290 x 110..390; the block is 140 high.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 390, 110},
        {TextAnchor::MiddleCenter, 390 - 70, 175},
        {TextAnchor::LowerRight, 110 + 140, 240},
    };
    // One group is realigned for each case. In the centred case the block leaves 280 - 140 = 140
    // free, so it starts 70 lower, at 320, and a child's left edge is at 110 + (180 - 50) / 2 =
    // 175.
    auto& group = column->addComponent<VerticalLayoutGroup>();
    group.setPadding({10, 10, 10, 10});
    group.setSpacing(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        group.setChildAlignment(c.alignment);
        frame();
        EXPECT_FLOAT_EQ(top(0), c.firstTop);
        EXPECT_FLOAT_EQ(top(1), c.firstTop - 40 - 10);
        EXPECT_FLOAT_EQ(top(2), c.firstTop - 40 - 10 - 60 - 10);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(left(i), c.kidLeft);
    }
}

TEST_F(LayoutGroupTest, ArrangesOnlyWhileEnabledAndSkipsInactiveChildren) {
    auto& group = column->addComponent<VerticalLayoutGroup>();
    frame();
    EXPECT_FLOAT_EQ(top(0), 400);
    group.setEnabled(false);
    // Puts the child far from any place the group would choose, so an arrangement by the disabled
    // group would show.
    kids[0]->setLocalPivotPosition({0, -500});
    frame();
    EXPECT_FLOAT_EQ(top(0), 250 - 500 + 20) << "a disabled group leaves the children where they are";

    kids[0]->gameObject().setActive(false);
    group.setEnabled(true);
    // No frame runs between enabling and this check, so the arranging must happen within
    // setEnabled.
    EXPECT_FLOAT_EQ(top(1), 400) << "enabling arranges at once, without the inactive child";
    // The inactive first child takes no room: the 60-high second one starts at 400 and the third
    // follows at 340.
    EXPECT_FLOAT_EQ(top(2), 340);
}

TEST_F(LayoutGroupTest, AFitterSizesTheGroupToItsChildren) {
    auto& fitter = column->addComponent<engine::ContentSizeFitter>();
    fitter.setVerticalFit(engine::FitMode::PreferredSize);
    RectTransform::of(*column)->setPivot({0.5f, 1.0f});  // grows downwards from the top
    auto& group = column->addComponent<VerticalLayoutGroup>();
    group.setSpacing(5);
    group.setPadding({0, 0, 3, 7});
    frame();
    // The paddings 3 and 7, the two gaps of 5 and the heights 40, 60 and 20 add up to 140.
    EXPECT_FLOAT_EQ(RectTransform::of(*column)->size().y, 3 + 40 + 5 + 60 + 5 + 20 + 7);
    EXPECT_FLOAT_EQ(RectTransform::of(*column)->size().x, 200) << "the free axis keeps its size";
    EXPECT_FLOAT_EQ(top(0), RectTransform::of(*column)->screenRect().yMax() - 3);
}

}  // namespace
}  // namespace arbook
