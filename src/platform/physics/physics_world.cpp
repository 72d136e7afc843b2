#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/physics/bullet_shapes.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_tests.h"
#include "platform/physics/rigid_body.h"

namespace mj {

namespace {

// Two colliders this close count as touching when a contact begins ...
constexpr float BEGIN_DISTANCE = 1e-3f;
// ... and stay in contact until they are farther apart than this, so a body
// resting on a surface does not report its contact again every step.
constexpr float KEEP_DISTANCE = 0.02f;

struct ColliderEntry {
    Collider* member = nullptr;
    Ref<Collider> ref;
    uint64_t serial = 0;
    ColliderShape shape;
    std::unique_ptr<btCollisionShape> btShape;
    btCollisionObject object;  // placed where the collider stands, for contact queries
    btTransform previous;      // where it stood after the previous step
    bool enabled = false;
    bool inDynamics = false;  // a static solid that dynamic bodies bump into
};

struct BodyConfig {
    bool enabled = false;
    bool kinematic = false;
    bool solid = false;
    bool hasShape = false;
    ColliderShape::Kind kind = ColliderShape::Kind::SPHERE;
    glm::vec3 size{0.0f};
    float mass = 0.0f;
    bool operator==(const BodyConfig&) const = default;
};

struct BodyEntry {
    RigidBody* member = nullptr;
    Ref<RigidBody> ref;
    BodyConfig config;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> rb;
    glm::vec3 offset{0.0f};  // shape centre minus object position, in world space
    glm::vec3 target{0.0f};  // where a kinematic body stands in this step
    bool moveTarget = false;
    std::optional<glm::vec3> written;  // object position after the last write-back
};

struct Contact {
    Ref<Collider> first, second;
    bool trigger;
};

using PairKey = std::pair<uint64_t, uint64_t>;

}  // namespace

// The field holds a handful of bodies: Bullet's default pools (4096 manifolds
// and algorithms, about 4 MB) would be almost all unused memory; past these
// sizes Bullet takes from the heap, so nothing breaks in a busier scene.
namespace {
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}
}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration{SmallPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    btEmptyShape noShape;

    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::set<PairKey> touching;
    uint64_t nextSerial = 1;

    void Prune();
    void Disable(ColliderEntry& e);
    void SyncCollider(ColliderEntry& e, bool startOfStep);
    void PrepareBody(BodyEntry& e, const glm::vec3& gravity);
    void RebuildBody(BodyEntry& e, const BodyConfig& config, const ColliderShape& shape,
                     const btTransform& pose, const std::string& name);
    void RemoveBody(BodyEntry& e);
    void WriteBack(BodyEntry& e);
    std::set<PairKey> BulletContacts();
    std::vector<Contact> FindContacts(const std::set<PairKey>& pushed);
};

namespace {

bool IsDynamic(const RigidBody* b) {
    return b && !b->isKinematic;
}

void Deliver(const Ref<Collider>& self, const Ref<Collider>& other, bool trigger) {
    Collider* s = self.Get();
    if (!s || !s->IsEnabled()) return;
    Object& o = s->GetObject();
    // A handler may add components; those wait for the next contact.
    size_t n = o.Components().size();
    for (size_t k = 0; k < n; ++k) {
        Collider* peer = other.Get();
        if (!peer || !peer->IsEnabled() || !s->IsEnabled()) return;
        Component* c = o.Components()[k].get();
        if (c->IsDestroyed()) continue;
        if (trigger)
            c->OnTriggerBegin(*peer);
        else
            c->OnCollisionBegin(*peer);
    }
}

}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()), life_(NewLifeToken()) {
    impl_->dynamics.setGravity(btVector3(0, 0, 0));  // each body carries its own
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& b : impl_->bodies) impl_->RemoveBody(*b);
    for (auto& c : impl_->colliders) impl_->Disable(*c);
}

namespace {

// Colliders and bodies register alike: once each, in the order they came.
template <class Entry, class T>
Entry* Enlist(std::vector<std::unique_ptr<Entry>>& list, T& member) {
    for (auto& e : list)
        if (e->member == &member) return nullptr;
    list.push_back(std::make_unique<Entry>());
    list.back()->member = &member;
    list.back()->ref = Ref<T>(&member);
    return list.back().get();
}

template <class Entry, class T>
std::unique_ptr<Entry> Discharge(std::vector<std::unique_ptr<Entry>>& list, T& member) {
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->member == &member; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<Entry> e = std::move(*it);
    list.erase(it);
    return e;
}

}  // namespace

void PhysicsWorld::Add(Collider& collider) {
    if (ColliderEntry* e = Enlist(impl_->colliders, collider)) {
        e->serial = impl_->nextSerial++;
        e->object.setUserPointer(e);
    }
}

void PhysicsWorld::Remove(Collider& collider) {
    if (auto e = Discharge(impl_->colliders, collider)) impl_->Disable(*e);
}

void PhysicsWorld::Add(RigidBody& body) {
    Enlist(impl_->bodies, body);
}

void PhysicsWorld::Remove(RigidBody& body) {
    if (auto e = Discharge(impl_->bodies, body)) impl_->RemoveBody(*e);
}

void PhysicsWorld::Impl::Prune() {
    // Destroyed components stay registered until their OnDestroy at the end
    // of the frame; they leave the simulation at once.
    for (auto& c : colliders)
        if (!c->ref) Disable(*c);
    std::erase_if(colliders, [](const auto& c) { return !c->ref; });
    for (auto& b : bodies)
        if (!b->ref) RemoveBody(*b);
    std::erase_if(bodies, [](const auto& b) { return !b->ref; });
}

void PhysicsWorld::Impl::Disable(ColliderEntry& e) {
    if (e.inDynamics) dynamics.removeCollisionObject(&e.object);
    e.inDynamics = false;
    e.enabled = false;
    std::erase_if(touching,
                  [&](const PairKey& k) { return k.first == e.serial || k.second == e.serial; });
}

void PhysicsWorld::Impl::SyncCollider(ColliderEntry& e, bool startOfStep) {
    Collider& c = *e.member;
    if (!c.IsEnabled()) {
        if (e.enabled) Disable(e);
        return;
    }
    ColliderShape s = c.WorldShape();
    if (!e.btShape || !SameGeometry(s, e.shape)) {
        if (e.inDynamics) dynamics.removeCollisionObject(&e.object);
        e.inDynamics = false;
        e.btShape = MakeBulletShape(s);
        e.object.setCollisionShape(e.btShape.get());
    }
    e.shape = s;
    btTransform pose = ShapeTransform(s);
    // A collider that just came in starts where it is: no sweep from nowhere.
    if (startOfStep) e.previous = e.enabled ? e.object.getWorldTransform() : pose;
    e.object.setWorldTransform(pose);
    e.enabled = true;

    bool wantDynamics = !c.isTrigger && !c.raysOnly && !c.AttachedBody();
    if (wantDynamics && !e.inDynamics) {
        e.object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        dynamics.addCollisionObject(&e.object, btBroadphaseProxy::StaticFilter,
                                    btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        e.inDynamics = true;
    } else if (!wantDynamics && e.inDynamics) {
        dynamics.removeCollisionObject(&e.object);
        e.inDynamics = false;
    } else if (e.inDynamics) {
        dynamics.updateSingleAabb(&e.object);
    }
}

void PhysicsWorld::Impl::RemoveBody(BodyEntry& e) {
    if (e.rb && e.rb->isInWorld()) dynamics.removeRigidBody(e.rb.get());
    e.rb.reset();
    e.shape.reset();
}

void PhysicsWorld::Impl::RebuildBody(BodyEntry& e, const BodyConfig& config,
                                     const ColliderShape& shape, const btTransform& pose,
                                     const std::string& name) {
    RemoveBody(e);
    e.config = config;
    if (!config.enabled) return;
    if (config.hasShape) e.shape = MakeBulletShape(shape);
    btCollisionShape* s = e.shape ? e.shape.get() : &noShape;
    float mass = config.kinematic ? 0.0f : config.mass;
    if (!config.kinematic && !(mass > 0.0f)) {
        Log("rigid body of " + name + " has no positive mass; it moves as mass 1");
        mass = 1.0f;
    }
    // No inertia: bodies slide and fly but never turn.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, s, btVector3(0, 0, 0));
    info.m_startWorldTransform = pose;
    e.rb = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *e.rb;
    rb.setAngularFactor(0);
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setActivationState(DISABLE_DEACTIVATION);
    if (config.kinematic) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else if (config.hasShape) {
        // Keep fast dynamic bodies from tunnelling through thin solids.
        float r = shape.kind == ColliderShape::Kind::SPHERE
                      ? shape.size.x
                      : std::min({shape.size.x, shape.size.y, shape.size.z});
        rb.setCcdMotionThreshold(r * 0.5f);
        rb.setCcdSweptSphereRadius(r * 0.5f);
    }
    if (config.solid)
        dynamics.addRigidBody(&rb);  // Bullet's own filters: kinematic ones skip static ones
    else
        dynamics.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, 0);
}

void PhysicsWorld::Impl::PrepareBody(BodyEntry& e, const glm::vec3& gravity) {
    RigidBody& body = *e.member;
    Object& o = body.GetObject();
    Collider* primary = o.Get<Collider>();
    ColliderShape shape = primary ? primary->WorldShape() : ColliderShape{};
    BodyConfig config;
    config.enabled = o.ActiveInHierarchy();
    // Bullet moves no concave shape by itself: a plane only moves by code.
    config.kinematic = body.isKinematic || shape.kind == ColliderShape::Kind::PLANE;
    config.solid = primary && !primary->isTrigger;
    config.hasShape = primary != nullptr;
    config.kind = shape.kind;
    config.size = shape.size;
    config.mass = body.mass;

    // Bullet's contacts name rigid bodies; the collider shaping one stands for it.
    ColliderEntry* shaping = nullptr;
    for (auto& c : colliders)
        if (c->member == primary) shaping = c.get();

    glm::vec3 objectPosition = o.GetTransform().WorldPosition();
    glm::quat rotation = primary ? shape.rotation : o.GetTransform().WorldRotation();
    e.offset = primary ? shape.position - objectPosition : glm::vec3(0.0f);
    e.moveTarget = body.pendingMove_.has_value();
    e.target = body.pendingMove_.value_or(objectPosition);
    body.pendingMove_.reset();
    btTransform pose(ToBt(rotation), ToBt(e.target + e.offset));

    if (!e.rb || !(config == e.config)) {
        RebuildBody(e, config, shape, pose, o.name);
        e.written.reset();
    }
    if (!e.rb) return;
    btRigidBody& rb = *e.rb;
    rb.setUserPointer(shaping);
    if (config.kinematic) {
        // The interpolation pose still holds the previous step's, from which
        // Bullet derives the velocity that pushes dynamic bodies aside.
        rb.setWorldTransform(pose);
        return;
    }
    bool movedByCode = e.moveTarget || !e.written || objectPosition != *e.written;
    if (movedByCode) {
        rb.setWorldTransform(pose);
        rb.setInterpolationWorldTransform(pose);
    } else {
        rb.getWorldTransform().setRotation(ToBt(rotation));
    }
    rb.setLinearVelocity(ToBt(body.velocity_));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setGravity(body.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::WriteBack(BodyEntry& e) {
    if (!e.rb) return;
    Transform& t = e.member->GetObject().GetTransform();
    if (e.config.kinematic) {
        if (e.moveTarget) t.SetWorldPosition(e.target);
        return;
    }
    t.SetWorldPosition(ToGlm(e.rb->getWorldTransform().getOrigin()) - e.offset);
    e.written = t.WorldPosition();
    e.member->velocity_ = ToGlm(e.rb->getLinearVelocity());
}

std::set<PairKey> PhysicsWorld::Impl::BulletContacts() {
    // The contacts Bullet answered within the step. A kinematic body pushing
    // a dynamic one ahead of it leaves them apart by the end of the step.
    std::set<PairKey> pushed;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        auto* a = static_cast<ColliderEntry*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<ColliderEntry*>(m->getBody1()->getUserPointer());
        if (!a || !b) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            if (m->getContactPoint(k).getDistance() > BEGIN_DISTANCE) continue;
            pushed.insert(std::minmax(a->serial, b->serial));
            break;
        }
    }
    return pushed;
}

std::vector<Contact> PhysicsWorld::Impl::FindContacts(const std::set<PairKey>& pushed) {
    std::vector<Contact> begun;
    std::set<PairKey> still;
    const size_t n = colliders.size();
    std::vector<btVector3> lo(n), hi(n);
    for (size_t i = 0; i < n; ++i) {
        ColliderEntry& e = *colliders[i];
        if (!e.enabled) continue;
        // The box around everywhere the collider was during the step.
        btVector3 lo0, hi0;
        e.btShape->getAabb(e.previous, lo0, hi0);
        e.btShape->getAabb(e.object.getWorldTransform(), lo[i], hi[i]);
        lo[i].setMin(lo0);
        hi[i].setMax(hi0);
        lo[i] -= btVector3(KEEP_DISTANCE, KEEP_DISTANCE, KEEP_DISTANCE);
        hi[i] += btVector3(KEEP_DISTANCE, KEEP_DISTANCE, KEEP_DISTANCE);
    }
    for (size_t i = 0; i < n; ++i) {
        ColliderEntry& a = *colliders[i];
        if (!a.enabled || a.member->raysOnly) continue;
        RigidBody* bodyA = a.member->AttachedBody();
        for (size_t j = i + 1; j < n; ++j) {
            ColliderEntry& b = *colliders[j];
            if (!b.enabled || b.member->raysOnly) continue;
            if (&a.member->GetObject() == &b.member->GetObject()) continue;
            RigidBody* bodyB = b.member->AttachedBody();
            if (bodyA && bodyA == bodyB) continue;  // parts of one body never meet
            bool trigger = a.member->isTrigger || b.member->isTrigger;
            if (trigger ? !bodyA && !bodyB : !IsDynamic(bodyA) && !IsDynamic(bodyB)) continue;
            // Relative motion could make two moving swept boxes miss while
            // the shapes meet; the union of both keeps the test conservative.
            if (!TestAabbAgainstAabb2(lo[i], hi[i], lo[j], hi[j])) continue;

            PairKey key{a.serial, b.serial};
            std::optional<float> gap = Separation(dynamics, a.object, b.object, KEEP_DISTANCE);
            bool near = (gap && *gap <= KEEP_DISTANCE) || (!trigger && pushed.count(key));
            if (touching.count(key)) {
                if (near) still.insert(key);
                continue;
            }
            bool meet = (gap && *gap <= BEGIN_DISTANCE) || (!trigger && pushed.count(key)) ||
                        SweptTouch(a.object, a.previous, b.object, b.previous);
            if (!meet) continue;
            begun.push_back({a.ref, b.ref, trigger});
            if (near) still.insert(key);
        }
    }
    touching = std::move(still);
    return begun;
}

void PhysicsWorld::Adopt(Engine& engine) {
    auto join = [this](auto& member) {
        if (member.IsDestroyed() || member.world_) return;
        member.world_ = Ref<PhysicsWorld>(this);
        Add(member);
    };
    engine.ForEachObject([&](Object& o) {
        for (auto& c : o.Components()) {
            if (auto* collider = dynamic_cast<Collider*>(c.get())) join(*collider);
            if (auto* body = dynamic_cast<RigidBody*>(c.get())) join(*body);
        }
    });
}

void PhysicsWorld::Step(Engine& engine, double dt) {
    if (!adopted_) {
        adopted_ = true;
        Adopt(engine);
    }
    if (!(dt > 0)) return;
    Impl& w = *impl_;
    w.Prune();
    for (auto& c : w.colliders) w.SyncCollider(*c, true);
    for (auto& b : w.bodies) w.PrepareBody(*b, gravity_);
    // One fixed internal step of exactly dt: no interpolation, no leftovers.
    w.dynamics.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    for (auto& b : w.bodies) w.WriteBack(*b);
    // Contacts are judged where everything stands after the step, which
    // also takes colliders on children of moved bodies along.
    for (auto& c : w.colliders) w.SyncCollider(*c, false);
    std::vector<Contact> begun = w.FindContacts(w.BulletContacts());
    for (const Contact& c : begun) {
        Deliver(c.first, c.second, c.trigger);
        Deliver(c.second, c.first, c.trigger);
    }
}

void InstallPhysics(Engine& engine, PhysicsWorld& world) {
    engine.SetService<PhysicsWorld>(&world);
    engine.Stages().physicsStep = [&engine, &world](double step) { world.Step(engine, step); };
}

}  // namespace mj
