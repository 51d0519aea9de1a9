#include "economy/UpgradeScreen.h"

#include <charconv>
#include <cmath>

#include "boat/PlayerBoatController.h"
#include "economy/BoatWorkshop.h"
#include "economy/CurrencyManager.h"
#include "economy/UpgradeTable.h"
#include "flow/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

namespace Platform {

// A row is read as any record, then, once the whole file exists, its UpgradeName is held against
// the upgrade table of the file's level manager: a row naming a kind the table lacks would show
// nothing and buy nothing, so the file is refused with the row's place.
template <>
struct FieldCodec<Corvale::Brinholt::UpgradeScreen::UpgradeUI> {
    using Row = Corvale::Brinholt::UpgradeScreen::UpgradeUI;
    static void Read(const nlohmann::json& j, Row& out, LoadContext& ctx) {
        ReadRecordFields(j, &out, typeid(Row), ctx);
        ctx.Defer([&out](LoadContext& c) {
            const Corvale::Brinholt::UpgradeTable* table = nullptr;
            for (SceneObject* root : c.roots)
                if (auto* level = root->GetComponentInChildren<Corvale::Brinholt::LevelManager>(true))
                    if ((table = level->OwnUpgradeTable())) break;
            if (!table || table->GetUpgradeData(out.UpgradeName)) return;
            c.field += ".UpgradeName";
            c.Fail("upgrade \"" + out.UpgradeName + "\" is not in the level's upgrade table '" +
                   table->Name() + "'");
        });
    }
};

}  // namespace Platform

namespace Corvale::Brinholt {

namespace {

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

std::string Replaced(std::string s, const std::string& from, const std::string& to) {
    ReplaceAll(s, from, to);
    return s;
}

void SetText(const Platform::Ref<Platform::TextLabel>& label, const std::string& text) {
    if (Platform::TextLabel* l = label.Get()) l->SetText(text);
}

std::string TextOf(const Platform::Ref<Platform::TextLabel>& label) {
    Platform::TextLabel* l = label.Get();
    return l ? l->Text() : std::string();
}

void SetActive(Platform::SceneObject* obj, bool active) {
    if (obj) obj->SetActive(active);
}

}  // namespace

std::string UpgradeScreen::FormatNumber(double value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

void UpgradeScreen::OnCreate() {
    BoatWorkshop::OnMustShowUpgradeScreen.Join<&UpgradeScreen::Show>(this);
    BoatWorkshop::OnMustHideUpgradeScreen.Join<&ScreenUI::Hide>(this);
    joined_ = true;
}

void UpgradeScreen::OnDestroy() {
    if (!joined_) return;
    BoatWorkshop::OnMustShowUpgradeScreen.Leave<&UpgradeScreen::Show>(this);
    BoatWorkshop::OnMustHideUpgradeScreen.Leave<&ScreenUI::Hide>(this);
    joined_ = false;
}

void UpgradeScreen::OnStart() {
    TakeOriginalTexts();
}

// Once: every refresh starts from these copies, so the placeholders survive any number of them.
void UpgradeScreen::TakeOriginalTexts() {
    if (originalsTaken_) return;
    originalsTaken_ = true;
    for (UpgradeUI& row : upgradeUIs) {
        row.OriginalTitleText = TextOf(row.TitleText);
        row.OriginalDescriptionText = TextOf(row.DescriptionText);
        row.OriginalButtonText = TextOf(row.ButtonText);
    }
}

void UpgradeScreen::Show() {
    ScreenUI::Show();
    UpdateScreen();
}

void UpgradeScreen::UpdateScreen() {
    TakeOriginalTexts();
    const UpgradeTable* table = LevelManager::UpgradeTable();
    for (UpgradeUI& row : upgradeUIs) {
        const UpgradeData* data = table ? table->GetUpgradeData(row.UpgradeName) : nullptr;
        if (!data) return;  // loading refuses such rows; a table swapped since stops here
        const int level = PlayerBoatController::GetUpgradeLevel(row.UpgradeName);
        const UpgradeLevelData next = data->GetUpgrade(level + 1);
        SetText(row.TitleText, Replaced(row.OriginalTitleText, "#", std::to_string(level)));
        // "#1" first, so that a "#1" never takes part in the "#2" replacement.
        std::string description =
            Replaced(row.OriginalDescriptionText, "#1", FormatNumber(data->GetUpgrade(level).Attribute));
        SetText(row.DescriptionText, Replaced(description, "#2", FormatNumber(next.Attribute)));
        Platform::SceneObject* buy = row.BuyButton ? row.BuyButton->GetSceneObject() : nullptr;
        if (level < static_cast<int>(data->SpecifiedUpgrades.size())) {
            const std::string price = Replaced(row.OriginalButtonText, "#", FormatNumber(next.Cost));
            SetText(row.ButtonText, price);
            SetText(row.ButtonTextInactive, price);
            const bool affordable = next.Cost <= static_cast<double>(CurrencyManager::Currency());
            SetActive(buy, affordable);
            SetActive(row.BuyButtonInactive.Get(), !affordable);
        } else {
            const std::string max = Replaced(row.OriginalButtonText, "#", "MAX");
            SetText(row.ButtonText, max);
            SetText(row.ButtonTextInactive, max);
            SetActive(buy, false);
            SetActive(row.BuyButtonInactive.Get(), true);
        }
    }
}

void UpgradeScreen::BuyButtonClick(std::string upgradeName) {
    const UpgradeTable* table = LevelManager::UpgradeTable();
    const UpgradeData* data = table ? table->GetUpgradeData(upgradeName) : nullptr;
    if (!data) return;
    const int level = PlayerBoatController::GetUpgradeLevel(upgradeName);
    // The row shows MAX from here on and hides its button; a call that still arrives (an authored
    // event, a script) must not buy levels the table has no row for.
    if (level >= static_cast<int>(data->SpecifiedUpgrades.size())) {
        Platform::Log::Warning("Upgrade screen: \"" + upgradeName + "\" is at its last level (" +
                               std::to_string(level) + "), nothing bought");
        return;
    }
    const double cost = data->GetUpgrade(Platform::MathUtil::SaturatingAdd(level, 1)).Cost;
    if (cost > static_cast<double>(CurrencyManager::Currency())) {
        Platform::Log::Warning("Upgrade screen: \"" + upgradeName + "\" level " + std::to_string(level + 1) +
                               " costs " + FormatNumber(cost) + ", the player has " +
                               std::to_string(CurrencyManager::Currency()) + ", nothing bought");
        return;
    }
    {
        // The price and the level reach the store together: a kill between them must not leave
        // the currency spent and the upgrade missing, or the other way round.
        Platform::Preferences::Transaction purchase;
        // A fractional price takes its whole part (12.9 takes 12), after being compared whole.
        CurrencyManager::SetCurrency(CurrencyManager::Currency() - static_cast<int>(std::trunc(cost)));
        PlayerBoatController::AddUpgradeLevel(upgradeName);
    }
    if (OnUpgradeBought.HasSubscribers()) OnUpgradeBought.Raise();
    UpdateScreen();
}

void UpgradeScreen::Register(Platform::TypeRegistry& r) {
    r.AddRecord<UpgradeUI>("UpgradeUI")
        .Field("UpgradeName", &UpgradeUI::UpgradeName)
        .Field("TitleText", &UpgradeUI::TitleText)
        .Field("DescriptionText", &UpgradeUI::DescriptionText)
        .Field("ButtonText", &UpgradeUI::ButtonText)
        .Field("BuyButton", &UpgradeUI::BuyButton)
        .Field("BuyButtonInactive", &UpgradeUI::BuyButtonInactive)
        .Field("ButtonTextInactive", &UpgradeUI::ButtonTextInactive);
    r.AddComponent<UpgradeScreen>("UpgradeScreen")
        .Inherits("ScreenUI")
        .Field("upgradeUIs", &UpgradeScreen::upgradeUIs)
        .Operation("BuyButtonClick", &UpgradeScreen::BuyButtonClick);
}

}  // namespace Corvale::Brinholt
