/*
 * Turns a sprite's JSON recipe into a list of shapes, and that list into pixels at a chosen scale.
 * Read checks the JSON field by field through Reader, appends each fault it finds to the caller's
 * problem list and carries on, so one pass can report several. Draw then flattens each stored
 * shape into closed contours in recipe units, with strokes and outlines built as contours too,
 * rotates and scales the points, and hands them to the Rasterizer in listed order. The helpers
 * between them rely on one rule about turning direction: solid parts have positive signed area,
 * holes negative.
 */
#include "platform/render/SpriteRecipe.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using Json = nlohmann::json;
using Contour = Rasterizer::Contour;
constexpr float kPi = 3.14159265358979f;

// Holds the caller's problem list by reference, so it must not outlive that list. Each check
// writes its out parameter only on success; after a failure the field keeps the default it had,
// which is why callers can often ignore the result.
struct Reader {
    std::string where;
    std::vector<std::string>& problems;
    void Problem(const std::string& path, const std::string& message) { problems.push_back(where + path + ": " + message); }

    bool Number(const Json& j, const std::string& path, float& out) {
        if (!j.is_number()) {
            Problem(path, "expected a number");
            return false;
        }
        out = j.get<float>();
        return true;
    }
    bool Vec2(const Json& j, const std::string& path, glm::vec2& out) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
            Problem(path, "expected [x, y]");
            return false;
        }
        out = {j[0].get<float>(), j[1].get<float>()};
        return true;
    }
    // "#rgb", "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] from 0 to 1.
    bool Colour(const Json& j, const std::string& path, glm::vec4& out) {
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            auto hex = [](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                return -1;
            };
            // Lengths count the '#': 4, 7 or 9 characters. The loop below stops at the first
            // character that is no hex digit.
            bool ok = !s.empty() && s[0] == '#' && (s.size() == 4 || s.size() == 7 || s.size() == 9);
            for (size_t i = 1; ok && i < s.size(); ++i) ok = hex(s[i]) >= 0;
            if (ok) {
                float v[4] = {1, 1, 1, 1};
                if (s.size() == 4) {
                    // A short digit stands for itself doubled, and times 17 does that: in "#f80",
                    // 8 becomes 136 (hex 88), or about 0.533, and f becomes 255, or 1.
                    for (int i = 0; i < 3; ++i) v[i] = static_cast<float>(hex(s[1 + i]) * 17) / 255.0f;
                } else {
                    // Seven characters give three pairs and leave alpha at 1; nine give a fourth
                    // pair for alpha.
                    for (size_t i = 0; i < (s.size() - 1) / 2; ++i)
                        v[i] = static_cast<float>(hex(s[1 + 2 * i]) * 16 + hex(s[2 + 2 * i])) / 255.0f;
                }
                out = {v[0], v[1], v[2], v[3]};
                return true;
            }
        } else if (j.is_array() && (j.size() == 3 || j.size() == 4) &&
                   std::all_of(j.begin(), j.end(), [](const Json& x) { return x.is_number(); })) {
            out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
            return true;
        }
        // Malformed strings fall through to here as well, so both kinds of bad colour share one
        // message.
        Problem(path, "expected a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 1)");
        return false;
    }
};

// The shoelace sum, with the last point joined back to the first. The unit square (0,0), (1,0),
// (1,1), (0,1) gives +1, and the same points reversed give -1. An empty contour gives 0.
float SignedArea(const Contour& c) {
    float a = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const glm::vec2 &p = c[i], &q = c[(i + 1) % c.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

// Parts of one union must turn the same way; holes the other way.
Contour Oriented(Contour c, bool positive) {
    // Zero area counts as positive, so a degenerate contour is reversed only when a hole is
    // wanted.
    if ((SignedArea(c) >= 0) != positive) std::reverse(c.begin(), c.end());
    return c;
}

int ArcSegments(float radius, float sweep) {
    // Keeps the flattening error under a tenth of a pixel.
    float r = std::max(radius, 0.5f);
    // A chord across an angle of step strays from its arc by r * (1 - cos(step / 2)); this solves
    // for a stray of 0.1. Radius 10 gives a step of about 0.283, so a full circle takes 23
    // segments. Lengths here are recipe units, as Draw scales the points only later.
    float step = 2.0f * std::acos(std::max(-1.0f, 1.0f - 0.1f / r));
    return std::clamp(static_cast<int>(std::ceil(sweep / step)), 2, 512);
}

Contour Ellipse(glm::vec2 c, glm::vec2 r) {
    // The larger radius sets the count for the whole outline. The floor of 8 matters for small
    // shapes: radius 0.5 would otherwise get 5 points.
    int n = std::max(8, ArcSegments(std::max(r.x, r.y), 2 * kPi));
    Contour out;
    out.reserve(static_cast<size_t>(n));
    // The first point is not repeated at the end, since a contour closes by itself.
    for (int i = 0; i < n; ++i) {
        float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        out.push_back(c + glm::vec2(std::cos(t) * r.x, std::sin(t) * r.y));
    }
    return out;
}

Contour RoundRect(glm::vec2 lo, glm::vec2 hi, float r) {
    // Needs lo <= hi on both axes, or the clamp's bounds would cross; Draw sorts the corners
    // first. A 100 by 20 box with radius 30 is cut to 10, which makes its short ends half circles.
    r = std::clamp(r, 0.0f, 0.5f * std::min(hi.x - lo.x, hi.y - lo.y));
    if (r <= 0.01f) return {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    Contour out;
    int n = ArcSegments(r, kPi / 2);
    // The centres and the start angles below are paired by index and run round the box in the same
    // direction as the plain four-corner case above.
    glm::vec2 centres[4] = {{hi.x - r, lo.y + r}, {hi.x - r, hi.y - r}, {lo.x + r, hi.y - r}, {lo.x + r, lo.y + r}};
    float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};
    // Both ends of each quarter arc are emitted (i <= n); the straight sides are simply the gaps
    // between one arc's last point and the next one's first.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= n; ++i) {
            float t = starts[k] + kPi / 2 * static_cast<float>(i) / static_cast<float>(n);
            out.push_back(centres[k] + r * glm::vec2(std::cos(t), std::sin(t)));
        }
    return out;
}

// A quadratic B-spline through the midpoints of the given points, so corners round off.
std::vector<glm::vec2> Smoothed(const std::vector<glm::vec2>& p, bool closed) {
    if (p.size() < 3) return p;
    std::vector<glm::vec2> out;
    size_t n = p.size();
    auto curve = [&](glm::vec2 a, glm::vec2 c, glm::vec2 b) {
        // About one step per 3 units between the curve's ends, within 4 to 32: ends 60 apart give
        // 20 steps.
        int steps = std::clamp(static_cast<int>(glm::length(b - a) / 3.0f), 4, 32);
        // The end point at t = 1 is left out because the next curve starts there; an open line
        // adds its final point after the loop.
        for (int i = 0; i < steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            out.push_back((1 - t) * (1 - t) * a + 2 * (1 - t) * t * c + t * t * b);
        }
    };
    if (closed) {
        // Each given point only pulls its curve, which runs between the midpoints of the two edges
        // meeting there. The result touches those midpoints and cuts inside the corners.
        for (size_t i = 0; i < n; ++i)
            curve((p[(i + n - 1) % n] + p[i]) * 0.5f, p[i], (p[i] + p[(i + 1) % n]) * 0.5f);
    } else {
        out.push_back(p[0]);
        // The first and last curves use the end points themselves in place of midpoints, so an
        // open line keeps its full length. With three points one curve spans the whole line.
        for (size_t i = 1; i + 1 < n; ++i)
            curve(i == 1 ? p[0] : (p[i - 1] + p[i]) * 0.5f, p[i], i + 2 == n ? p[n - 1] : (p[i] + p[i + 1]) * 0.5f);
        out.push_back(p[n - 1]);
    }
    return out;
}

// A stroke of a polyline as a union of segment bands and round joints.
std::vector<Contour> Stroke(const std::vector<glm::vec2>& pts, float width, bool closed, int cap) {
    std::vector<Contour> out;
    float h = width * 0.5f;
    size_t n = pts.size();
    if (n == 0 || h <= 0) return out;
    // A closed line has one more segment, from the last point back to the first. The test for n ==
    // 0 must come before this, as n - 1 would wrap round.
    size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        glm::vec2 a = pts[i], b = pts[(i + 1) % n];
        glm::vec2 d = b - a;
        float len = glm::length(d);
        // Repeated points have no direction, and dividing by their length would spoil the band.
        if (len < 1e-4f) continue;
        d /= len;
        // Draw passes Shape::Cap as a plain int, so the 2 here and the 0 in the joint loop must
        // stay in step with that enum. This case lengthens the end bands by half the width.
        if (!closed && cap == 2) {
            if (i == 0) a -= d * h;
            if (i + 1 == segments) b += d * h;
        }
        glm::vec2 nrm(-d.y * h, d.x * h);
        // From (0,0) to (10,0) at width 4 the corners in this order have area -40, so Oriented
        // reverses them to match the discs added below.
        out.push_back(Oriented({a + nrm, b + nrm, b - nrm, a - nrm}, true));
    }
    // Bands that meet at an angle leave a wedge open on the outer side; a disc at each inner point
    // fills it. A lone point with cap 0 has no band and becomes a dot.
    for (size_t i = 0; i < n; ++i) {
        bool end = !closed && (i == 0 || i + 1 == n);
        if (end && cap != 0) continue;
        out.push_back(Oriented(Ellipse(pts[i], {h, h}), true));
    }
    return out;
}

// Positive degrees turn +x towards +y: at 90, an offset of (1, 0) becomes (0, 1). Rotation keeps
// the sign of the area, so contours already oriented stay valid.
void Rotate(std::vector<Contour>& cs, glm::vec2 centre, float degrees) {
    if (degrees == 0) return;
    float t = degrees * kPi / 180.0f, c = std::cos(t), s = std::sin(t);
    for (auto& contour : cs)
        for (auto& p : contour) {
            glm::vec2 d = p - centre;
            p = centre + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
        }
}

}  // namespace

// Bad input still yields a recipe that carries its name, with defaults for whatever could not be
// read. SpriteCatalog::Read depends on this: when parsing fails it passes a null value, which ends
// at the first check.
SpriteRecipe SpriteRecipe::Read(const std::string& name, const Json& j, const std::string& where,
                                std::vector<std::string>& problems) {
    SpriteRecipe r;
    r.name = name;
    Reader rd{where, problems};
    if (!j.is_object()) {
        rd.Problem("", "expected an object (a sprite recipe)");
        return r;
    }
    // A key newly read below must be added here too, or recipes using it are reported. An unknown
    // key does not stop the reading.
    static const char* known[] = {"size", "pivot", "pixelsPerUnit", "slice", "shapes", "comment"};
    for (auto& [key, value] : j.items())
        if (std::find(std::begin(known), std::end(known), key) == std::end(known))
            rd.Problem("." + key, "unknown key");
    if (j.contains("size")) {
        glm::vec2 s;
        if (rd.Vec2(j["size"], ".size", s)) {
            // The limits apply before rounding, and a size outside them leaves the default in
            // place.
            if (s.x < 1 || s.y < 1 || s.x > 4096 || s.y > 4096) rd.Problem(".size", "each side must be 1 to 4096 pixels");
            else r.size = glm::ivec2(glm::round(s));
        }
    }
    if (j.contains("pivot")) rd.Vec2(j["pivot"], ".pivot", r.pivot);
    if (j.contains("pixelsPerUnit")) {
        float ppu = 0;
        if (rd.Number(j["pixelsPerUnit"], ".pixelsPerUnit", ppu)) {
            if (ppu <= 0) rd.Problem(".pixelsPerUnit", "must be above 0");
            else r.pixelsPerUnit = ppu;
        }
    }
    if (j.contains("slice")) {
        const Json& s = j["slice"];
        if (s.is_number()) r.slice = glm::vec4(s.get<float>());
        else if (s.is_array() && s.size() == 4 && std::all_of(s.begin(), s.end(), [](const Json& x) { return x.is_number(); }))
            r.slice = {s[0].get<float>(), s[1].get<float>(), s[2].get<float>(), s[3].get<float>()};
        else rd.Problem(".slice", "expected a number or [left, top, right, bottom]");
    }
    // A recipe without shapes is allowed and draws nothing.
    if (!j.contains("shapes")) return r;
    if (!j["shapes"].is_array()) {
        rd.Problem(".shapes", "expected an array of shapes");
        return r;
    }
    const Json& shapes = j["shapes"];
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Json& s = shapes[i];
        std::string at = ".shapes[" + std::to_string(i) + "]";
        if (!s.is_object() || !s.contains("type") || !s["type"].is_string()) {
            rd.Problem(at, "expected a shape with a \"type\"");
            continue;
        }
        Shape sh;
        std::string type = s["type"].get<std::string>();
        // Cleared only when the geometry can't be used, which drops the shape. Faults in paint,
        // width, cap or rotation are reported, but the shape stays with its defaults.
        bool ok = true;
        if (type == "rect" || type == "roundrect") {
            sh.kind = type == "rect" ? Shape::Kind::Rect : Shape::Kind::RoundRect;
            if (!s.contains("rect") || !s["rect"].is_array() || s["rect"].size() != 4 ||
                !std::all_of(s["rect"].begin(), s["rect"].end(), [](const Json& x) { return x.is_number(); })) {
                rd.Problem(at + ".rect", "expected [x, y, width, height]");
                ok = false;
            } else {
                // For rectangles a is a corner and b the extent; for ellipses a is the centre and
                // b the radii. Draw reads them by kind.
                sh.a = {s["rect"][0].get<float>(), s["rect"][1].get<float>()};
                sh.b = {s["rect"][2].get<float>(), s["rect"][3].get<float>()};
            }
            if (s.contains("radius")) rd.Number(s["radius"], at + ".radius", sh.radius);
        } else if (type == "circle" || type == "ellipse") {
            sh.kind = Shape::Kind::Ellipse;
            ok = s.contains("center") && rd.Vec2(s["center"], at + ".center", sh.a);
            // Vec2 has already reported a malformed centre, so only an absent one is reported
            // here; the radius checks below follow the same pattern.
            if (!s.contains("center")) rd.Problem(at + ".center", "missing");
            if (type == "circle") {
                float rad = 0;
                if (!s.contains("radius") || !rd.Number(s["radius"], at + ".radius", rad)) {
                    if (!s.contains("radius")) rd.Problem(at + ".radius", "missing");
                    ok = false;
                }
                sh.b = {rad, rad};
            } else if (!s.contains("radii") || !rd.Vec2(s["radii"], at + ".radii", sh.b)) {
                if (!s.contains("radii")) rd.Problem(at + ".radii", "missing");
                ok = false;
            }
        } else if (type == "polygon" || type == "line") {
            sh.kind = type == "polygon" ? Shape::Kind::Polygon : Shape::Kind::Line;
            // The type sets the default, which also decides the least number of points; a "closed"
            // key may override it afterwards.
            sh.closed = type == "polygon";
            const Json* pts = s.contains("points") ? &s["points"] : nullptr;
            if (!pts || !pts->is_array() || pts->size() < (sh.closed ? 3u : 2u)) {
                rd.Problem(at + ".points", sh.closed ? "expected at least 3 points" : "expected at least 2 points");
                ok = false;
            } else {
                // The loop goes on after a bad point so that each one is reported with its index.
                for (size_t k = 0; k < pts->size(); ++k) {
                    glm::vec2 p;
                    if (rd.Vec2((*pts)[k], at + ".points[" + std::to_string(k) + "]", p)) sh.points.push_back(p);
                    else ok = false;
                }
            }
            if (s.contains("smooth")) sh.smooth = s["smooth"].is_boolean() && s["smooth"].get<bool>();
            if (s.contains("closed") && s["closed"].is_boolean()) sh.closed = s["closed"].get<bool>();
            if (s.contains("width")) rd.Number(s["width"], at + ".width", sh.width);
            if (s.contains("cap")) {
                std::string cap = s["cap"].is_string() ? s["cap"].get<std::string>() : "";
                if (cap == "round") sh.cap = Shape::Cap::Round;
                else if (cap == "butt") sh.cap = Shape::Cap::Butt;
                else if (cap == "square") sh.cap = Shape::Cap::Square;
                else rd.Problem(at + ".cap", "expected \"round\", \"butt\" or \"square\"");
            }
        } else {
            rd.Problem(at + ".type", "unknown shape \"" + type + "\" (rect, roundrect, circle, ellipse, polygon, line)");
            continue;
        }
        // Paint: a line is drawn in its "color"; other shapes are filled and outlined.
        if (sh.kind == Shape::Kind::Line) {
            glm::vec4 c(0, 0, 0, 1);
            if (s.contains("color")) rd.Colour(s["color"], at + ".color", c);
            // A line borrows the outline fields, so Draw strokes it by the same path as a
            // polygon's border. The width must have been read by now.
            sh.outline = c;
            sh.outlineWidth = sh.width;
        } else {
            // A null fill means the same as none, and a colour that fails to parse leaves the
            // shape unfilled.
            if (s.contains("fill") && !s["fill"].is_null()) sh.hasFill = rd.Colour(s["fill"], at + ".fill", sh.fill.from);
            // Equal ends make a flat colour unless "fillTo" changes one of them.
            sh.fill.to = sh.fill.from;
            if (s.contains("fillTo")) {
                // Vertical is the default direction; "gradient" is looked at only beside "fillTo".
                if (rd.Colour(s["fillTo"], at + ".fillTo", sh.fill.to)) sh.fill.gradient = Rasterizer::Gradient::Vertical;
                if (s.contains("gradient")) {
                    std::string g = s["gradient"].is_string() ? s["gradient"].get<std::string>() : "";
                    if (g == "vertical") sh.fill.gradient = Rasterizer::Gradient::Vertical;
                    else if (g == "horizontal") sh.fill.gradient = Rasterizer::Gradient::Horizontal;
                    else if (g == "radial") sh.fill.gradient = Rasterizer::Gradient::Radial;
                    else rd.Problem(at + ".gradient", "expected \"vertical\", \"horizontal\" or \"radial\"");
                }
            }
            if (s.contains("outline")) rd.Colour(s["outline"], at + ".outline", sh.outline);
            // An outline colour given without a width gets a width of 2.
            if (s.contains("outlineWidth")) rd.Number(s["outlineWidth"], at + ".outlineWidth", sh.outlineWidth);
            else if (s.contains("outline")) sh.outlineWidth = 2;
        }
        if (s.contains("rotate")) rd.Number(s["rotate"], at + ".rotate", sh.rotate);
        static const char* shapeKeys[] = {"type", "rect", "radius", "center", "radii", "points", "smooth", "closed",
                                          "width", "cap", "color", "fill", "fillTo", "gradient", "outline",
                                          "outlineWidth", "rotate", "comment"};
        for (auto& [key, value] : s.items())
            if (std::find(std::begin(shapeKeys), std::end(shapeKeys), key) == std::end(shapeKeys))
                rd.Problem(at + "." + key, "unknown key");
        // Dropped shapes leave no gap, so positions in shapes_ can differ from the indices named
        // in problems.
        if (ok) r.shapes_.push_back(std::move(sh));
    }
    return r;
}

Bitmap SpriteRecipe::Draw(float scale) const {
    // At least one pixel a side, however small the scale: 3 * 0.1 rounds to 0 and becomes 1.
    int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(size.x) * scale)));
    int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(size.y) * scale)));
    Rasterizer raster(w, h);
    for (const Shape& s : shapes_) {
        std::vector<Contour> fill, outline;
        glm::vec2 lo, hi;
        // An outline straddles the edge, half its width outside and half inside.
        float half = s.outlineWidth * 0.5f;
        switch (s.kind) {
            case Shape::Kind::Rect:
            case Shape::Kind::RoundRect: {
                // A negative width or height is allowed: x 10 with width -4 spans 6 to 10.
                lo = glm::min(s.a, s.a + s.b);
                hi = glm::max(s.a, s.a + s.b);
                float r = s.kind == Shape::Kind::Rect ? 0 : s.radius;
                fill.push_back(RoundRect(lo, hi, r));
                if (half > 0) {
                    // The radius grows with the box so the border keeps an even width round
                    // corners. A box from 0 to 20 with radius 5 and width 4 gets an outer edge
                    // from -2 to 22 at radius 7 and a hole from 2 to 18 at radius 3. Sharp corners
                    // stay sharp.
                    outline.push_back(Oriented(RoundRect(lo - half, hi + half, r > 0 ? r + half : 0), true));
                    glm::vec2 ilo = lo + half, ihi = hi - half;
                    // When the border is as wide as the shape there is no room for a hole, and the
                    // outline is solid.
                    if (ilo.x < ihi.x && ilo.y < ihi.y)
                        outline.push_back(Oriented(RoundRect(ilo, ihi, std::max(0.0f, r - half)), false));
                }
                break;
            }
            case Shape::Kind::Ellipse:
                lo = s.a - s.b;
                hi = s.a + s.b;
                fill.push_back(Ellipse(s.a, s.b));
                if (half > 0) {
                    outline.push_back(Oriented(Ellipse(s.a, s.b + half), true));
                    if (s.b.x > half && s.b.y > half) outline.push_back(Oriented(Ellipse(s.a, s.b - half), false));
                }
                break;
            case Shape::Kind::Polygon:
            case Shape::Kind::Line: {
                std::vector<glm::vec2> pts = s.smooth ? Smoothed(s.points, s.closed) : s.points;
                // Starts inside out, so the first point replaces both bounds.
                lo = glm::vec2(1e30f);
                hi = glm::vec2(-1e30f);
                for (auto& p : pts) {
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                if (s.kind == Shape::Kind::Polygon) fill.push_back(pts);
                if (half > 0) outline = Stroke(pts, s.outlineWidth, s.closed, static_cast<int>(s.cap));
                break;
            }
        }
        // Fill and outline turn about one centre, taken from the shape without its stroke, so they
        // stay aligned.
        glm::vec2 centre = (lo + hi) * 0.5f;
        Rotate(fill, centre, s.rotate);
        Rotate(outline, centre, s.rotate);
        // Scaling comes last, so outline widths and corner radii grow with the shape.
        for (auto* set : {&fill, &outline})
            for (auto& c : *set)
                for (auto& p : c) p *= scale;
        if (s.hasFill && !fill.empty()) {
            Rasterizer::Paint paint = s.fill;
            // lo and hi are still in recipe units and must be scaled to match the points.
            paint.boxMin = lo * scale;
            paint.boxMax = hi * scale;
            raster.Fill(fill, paint);
        }
        // Drawn after the fill, so that the inner half of the border lies over it.
        if (!outline.empty() && s.outline.a > 0) {
            Rasterizer::Paint paint;
            paint.from = paint.to = s.outline;
            raster.Fill(outline, paint);
        }
    }
    return raster.Take();
}

}  // namespace platform
