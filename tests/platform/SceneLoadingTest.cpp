/*
 * Loads scenes from JSON and checks both what a good one builds and how a bad one is refused. A
 * probe component with fields of many kinds is registered with the type registry; scene files fill
 * it in, and the tests read the values back from the live objects. Two global counters, reset in
 * SetUp, tell how many probes have been created and destroyed. The second half writes broken files
 * to a temporary directory and runs one parameterized test over them: each must give exactly one
 * error with the right details and leave the running scene as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/core/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// A data asset that CoreProbe points to; the registered field names are the keys its JSON file
// uses under "fields".
struct CoreNumbers : DataAsset {
    int Value = 0;
    float Ratio = 0;
};

int gCreated = 0;
int gDestroyed = 0;

// Has a field for each kind of authored value under test: plain values, vectors, a colour, a data
// asset, a template, object and component references, a list and an event. The defaults matter,
// because a field that the JSON leaves out keeps the value given here.
class CoreProbe : public Component {
public:
    std::string label;
    int count = 1;
    float speed = 0;
    bool flag = false;
    Vector3 offset;
    Color tint;
    const CoreNumbers* numbers = nullptr;
    TemplateRef crate;
    Ref<SceneObject> partner;
    Ref<CoreProbe> partnerProbe;
    std::vector<int> list;
    AuthoredEvent onFire;
    // The one field registered with a range of its own, 0 to 10, so an authored 11 is refused.
    int power = 0;
    int bumped = 0;
    // Taken in OnCreate, so it shows whether the object already had its final world pose when
    // creation ran.
    Vector3 positionAtCreate;

    // Target of authored events. It adds up its arguments, so the total shows a wrong argument as
    // well as a missing or repeated call.
    void Bump(int by) { bumped += by; }

    // The quoted names are the keys and type names that scene files use, and they appear in the
    // expected error messages. Renaming one means changing the authored files and those
    // expectations too.
    static void Register(TypeRegistry& r) {
        r.AddComponent<CoreProbe>("CoreProbe")
            .Field("label", &CoreProbe::label)
            .Field("count", &CoreProbe::count)
            .Field("speed", &CoreProbe::speed)
            .Field("flag", &CoreProbe::flag)
            .Field("offset", &CoreProbe::offset)
            .Field("tint", &CoreProbe::tint)
            .Field("numbers", &CoreProbe::numbers)
            .Field("crate", &CoreProbe::crate)
            .Field("partner", &CoreProbe::partner)
            .Field("partnerProbe", &CoreProbe::partnerProbe)
            .Field("list", &CoreProbe::list)
            .Field("onFire", &CoreProbe::onFire)
            .Field("power", &CoreProbe::power, FieldRange{0, 10})
            .Operation("Bump", &CoreProbe::Bump);
        r.AddAsset<CoreNumbers>("CoreNumbers")
            .Field("Value", &CoreNumbers::Value)
            .Field("Ratio", &CoreNumbers::Ratio);
    }

protected:
    void OnCreate() override {
        ++gCreated;
        positionAtCreate = GetTransform()->Position();
    }
    void OnDestroy() override { ++gDestroyed; }
};

class SceneLoading : public Testing::EngineFixture {
protected:
    void SetUp() override {
        // The registry is shared by the whole process while SetUp runs for each test, so the flag
        // makes registration happen once.
        static bool registered = false;
        if (!registered) {
            CoreProbe::Register(TypeRegistry::Get());
            registered = true;
        }
        EngineFixture::SetUp();
        // LoadScene also takes an index into this list: 0 is CoreLevel, and 17 lies past its end.
        engine->SetBuildList({"CoreLevel", "CoreOther", "CoreBroken"});
        // Reset after the engine is set up, so each test counts from zero.
        gCreated = gDestroyed = 0;
    }
    // Finds a probe by its authored label, not by the name of its object; returns the first match,
    // or null if there is none.
    CoreProbe* Probe(const std::string& label) {
        for (CoreProbe* p : engine->FindObjectsOfType<CoreProbe>(true))
            if (p->label == label) return p;
        return nullptr;
    }
};

}  // namespace

TEST_F(SceneLoading, LoadsFieldsReferencesTemplatesAndEvents) {
    ASSERT_TRUE(engine->LoadSceneImmediately("CoreLevel"));
    ASSERT_EQ(engine->ActiveScene()->Name(), "CoreLevel");
    CoreProbe* root = Probe("root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->count, 3);
    EXPECT_FLOAT_EQ(root->speed, 2.5f);
    EXPECT_TRUE(root->flag);
    EXPECT_EQ(root->offset, Vector3(1, 0, 0));
    // An authored colour channel is a byte scaled to 0..1: 128 / 255 is about 0.502, compared with
    // a small tolerance for rounding.
    EXPECT_NEAR(root->tint.g, 128 / 255.0f, 1e-6f);
    ASSERT_NE(root->numbers, nullptr);
    EXPECT_EQ(root->numbers->Value, 42);
    EXPECT_EQ(root->numbers->Name(), "CoreNumbers");
    ASSERT_TRUE(root->crate);
    EXPECT_EQ(root->crate->Name(), "CoreCrate");
    EXPECT_EQ(root->partner->Name(), "Child");
    // A component reference names an object in the JSON but resolves to the probe on that object.
    EXPECT_EQ(root->partnerProbe.Get(), Probe("child"));
    EXPECT_EQ(root->list, (std::vector<int>{1, 2, 3}));
    // Creation saw the authored world pose: the child sits at local (0,0,1) of a parent turned 90.
    EXPECT_NEAR(Probe("child")->positionAtCreate.x, 2.0f, 1e-4f);
    // The hidden object's component waits for activation.
    EXPECT_EQ(gCreated, 5);  // keeper, root, child, two crates

    // Templates: references resolve inside the instance; "set" overrides a field.
    SceneObject* crateB = engine->FindObject("Crate B");
    ASSERT_NE(crateB, nullptr);
    EXPECT_EQ(crateB->Tag(), "Cargo");
    EXPECT_EQ(crateB->GetComponent<CoreProbe>()->count, 7);
    // Both crates come from one template, so this checks that the reference points to the Lid of
    // this copy and not to that of the template or of Crate A.
    EXPECT_EQ(crateB->GetComponent<CoreProbe>()->partner.Get(),
              crateB->GetTransform()->Find("Lid")->GetSceneObject());
    // Crate A keeps 1, so the override of 7 for Crate B did not leak into the shared template.
    EXPECT_EQ(engine->FindObject("Crate A")->GetComponent<CoreProbe>()->count, 1);

    // The authored event calls an operation with its argument and activates an object.
    root->onFire.Invoke();
    EXPECT_EQ(Probe("child")->bumped, 5);
    EXPECT_TRUE(Probe("hidden")->GetSceneObject()->ActiveInHierarchy());
    // Activating the hidden object ran its postponed creation: 5 + 1.
    EXPECT_EQ(gCreated, 6);
}

TEST_F(SceneLoading, InstantiatedTemplateRunsCreationAtItsPose) {
    ASSERT_TRUE(engine->LoadSceneImmediately("CoreLevel"));
    CoreProbe* root = Probe("root");
    SceneObject* parent = root->GetSceneObject();
    SceneObject* a = engine->Instantiate(root->crate.tmpl, {5, 0, 5}, Quaternion::Identity());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetComponent<CoreProbe>()->positionAtCreate, Vector3(5, 0, 5));
    SceneObject* b =
        engine->Instantiate(root->crate.tmpl, {5, 0, 5}, Quaternion::Identity(), parent->GetTransform());
    EXPECT_EQ(b->GetTransform()->Parent(), parent->GetTransform());
    // The expected z is that of the pose passed in, not of that pose carried through the parent's
    // transform, so the pose is a world pose even when a parent is given.
    EXPECT_NEAR(b->GetComponent<CoreProbe>()->positionAtCreate.z, 5.0f, 1e-4f);
    EXPECT_EQ(b->GetScene(), engine->ActiveScene());
}

TEST_F(SceneLoading, SingleLoadReplacesScenesButKeepsMarkedObjects) {
    ASSERT_TRUE(engine->LoadSceneImmediately("CoreLevel"));
    // A Ref turns false once its object is destroyed, so it can still be tested after the load,
    // when a plain pointer would dangle.
    Ref<CoreProbe> keeper(Probe("keeper"));
    Ref<CoreProbe> root(Probe("root"));
    ASSERT_TRUE(engine->LoadScene("CoreOther"));
    EXPECT_TRUE(root);  // queued: nothing changes before the frame ends
    Frames(1);
    EXPECT_FALSE(root);
    EXPECT_TRUE(keeper);
    EXPECT_EQ(engine->ActiveScene()->Name(), "CoreOther");
    // The surviving keeper does not count as a second loaded scene.
    EXPECT_EQ(engine->SceneCount(), 1);
    EXPECT_NE(Probe("other"), nullptr);

    ASSERT_TRUE(engine->LoadScene(0, LoadSceneMode::Additive));
    Frames(1);
    EXPECT_EQ(engine->SceneCount(), 2);
    EXPECT_EQ(engine->ActiveScene()->Name(), "CoreOther");  // additive loads leave the active scene
    EXPECT_TRUE(engine->SetActiveScene(engine->GetSceneByName("CoreLevel")));
    EXPECT_EQ(engine->ActiveScene()->Name(), "CoreLevel");
}

TEST_F(SceneLoading, UnknownScenesAreRefused) {
    Testing::LogCapture log;
    EXPECT_FALSE(engine->CanLoadScene("Nowhere"));
    EXPECT_FALSE(engine->LoadScene("Nowhere"));
    EXPECT_FALSE(engine->LoadScene(17));
    // As a path this would lead back to CoreLevel, but names are matched against the build list
    // and not resolved as paths.
    EXPECT_FALSE(engine->CanLoadScene("../scenes/CoreLevel"));
    // One error for each refused LoadScene; CanLoadScene only answers and logs nothing.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

namespace {

struct BadCase {
    // Also the source of the test's name, so it must stay unique once its punctuation and spaces
    // have become underscores.
    const char* what;
    const char* scene;  // the body of scenes/Bad.json; nullptr for a missing file
    // Each of these must appear somewhere in the log, in any order.
    std::vector<const char*> mustMention;
};

// GoogleTest finds this by argument type and uses it to print the parameter; without it the struct
// would be shown as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.what;
}

// Runs the scene tests' setup on a temporary asset directory in place of the usual one. The
// supporting files are written once and shared by the cases; only scenes/Bad.json changes from
// case to case.
class BadAuthoredData : public SceneLoading, public ::testing::WithParamInterface<BadCase> {
public:
    static void TearDownTestSuite() {
        std::error_code ec;
        // Runs after the last case of the suite. The error_code overload keeps a failed cleanup
        // from throwing.
        std::filesystem::remove_all(Dir(), ec);
    }

protected:
    // The process id does not change during a run, so writing and cleanup get the same path.
    static std::string Dir() {
        return std::filesystem::temp_directory_path() / ("brinholt-bad-" + std::to_string(::getpid()));
    }
    std::string AssetDir() const override {
        // The lambda runs on the first call only, and later calls return the stored path without
        // writing the files again.
        static std::string dir = [] {
            std::string d = Dir();
            std::filesystem::create_directories(d + "/scenes");
            std::filesystem::create_directories(d + "/templates");
            std::filesystem::create_directories(d + "/data");
            // Broken inside the template and not in the scene, so the error has to name
            // Thing.json.
            std::ofstream(d + "/templates/Thing.json")
                << R"({"name": "Thing", "components": [{"type": "CoreProbe", "count": "many"}]})";
            std::ofstream(d + "/data/Odd.json") << R"({"type": "NoSuchAsset", "fields": {}})";
            std::ofstream(d + "/data/NumberType.json") << R"({"type": 5, "fields": {}})";
            std::ofstream(d + "/data/BigBoat.json")
                << R"({"type": "BoatData", "fields": {"CargoCapacity": 20000}})";
            // LoopA and LoopB contain each other, while Self below is the shortest cycle, a
            // template that contains itself.
            std::ofstream(d + "/templates/LoopA.json")
                << R"({"name": "A", "children": [{"template": "LoopB"}]})";
            std::ofstream(d + "/templates/LoopB.json")
                << R"({"name": "B", "children": [{"template": "LoopA"}]})";
            std::ofstream(d + "/templates/Self.json")
                << R"({"name": "S", "children": [{"template": "Self"}]})";
            // The one valid scene. It is loaded before each bad one, so there is something running
            // that a failed load could damage.
            std::ofstream(d + "/scenes/Good.json")
                << R"({"objects": [{"name": "G", "components": [{"type": "CoreProbe"}]}]})";
            return d;
        }();
        return dir;
    }
};

}  // namespace

TEST_P(BadAuthoredData, GivesOneClearErrorAndLoadsNothing) {
    const BadCase& c = GetParam();
    std::string file = AssetDir() + "/scenes/Bad.json";
    // Removes what the previous case wrote; otherwise the missing-file case, which writes nothing,
    // would find an old file.
    std::filesystem::remove(file);
    if (c.scene) std::ofstream(file) << c.scene;
    ASSERT_TRUE(engine->LoadSceneImmediately("Good"));
    // Loading Good created a probe of its own; clearing the count here leaves only what the bad
    // load creates.
    gCreated = 0;
    size_t before = engine->ObjectCount();
    Testing::LogCapture log;
    EXPECT_FALSE(engine->LoadSceneImmediately("Bad"));
    // Exactly one: a second error that merely follows from the first would fail the case too.
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << log.All();
    for (const char* word : c.mustMention) EXPECT_TRUE(log.Contains(word)) << c.what << ": " << log.All();
    EXPECT_EQ(engine->GetSceneByName("Bad"), nullptr);
    EXPECT_EQ(engine->ActiveScene()->Name(), "Good");  // the running scene is left alone
    EXPECT_EQ(gCreated, 0);
    Frames(1);
    // Counted after a full frame, so that objects from a load carried out late, at the end of the
    // frame, would show as well.
    EXPECT_EQ(engine->ObjectCount(), before);
}

// Objects nested `depth` levels deep, and a field nested in `arrays` arrays.
std::string DeepChildren(int depth) {
    std::string s = R"({"objects": [)";
    // Each pass opens an object and its child list, and the next loop closes as many, so the
    // innermost list is empty. Depth 1 gives one object N with no children.
    for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}
std::string DeepArrays(int arrays) {
    return R"({"objects": [{"name": "A", "components": [{"type": "CoreProbe", "list": )" +
           std::string(arrays, '[') + std::string(arrays, ']') + "}]}]}";
}
// 70 levels pass the limit of 64 for nested objects, yet make only 2 + 2 * 70 = 142 levels of
// JSON, below the limit of 200, so it is the object check that must catch them. BadCase keeps just
// a pointer to the text, so both strings have to outlive the cases.
const std::string kDeepChildren = DeepChildren(70);
// 5000 arrays are far beyond the JSON limit of 200, so the text is refused for its nesting before
// the type of "list" matters.
const std::string kDeepArrays = DeepArrays(5000);

// Each case gives a title, the scene text and the words its error must contain. The numbers sit
// just past a limit: 4294967299 is 2^32 + 3 and would wrap to 3 in a 32-bit int, 1e39 exceeds the
// largest float, about 3.4e38, and 1e400 the largest double, about 1.8e308. The malformed case
// expects "Bad.json:2" because its stray comma follows the first line break. Nested objects are
// reported by path, as in 'A/B'.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadAuthoredData,
    ::testing::Values(
        BadCase{"malformed JSON", "{\"objects\": [\n{\"name\": \"A\",,}\n]}", {"Bad.json:2", "malformed"}},
        BadCase{"missing file", nullptr, {"Bad.json", "missing"}},
        BadCase{"unknown component",
                R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                {"Bad.json", "'A'", "'Nope'", "unknown component type"}},
        BadCase{
            "unknown field",
            R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "CoreProbe", "cuont": 1}]}]}]})",
            {"'A/B'", "'CoreProbe'", "'cuont'"}},
        BadCase{"wrong type",
                R"({"objects": [{"name": "A", "components": [{"type": "CoreProbe", "count": 2.5}]}]})",
                {"'A'", "'count'", "whole number"}},
        BadCase{
            "reference finds nothing",
            R"({"objects": [{"name": "A", "components": [{"type": "CoreProbe", "partner": "A/Ghost"}]}]})",
            {"'A'", "'partner'", "A/Ghost"}},
        BadCase{
            "reference of the wrong kind",
            R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "CoreProbe", "partnerProbe": "A"}]}]})",
            {"'B'", "'partnerProbe'"}},
        BadCase{"missing data asset",
                R"({"objects": [{"name": "A", "components": [{"type": "CoreProbe", "numbers": "Gone"}]}]})",
                {"'numbers'", "Gone"}},
        BadCase{"data asset of an unknown type",
                R"({"objects": [{"name": "A", "components": [{"type": "CoreProbe", "numbers": "Odd"}]}]})",
                {"'numbers'", "NoSuchAsset"}},
        BadCase{"broken template", R"({"objects": [{"template": "Thing"}]})", {"Thing.json", "'count'"}},
        BadCase{
            "event names an unknown operation",
            R"({"objects": [{"name": "A", "components": [{"type": "CoreProbe", "onFire": [{"target": "A", "component": "CoreProbe", "operation": "Explode"}]}]}]})",
            {"'onFire'", "Explode"}},
        BadCase{"unknown object key", R"({"objects": [{"name": "A", "colour": "red"}]})", {"'A'", "colour"}},
        // Numbers are read as the type they go into, and within the field's range.
        BadCase{"number beyond the double range",
                R"({"objects": [{"name": "A", "components": [{"type": "CoreProbe", "speed": 1e400}]}]})",
                {"Bad.json", "1e400"}},
        BadCase{"int that would wrap",
                R"({"objects": [{"name": "A", "components": [{"type": "CoreProbe", "count": 4294967299}]}]})",
                {"'A'", "'CoreProbe'", "'count'", "4294967299 is beyond the range of a whole number"}},
        BadCase{"int from a float beyond the int range",
                R"({"objects": [{"name": "A", "components": [{"type": "CoreProbe", "count": 1e20}]}]})",
                {"'count'", "1e+20 is beyond the range of a whole number"}},
        BadCase{
            "float beyond the float range",
            R"({"objects": [{"name": "A", "components": [{"type": "CoreProbe", "offset": [0, 1e39, 0]}]}]})",
            {"'offset'", "component 'y'", "beyond the range of a float"}},
        BadCase{"float beyond the default range",
                R"({"objects": [{"name": "A", "components": [{"type": "CoreProbe", "speed": 1e30}]}]})",
                {"'speed'", "1e+30 is outside the field's range, -1000000 to 1000000"}},
        BadCase{"number outside its declared range",
                R"({"objects": [{"name": "A", "components": [{"type": "CoreProbe", "power": 11}]}]})",
                {"'power'", "11 is outside the field's range, 0 to 10"}},
        BadCase{"mass 0",
                R"({"objects": [{"name": "A", "components": [{"type": "RigidBody", "mass": 0}]}]})",
                {"'RigidBody'", "'mass'", "0.001 to 100000"}},
        BadCase{
            "event argument that would wrap",
            R"({"objects": [{"name": "A", "components": [{"type": "CoreProbe", "onFire": [{"target": "A", "component": "CoreProbe", "operation": "Bump", "int": 4294967299}]}]}]})",
            {"'onFire'", "4294967299"}},
        BadCase{"count beyond its bound",
                R"({"objects": [{"name": "A", "components": [{"type": "Boat", "data": "BigBoat"}]}]})",
                {"BigBoat.json", "'CargoCapacity'", "20000 is outside the field's range, 0 to 100"}},
        BadCase{
            "pyramid base beyond its bound",
            R"({"objects": [{"name": "A", "components": [{"type": "FishContainer", "piramidBase": [3, 100000]}]}]})",
            {"'FishContainer'", "'piramidBase'", "y 100000 is outside the field's range, 1 to 32"}},
        BadCase{"scale 0",
                R"({"objects": [{"name": "A", "scale": [1, 0, 1]}]})",
                {"'A'", "'scale'", "0.0001 to 10000"}},
        BadCase{"position far off",
                R"({"objects": [{"name": "A", "position": [0, 0, 2e5]}]})",
                {"'A'", "'position'", "z 200000"}},
        // Wrong JSON types where a library call would throw.
        BadCase{"name that is a number",
                R"({"objects": [{"name": 5}]})",
                {"Bad.json", "\"name\" must be a string"}},
        BadCase{
            "event component that is a number",
            R"({"objects": [{"name": "A", "components": [{"type": "CoreProbe", "onFire": [{"target": "A", "component": 5, "operation": "Bump"}]}]}]})",
            {"'onFire'", "mistyped key 'component'"}},
        BadCase{
            "data asset whose type is a number",
            R"({"objects": [{"name": "A", "components": [{"type": "CoreProbe", "numbers": "NumberType"}]}]})",
            {"NumberType.json", "needs a \"type\" string"}},
        // Structures that recursion would not survive.
        BadCase{"template cycle",
                R"({"objects": [{"template": "LoopA"}]})",
                {"Bad.json", "template cycle: LoopA -> LoopB -> LoopA"}},
        BadCase{"template that contains itself",
                R"({"objects": [{"template": "Self"}]})",
                {"template cycle: Self -> Self"}},
        BadCase{
            "children nested too deep", kDeepChildren.c_str(), {"Bad.json", "nest deeper than 64 levels"}},
        BadCase{"JSON nested too deep", kDeepArrays.c_str(), {"Bad.json", "nested deeper than 200"}}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
        // Test names may hold only letters, digits and underscores, so every other character is
        // replaced: "mass 0" becomes "mass_0". The cast is needed because isalnum is undefined for
        // negative char values.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });
