/*
 * Checks that the concrete dictionary types are read from JSON lists of key and value entries, in
 * scenes and in templates, and that a bad entry stops a scene load with a message saying where it
 * is. The fixture writes its own asset files to a temporary directory and names that directory
 * through AssetDir. DictHolder has the dictionaries as registered fields, so loading a file fills
 * them and the tests read them back from the component. The faulty scenes are written during the
 * test that loads them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "support/EngineFixture.h"
#include "utils/IntSceneObjectDictionary.h"
#include "utils/StringActionDictionary.h"
#include "utils/StringFloatDictionary.h"
#include "utils/StringImageDictionary.h"
#include "utils/StringSceneObjectDictionary.h"

using namespace Platform;
using namespace CorvaleResources::CorvaleUtils;

namespace {

// A component with one field of each concrete dictionary.
class DictHolder : public Component {
public:
    StringSceneObjectDictionary objects;
    StringActionDictionary actions;
    StringFloatDictionary numbers;
    StringImageDictionary images;
    IntSceneObjectDictionary byNumber;
    // The names given here are the keys used in the JSON below and in the expected error messages,
    // so a rename has to be made in all of these places.
    static void Register() {
        TypeRegistry::Get()
            .AddComponent<DictHolder>("DictHolder")
            .Field("objects", &DictHolder::objects)
            .Field("actions", &DictHolder::actions)
            .Field("numbers", &DictHolder::numbers)
            .Field("images", &DictHolder::images)
            .Field("byNumber", &DictHolder::byNumber);
    }
};

// The holder's fields as a file authors them; its references point into its own tree.
const char* kHolder = R"({"name": "Holder", "components": [{"type": "DictHolder",
    "objects": [{"key": "boat", "value": "Holder/Boat"}, {"key": "none", "value": null}],
    "actions": [{"key": "hide", "value": [{"target": "Holder/Boat", "operation": "SetActive", "bool": false}]}],
    "numbers": [{"key": "Tuna", "value": 4}, {"key": "Sardine", "value": 1.5}],
    "images": [{"key": "icon", "value": "Holder/Icon"}],
    "byNumber": [{"key": 3, "value": "Holder/Boat"}, {"key": -1, "value": "Holder"}]}],
  "children": [{"name": "Boat"}, {"name": "Icon", "components": [{"type": "Image"}]}]})";

class Dictionaries : public Testing::EngineFixture {
public:
    // The directory is shared by all tests of the suite, so it is removed once, after the last of
    // them. The error code overload keeps a failed removal from throwing.
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(Dir(), ec);
    }

protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // SetUp runs for each test, but the static flag lasts as long as the process, so the type
        // is registered only once.
        static bool registered = false;
        if (!registered) DictHolder::Register();
        registered = true;
    }
    // The process id keeps test processes that run side by side apart, and the path stays the same
    // for every call within one process.
    static std::string Dir() {
        return std::filesystem::temp_directory_path() / ("brinholt-dicts-" + std::to_string(::getpid()));
    }
    std::string AssetDir() const override {
        // The initialiser of the static runs at the first call only: it writes the files then, and
        // later calls just return the path.
        static std::string dir = [] {
            std::string d = Dir();
            std::filesystem::create_directories(d + "/scenes");
            std::filesystem::create_directories(d + "/templates");
            // The unnamed stream is destroyed at the end of the statement, which closes the file,
            // so it is complete before anything loads it.
            std::ofstream(d + "/templates/Holder.json") << kHolder;
            std::ofstream(d + "/scenes/Dicts.json") << std::string(R"({"objects": [)") + kHolder + "]}";
            return d;
        }();
        return dir;
    }
    // Takes raw JSON for the component's fields and puts it after the type entry. An existing
    // scene file of the same name is overwritten.
    void WriteScene(const std::string& name, const std::string& fields) {
        std::ofstream(AssetDir() + "/scenes/" + name + ".json")
            << R"({"objects": [{"name": "Holder", "components": [{"type": "DictHolder", )" + fields +
                   R"(}]}]})";
    }
    // Looks up Boat and Icon under the given root, so a reference that resolved into another
    // holder's tree fails here. It leaves Boat inactive, so it can pass only once for each tree.
    static void ExpectHolderOfItsOwnTree(SceneObject* root) {
        auto* h = root->GetComponent<DictHolder>();
        ASSERT_NE(h, nullptr);
        SceneObject* boat = root->GetTransform()->Find("Boat")->GetSceneObject();
        SceneObject* icon = root->GetTransform()->Find("Icon")->GetSceneObject();
        EXPECT_EQ(h->objects.Count(), 2);
        EXPECT_EQ(h->objects.Find("boat")->Get(), boat);
        // An entry with a null value stays in the dictionary with an empty reference, which is
        // different from a missing key.
        ASSERT_TRUE(h->objects.ContainsKey("none"));
        EXPECT_EQ(h->objects.Find("none")->Get(), nullptr);
        float tuna = 0;
        EXPECT_TRUE(h->numbers.TryGetValue("Tuna", tuna));
        EXPECT_EQ(tuna, 4.0f);
        EXPECT_EQ(*h->numbers.Find("Sardine"), 1.5f);
        EXPECT_FALSE(h->numbers.ContainsKey("Swordfish"));
        // The file names only the object; the reference resolves to the Image component on it.
        EXPECT_EQ(h->images.Find("icon")->Get(), icon->GetComponent<Image>());
        EXPECT_EQ(h->byNumber.Find(3)->Get(), boat);
        EXPECT_EQ(h->byNumber.Find(-1)->Get(), root);
        ASSERT_TRUE(h->actions.ContainsKey("hide"));
        h->actions["hide"].Invoke();
        EXPECT_FALSE(boat->ActiveSelf()) << "the authored event calls into its own copy";
    }
};

}  // namespace

TEST_F(Dictionaries, AuthoredEntriesComeBackAsDictionariesInSceneAndTemplate) {
    Testing::LogCapture log;
    ASSERT_TRUE(engine->LoadSceneImmediately("Dicts")) << log.All();
    ExpectHolderOfItsOwnTree(engine->FindObject("Holder"));
    // Two copies of a template: each one's entries point into its own tree.
    const Template* t = Assets::LoadTemplate("Holder");
    SceneObject* a = engine->Instantiate(t);
    // Both copies exist before either is checked. If b's event called into a's tree, b's own Boat
    // would stay active and the check of b would fail.
    SceneObject* b = engine->Instantiate(t);
    ExpectHolderOfItsOwnTree(a);
    ExpectHolderOfItsOwnTree(b);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
}

TEST_F(Dictionaries, BadEntriesStopTheLoadNamingFileObjectAndField) {
    // Each case has a label, the faulty JSON, the exact field path expected in the message, and a
    // fragment of the reason.
    struct Case {
        const char* what;
        const char* fields;
        const char* field;
        const char* says;
    };
    const Case cases[] = {
        {"duplicate key", R"("numbers": [{"key": "a", "value": 1}, {"key": "a", "value": 2}])",
         "numbers[1].key", "given twice"},
        {"string key in an int dictionary", R"("byNumber": [{"key": "3", "value": null}])", "byNumber[0].key",
         "whole number"},
        {"number key in a string dictionary", R"("numbers": [{"key": 5, "value": 1}])", "numbers[0].key",
         "string"},
        {"value of the wrong type", R"("numbers": [{"key": "a", "value": "x"}])", "numbers[0].value",
         "number"},
        {"entry without a value", R"("objects": [{"key": "a"}])", "objects[0]", "\"value\""},
        {"an object instead of a list", R"("numbers": {"a": 1})", "numbers", "array"},
    };
    ASSERT_TRUE(engine->LoadSceneImmediately("Dicts"));
    for (const Case& c : cases) {
        WriteScene("Bad", c.fields);
        // A new capture for each case, so the single expected line belongs to this load alone.
        Testing::LogCapture log;
        EXPECT_FALSE(engine->LoadSceneImmediately("Bad")) << c.what;
        ASSERT_EQ(log.lines.size(), 1u) << c.what << ": " << log.All();
        const std::string& line = log.lines[0].second;
        // The closing quote makes the field path match exactly: 'numbers' is not satisfied by
        // 'numbers[0].key'.
        for (const std::string& word : {std::string("Bad.json"), std::string("object 'Holder'"),
                                        std::string("field '") + c.field + "'", std::string(c.says)})
            EXPECT_NE(line.find(word), std::string::npos) << c.what << ": " << line;
        // A failed load must not leave a partly built scene behind.
        EXPECT_EQ(engine->GetSceneByName("Bad"), nullptr);
    }
}
