#pragma once
#include <string>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticEvent.h"
#include "ui/ScreenUI.h"

namespace Platform {
class Button;
class SceneObject;
class TextLabel;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// The workshop's screen of upgrade rows: shown while the player's boat is in the workshop's
// circle. Each row shows the player's level of one upgrade kind, what it gives now and next, and
// the price of the next level (or "MAX"), and buys that level. Rows are refreshed when the screen
// is shown and after each purchase, always from the texts authored in them: "#" in the title is
// the level, "#1" / "#2" in the description the attribute now / next, "#" on the buttons the price.
// Every row must name a kind of the level's upgrade table; a scene whose row does not is refused.
class UpgradeScreen : public ScreenUI {
public:
    // After each purchase.
    static inline Platform::StaticEvent<> OnUpgradeBought;

    // One row of the screen.
    struct UpgradeUI : Platform::AuthoredRecord {
        std::string UpgradeName;  // the row's UpgradeData asset
        Platform::Ref<Platform::TextLabel> TitleText;
        Platform::Ref<Platform::TextLabel> DescriptionText;
        Platform::Ref<Platform::TextLabel> ButtonText;
        Platform::Ref<Platform::Button> BuyButton;  // its click calls BuyButtonClick(UpgradeName)
        Platform::Ref<Platform::SceneObject> BuyButtonInactive;  // the greyed-out button
        Platform::Ref<Platform::TextLabel> ButtonTextInactive;
        // The authored templates, copied before the first frame.
        std::string OriginalTitleText;
        std::string OriginalDescriptionText;
        std::string OriginalButtonText;  // for both button labels
    };

    void Show() override;
    // Buys the next level of the upgrade when the player can afford it, then refreshes the rows.
    // Refuses, with a warning, a kind at its last level (its row shows MAX) or a price above the
    // currency: the button is hidden then, but the operation can be called by any authored event.
    void BuyButtonClick(std::string upgradeName);
    void UpdateScreen();
    const std::vector<UpgradeUI>& Rows() const { return upgradeUIs; }

    // The shortest decimal form of a double, as the rows write attributes and prices ("10", "1.5").
    static std::string FormatNumber(double value);

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void TakeOriginalTexts();

    std::vector<UpgradeUI> upgradeUIs;

    bool originalsTaken_ = false;
    bool joined_ = false;
};

}  // namespace Corvale::Brinholt
