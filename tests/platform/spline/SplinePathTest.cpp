#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/spline/SplinePath.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

constexpr float kRadius = 10.0f;
constexpr float kTwoPi = 6.2831853f;

// Swims along a path at constant speed every physics step, restarting at the end (the way the
// game's path followers do).
class Follower : public Component {
public:
    Ref<SplinePath> path;
    float speed = 1.0f;
    float distance = 0.0f;
    int restarts = 0;

protected:
    void OnPhysicsStep() override {
        distance += speed * Time::DeltaTime();
        if (path->PercentAtDistance(distance) >= 1.0f) {
            distance = 0.0f;
            ++restarts;
        }
        SplineSample s = path->SampleAtDistance(distance);
        GetTransform()->SetPositionAndRotation(s.position, Quaternion::LookRotation(s.direction));
    }
};

class SplinePathTest : public Testing::EngineFixture {
protected:
    Testing::LogCapture log;  // the scene's one-point path warns on creation

    void SetUp() override {
        EngineFixture::SetUp();
        TypeRegistry::Get()
            .AddComponent<Follower>("SplineTestFollower")
            .Field("path", &Follower::path)
            .Field("speed", &Follower::speed);
        ASSERT_TRUE(engine->LoadSceneImmediately("SplineTestScene"));
        Frames(1);
    }
    SplinePath* Path(const std::string& object) {
        return engine->FindObject(object)->GetComponent<SplinePath>();
    }
    static float Radius(Vector3 p) { return std::sqrt(p.x * p.x + p.z * p.z); }
    static void ExpectNear(Vector3 a, Vector3 b, float tolerance) {
        EXPECT_LT(Vector3::Distance(a, b), tolerance) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                                      << b.x << ", " << b.y << ", " << b.z << ")";
    }
};

}  // namespace

TEST_F(SplinePathTest, ACircleOfPointsHasTheCircumferenceAndIsMeasuredByArcLength) {
    // 64 points: the curve is all but the circle itself.
    SplinePath* fine = Path("Circle64");
    EXPECT_NEAR(fine->Length(), kTwoPi * kRadius, kTwoPi * kRadius * 1e-4f);
    for (int i = 0; i < 200; ++i) EXPECT_NEAR(Radius(fine->PositionAtPercent(i / 200.0f)), kRadius, 1e-3f);

    // 8 points: a rounded octagon, a little longer than the octagon's perimeter.
    SplinePath* coarse = Path("Circle8");
    float length = coarse->Length();
    float octagon = 8 * 2 * kRadius * std::sin(kTwoPi / 16);
    EXPECT_GT(length, octagon);
    EXPECT_NEAR(length, kTwoPi * kRadius, kTwoPi * kRadius * 0.01f);
    // The length agrees with the sum of very short chords along the curve.
    float walked = 0.0f;
    Vector3 previous = coarse->PositionAtDistance(0.0f);
    for (int i = 1; i <= 20000; ++i) {
        Vector3 p = coarse->PositionAtPercent(i / 20000.0f);
        walked += Vector3::Distance(p, previous);
        previous = p;
    }
    EXPECT_NEAR(walked, length, length * 1e-4f);
    // Equal steps of distance are equal steps along the curve, wherever they are taken.
    for (int i = 0; i < 97; ++i) {
        float d = length * i / 97.0f;
        EXPECT_NEAR(Vector3::Distance(coarse->PositionAtDistance(d), coarse->PositionAtDistance(d + 0.25f)),
                    0.25f, 0.25f * 1e-4f)
            << "at " << d;
    }
}

TEST_F(SplinePathTest, ClosedPathsWrapAndOpenPathsClamp) {
    SplinePath* path = Path("Circle8");
    const float closedLength = path->Length();
    const Vector3 first = path->GetPoint(0), last = path->GetPoint(7);
    ExpectNear(path->PositionAtDistance(0.0f), first, 1e-4f);
    ExpectNear(path->PositionAtDistance(closedLength + 3.0f), path->PositionAtDistance(3.0f), 1e-3f);
    ExpectNear(path->PositionAtDistance(-3.0f), path->PositionAtDistance(closedLength - 3.0f), 1e-3f);
    ExpectNear(path->PositionAtPercent(1.0f), first, 1e-3f);
    EXPECT_EQ(path->SampleAtPercent(1.0f).percent, 1.0f);
    // The loop passes through every control point at equal distances (the points are evenly spaced).
    for (int i = 0; i < 8; ++i)
        ExpectNear(path->PositionAtDistance(closedLength * i / 8), path->GetPoint(i), 2e-3f);

    path->SetClosed(false);
    const float openLength = path->Length();
    EXPECT_LT(openLength, closedLength * 7.5f / 8.0f);
    EXPECT_GT(openLength, closedLength * 6.5f / 8.0f);
    ExpectNear(path->PositionAtDistance(0.0f), first, 1e-4f);
    ExpectNear(path->PositionAtDistance(openLength), last, 1e-3f);
    ExpectNear(path->PositionAtDistance(openLength + 3.0f), last, 1e-3f);
    ExpectNear(path->PositionAtDistance(-3.0f), first, 1e-4f);
    ExpectNear(path->PositionAtPercent(1.0f), last, 1e-3f);

    // Percent clamps on both kinds.
    for (bool closed : {false, true}) {
        path->SetClosed(closed);
        float length = path->Length();
        EXPECT_EQ(path->PercentAtDistance(-1.0f), 0.0f);
        EXPECT_EQ(path->PercentAtDistance(length * 2), 1.0f);
        EXPECT_NEAR(path->PercentAtDistance(length / 4), 0.25f, 1e-6f);
        EXPECT_NEAR(path->DistanceAtPercent(0.5f), length / 2, 1e-4f);
        EXPECT_EQ(path->DistanceAtPercent(7.0f), length);
    }
}

TEST_F(SplinePathTest, DirectionAndOrientationFollowTheTangent) {
    SplinePath* path = Path("Circle64");
    for (int i = 0; i < 16; ++i) {
        float angle = kTwoPi * i / 16;
        float distance = kRadius * angle;
        // Counter-clockwise seen from above: the tangent at (cos a, sin a) is (-sin a, cos a).
        Vector3 tangent(-std::sin(angle), 0, std::cos(angle));
        ExpectNear(path->DirectionAtDistance(distance), tangent, 2e-3f);
        Quaternion q = path->RotationAtDistance(distance);
        ExpectNear(q * Vector3::Forward(), tangent, 2e-3f);
        ExpectNear(q * Vector3::Up(), Vector3::Up(), 1e-3f);
        ExpectNear(path->RotationAtPercent(distance / path->Length()) * Vector3::Forward(), tangent, 2e-3f);
    }
}

// A follower's orientation of a sample is LookRotation's, to float rounding: on a World path (world
// up) and on a tilted Local path, for headings in all four ways of reading the rotation matrix,
// straight up or down along the path's up, and with no direction at all.
TEST_F(SplinePathTest, AnOrientationIsTheLookRotationOfTheSampleDirection) {
    SplinePath* world = Path("Circle8");
    SplinePath* tilted = Create("Tilted")->AddComponent<SplinePath>();
    tilted->GetTransform()->SetRotation(Quaternion::Euler(30, 70, -20));
    tilted->SetPoints({{0, 0, 0}, {5, 1, 0}, {9, -2, 4}});
    ASSERT_GT(world->Length(), 0.0f);  // baked: the path's up is known
    ASSERT_GT(tilted->Length(), 0.0f);
    std::vector<Vector3> directions{Vector3::Zero()};
    for (Vector3 axis : {Vector3::Up(), Vector3::Right(), Vector3::Forward(), tilted->GetTransform()->Up()})
        for (float sign : {1.0f, -1.0f}) directions.push_back(axis * sign);
    for (int i = 0; i < 24; ++i)
        for (float y : {0.0f, 0.3f, -0.8f}) {
            const float a = kTwoPi * static_cast<float>(i) / 24.0f;
            directions.push_back(Vector3(std::cos(a), y, std::sin(a)).Normalized());
        }
    for (auto [path, up] : {std::pair{world, Vector3::Up()}, std::pair{tilted, tilted->GetTransform()->Up()}})
        for (Vector3 d : directions) {
            SplineSample sample;
            sample.direction = d;
            const Quaternion got = path->Orientation(sample), want = Quaternion::LookRotation(d, up);
            const float dot = got.x * want.x + got.y * want.y + got.z * want.z + got.w * want.w;
            EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-6f) << "(" << d.x << ", " << d.y << ", " << d.z << ")";
            EXPECT_NEAR(got.x * got.x + got.y * got.y + got.z * got.z + got.w * got.w, 1.0f, 1e-6f);
            ExpectNear(got * Vector3::Forward(), want * Vector3::Forward(), 1e-5f);
        }
}

TEST_F(SplinePathTest, StraightPointsGiveAStraightPathMeasuredExactly) {
    SplinePath* line = Path("Line");
    for (auto kind : {SplinePath::Kind::CatmullRom, SplinePath::Kind::Linear}) {
        line->SetKind(kind);
        EXPECT_NEAR(line->Length(), 6.0f, 1e-4f);
        for (float d : {0.0f, 0.5f, 1.0f, 2.5f, 4.2f, 6.0f}) {
            ExpectNear(line->PositionAtDistance(d), Vector3(d, 0, 0), 1e-3f);
            ExpectNear(line->DirectionAtDistance(d), Vector3::Right(), 1e-4f);
        }
    }
}

TEST_F(SplinePathTest, NearestFindsThePointAndItsDistance) {
    SplinePath* circle = Path("Circle64");
    for (int i = 0; i < 12; ++i) {
        float angle = kTwoPi * (i + 0.3f) / 12;
        Vector3 far(20 * std::cos(angle), 3, 20 * std::sin(angle));
        SplineSample s = circle->Nearest(far);
        ExpectNear(s.position, Vector3(kRadius * std::cos(angle), 0, kRadius * std::sin(angle)), 2e-3f);
        EXPECT_NEAR(s.distance, kRadius * angle, 2e-2f);
        EXPECT_NEAR(s.percent, s.distance / circle->Length(), 1e-6f);
    }
    // Round trip on the coarse loop: a point pushed off the path finds its way back to the distance.
    SplinePath* coarse = Path("Circle8");
    for (int i = 0; i < 40; ++i) {
        float d = coarse->Length() * (i + 0.5f) / 40;
        SplineSample s = coarse->SampleAtDistance(d);
        Vector3 p = s.position;
        Vector3 normal = Vector3::Cross(Vector3::Up(), s.direction);  // across the path, level
        if (Vector3::Dot(normal, p) < 0) normal = -normal;
        EXPECT_NEAR(coarse->NearestDistance(p + normal * 0.5f), d, 1e-3f);
        ExpectNear(coarse->NearestPoint(p + Vector3(0, 2, 0)), p, 1e-3f);
    }
}

TEST_F(SplinePathTest, ALocalPathMovesWithItsObject) {
    SplinePath* path = Path("Moved");  // at (100, 0, 0), turned 90 degrees, scale 2
    EXPECT_NEAR(path->Length(), 20.0f, 1e-4f);
    ExpectNear(path->GetPoint(2), Vector3(120, 0, 0), 1e-3f);
    ExpectNear(path->PositionAtDistance(5.0f), Vector3(105, 0, 0), 1e-3f);
    ExpectNear(path->DirectionAtPercent(0.5f), Vector3::Right(), 1e-4f);
    Transform* t = path->GetTransform();
    t->SetPosition(Vector3(0, 0, 50));
    t->SetRotation(Quaternion::Identity());
    t->SetLocalScale(Vector3::One());
    EXPECT_NEAR(path->Length(), 10.0f, 1e-4f);
    ExpectNear(path->PositionAtDistance(10.0f), Vector3(0, 0, 60), 1e-3f);
    ExpectNear(path->NearestPoint(Vector3(3, 0, 55)), Vector3(0, 0, 55), 1e-3f);
    // A parent's move and scale are picked up, through a follower's cursor too.
    SplinePath::Cursor cursor;
    ExpectNear(path->PoseAtDistance(10.0f, cursor).position, Vector3(0, 0, 60), 1e-3f);
    Transform* holder = Create("Holder")->GetTransform();
    t->SetParent(holder, false);
    holder->SetPosition(Vector3(5, 0, 0));
    ExpectNear(path->PoseAtDistance(10.0f, cursor).position, Vector3(5, 0, 60), 1e-3f);
    holder->SetLocalScale(Vector3(2, 2, 2));
    EXPECT_FALSE(path->ReachedEnd(15.0f, cursor)) << "twice as long under a scaled parent";
    ExpectNear(path->PoseAtDistance(10.0f, cursor).position, Vector3(5, 0, 110), 1e-3f);
    t->SetParent(nullptr, false);
    // Changed points are picked up as well.
    path->SetPoints({{0, 0, 0}, {0, 0, 3}});
    EXPECT_NEAR(path->Length(), 3.0f, 1e-4f);
}

TEST_F(SplinePathTest, APathOfOnePointAnswersWithThatPoint) {
    SplinePath* lonely = Path("Lonely");
    EXPECT_EQ(lonely->Length(), 0.0f);
    EXPECT_EQ(lonely->PositionAtDistance(3.0f), Vector3(4, 0, 4));
    EXPECT_EQ(lonely->PercentAtDistance(3.0f), 0.0f);
    EXPECT_EQ(lonely->NearestPoint(Vector3(9, 9, 9)), Vector3(4, 0, 4));
    EXPECT_EQ(lonely->DirectionAtDistance(1.0f), Vector3::Forward());
    SplinePath* empty = Create("Empty")->AddComponent<SplinePath>();
    EXPECT_TRUE(log.Contains("'Empty' has fewer than two points"));
    EXPECT_EQ(empty->PositionAtPercent(0.5f), Vector3::Zero());
}

TEST_F(SplinePathTest, AFollowerStaysOnThePathThroughTheFrameLoop) {
    auto* swimmer = engine->FindObject("Swimmer")->GetComponent<Follower>();
    SplinePath* path = Path("Circle8");
    for (int second = 0; second < 12; ++second) {
        Frames(60);
        Vector3 p = swimmer->GetTransform()->Position();
        EXPECT_NEAR(Radius(p), kRadius, 0.2f);
        ExpectNear(p, path->PositionAtDistance(swimmer->distance), 1e-5f);
        ExpectNear(swimmer->GetTransform()->Forward(), path->DirectionAtDistance(swimmer->distance), 1e-4f);
        EXPECT_LT(swimmer->distance, path->Length());
    }
    // 12 s at 7.3 units/s is 88 units: once round the 62.8-unit loop and on into the second round.
    EXPECT_EQ(swimmer->restarts, 1);
}

// A follower's cursor must answer exactly what the path answers, also when it moves on to another
// piece of the path, is handed to another path, or its path is re-shaped or (Local) moved.
TEST_F(SplinePathTest, ACursorAnswersExactlyLikeThePathThroughReshapesMovesAndOtherPaths) {
    SplinePath* repeated = Create("Repeated")->AddComponent<SplinePath>();
    repeated->SetSpace(SplinePath::Space::World);
    repeated->SetPoints({{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 3}});  // stationary spots
    SplinePath::Cursor cursor;
    auto walk = [&](SplinePath* path, const char* what) {
        SCOPED_TRACE(what);
        const float length = path->Length();
        // Each walk starts and ends at 5: a cursor left there by the last walk is on the same piece.
        std::vector<float> distances{5.0f};
        for (float d = 0.0f; d < length + 2.0f; d += 0.146f) distances.push_back(d);  // on past the end
        for (float d : {length * 0.7f, length * 0.2f, -1.5f, length * 0.9f, length, 5.0f})
            distances.push_back(d);
        for (float d : distances) {
            // Asked first, so that it sees an edit before the path's own queries bake it.
            const bool end = path->ReachedEnd(d, cursor);
            ASSERT_EQ(end, length <= 0.0f || d >= length || path->PercentAtDistance(d) >= 1.0f) << "at " << d;
            const SplineSample want = path->SampleAtDistance(d), got = path->SampleAtDistance(d, cursor);
            ASSERT_EQ(got.position, want.position) << "at " << d;
            ASSERT_EQ(got.direction, want.direction) << "at " << d;
            ASSERT_EQ(got.distance, want.distance) << "at " << d;
            ASSERT_EQ(got.percent, want.percent) << "at " << d;
            // A follower's pose: the same point, and the orientation there up to its length.
            const SplinePath::Pose pose = path->PoseAtDistance(d, cursor);
            ASSERT_EQ(pose.position, want.position) << "at " << d;
            const Quaternion q = pose.rotation, orientation = path->Orientation(want);
            const float length = std::sqrt(Quaternion::Dot(q, q));
            ASSERT_GT(length, 0.5f) << "at " << d;
            EXPECT_NEAR(std::fabs(Quaternion::Dot(q, orientation)) / length, 1.0f, 1e-6f) << "at " << d;
        }
    };
    SplinePath* circle = Path("Circle8");
    walk(circle, "closed loop");
    walk(Path("Line"), "open line, same cursor");
    walk(repeated, "repeated points");
    walk(Path("Moved"), "local path");
    Path("Moved")->GetTransform()->SetPosition(Vector3(-30, 0, 7));
    walk(Path("Moved"), "local path, moved");
    Path("Moved")->GetTransform()->SetRotation(Quaternion::Euler(30, 70, -20));
    walk(Path("Moved"), "local path, tilted: another up");
    // Moved and scaled by a parent only: its own setters are never called.
    Transform* holder = Create("Holder")->GetTransform();
    Path("Moved")->GetTransform()->SetParent(holder, true);
    holder->SetPosition(Vector3(12, 1, -4));
    walk(Path("Moved"), "local path, its parent moved");
    holder->SetLocalScale(Vector3(1.5f, 1.5f, 1.5f));
    walk(Path("Moved"), "local path, its parent scaled");
    std::vector<Vector3> shifted, bigger;
    for (int i = 0; i < circle->PointCount(); ++i) {
        shifted.push_back(circle->GetPoint(i) + Vector3(3, 0, 0));
        bigger.push_back(circle->GetPoint(i) * 2.0f);
    }
    walk(circle, "closed loop again");
    circle->SetPoints(shifted);  // the same length: the same table interval and segment at 5
    walk(circle, "closed loop, shifted");
    circle->SetPoints(bigger);
    walk(circle, "closed loop, re-shaped");
    // A move of a Local path seen first through the cursor, which holds the numbers and entries of
    // the path where it stood (a move keeps the length).
    SplinePath* moved = Path("Moved");
    moved->PoseAtDistance(5.0f, cursor);
    moved->GetTransform()->SetPosition(Vector3(12, 0, -4));
    const Vector3 there = moved->PoseAtDistance(5.0f, cursor).position;  // before the path's own query
    EXPECT_EQ(there, moved->SampleAtDistance(5.0f).position);
    // The same for a move of its parent, between a follower's two questions of one step; then a
    // pose set again as it stands (a new world stamp, the same pose).
    SplinePath::Cursor follower;
    for (const Vector3 where : {Vector3(2, 0, 3), Vector3(2, 0, 3), Vector3(-7, 1, 0)}) {
        EXPECT_FALSE(moved->ReachedEnd(5.0f, follower));
        holder->SetPosition(where);
        const Vector3 seen = moved->PoseAtDistance(5.0f, follower).position;
        EXPECT_EQ(seen, moved->SampleAtDistance(5.0f).position);
    }
    // An edit seen first through the cursor, which holds the old shape's numbers and entries.
    circle->SetPoints(shifted);
    const SplinePath::Pose first = circle->PoseAtDistance(5.0f, cursor);
    EXPECT_EQ(first.position, circle->SampleAtDistance(5.0f).position);
    EXPECT_EQ(circle->ReachedEnd(circle->Length() * 0.75f, cursor), false);
}

// Nearest keeps tables of its own, built on demand: they must follow a change of shape.
TEST_F(SplinePathTest, NearestFollowsAChangeOfShape) {
    SplinePath* circle = Path("Circle64");
    ExpectNear(circle->NearestPoint(Vector3(0, 0, 30)), Vector3(0, 0, kRadius), 2e-3f);
    std::vector<Vector3> bigger;
    for (int i = 0; i < circle->PointCount(); ++i) bigger.push_back(circle->GetPoint(i) * 2.0f);
    circle->SetPoints(bigger);
    ExpectNear(circle->NearestPoint(Vector3(0, 0, 30)), Vector3(0, 0, 2 * kRadius), 4e-3f);
    EXPECT_NEAR(circle->NearestDistance(Vector3(0, 0, 30)), circle->Length() / 4, 2e-2f);
}
