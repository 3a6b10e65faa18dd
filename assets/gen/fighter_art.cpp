// fighter_art.cpp -- draws the karateka from a skeleton: a pose is a set of joint angles, and the
// limbs are rasterised as shaded capsules with an outline around every body part. Drawing all
// frames from one skeleton keeps proportions and colours the same in every pose, and gives the
// hit boxes from the same joints the picture shows.
#include <algorithm>
#include <cmath>

#include "content.h"

namespace {

// Palette layout of the character pack. Ramps run from highlight to deep shadow.
constexpr int OUTLINE = 1;
// Palette layout: skin and gi each use four entries from their base (16..19 and 32..35), hair uses
// three (48..50).
constexpr int EYE = 2;
constexpr int SKIN = 16;
constexpr int GI = 32;
constexpr int HAIR = 48;
constexpr int BELT = 239;  // the game paints the belt colour into this slot each round

// The material picks which ramp a pixel is shaded from.
enum class Material { skin, gi, hair, belt };

constexpr double PI = 3.14159265358979;

struct Vec {
    double x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }

// A limb direction: 0 hangs straight down, 90 points forward, 180 straight up, -90 backwards.
Vec limb(double degrees)
{
    // Canvas y grows downward, so 0 degrees gives (0, 1) hanging down, 90 gives (1, 0) forward and
    // 180 gives (0, -1) up.
    double a = degrees * PI / 180;
    return {std::sin(a), std::cos(a)};
}

// Body measures in pixels.
constexpr double THIGH = 19, SHIN = 19, FOOT = 7;
constexpr double TORSO = 24, NECK = 3, HEAD_R = 6;
constexpr double UPPER_ARM = 13, FOREARM = 12;

// A segment from a to b whose radius tapers from ra to rb; a zero-length one is a ball.
struct Capsule {
    Vec a, b;
    double ra, rb;
    Material material;
    double shade_bias;  // added to the light term: negative for the far side of the body
};

// A part is either a set of capsules or, when head is set, the head shape drawn around
// head_centre.
struct Part {
    std::vector<Capsule> capsules;
    bool head = false;
    Vec head_centre;
    double head_angle = 0;
};

// Joints are relative to the hip at the origin; index 0 is the near side and 1 the far side.
struct Skeleton {
    Vec hip, neck, shoulder, head;
    Vec elbow[2], hand[2], knee[2], ankle[2], toe[2];
    double torso_angle = 0, head_angle = 0;
};

using Params = std::map<std::string, double>;

double param(const Params& p, const char* key, double fallback)
{
    auto it = p.find(key);
    return it == p.end() ? fallback : it->second;
}

// An upright torso points to (0, -1), and the head angle is added to the torso's. The shoulder
// sits 4 pixels below the neck, and the head centre sits NECK + HEAD_R - 1 = 8 pixels beyond the
// neck.
Skeleton skeleton_from(const Params& p)
{
    Skeleton s;
    s.torso_angle = param(p, "torso", 0);
    s.head_angle = s.torso_angle + param(p, "head", 0);
    Vec up = {std::sin(s.torso_angle * PI / 180), -std::cos(s.torso_angle * PI / 180)};
    Vec head_up = {std::sin(s.head_angle * PI / 180), -std::cos(s.head_angle * PI / 180)};
    s.hip = {0, 0};
    s.neck = s.hip + up * TORSO;
    s.shoulder = s.hip + up * (TORSO - 4);
    s.head = s.neck + head_up * (NECK + HEAD_R - 1);
    const char* upper[2] = {"un", "uf"};
    const char* lower[2] = {"ln", "lf"};
    const char* thigh[2] = {"tn", "tf"};
    const char* shin[2] = {"sn", "sf"};
    const char* foot[2] = {"fn", "ff"};
    double arm_defaults[2][2] = {{40, 120}, {-10, 95}};
    double leg_defaults[2][2] = {{20, 8}, {-22, -16}};
    for (int side = 0; side < 2; side++) {
        s.elbow[side] = s.shoulder + limb(param(p, upper[side], arm_defaults[side][0])) * UPPER_ARM;
        s.hand[side] = s.elbow[side] + limb(param(p, lower[side], arm_defaults[side][1])) * FOREARM;
        // The shin angle is read first because the default foot angle depends on it.
        double shin_angle = param(p, shin[side], leg_defaults[side][1]);
        s.knee[side] = s.hip + limb(param(p, thigh[side], leg_defaults[side][0])) * THIGH;
        s.ankle[side] = s.knee[side] + limb(shin_angle) * SHIN;
        // A shin within 40 degrees of hanging keeps the foot flat and forward at 90; otherwise the
        // foot stays square to the shin, so a shin at 60 gives a foot at 150.
        double foot_default = std::fabs(shin_angle) <= 40 ? 90 : shin_angle + 90;
        s.toe[side] = s.ankle[side] + limb(param(p, foot[side], foot_default)) * FOOT;
    }
    // spin turns the whole body about the hip: positive pitches it forward, negative backward,
    // which is how flips and rolls are posed without rewriting every angle.
    double spin = param(p, "spin", 0);
    // Rotates every joint about the origin, which is the hip, so the hip never moves. With y
    // downward, spin 90 turns (0, -1) into (1, 0), pitching the body forward.
    if (spin != 0) {
        double c = std::cos(spin * PI / 180), k = std::sin(spin * PI / 180);
        auto turn = [&](Vec& v) { v = {v.x * c - v.y * k, v.x * k + v.y * c}; };
        for (Vec* v : {&s.neck, &s.shoulder, &s.head})
            turn(*v);
        for (int side = 0; side < 2; side++)
            for (Vec* v : {&s.elbow[side], &s.hand[side], &s.knee[side], &s.ankle[side], &s.toe[side]})
                turn(*v);
        // The angles are turned as well, so the belt knot, lapels and face follow the spun body.
        s.torso_angle += spin;
        s.head_angle += spin;
    }
    return s;
}

void add(Part& part, Vec a, Vec b, double ra, double rb, Material m, double bias)
{
    part.capsules.push_back({a, b, ra, rb, m, bias});
}

// The body parts in drawing order: far arm, far leg, trunk, near leg, head, near arm.
std::vector<Part> body_parts(const Skeleton& s)
{
    std::vector<Part> parts;
    auto arm = [&](int side, double bias) {
        Part part;
        // The sleeve ends 55% of the way down the forearm. Within a part each later covering
        // capsule repaints a pixel, so the sleeve capsule covers the forearm skin and the hand
        // ball goes on top.
        Vec cuff = s.elbow[side] + (s.hand[side] - s.elbow[side]) * 0.55;
        add(part, s.shoulder, s.elbow[side], 3.6, 3.3, Material::gi, bias);
        add(part, cuff, s.hand[side], 2.2, 2.2, Material::skin, bias);
        add(part, s.elbow[side], cuff, 3.3, 3.0, Material::gi, bias);
        add(part, s.hand[side], s.hand[side], 2.9, 2.9, Material::skin, bias);
        return part;
    };
    auto leg = [&](int side, double bias) {
        Part part;
        // The trouser hem stops 12% of the shin above the ankle, and the foot is added first so
        // the trousers cover its top.
        Vec hem = s.ankle[side] + (s.knee[side] - s.ankle[side]) * 0.12;
        add(part, s.ankle[side], s.toe[side], 2.2, 1.8, Material::skin, bias);
        add(part, s.hip, s.knee[side], 5.0, 4.3, Material::gi, bias);
        add(part, s.knee[side], hem, 4.3, 4.0, Material::gi, bias);
        return part;
    };
    // A negative light bias shades the far arm and far leg darker than the near ones.
    double far_bias = -0.55;
    parts.push_back(arm(1, far_bias));
    parts.push_back(leg(1, far_bias));
    parts.push_back(leg(0, 0));
    {
        // The jacket goes on after the legs: its skirt hangs over the tops of the trousers.
        Part trunk;
        // The jacket extends past the hip by 22% of the hip-to-shoulder length.
        Vec hem = s.hip + (s.hip - s.shoulder) * 0.22;
        add(trunk, hem, s.shoulder, 6.0, 6.8, Material::gi, 0);
        add(trunk, s.neck, s.head, 2.4, 2.4, Material::skin, -0.2);
        parts.push_back(trunk);
        // The knot of the belt and its two ends, hanging at the front.
        double t = s.torso_angle * PI / 180;
        Vec up = {std::sin(t), -std::cos(t)}, front = {std::cos(t), std::sin(t)};
        Vec knot = s.hip + up * 2.6 + front * 5.2;
        Part belt;
        // The belt ends hang at fixed screen offsets; only the knot follows the torso angle.
        add(belt, knot, knot + Vec{1.2, 4.5}, 1.0, 0.9, Material::belt, 0);
        add(belt, knot, knot + Vec{2.8, 3.6}, 1.0, 0.9, Material::belt, 0);
        add(belt, knot, knot, 1.5, 1.5, Material::belt, 0);
        parts.push_back(belt);
    }
    {
        Part head;
        head.head = true;
        head.head_centre = s.head;
        head.head_angle = s.head_angle;
        parts.push_back(head);
    }
    // The near arm is added last, so it is drawn over everything else.
    parts.push_back(arm(0, 0));
    return parts;
}

struct Canvas {
    // Every pose is rendered on this fixed canvas and cropped afterwards.
    static constexpr int W = 160, H = 150, OX = 80, OY = 120;  // pose (0, 0) sits at (OX, OY)
    std::vector<uint8_t> px = std::vector<uint8_t>(W * H, 0);
    uint8_t& at(int x, int y) { return px[static_cast<size_t>(y) * W + x]; }
};

int ramp(Material m, double light)
{
    // Light above 0.5 gives level 0, above -0.15 level 1, above -0.6 level 2, and anything lower
    // level 3. Light 0.3 on gi gives index 33. Hair has only three entries, so its level stops at
    // 2.
    int level = light > 0.5 ? 0 : light > -0.15 ? 1 : light > -0.6 ? 2 : 3;
    switch (m) {
    case Material::skin: return SKIN + level;
    case Material::gi: return GI + level;
    case Material::hair: return HAIR + std::min(level, 2);
    case Material::belt: return BELT;
    }
    return OUTLINE;
}

// Light comes from the upper front.
constexpr double LIGHT_X = 0.55, LIGHT_Y = -0.83;

// The covered flag is kept apart from the index because index 0 means transparent.
struct Fill {
    int index = 0;
    bool covered = false;
};

// What the part puts at pixel centre q, if anything.
Fill part_pixel(const Part& part, const Skeleton& s, Vec q)
{
    Fill fill;
    if (part.head) {
        Vec v = q - part.head_centre;
        double d = std::hypot(v.x, v.y);
        // front and upward project the offset onto the head's facing and up directions; at head
        // angle 0 they are v.x and -v.y.
        double front = v.x * std::cos(part.head_angle * PI / 180) + v.y * std::sin(part.head_angle * PI / 180);
        double upward = v.x * std::sin(part.head_angle * PI / 180) - v.y * std::cos(part.head_angle * PI / 180);
        // A small chin and nose make the profile read as a face turned forward.
        bool nose = front > 4.5 && front < 7.2 && upward > -2.0 && upward < 0.6;
        if (d > HEAD_R + 0.3 && !nose)
            return fill;
        fill.covered = true;
        // The offset dotted with the light direction, divided by the radius, gives about +1 on the
        // rim that faces the light.
        double light = d > 0 ? (v.x * LIGHT_X + v.y * LIGHT_Y) / HEAD_R : 0;
        // Hair covers the top of the head, the back behind the face and the crown above upward 4.
        bool hair = (upward > 1.0 && front < 4.2 - upward * 0.2) || (front < -1.5 && upward > -4.5) ||
                    (upward > 4.0);
        if (hair) {
            fill.index = ramp(Material::hair, light);
        } else {
            fill.index = ramp(Material::skin, light + 0.2);
            if (std::fabs(front - 3.2) < 0.8 && std::fabs(upward - 0.8) < 0.8)
                fill.index = EYE;
        }
        return fill;
    }
    for (const Capsule& c : part.capsules) {
        Vec ab = c.b - c.a;
        double len2 = ab.x * ab.x + ab.y * ab.y;
        // Projects q onto the segment and clamps it to the ends; a ball capsule has len2 0 and
        // uses t = 0.
        double t = len2 > 0 ? std::clamp(((q.x - c.a.x) * ab.x + (q.y - c.a.y) * ab.y) / len2, 0.0, 1.0) : 0;
        Vec closest = c.a + ab * t;
        Vec v = q - closest;
        double r = c.ra + (c.rb - c.ra) * t;
        double d = std::hypot(v.x, v.y);
        if (d > r)
            continue;
        fill.covered = true;
        double light = (v.x * LIGHT_X + v.y * LIGHT_Y) / r + c.shade_bias;
        Material m = c.material;
        // The belt wraps the trunk just above the hips.
        if (&c == &part.capsules.front() && m == Material::gi && c.ra >= 6) {
            Vec axis = s.shoulder - s.hip;
            // The axis is 20 pixels long, TORSO - 4, and a spin does not change that length.
            // Dividing by 20 twice gives 0 at the hip and 1 at the shoulder, so the belt band runs
            // from about 0.8 to 3.4 pixels above the hip.
            double along = ((q.x - s.hip.x) * axis.x + (q.y - s.hip.y) * axis.y) / (TORSO - 4) / (TORSO - 4);
            if (along > 0.04 && along < 0.17)
                m = Material::belt;
            // The jacket's crossed lapels: a dark fold from the neck down to the belt.
            Vec n = {axis.y / (TORSO - 4), -axis.x / (TORSO - 4)};  // perpendicular, towards the front
            double across = (q.x - s.hip.x) * -n.x + (q.y - s.hip.y) * -n.y;
            // The lapel line runs from 6.0 across at along 0.2 to 0.4 at the shoulder, and is
            // about 1.2 pixels wide.
            if (m == Material::gi && along > 0.2 && std::fabs(across - (6.0 - (along - 0.2) * 7.0)) < 0.6)
                light = -0.7;
        }
        fill.index = ramp(m, light);
    }
    return fill;
}

}  // namespace

// Each pose's parameters are stored with its base already merged in, together with the line that
// defined it.
struct PoseLibrary {
    std::map<std::string, Params> poses;
    std::map<std::string, std::string> bases;
    std::map<std::string, SourceLine> lines;
};

PoseLibrary* poses_load(const std::string& path)
{
    // Loaded once per path and kept until the generator exits.
    static std::map<std::string, PoseLibrary> loaded;
    if (loaded.count(path))
        return &loaded[path];
    PoseLibrary* library = &loaded[path];
    for (const SourceLine& line : source_read_lines(path)) {
        if (line.words[0] != "pose" || line.words.size() < 2)
            source_fail(line, "expected: pose NAME [base=POSE] key=value...");
        const std::string& name = line.words[1];
        if (library->poses.count(name))
            source_fail(line, "pose \"" + name + "\" is defined twice");
        auto pairs = source_pairs(line, 2);
        Params params;
        // base may appear anywhere on the line; every other value must be a number.
        for (auto& [key, value] : pairs) {
            if (key == "base") {
                if (!library->poses.count(value))
                    source_fail(line, "base pose \"" + value + "\" must come earlier");
                library->bases[name] = value;
                continue;
            }
            params[key] = source_number(line, pairs, key, 0);
        }
        // Copies the base's already merged parameters, then overrides them with this line's
        // values. Because a base must come earlier, chains of bases resolve fully.
        if (library->bases.count(name)) {
            Params full = library->poses[library->bases[name]];
            for (auto& [key, value] : params)
                full[key] = value;
            params = full;
        }
        library->poses[name] = params;
        library->lines[name] = line;
    }
    return library;
}

// Rounds outward to whole pixels: point (1.2, -3.5) with margin 2 gives -1, -6 .. 4, -1.
static HitBox box_around(std::initializer_list<Vec> points, double margin)
{
    double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
    for (Vec v : points) {
        x1 = std::min(x1, v.x);
        y1 = std::min(y1, v.y);
        x2 = std::max(x2, v.x);
        y2 = std::max(y2, v.y);
    }
    return {static_cast<int16_t>(std::floor(x1 - margin)), static_cast<int16_t>(std::floor(y1 - margin)),
            static_cast<int16_t>(std::ceil(x2 + margin)), static_cast<int16_t>(std::ceil(y2 + margin))};
}

PoseDrawing pose_draw(const PoseLibrary* library, const std::string& name, const SourceLine& where)
{
    auto it = library->poses.find(name);
    if (it == library->poses.end())
        source_fail(where, "no pose named \"" + name + "\"");
    const Params& p = it->second;
    Skeleton s = skeleton_from(p);
    std::vector<Part> parts = body_parts(s);

    // The figure stands with its lowest point on the floor, unless the pose lifts it.
    double lowest = -1e9;
    for (const Part& part : parts) {
        if (part.head)
            lowest = std::max(lowest, part.head_centre.y + HEAD_R);
        for (const Capsule& c : part.capsules)
            lowest = std::max({lowest, c.a.y + c.ra, c.b.y + c.rb});
    }
    // Puts the lowest point on the centre of the last row above the anchor, which is y -0.5. lift
    // raises the figure and x moves it sideways.
    Vec shift = {param(p, "x", 0), -lowest - param(p, "lift", 0) - 0.5};

    Canvas canvas;
    bool mirror = param(p, "mirror", 0) != 0;
    // Each part gets its own mask, so an outline is traced around every part over whatever lies
    // behind it, and the part's colours then cover their own pixels.
    for (const Part& part : parts) {
        std::vector<uint8_t> mask(Canvas::W * Canvas::H, 0);
        std::vector<uint8_t> colour(Canvas::W * Canvas::H, 0);
        for (int y = 0; y < Canvas::H; y++) {
            for (int x = 0; x < Canvas::W; x++) {
                // Mirroring flips the sampling, so the figure faces the other way; place below
                // applies the same flip to the boxes.
                double px = x - Canvas::OX + 0.5;
                if (mirror)
                    px = -px;
                Vec q = Vec{px, y - Canvas::OY + 0.5} - shift;
                Fill f = part_pixel(part, s, q);
                if (f.covered) {
                    mask[y * Canvas::W + x] = 1;
                    colour[y * Canvas::W + x] = static_cast<uint8_t>(f.index);
                }
            }
        }
        // The outer frame is skipped, so neighbour reads stay inside the canvas.
        for (int y = 1; y < Canvas::H - 1; y++)
            for (int x = 1; x < Canvas::W - 1; x++)
                if (!mask[y * Canvas::W + x] &&
                    (mask[y * Canvas::W + x - 1] || mask[y * Canvas::W + x + 1] ||
                     mask[(y - 1) * Canvas::W + x] || mask[(y + 1) * Canvas::W + x]))
                    canvas.at(x, y) = OUTLINE;
        for (int i = 0; i < Canvas::W * Canvas::H; i++)
            if (mask[i])
                canvas.px[i] = colour[i];
    }

    // Crop to the drawn pixels; the hot spot stays on the anchor.
    int x1 = Canvas::W, y1 = Canvas::H, x2 = -1, y2 = -1;
    for (int y = 0; y < Canvas::H; y++)
        for (int x = 0; x < Canvas::W; x++)
            if (canvas.at(x, y)) {
                x1 = std::min(x1, x);
                y1 = std::min(y1, y);
                x2 = std::max(x2, x);
                y2 = std::max(y2, y);
            }
    PoseDrawing out;
    if (x2 < 0)
        source_fail(where, "pose \"" + name + "\" draws nothing");
    // A pixel on the canvas edge means the pose may have been clipped, so it is refused.
    if (x1 == 0 || y1 == 0 || x2 == Canvas::W - 1 || y2 == Canvas::H - 1)
        source_fail(where, "pose \"" + name + "\" reaches outside the drawing area");
    out.image.width = x2 - x1 + 1;
    out.image.height = y2 - y1 + 1;
    // The hot spot is where canvas point (OX, OY), the anchor, lands in the cropped image.
    out.image.hot_x = Canvas::OX - x1;
    out.image.hot_y = Canvas::OY - y1;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            out.image.pixels.push_back(canvas.at(x, y));

    // Boxes in anchor coordinates, from the same joints.
    auto place = [&](Vec v) {
        Vec w = v + shift;
        if (mirror)
            w.x = -w.x;
        return w;
    };
    out.head = box_around({place(s.head)}, HEAD_R);
    out.trunk = box_around({place(s.neck), place(s.hip)}, 5);
    // The trunk box starts no higher than 2 rows above the head box's bottom, and the legs box no
    // higher than 4 rows above the trunk's bottom.
    out.trunk.y1 = std::max<int16_t>(out.trunk.y1, static_cast<int16_t>(out.head.y2 - 2));
    out.legs = box_around({place(s.hip), place(s.knee[0]), place(s.knee[1]), place(s.ankle[0]),
                           place(s.ankle[1])},
                          3.5);
    out.legs.y1 = std::max<int16_t>(out.legs.y1, static_cast<int16_t>(out.trunk.y2 - 4));
    out.body = {out.head, out.trunk, out.legs};
    const char* hands[2] = {"hand_n", "hand_f"};
    const char* feet[2] = {"foot_n", "foot_f"};
    for (int side = 0; side < 2; side++) {
        // Each hand box spans from the hand to a point 3 pixels back toward the elbow; each foot
        // box spans from the toe to 3 pixels up the shin.
        Vec wrist = s.hand[side] + (s.elbow[side] - s.hand[side]) * (3.0 / FOREARM);
        out.strikers[hands[side]] = box_around({place(s.hand[side]), place(wrist)}, 2.5);
        Vec heel = s.ankle[side] + (s.knee[side] - s.ankle[side]) * (3.0 / SHIN);
        out.strikers[feet[side]] = box_around({place(s.toe[side]), place(heel)}, 2.0);
    }
    return out;
}

// The alternate palette swaps the white gi for blue and the black hair for brown. Entries that are
// never set stay black.
Palette fighter_palette(bool alternate)
{
    Palette palette{};
    palette_set(palette, OUTLINE, 24, 16, 20);
    palette_set(palette, EYE, 40, 24, 24);
    const int skin[4][3] = {{255, 214, 170}, {232, 176, 128}, {190, 128, 86}, {132, 82, 58}};
    const int gi_white[4][3] = {{255, 255, 255}, {226, 230, 238}, {176, 184, 204}, {118, 124, 150}};
    const int gi_blue[4][3] = {{170, 206, 255}, {108, 150, 232}, {66, 100, 186}, {38, 58, 128}};
    const int hair_black[3][3] = {{84, 70, 66}, {46, 36, 34}, {26, 20, 20}};
    const int hair_brown[3][3] = {{150, 96, 56}, {104, 62, 36}, {64, 38, 24}};
    for (int i = 0; i < 4; i++) {
        palette_set(palette, SKIN + i, skin[i][0], skin[i][1], skin[i][2]);
        const int* gi = alternate ? gi_blue[i] : gi_white[i];
        palette_set(palette, GI + i, gi[0], gi[1], gi[2]);
    }
    for (int i = 0; i < 3; i++) {
        const int* hair = alternate ? hair_brown[i] : hair_black[i];
        palette_set(palette, HAIR + i, hair[0], hair[1], hair[2]);
    }
    palette_set(palette, BELT, 128, 128, 128);
    return palette;
}
