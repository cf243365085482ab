/*
 * Tests the outlines of active colliders against each other after a fixed step and tells both
 * objects when an overlap begins, lasts or ends. Colliders enter and leave through Join and Leave;
 * FixedStep turns them into outlines, collects the pairs that overlap and compares that list with
 * pairs_, the result of the step before. The difference gives the begins and ends, which Tell
 * passes on. The overlap test looks for a line between two outlines, so it holds for convex shapes
 * only.
 */
#include "platform/ui/UiTriggers.h"

#include <algorithm>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/ui/UiCollider.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {

// The range of an outline's points along an axis.
std::pair<float, float> Project(const std::vector<glm::vec2>& poly, glm::vec2 axis) {
    // The range starts inverted so that the first point sets both ends. lowest() is needed because
    // min() is the smallest positive float.
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (auto& p : poly) {
        float d = glm::dot(p, axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    return {lo, hi};
}

// Whether an edge normal of a separates the two outlines.
bool Separates(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        // The modulo closes the outline: the last point's edge leads back to the first.
        glm::vec2 edge = a[(i + 1) % a.size()] - a[i];
        glm::vec2 axis(-edge.y, edge.x);
        // Coinciding neighbours give no direction to test. The limit applies to the squared
        // length, so edges shorter than about 1e-6 are skipped.
        if (glm::dot(axis, axis) < 1e-12f) continue;
        auto [alo, ahi] = Project(a, axis);
        auto [blo, bhi] = Project(b, axis);
        // Strict comparison: ranges 0 to 10 and 10 to 20 do not separate, which is why touching
        // counts as overlap.
        if (ahi < blo || bhi < alo) return true;
    }
    return false;
}

}  // namespace

UiTriggers::UiTriggers(Engine& engine, const UiSystem& ui) : engine_(engine), ui_(ui) { engine_.Provide<UiTriggers>(this); }

UiTriggers::~UiTriggers() {
    // Withdraws only its own registration, so another UiTriggers provided since then stays in
    // place.
    if (engine_.Find<UiTriggers>() == this) engine_.Provide<UiTriggers>(nullptr);
}

void UiTriggers::Join(UiCollider& c) {
    // A second entry for one collider would pair it with itself.
    for (auto& r : colliders_)
        if (r.Get() == &c) return;
    colliders_.emplace_back(&c);
}

void UiTriggers::Leave(UiCollider& c) {
    // pairs_ is left alone: the next FixedStep no longer finds the collider's pairs and reports
    // them as ended.
    std::erase_if(colliders_, [&](const Ref<UiCollider>& r) { return r.Get() == &c; });
}

std::vector<glm::vec2> UiTriggers::Outline(const UiCollider& c) const {
    std::optional<UiPlacement> p = UiLayout::Place(c.GetObject(), ui_.ScreenSize());
    // Without a placement the outline is empty, and Overlap takes an empty outline as touching
    // nothing.
    if (!p) return {};
    if (c.points.Length() == 0) {
        auto corners = p->Corners();
        return {corners.begin(), corners.end()};
    }
    std::vector<glm::vec2> out;
    // The points are offsets from the rectangle's centre, so the centre is added before the
    // conversion to canvas units.
    for (int i = 0; i < c.points.Length(); ++i) out.push_back(p->ToCanvas(p->Centre() + c.points[i]));
    return out;
}

bool UiTriggers::Overlap(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b) {
    if (a.empty() || b.empty()) return false;
    // Both calls are needed, since the separating direction may be an edge normal of just one of
    // the outlines.
    return !Separates(a, b) && !Separates(b, a);
}

void UiTriggers::Tell(const Pair& p, Engine::Report kind) {
    UiCollider* a = p.a.Get();
    UiCollider* b = p.b.Get();
    if (a && b && kind != Engine::Report::TriggerStay && engine_.Logging())
        engine_.Log(std::string(kind == Engine::Report::TriggerBegin ? "trigger-begin " : "trigger-end ") +
                    a->GetObject().Name() + " " + b->GetObject().Name());
    // Either side may be gone by now (an end after a removal): the other still hears it.
    auto side = [&](UiCollider* to, UiCollider* other) {
        if (!to) return;
        Contact c;
        if (other) c = {ObjectRef(&other->GetObject()), ObjectRef(&other->GetObject()), other, {}};
        engine_.SendReport(to->GetObject(), kind, c);
    };
    side(a, b);
    // The handles are read again because the first report may have removed either collider.
    side(p.b.Get(), p.a.Get());
}

void UiTriggers::FixedStep(float) {
    // pairs_ counts too: after the last collider has left, its ends are still to be reported.
    if (colliders_.empty() && pairs_.empty()) return;  // a scene without any (every arena)
    // Outlines of the colliders that are on a shown canvas now.
    std::vector<Ref<UiCollider>> live;
    std::vector<std::vector<glm::vec2>> outlines;
    for (auto& r : colliders_)
        if (UiCollider* c = r.Get(); c && c->IsActive()) {
            // live and outlines grow together, so one index serves both.
            live.push_back(r);
            outlines.push_back(Outline(*c));
        }
    std::vector<Pair> now;
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = i + 1; j < live.size(); ++j) {
            if (!live[i]->isTrigger && !live[j]->isTrigger) continue;
            if (UiLayout::CanvasOf(live[i]->GetObject()) != UiLayout::CanvasOf(live[j]->GetObject())) continue;
            // The ids are stored beside the handles so that a pair can still be matched once a
            // collider is gone.
            if (Overlap(outlines[i], outlines[j])) now.push_back({live[i], live[j], live[i]->Id(), live[j]->Id()});
        }
    auto same = [](const Pair& x, const Pair& y) { return x.ida == y.ida && x.idb == y.idb; };
    auto holds = [&](const std::vector<Pair>& list, const Pair& p) {
        return std::any_of(list.begin(), list.end(), [&](const Pair& q) { return same(p, q); });
    };
    std::vector<Pair> ended, began, kept;
    // With pairs_ AB, AC and now AC, BC: AB ended, AC is kept, BC began. pairs_ becomes AC, BC,
    // and both get a stay in this same step.
    for (auto& p : pairs_) (holds(now, p) ? kept : ended).push_back(p);
    for (auto& p : now)
        if (!holds(pairs_, p)) began.push_back(p);
    pairs_ = kept;
    pairs_.insert(pairs_.end(), began.begin(), began.end());
    const auto stays = pairs_;
    for (auto& p : ended) Tell(p, Engine::Report::TriggerEnd);
    for (auto& p : began) Tell(p, Engine::Report::TriggerBegin);
    for (auto& p : stays) Tell(p, Engine::Report::TriggerStay);
}

}  // namespace platform
