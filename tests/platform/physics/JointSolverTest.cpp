// The physics world's solver against Bullet's own, bit for bit: two Bullet worlds built alike, one
// solving with JointSolver and one with Bullet's sequential impulse solver, step a towed chain of
// fixed joints (pulled about, turning, hanging under gravity, and dropped on a floor for a while, so
// that groups with contacts and friction come and go) and must hold the same poses and velocities, to the
// bit, after every step. The cases add the rows Bullet's solver treats apart: a joint to a body that does not
// move (the world), and a joint of a body to itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/physics/BulletWorld.h"

using namespace Platform::PhysicsDetail;

namespace {

struct Case {
    const char* name;
    bool anchored;   // the last link fixed to a static anchor for steps 100 to 199
    bool selfJoint;  // the second link jointed to itself for steps 50 to 249
};

// One Bullet world with a towing body, three jointed links and a floor, stepped like the physics
// world steps (one fixed step a call).
struct Chain {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape box{btVector3(0.5f, 0.25f, 0.5f)};
    btBoxShape floorShape{btVector3(50, 0.5f, 50)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::unique_ptr<btRigidBody> floor;
    std::unique_ptr<btRigidBody> anchor;
    btTypedConstraint* anchorJoint = nullptr;
    btTypedConstraint* selfJoint = nullptr;

    Chain(std::unique_ptr<btSequentialImpulseConstraintSolver> s, const Case& c) : solver(std::move(s)) {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(), &config);
        world->getSolverInfo().m_numIterations = 20;
        btVector3 inertia;
        box.calculateLocalInertia(2, inertia);
        for (int i = 0; i < 4; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(i == 0 ? 10.0f : 2.0f, nullptr, &box,
                                                          i == 0 ? inertia * 5 : inertia);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(btVector3(-1.5f * float(i), 3, 0));
            info.m_linearDamping = 0.1f;
            info.m_angularDamping = 0.3f;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            bodies.back()->setActivationState(DISABLE_DEACTIVATION);
            world->addRigidBody(bodies.back().get());
        }
        for (int i = 1; i < 4; ++i) {
            btTransform a, b;
            a.setIdentity();
            b.setIdentity();
            a.setOrigin(btVector3(-0.75f, 0, 0));
            b.setOrigin(btVector3(0.75f, 0, 0));
            joints.push_back(
                std::make_unique<btFixedConstraint>(*bodies[size_t(i - 1)], *bodies[size_t(i)], a, b));
            world->addConstraint(joints.back().get(), true);
        }
        btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, &floorShape);
        floorInfo.m_startWorldTransform.setIdentity();
        floorInfo.m_startWorldTransform.setOrigin(btVector3(0, -10, 0));
        floor = std::make_unique<btRigidBody>(floorInfo);
        world->addRigidBody(floor.get());
        btTransform a, b;
        a.setIdentity();
        b.setIdentity();
        if (c.anchored) {
            btRigidBody::btRigidBodyConstructionInfo anchorInfo(0, nullptr, nullptr);
            anchorInfo.m_startWorldTransform.setIdentity();
            anchorInfo.m_startWorldTransform.setOrigin(btVector3(-6, 4, 1));
            anchor = std::make_unique<btRigidBody>(anchorInfo);
            world->addRigidBody(anchor.get());
            b.setOrigin(btVector3(0.5f, 0, 0));
            joints.push_back(std::make_unique<btFixedConstraint>(*bodies[3], *anchor, a, b));
            anchorJoint = joints.back().get();
            anchorJoint->setEnabled(false);
            world->addConstraint(anchorJoint, true);
        }
        if (c.selfJoint) {
            a.setOrigin(btVector3(0.1f, 0.2f, 0));
            b.setOrigin(btVector3(0, 0.2f, 0.1f));
            joints.push_back(std::make_unique<btFixedConstraint>(*bodies[1], *bodies[1], a, b));
            selfJoint = joints.back().get();
            selfJoint->setEnabled(false);
            world->addConstraint(selfJoint, true);
        }
    }
    ~Chain() {
        for (auto& j : joints) world->removeConstraint(j.get());
        for (auto& b : bodies) world->removeRigidBody(b.get());
        world->removeRigidBody(floor.get());
        if (anchor) world->removeRigidBody(anchor.get());
    }

    void Step(int step) {
        const float t = float(step) * 0.02f;
        btRigidBody& tug = *bodies[0];
        if (anchorJoint) anchorJoint->setEnabled(step >= 100 && step < 200);
        if (selfJoint) selfJoint->setEnabled(step >= 50 && step < 250);
        if (step < 300) {  // towed about on the water: pushed ahead and turned, held up against gravity
            tug.applyCentralForce(
                btVector3(40 * std::cos(t), 98.1f + 30 * std::sin(3 * t), 40 * std::sin(t)));
            tug.applyTorque(btVector3(0, 15 * std::sin(2 * t), 2 * std::cos(t)));
        }
        // From step 300 on the chain falls onto the floor and lies there, touching it.
        world->stepSimulation(0.02f, 0, 0.02f);
    }

    // Every body's pose and velocities, and every joint's last impulse.
    std::vector<float> State() const {
        std::vector<float> s;
        auto add = [&s](const btVector3& v) { s.insert(s.end(), {v.x(), v.y(), v.z()}); };
        for (const auto& b : bodies) {
            const btTransform& pose = b->getWorldTransform();
            add(pose.getOrigin());
            for (int r = 0; r < 3; ++r) add(pose.getBasis().getRow(r));
            add(b->getLinearVelocity());
            add(b->getAngularVelocity());
        }
        for (const auto& j : joints) s.push_back(j->getAppliedImpulse());
        return s;
    }
};

}  // namespace

TEST(JointSolver, StepsAJointedChainToTheSameBitsAsBulletsSolver) {
    const Case cases[] = {
        {"chain", false, false},
        {"chain anchored to the world a while", true, false},
        {"chain with a link jointed to itself a while", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chain ours(std::make_unique<JointSolver>(), c);
        Chain bullets(std::make_unique<btSequentialImpulseConstraintSolver>(), c);
        int touchingSteps = 0;
        for (int step = 0; step < 500; ++step) {
            ours.Step(step);
            bullets.Step(step);
            const std::vector<float> a = ours.State(), b = bullets.State();
            ASSERT_EQ(a.size(), b.size());
            ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "at step " << step;
            for (float v : a) ASSERT_TRUE(std::isfinite(v)) << "at step " << step;
            if (ours.dispatcher.getNumManifolds() > 0 &&
                ours.dispatcher.getManifoldByIndexInternal(0)->getNumContacts() > 0)
                ++touchingSteps;
        }
        // The chain moved, and lay on the floor for a while.
        EXPECT_GT(std::fabs(ours.bodies[3]->getWorldTransform().getOrigin().x() + 4.5f), 1.0f);
        EXPECT_GT(touchingSteps, 50);
    }
}
