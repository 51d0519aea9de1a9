/*
 * Checks the name tags in the PresentationNames scene: the text their labels get and which of them
 * are active. Both tests load the scene and run one frame before reading anything, and find the
 * tags by position, as the second child of Crew, so reordering its children breaks them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "support/EngineFixture.h"
#include "ui/PlayerNominator.h"

using namespace Platform;
using Corvale::Brinholt::Country;
using Corvale::Brinholt::PlayerNominator;

namespace {

class CrewNames : public Testing::EngineFixture {
protected:
    std::string Text(Transform* t) { return t->GetSceneObject()->GetComponent<TextLabel>()->Text(); }
};

}  // namespace

TEST_F(CrewNames, EachLabelGetsAnotherNameAfterItsFlag) {
    // The counter is not passed on; each pass loads the scene afresh and must give the same set of
    // names.
    for (int seed = 0; seed < 5; ++seed) {
        ASSERT_TRUE(engine->LoadSceneImmediately("PresentationNames"));
        Frames(1);
        Transform* tags = engine->FindObject("Crew")->GetTransform()->GetChild(1);
        std::vector<std::string> got;
        for (int i = 0; i < 3; ++i) got.push_back(Text(tags->GetChild(i)));
        // Sorting lets the names fall on the labels in any order, while a repeated name still
        // fails.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, (std::vector<std::string>{"<sprite name=\"IT\"> Giulia", "<sprite name=\"IT\"> Luca",
                                                 "<sprite name=\"IT\"> Marco"}));
        EXPECT_EQ(engine->FindObject("Guest")->GetComponent<TextLabel>()->Text(), "<sprite name=\"BL\"> Ola");
    }
    EXPECT_EQ(PlayerNominator::NameTag(static_cast<Country>(42), "X"), "<sprite name=\"BL\"> X");
    EXPECT_EQ(PlayerNominator::NameTag(Country::UnitedStates, "Joe"), "<sprite name=\"US\"> Joe");
}

TEST_F(CrewNames, OnlyTheTagsOfOccupiedSlotsShow) {
    ASSERT_TRUE(engine->LoadSceneImmediately("PresentationNames"));
    Frames(1);
    Transform* crew = engine->FindObject("Crew")->GetTransform();
    Transform* tags = crew->GetChild(1);
    auto shown = [&] {
        std::string s;
        // One digit per tag in child order, from its own active flag, whatever its parents' state.
        for (int i = 0; i < 3; ++i) s += tags->GetChild(i)->GetSceneObject()->ActiveSelf() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(shown(), "100");
    // Filling the slot at index 2 turns "100" into "101" after a frame.
    Create("Fisherman")->GetTransform()->SetParent(crew->GetChild(0)->GetChild(2), false);
    Frames(1);
    EXPECT_EQ(shown(), "101");
}
