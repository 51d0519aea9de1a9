#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TriggerFixture.h"

using namespace Platform;
using Testing::SeededRange;
using Testing::TriggerLog;
using Testing::Triggers;

namespace {

// A collider as the reference below sees it: a segment with a radius (a sphere when the ends are
// one point), or an axis-aligned box.
struct Solid {
    bool box;
    Vector3 a, b;  // segment ends; box: lower and upper corners
    float radius;
    int body;  // the body it belongs to, -1: none
    bool trigger, reports;
    int layer;
};

double PointSegment(const double p[3], const double a[3], const double b[3]) {
    double ab[3], ap[3], len2 = 0, dot = 0;
    for (int i = 0; i < 3; ++i) {
        ab[i] = b[i] - a[i];
        ap[i] = p[i] - a[i];
        len2 += ab[i] * ab[i];
        dot += ap[i] * ab[i];
    }
    double t = len2 > 0 ? std::clamp(dot / len2, 0.0, 1.0) : 0.0, d2 = 0;
    for (int i = 0; i < 3; ++i) d2 += (ap[i] - ab[i] * t) * (ap[i] - ab[i] * t);
    return std::sqrt(d2);
}

double PointBox(const double p[3], const Solid& box) {
    const float lo[3] = {box.a.x, box.a.y, box.a.z}, hi[3] = {box.b.x, box.b.y, box.b.z};
    double d2 = 0;
    for (int i = 0; i < 3; ++i) {
        double out = std::max({lo[i] - p[i], p[i] - hi[i], 0.0});
        d2 += out * out;
    }
    return std::sqrt(d2);
}

// The least of a convex function of t over [0, 1].
template <class F>
double LeastOver01(F f) {
    double lo = 0, hi = 1;
    for (int i = 0; i < 100; ++i) {
        double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (f(m1) <= f(m2))
            hi = m2;
        else
            lo = m1;
    }
    return f((lo + hi) / 2);
}

// Distance between the surfaces (negative: they overlap by that much, or more).
double Gap(const Solid& s, const Solid& o) {
    if (s.box && o.box) {
        double d2 = 0;
        const float sl[3] = {s.a.x, s.a.y, s.a.z}, sh[3] = {s.b.x, s.b.y, s.b.z};
        const float ol[3] = {o.a.x, o.a.y, o.a.z}, oh[3] = {o.b.x, o.b.y, o.b.z};
        double inside = 1e30;
        for (int i = 0; i < 3; ++i) {
            double g = std::max(sl[i] - oh[i], ol[i] - sh[i]);
            if (g > 0) d2 += g * g;
            inside = std::min(inside, -g);
        }
        return d2 > 0 ? std::sqrt(d2) : -inside;
    }
    if (s.box) return Gap(o, s);
    auto at = [](const Solid& x, double t, double p[3]) {
        p[0] = x.a.x + (double(x.b.x) - x.a.x) * t;
        p[1] = x.a.y + (double(x.b.y) - x.a.y) * t;
        p[2] = x.a.z + (double(x.b.z) - x.a.z) * t;
    };
    if (o.box)
        return LeastOver01([&](double t) {
                   double p[3];
                   at(s, t, p);
                   return PointBox(p, o);
               }) -
               s.radius;
    const double oa[3] = {o.a.x, o.a.y, o.a.z}, ob[3] = {o.b.x, o.b.y, o.b.z};
    return LeastOver01([&](double t) {
               double p[3];
               at(s, t, p);
               return PointSegment(p, oa, ob);
           }) -
           s.radius - o.radius;
}

// Hears the enters and exits of the trigger it sits with, into one set of touching object pairs.
class PairLog : public Component, public ITriggerListener {
public:
    std::set<std::pair<std::string, std::string>>* pairs = nullptr;
    void OnTriggerEnter(Collider* other) override { pairs->insert(Pair(other)); }
    void OnTriggerExit(Collider* other) override { pairs->erase(Pair(other)); }

private:
    std::pair<std::string, std::string> Pair(Collider* other) const {
        const std::string& a = GetSceneObject()->Name();
        const std::string& b = other->GetSceneObject()->Name();
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    }
};

using HeardPairs = std::set<std::pair<std::string, std::string>>;

// One collider of the seeded scenes below, on `o` (placed at `at`): a sphere, a capsule along axis
// i % 3 or a box of about `size` (with `slivers`, every 61st box far longer than the scene is
// wide); a trigger, on a kinematic body, or both, as i % 4 says. The shape's other numbers are
// drawn from `next`.
Solid AddSolid(SceneObject* o, int i, int shape, float size, Vector3 at, int layer, SeededRange& next,
               bool slivers, HeardPairs* heard) {
    const int kind = i % 4;  // 0: static trigger, 1: body, 2: trigger on a body, 3: static solid
    Solid s{shape == 2,
            {},
            {},
            0,
            kind == 1 || kind == 2 ? i : -1,
            kind == 0 || kind == 2,
            kind == 1 || kind == 2,
            layer};
    o->SetLayer(layer);
    Collider* c = nullptr;
    if (shape == 0) {
        auto* sphere = o->AddComponent<SphereCollider>();
        sphere->SetRadius(size * 0.5f);
        s.a = s.b = at;
        s.radius = size * 0.5f;
        c = sphere;
    } else if (shape == 1) {
        auto* capsule = o->AddComponent<CapsuleCollider>();
        const int axis = i % 3;
        const float radius = size * 0.25f, height = size * next(0.5f, 3);
        capsule->SetRadius(radius);
        capsule->SetHeight(height);
        capsule->SetDirection(static_cast<CapsuleDirection>(axis));
        const Vector3 along(axis == 0, axis == 1, axis == 2);
        const float half = std::max(0.0f, height - 2 * radius) * 0.5f;
        s.a = at - along * half;
        s.b = at + along * half;
        s.radius = radius;
        c = capsule;
    } else {
        const Vector3 extent = slivers && i % 61 == 0
                                   ? Vector3(1500, 0.5f, 1)
                                   : Vector3(size, size * next(0.3f, 1), size * next(0.3f, 2));
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(extent);
        s.a = at - extent * 0.5f;
        s.b = at + extent * 0.5f;
        c = box;
    }
    c->SetTrigger(s.trigger);
    if (s.reports) o->AddComponent<RigidBody>()->SetKinematic(true);
    if (s.trigger) o->AddComponent<PairLog>()->pairs = heard;
    return s;
}

// A body's second part: a trigger sphere on `part`, a child of the body's object `o` (the solid
// `s` at `at`), which never pairs with the body's own collider.
Solid AddChildSphere(SceneObject* part, SceneObject* o, const Solid& s, float size, Vector3 at,
                     HeardPairs* heard) {
    part->SetLayer(s.layer);
    part->GetTransform()->SetParent(o->GetTransform(), false);
    auto* sphere = part->AddComponent<SphereCollider>();
    sphere->SetRadius(size * 0.4f);
    sphere->SetTrigger(true);
    part->AddComponent<PairLog>()->pairs = heard;
    return {false, at, at, size * 0.4f, s.body, true, true, s.layer};
}

}  // namespace

// Seeded scenes of spheres, capsules along each axis and boxes, of every size from slivers to
// volumes covering the whole scene, on layers that ignore each other, some of them parts of one
// body, moved about between steps: the touching pairs are exactly those an all-pairs search gives.
TEST_F(Triggers, TouchingPairsMatchAnAllPairsSearch) {
    Physics::IgnoreLayerCollision(8, 8);
    Physics::IgnoreLayerCollision(3, 9);
    for (uint32_t seed : {11u, 4242u, 90210u}) {
        SCOPED_TRACE(seed);
        SeededRange next{seed};
        std::vector<Solid> solids;
        std::vector<SceneObject*> objects;
        std::set<std::pair<std::string, std::string>> heard;
        const int layers[] = {0, 0, 8, 3, 9, 40};
        for (int i = 0; i < 500; ++i) {
            int shape = int(next(0, 3));
            float size = i % 101 == 0 ? next(60, 200) : i % 17 == 0 ? next(4, 12) : next(0.2f, 2);
            SceneObject* o = Create("S" + std::to_string(i));
            Vector3 at(next(-50, 50), next(-3, 3), next(-50, 50));
            o->GetTransform()->SetPosition(at);
            Solid s = AddSolid(o, i, shape, size, at, layers[i % 6], next, true, &heard);
            solids.push_back(s);
            objects.push_back(o);
            if (s.reports && i % 5 == 0) {
                SceneObject* part = Create("P" + std::to_string(i));
                solids.push_back(AddChildSphere(part, o, s, size, at, &heard));
                objects.push_back(part);
            }
        }
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            if (round > 0) {
                // Bodies move (with their parts); static colliders are set elsewhere.
                for (size_t i = 0; i < objects.size(); ++i) {
                    if (objects[i]->GetTransform()->Parent()) continue;
                    Vector3 move(next(-4, 4), next(-1, 1), next(-4, 4));
                    Vector3 to = objects[i]->GetTransform()->Position() + move;
                    if (auto* rb = objects[i]->GetComponent<RigidBody>())
                        rb->MovePosition(to);
                    else
                        objects[i]->GetTransform()->SetPosition(to);
                    for (size_t j = i; j < objects.size() && (j == i || objects[j]->GetTransform()->Parent());
                         ++j) {
                        solids[j].a = solids[j].a + move;
                        solids[j].b = solids[j].b + move;
                    }
                }
            }
            Steps(1);
            std::set<std::pair<std::string, std::string>> expected, found = heard;
            for (size_t i = 0; i < solids.size(); ++i)
                for (size_t j = i + 1; j < solids.size(); ++j) {
                    const Solid& a = solids[i];
                    const Solid& b = solids[j];
                    if (!(a.trigger || b.trigger) || !(a.reports || b.reports)) continue;
                    if ((a.layer == 8 && b.layer == 8) || (a.layer == 3 && b.layer == 9) ||
                        (a.layer == 9 && b.layer == 3))
                        continue;
                    if (a.body >= 0 && a.body == b.body) continue;
                    std::pair<std::string, std::string> names(objects[i]->Name(), objects[j]->Name());
                    if (names.first > names.second) std::swap(names.first, names.second);
                    // Boxes apart by more than the margin below: apart.
                    Vector3 ea(a.radius, a.radius, a.radius), eb(b.radius, b.radius, b.radius);
                    Vector3 aLo = Vector3::Min(a.a, a.b) - ea, aHi = Vector3::Max(a.a, a.b) + ea;
                    Vector3 bLo = Vector3::Min(b.a, b.b) - eb, bHi = Vector3::Max(b.a, b.b) + eb;
                    if (aLo.x > bHi.x + 1 || bLo.x > aHi.x + 1 || aLo.y > bHi.y + 1 || bLo.y > aHi.y + 1 ||
                        aLo.z > bHi.z + 1 || bLo.z > aHi.z + 1)
                        continue;
                    double gap = Gap(a, b);
                    // Too close to call either way: left out of both sides.
                    if (std::fabs(gap) < 1e-2)
                        found.erase(names);
                    else if (gap < 0)
                        expected.insert(names);
                }
            EXPECT_GT(expected.size(), 300u);
            EXPECT_EQ(found, expected);
        }
        for (SceneObject* o : objects)
            if (!o->GetTransform()->Parent()) engine->Destroy(o);
        Frames(1);
    }
}

namespace {

// A scene of colliders for the test below: every root collider's object and, for some bodies,
// a part on a child (a trigger sphere), with the reference's view of each.
struct Scattered {
    std::vector<Solid> solids;
    std::vector<SceneObject*> objects;
    std::vector<size_t> root;   // by collider: the index of its root's collider
    std::vector<bool> present;  // by collider: neither destroyed nor deactivated
    std::vector<Vector3> swim;  // by collider: its root's steady move per step
};

// Whether the boxes of two colliders come within one unit of each other.
bool Near(const Solid& a, const Solid& b) {
    const Vector3 ea(a.radius, a.radius, a.radius), eb(b.radius, b.radius, b.radius);
    const Vector3 aLo = Vector3::Min(a.a, a.b) - ea, aHi = Vector3::Max(a.a, a.b) + ea;
    const Vector3 bLo = Vector3::Min(b.a, b.b) - eb, bHi = Vector3::Max(b.a, b.b) + eb;
    return !(aLo.x > bHi.x + 1 || bLo.x > aHi.x + 1 || aLo.y > bHi.y + 1 || bLo.y > aHi.y + 1 ||
             aLo.z > bHi.z + 1 || bLo.z > aHi.z + 1);
}

}  // namespace

// Many steps of small moves, the search's state carried from one to the next: most moves well
// within a step's worth, some far larger, a few teleports far outside the scene and back;
// colliders deactivated and reactivated, destroyed and made anew (in the freed slots); a layer
// edit and layer rules changed along the way. After every step the touching pairs are exactly
// those an all-pairs search gives.
TEST_F(Triggers, TouchingPairsStayExactAsTheSearchIsCarriedFromStepToStep) {
    Physics::IgnoreLayerCollision(8, 8);
    Physics::IgnoreLayerCollision(3, 9);
    bool ignore39 = true;
    SeededRange next{2718};
    Scattered scene;
    std::set<std::pair<std::string, std::string>> heard;
    const int layers[] = {0, 0, 8, 3, 9, 40};
    int made = 0;
    auto make = [&](Vector3 at) {
        const int i = made++;
        const int shape = int(next(0, 3));
        const float size = i % 53 == 0 ? next(50, 90) : i % 13 == 0 ? next(4, 10) : next(0.2f, 2);
        SceneObject* o = Create("S" + std::to_string(i));
        o->GetTransform()->SetPosition(at);
        const Solid s = AddSolid(o, i, shape, size, at, layers[i % 6], next, false, &heard);
        const size_t rootIndex = scene.solids.size();
        scene.solids.push_back(s);
        scene.objects.push_back(o);
        scene.root.push_back(rootIndex);
        scene.present.push_back(true);
        const float heading = next(0, 6.2831853f), speed = next(0.02f, 0.15f);
        scene.swim.push_back(Vector3(std::cos(heading), 0, std::sin(heading)) * speed);
        if (s.reports && i % 3 == 0) {
            SceneObject* part = Create("P" + std::to_string(i));
            scene.solids.push_back(AddChildSphere(part, o, s, size, at, &heard));
            scene.objects.push_back(part);
            scene.root.push_back(rootIndex);
            scene.present.push_back(true);
            scene.swim.push_back(scene.swim.back());
        }
    };
    auto scatter = [&] { return Vector3(next(-40, 40), next(-2, 2), next(-40, 40)); };
    auto jitter = [&](float d) { return Vector3(next(-d, d), next(-d, d), next(-d, d)); };
    for (int i = 0; i < 400; ++i) make(scatter());
    // Colliders going away hear nothing of it, so the pairs heard on their side are dropped here.
    auto forget = [&](size_t rootIndex) {
        for (size_t j = rootIndex; j < scene.solids.size() && scene.root[j] == rootIndex; ++j) {
            scene.present[j] = false;
            const std::string& name = scene.objects[j]->Name();
            std::erase_if(heard, [&](const auto& p) { return p.first == name || p.second == name; });
        }
    };
    auto someRoot = [&] {
        for (;;) {
            size_t i = size_t(next(0, float(scene.solids.size())));
            if (i < scene.solids.size() && scene.root[i] == i && scene.present[i]) return i;
        }
    };
    std::vector<size_t> asleep;
    size_t mostPairs = 0;
    for (int step = 1; step <= 60; ++step) {
        SCOPED_TRACE(step);
        if (step % 9 == 4)
            for (int k = 0; k < 4; ++k) {
                const size_t i = someRoot();
                scene.objects[i]->SetActive(false);
                forget(i);
                asleep.push_back(i);
            }
        if (step % 9 == 8) {
            for (size_t i : asleep) {
                scene.objects[i]->SetActive(true);
                for (size_t j = i; j < scene.solids.size() && scene.root[j] == i; ++j)
                    scene.present[j] = true;
            }
            asleep.clear();
        }
        if (step % 7 == 3)
            for (int k = 0; k < 3; ++k) {
                const size_t i = someRoot();
                engine->Destroy(scene.objects[i]);
                forget(i);
                make(scatter());
            }
        if (step == 20)
            for (size_t i = 0; i < scene.solids.size(); i += 5) {
                const size_t r = scene.root[i];
                if (!scene.present[r]) continue;
                const int layer = layers[(i / 5) % 6];
                for (size_t j = r; j < scene.solids.size() && scene.root[j] == r; ++j) {
                    scene.objects[j]->SetLayer(layer);
                    scene.solids[j].layer = layer;
                }
            }
        if (step == 30 || step == 45) {
            ignore39 = !ignore39;
            Physics::IgnoreLayerCollision(3, 9, ignore39);
        }
        // Moves last: a body deactivated before its move is taken stays where it was.
        for (size_t i = 0; i < scene.solids.size(); ++i) {
            if (scene.root[i] != i || !scene.present[i]) continue;
            SceneObject* o = scene.objects[i];
            auto* rb = o->GetComponent<RigidBody>();
            const float dice = next(0, 1);
            if (!rb && dice > 0.2f) continue;  // static colliders move now and then
            Vector3 move;
            if (dice < 0.8f)
                move = scene.swim[i] + jitter(0.02f);
            else if (dice < 0.96f)
                move = Vector3(next(-0.7f, 0.7f), next(-0.2f, 0.2f), next(-0.7f, 0.7f));
            else if (dice < 0.98f)
                move = Vector3(next(200, 300), 0, next(-300, 300));
            else
                move = scatter() - o->GetTransform()->Position();
            const Vector3 to = o->GetTransform()->Position() + move;
            if (rb)
                rb->MovePosition(to);
            else
                o->GetTransform()->SetPosition(to);
            for (size_t j = i; j < scene.solids.size() && scene.root[j] == i; ++j) {
                scene.solids[j].a = scene.solids[j].a + move;
                scene.solids[j].b = scene.solids[j].b + move;
            }
        }
        Steps(1);
        std::set<std::pair<std::string, std::string>> expected, found = heard;
        for (size_t i = 0; i < scene.solids.size(); ++i)
            for (size_t j = i + 1; j < scene.solids.size(); ++j) {
                const Solid& a = scene.solids[i];
                const Solid& b = scene.solids[j];
                if (!scene.present[i] || !scene.present[j]) continue;
                if (!(a.trigger || b.trigger) || !(a.reports || b.reports)) continue;
                if ((a.layer == 8 && b.layer == 8) ||
                    (ignore39 && ((a.layer == 3 && b.layer == 9) || (a.layer == 9 && b.layer == 3))))
                    continue;
                if (a.body >= 0 && a.body == b.body) continue;
                // Boxes apart by more than the margin below: apart.
                if (!Near(a, b)) continue;
                std::pair<std::string, std::string> names(scene.objects[i]->Name(), scene.objects[j]->Name());
                if (names.first > names.second) std::swap(names.first, names.second);
                double gap = Gap(a, b);
                // Too close to call either way (Bullet's test of a box against a capsule is good
                // to a few hundredths): left out of both sides.
                if (std::fabs(gap) < 5e-2)
                    found.erase(names);
                else if (gap < 0)
                    expected.insert(names);
            }
        ASSERT_EQ(found, expected);
        // Each pair once.
        ASSERT_EQ(size_t(physics->TouchingPairCount()), heard.size());
        mostPairs = std::max(mostPairs, expected.size());
    }
    EXPECT_GT(mostPairs, 150u);
}

// A crowd on a layer that ignores itself pairs with nothing but a few volumes: the crowd is kept
// out of the search's grid and tests the volumes alone. The volumes move, the crowd grows, and
// then so many volumes join that they are too many to be tested one by one: the pairs stay those
// of an all-pairs search.
TEST_F(Triggers, ACrowdIgnoringItselfPairsWithTheFewVolumesAroundIt) {
    Physics::IgnoreLayerCollision(8, 8);
    SeededRange next{31337};
    struct Ball {
        SceneObject* object;
        RigidBody* body;  // nullptr: static
        float radius;
        bool crowd;
        Vector3 swim;
    };
    std::vector<Ball> balls;
    std::set<std::pair<std::string, std::string>> heard;
    auto add = [&](bool crowd, bool moving, float radius) {
        SceneObject* o = Create((crowd ? "C" : "V") + std::to_string(balls.size()));
        o->SetLayer(crowd ? 8 : 0);
        o->GetTransform()->SetPosition({next(-30, 30), 0, next(-30, 30)});
        RigidBody* rb = nullptr;
        if (moving) {
            rb = o->AddComponent<RigidBody>();
            rb->SetKinematic(true);
        }
        auto* sphere = o->AddComponent<SphereCollider>();
        sphere->SetRadius(radius);
        sphere->SetTrigger(true);
        o->AddComponent<PairLog>()->pairs = &heard;
        const float heading = next(0, 6.2831853f);
        const Vector3 swim = Vector3(std::cos(heading), 0, std::sin(heading)) * next(0.05f, 0.3f);
        balls.push_back({o, rb, radius, crowd, swim});
    };
    for (int i = 0; i < 300; ++i) add(true, true, next(0.3f, 1.5f));
    for (int i = 0; i < 4; ++i) add(false, i % 2 == 0, next(3, 6));
    size_t mostPairs = 0;
    for (int step = 1; step <= 50; ++step) {
        SCOPED_TRACE(step);
        if (step == 20)
            for (int i = 0; i < 60; ++i) add(true, true, next(0.3f, 1.5f));
        if (step == 35)
            for (int i = 0; i < 140; ++i) add(false, i % 2 == 0, next(0.5f, 3));
        for (Ball& b : balls)
            if (b.body) b.body->MovePosition(b.object->GetTransform()->Position() + b.swim);
        Steps(1);
        std::set<std::pair<std::string, std::string>> expected, found = heard;
        for (size_t i = 0; i < balls.size(); ++i)
            for (size_t j = i + 1; j < balls.size(); ++j) {
                const Ball& a = balls[i];
                const Ball& b = balls[j];
                if ((a.crowd && b.crowd) || (!a.body && !b.body)) continue;
                std::pair<std::string, std::string> names(a.object->Name(), b.object->Name());
                if (names.first > names.second) std::swap(names.first, names.second);
                const float reach = a.radius + b.radius;
                const Vector3 d = a.object->GetTransform()->Position() - b.object->GetTransform()->Position();
                const float d2 = d.SqrMagnitude();
                if (std::fabs(d2 - reach * reach) < 1e-3f)
                    found.erase(names);
                else if (d2 < reach * reach)
                    expected.insert(names);
            }
        ASSERT_EQ(found, expected);
        ASSERT_EQ(size_t(physics->TouchingPairCount()), heard.size());
        mostPairs = std::max(mostPairs, expected.size());
    }
    EXPECT_GT(mostPairs, 20u);
}
