/*
 * Validates the build list and then the chapter tables, stopping at the first problem and
 * describing it in `error`. The list goes first because each table is then judged against it. When
 * a check passes, `error` is left as the caller had it.
 */
#include "flow/ProgressionCheck.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "flow/ChapterDB.h"
#include "flow/LevelManager.h"
#include "platform/core/Assets.h"
#include "platform/core/AuthoringError.h"

namespace Corvale::Brinholt::MultisceneLevelManagement {

bool ProgressionCheck::CheckBuildList(const std::vector<std::string>& buildList, std::string& error) {
    const std::string file = Platform::Assets::Root() + "/build.json";
    // Has to precede the name test below, which reads buildList[1].
    if (buildList.size() < 2) {
        error = file + ": the build list needs the splash scene at index 0 and \"Game\" at index 1";
        return false;
    }
    if (buildList[1] != LevelManager::GameSceneName) {
        error = file + ": build index 1 must be the \"Game\" scene (it holds the GameManager), not '" +
                buildList[1] + "'";
        return false;
    }
    for (const std::string& scene : buildList)
        if (!Platform::Assets::Exists("scenes", scene)) {
            error = file + ": scene '" + scene + "' is listed, but " +
                    Platform::Assets::PathOf("scenes", scene) + " is missing";
            return false;
        }
    return true;
}

bool ProgressionCheck::CheckChapterTables(const std::vector<std::string>& buildList, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(Platform::Assets::Root()) / "data";
    std::error_code ec;
    // A project without a data folder passes, as there are no tables to judge. The error_code
    // overload reports a failed lookup as false instead of throwing.
    if (!fs::is_directory(folder, ec)) return true;
    std::vector<fs::path> files;
    // Looks only at files directly in the folder; subfolders are not searched.
    for (auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());  // the first broken table reported is always the same one
    for (const fs::path& path : files) {
        // Assets are loaded by file name without extension: data/Chapters.json becomes "Chapters".
        const std::string name = path.stem().string();
        try {
            auto doc = Platform::Assets::ReadJson(path.string());
            // The object test comes first because value() throws on other JSON kinds. Files of
            // other types are skipped only after being read, so one that can't be read still ends
            // the check.
            if (!doc->is_object() || doc->value("type", "") != "ChapterDB") continue;
            const ChapterDB* table = Platform::Assets::Load<ChapterDB>(name);
            std::string broken = table->BrokenRule(&buildList);
            if (!broken.empty()) {
                error = path.string() + ": chapter table refused: " + broken;
                return false;
            }
        } catch (const Platform::AuthoringError& e) {
            // Any data asset that can't be read is reported here too: better now than mid-game.
            error = std::string("Data asset not loaded: ") + e.what();
            return false;
        }
    }
    return true;
}

bool ProgressionCheck::Run(const std::vector<std::string>& buildList, std::string& error) {
    // The && stops at a refused build list, so the tables are never compared with a bad one and
    // `error` keeps the first message.
    return CheckBuildList(buildList, error) && CheckChapterTables(buildList, error);
}

}  // namespace Corvale::Brinholt::MultisceneLevelManagement
