/*
 * Answers whether two shapes overlap and where a ray first enters one. worldShape turns a collider
 * into a world-space snapshot, either a box as a centre with three half axes or a segment with a
 * radius, and both queries work on such snapshots without going back to the collider. overlaps
 * needs just the support function, so one loop serves every pairing of kinds, while raycast picks
 * a formula by kind. Ray directions must have unit length, since the sphere formula relies on it
 * and the distances are measured in it.
 */
#include "platform/physics/narrow_phase.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/core/math/matrix4x4.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/collider.hpp"

namespace arbook::engine {

namespace {

using V = Vector3;

float dot(const V& a, const V& b) { return V::dot(a, b); }
V cross(const V& a, const V& b) { return V::cross(a, b); }

// ---- overlap: GJK on the Minkowski difference ----
// The simplex keeps its points oldest first; the last one is the newest.
struct Simplex {
    V p[4];
    int n = 0;
    void set(std::initializer_list<V> points) {
        n = 0;
        for (const V& q : points) p[n++] = q;
    }
};

// The newest point is a. If the origin lies on b's side of it, the triple product gives the
// direction square to the edge, towards the origin: a = (-1, 1, 0) and b = (1, 1, 0) give (0, -4,
// 0). Otherwise a alone is kept. An origin on the edge gives a zero direction, which overlaps
// reads as contact.
bool line(Simplex& s, V& d) {
    const V a = s.p[1], b = s.p[0];
    const V ab = b - a, ao = -a;
    if (dot(ab, ao) > 0.0f) {
        d = cross(cross(ab, ao), ab);
    } else {
        s.set({a});
        d = ao;
    }
    return false;
}

// Tests the two edges at the newest point a, then the two sides of the face. The edge from b to c
// needs no test, because a was found by searching from it towards the origin.
bool triangle(Simplex& s, V& d) {
    const V a = s.p[2], b = s.p[1], c = s.p[0];
    const V ab = b - a, ac = c - a, ao = -a;
    const V abc = cross(ab, ac);
    // This product lies in the triangle's plane and points out across edge ac, away from b. The
    // one for edge ab below points away from c.
    if (dot(cross(abc, ac), ao) > 0.0f) {
        if (dot(ac, ao) > 0.0f) {
            s.set({c, a});
            d = cross(cross(ac, ao), ac);
            return false;
        }
        s.set({b, a});
        return line(s, d);
    }
    if (dot(cross(ab, abc), ao) > 0.0f) {
        s.set({b, a});
        return line(s, d);
    }
    if (dot(abc, ao) > 0.0f) {
        d = abc;
    } else {
        // Swapping b and c reverses the winding, so the stored triangle's normal faces the origin
        // like d.
        s.set({b, c, a});
        d = -abc;
    }
    return false;
}

bool tetrahedron(Simplex& s, V& d) {
    const V a = s.p[3], b = s.p[2], c = s.p[1], e = s.p[0];
    const V ao = -a;
    // Whether the origin lies outside the face (a, x, y), away from `opposite`.
    auto outside = [&](const V& x, const V& y, const V& opposite) {
        V n = cross(x - a, y - a);
        // Turning the normal away from the fourth corner makes the test independent of the order
        // in which the points are stored.
        if (dot(n, opposite - a) > 0.0f) n = -n;
        return dot(n, ao) > 0.0f;
    };
    // The three faces that meet at the newest point are tested; the face opposite it was already
    // passed when a was found. An origin outside a face drops the corner across from it and goes
    // on with that triangle.
    if (outside(b, c, e)) {
        s.set({c, b, a});
        return triangle(s, d);
    }
    if (outside(c, e, b)) {
        s.set({e, c, a});
        return triangle(s, d);
    }
    if (outside(e, b, c)) {
        s.set({b, e, a});
        return triangle(s, d);
    }
    return true;
}

// ---- ray pieces ----

std::optional<RayShapeHit> raySphere(const V& center, float radius, const V& origin, const V& direction) {
    // Solves t * t + 2 * b * t + c = 0, which has no factor on t * t because direction is a unit
    // vector. From (-3, 0, 0) along +x to a unit sphere at zero, b = -3 and c = 8, so disc = 1 and
    // t = 3 - 1 = 2.
    const V oc = origin - center;
    const float b = dot(oc, direction);
    const float c = dot(oc, oc) - radius * radius;
    if (c < 0.0f) return std::nullopt;  // starts inside
    const float disc = b * b - c;
    if (disc < 0.0f) return std::nullopt;
    const float t = -b - std::sqrt(disc);
    if (t < 0.0f) return std::nullopt;
    // A sphere of radius zero has no surface direction and would divide by zero, so its normal
    // faces back along the ray.
    const V normal = radius > 0.0f ? (origin + direction * t - center) / radius : -direction;
    return RayShapeHit{t, normal};
}

std::optional<RayShapeHit> rayBox(const WorldShape& box, const V& origin, const V& direction) {
    const V& c0 = box.halfAxes[0];
    const V& c1 = box.halfAxes[1];
    const V& c2 = box.halfAxes[2];
    const float det = dot(c0, cross(c1, c2));
    if (std::fabs(det) < 1e-20f) return std::nullopt;  // a flat box has no inside to enter
    // Rows of the inverse of [c0 c1 c2]: they take the box to the cube [-1, 1]^3.
    const V rows[3] = {cross(c1, c2) / det, cross(c2, c0) / det, cross(c0, c1) / det};
    const V rel = origin - box.center;
    float enter = -INFINITY, leave = INFINITY;
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float p = dot(rows[i], rel);
        // direction is not normalized again in cube space, so t stays a distance in the world.
        // With a half axis of 2 along x and a start at x = -6 going +x, p = -3 and d = 0.5, which
        // gives entry at 4 and exit at 8.
        const float d = dot(rows[i], direction);
        // A ray parallel to this pair of faces either misses or is between them all along, so it
        // sets no limit and the division is skipped.
        if (std::fabs(d) < 1e-12f) {
            if (std::fabs(p) > 1.0f) return std::nullopt;
            continue;
        }
        const float t1 = (-1.0f - p) / d, t2 = (1.0f - p) / d;
        const float nearT = std::min(t1, t2), farT = std::max(t1, t2);
        if (nearT > enter) {
            enter = nearT;
            enterAxis = i;
            enterSign = d > 0.0f ? -1.0f : 1.0f;
        }
        leave = std::min(leave, farT);
        if (enter > leave) return std::nullopt;
    }
    if (enterAxis < 0 || enter < 0.0f) return std::nullopt;  // starts inside, or behind the ray
    // A row is perpendicular to the other two half axes, so it is the face normal even when the
    // box is sheared.
    return RayShapeHit{enter, (rows[enterAxis] * enterSign).normalized()};
}

std::optional<RayShapeHit> rayCapsule(const WorldShape& capsule, const V& origin, const V& direction) {
    const V axis = capsule.b - capsule.a;
    const float length = axis.magnitude();
    const float r = capsule.radius;
    // Inside when the origin is within the radius of the segment.
    const V w = origin - capsule.a;
    // The nearest point of the segment as a fraction of its length, clamped so that it stays
    // between the cap centres.
    const float along = length > 0.0f ? std::clamp(dot(w, axis) / (length * length), 0.0f, 1.0f) : 0.0f;
    if ((w - axis * along).sqrMagnitude() < r * r) return std::nullopt;

    // The ray is outside every piece, so its first entry into the whole is
    // the nearest entry into one of the pieces: the side and the two caps.
    std::optional<RayShapeHit> best = raySphere(capsule.a, r, origin, direction);
    auto keep = [&](const std::optional<RayShapeHit>& hit) {
        if (hit && (!best || hit->distance < best->distance)) best = hit;
    };
    keep(raySphere(capsule.b, r, origin, direction));
    if (length > 0.0f) {
        const V u = axis / length;
        // Taking out the part along the axis leaves a ray against a circle. dp is shorter than 1
        // for a slanted ray, so the full quadratic is needed here.
        const V dp = direction - u * dot(direction, u);
        const V wp = w - u * dot(w, u);
        const float qa = dot(dp, dp), qb = 2.0f * dot(wp, dp), qc = dot(wp, wp) - r * r;
        const float disc = qb * qb - 4.0f * qa * qc;
        // A ray along the axis cannot enter through the side, and qa near zero would spoil the
        // division; the caps alone decide.
        if (qa > 1e-12f && disc >= 0.0f) {
            const float t = (-qb - std::sqrt(disc)) / (2.0f * qa);
            const float s = dot(w + direction * t, u);
            // The side ends at the cap centres. With a = (0, 0, 0), b = (0, 4, 0), radius 1 and a
            // ray from (-3, 2, 0) along +x, t = 2 and s = 2, so the hit counts.
            if (t >= 0.0f && s >= 0.0f && s <= length) keep(RayShapeHit{t, (wp + dp * t).normalized()});
        }
    }
    return best;
}

}  // namespace

// The shape's furthest point along d, which need not be a unit vector. A zero d gives a corner or
// a segment end without dividing by zero.
Vector3 WorldShape::support(const Vector3& d) const {
    if (kind == Kind::Box) {
        V p = center;
        for (const V& h : halfAxes) p += dot(d, h) >= 0.0f ? h : -h;
        return p;
    }
    const V end = dot(d, a) >= dot(d, b) ? a : b;
    const float length = d.magnitude();
    return length > 0.0f ? end + d * (radius / length) : end;
}

WorldShape worldShape(const Collider& collider) {
    WorldShape shape;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        const Matrix4x4 m = box->transform().localToWorldMatrix();
        const V size = box->size();
        shape.kind = WorldShape::Kind::Box;
        shape.center = m.multiplyPoint3x4(box->center());
        // multiplyVector leaves out the translation but keeps rotation and scale, so a half axis
        // runs from the centre to a face. The size counts as its magnitude.
        shape.halfAxes[0] = m.multiplyVector(V::right()) * (std::fabs(size.x) * 0.5f);
        shape.halfAxes[1] = m.multiplyVector(V::up()) * (std::fabs(size.y) * 0.5f);
        shape.halfAxes[2] = m.multiplyVector(V::forward()) * (std::fabs(size.z) * 0.5f);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        shape.a = shape.b = shape.center = sphere->worldCenter();
        shape.radius = sphere->worldRadius();
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        capsule->worldSegment(shape.a, shape.b);
        shape.center = (shape.a + shape.b) * 0.5f;
        shape.radius = capsule->worldRadius();
    } else {
        // An unknown collider kind stands for its world bounds.
        const Bounds bounds = collider.bounds();
        shape.kind = WorldShape::Kind::Box;
        shape.center = bounds.center;
        shape.halfAxes[0] = V(bounds.size.x * 0.5f, 0, 0);
        shape.halfAxes[1] = V(0, bounds.size.y * 0.5f, 0);
        shape.halfAxes[2] = V(0, 0, bounds.size.z * 0.5f);
    }
    return shape;
}

bool overlaps(const WorldShape& first, const WorldShape& second) {
    // The furthest point of the set of differences between the two shapes. They overlap exactly
    // when that set contains the origin.
    auto support = [&](const V& d) { return first.support(d) - second.support(-d); };
    V d = first.center - second.center;
    // Shapes with the same centre give no direction to start from, so the x axis serves.
    if (d.sqrMagnitude() < 1e-12f) d = V::right();
    Simplex s;
    s.set({support(d)});
    d = -s.p[0];
    for (int iteration = 0; iteration < 64; ++iteration) {
        if (d.sqrMagnitude() < 1e-20f) return true;  // the origin lies on the simplex
        const V p = support(d);
        // The furthest point along d falls short of the origin, so a gap exists. Unit spheres at x
        // = 0 and x = 3 start from -5 and then reach -1 along +x, giving -5 < 0. Zero is not a
        // gap, so touching goes on.
        if (dot(p, d) < 0.0f) return false;  // a separating direction
        // There is room for this point: a step that does not end the loop leaves at most three in
        // the simplex.
        s.p[s.n++] = p;
        const bool enclosed = s.n == 2 ? line(s, d) : s.n == 3 ? triangle(s, d) : tetrahedron(s, d);
        if (enclosed) return true;
    }
    // No progress any more: the shapes touch.
    return true;
}

std::optional<RayShapeHit> raycast(const WorldShape& shape, const Vector3& origin, const Vector3& direction,
                                   float maxDistance) {
    std::optional<RayShapeHit> hit;
    if (shape.kind == WorldShape::Kind::Box)
        hit = rayBox(shape, origin, direction);
    else if (shape.a == shape.b)
        hit = raySphere(shape.a, shape.radius, origin, direction);
    else
        hit = rayCapsule(shape, origin, direction);
    // A hit at exactly maxDistance still counts.
    if (hit && hit->distance > maxDistance) return std::nullopt;
    return hit;
}

}  // namespace arbook::engine
