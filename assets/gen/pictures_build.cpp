// pictures_build.cpp -- builds bg/bg.ssp: the title picture, the three round backgrounds and the
// two HUD icons. The pictures are painted in code (gradients, shapes, seeded noise) and reduced to
// a private palette each; the icons share the pack palette, so both draw through one colour map.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content.h"

namespace {

// Paints the title picture and three round backgrounds as full-screen RGB images and quantises
// each into its own palette, stored with its frame. It then adds two 12 by 11 icons whose pixels
// are indices 1 to 5 into the pack palette that pictures_build fills. The shape helpers blend
// colour into an RgbImage and are layered back to front, so later paint covers earlier paint. The
// noise is a hash of position and seed, so the same inputs always give the same picture. With a
// preview directory, each picture is also written as a PNG, together with a scene showing fighters
// and HUD (or the dimmed menu for the title).
constexpr int W = 256, H = 192;
constexpr int FLOOR_Y = 150;  // where the fighters' feet are

// Noise from a hash of the position: the same picture every build.
float hash_noise(int x, int y, uint32_t seed)
{
    // Wrapping unsigned multiplies and xor-shifts mix x, y and seed; the low 16 bits are divided
    // by 65535, so the result lies in [0, 1].
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0f;
}

// Value noise: the hashes at the four surrounding integer corners are blended bilinearly with
// smoothstep weights 3f²−2f³, so the value is continuous and equals the corner hash at integer
// points; for example x = 2.5 gives weight 0.5, the midpoint of corners 2 and 3.
float smooth_noise(float x, float y, uint32_t seed)
{
    // Using floor rather than truncation keeps negative coordinates in the correct cell: x = -0.25
    // gives ix = -1 and fx = 0.75.
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = hash_noise(ix, iy, seed), b = hash_noise(ix + 1, iy, seed);
    float c = hash_noise(ix, iy + 1, seed), d = hash_noise(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float fractal(float x, float y, uint32_t seed)
{
    // Three octaves at 1x, 2x and 4x frequency, each with its own seed; the weights sum to 1, so
    // the result stays in [0, 1].
    return smooth_noise(x, y, seed) * 0.55f + smooth_noise(x * 2, y * 2, seed + 1) * 0.3f +
           smooth_noise(x * 4, y * 4, seed + 2) * 0.15f;
}

// Converts 0–255 channels to 0–1 floats; scale below multiplies without clamping.
Rgb rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

Rgb scale(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }

void vertical_gradient(RgbImage& image, int y0, int y1, Rgb top, Rgb bottom)
{
    // Rows are clipped to the screen, but t is measured from the unclipped y0, so row y0 gets top
    // and row y1−1 gets bottom; the max(1, …) keeps a one-row band from dividing by zero. For
    // 0..112 the divisor is 111.
    for (int y = std::max(0, y0); y < std::min(H, y1); y++)
        for (int x = 0; x < W; x++)
            rgb_at(image, x, y) = rgb_mix(top, bottom, float(y - y0) / std::max(1, y1 - y0 - 1));
}

// Covers the half-open box [x0, x1) by [y0, y1); amount is the blend weight.
void rect(RgbImage& image, int x0, int y0, int x1, int y1, Rgb colour, float amount = 1)
{
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            rgb_blend(image, x, y, colour, amount);
}

void disc(RgbImage& image, float cx, float cy, float r, Rgb colour, float amount = 1)
{
    // Scans the bounding box with a one-pixel margin; coverage r − d + 0.5, measured from pixel
    // centres, gives a one-pixel soft edge, so a centre exactly at distance r gets half the
    // colour.
    for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; y++)
        for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; x++) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            if (cover > 0)
                rgb_blend(image, x, y, colour, cover * amount);
        }
}

void glow(RgbImage& image, float cx, float cy, float r, Rgb colour, float amount)
{
    // Visits every pixel; the weight falls as (1 − d)² from amount at the centre to zero at radius
    // r.
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            float d = std::hypot(x - cx, y - cy) / r;
            if (d < 1)
                rgb_blend(image, x, y, colour, (1 - d) * (1 - d) * amount);
        }
}

// A polygon filled by the even-odd rule, for roofs, gates and mountains.
void polygon(RgbImage& image, std::initializer_list<std::pair<float, float>> points, Rgb colour, float amount = 1)
{
    // Even-odd scanline fill sampled at pixel centres.
    std::vector<std::pair<float, float>> p(points);
    for (int y = 0; y < H; y++) {
        float sy = y + 0.5f;
        std::vector<float> xs;
        for (size_t i = 0; i < p.size(); i++) {
            auto a = p[i], b = p[(i + 1) % p.size()];
            // The half-open test counts a vertex lying on the scan line once and never picks a
            // horizontal edge, so the division below never has a zero denominator.
            if ((a.second <= sy) != (b.second <= sy))
                xs.push_back(a.first + (sy - a.second) / (b.second - a.second) * (b.first - a.first));
        }
        std::sort(xs.begin(), xs.end());
        // Crossings are paired after sorting; pixel x is filled when its centre x + 0.5 falls in
        // [xs[i], xs[i+1]). Crossings 10.2 and 13.7 fill x = 10 to 13.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = static_cast<int>(std::ceil(xs[i] - 0.5f)); x < xs[i + 1] - 0.5f; x++)
                rgb_blend(image, x, y, colour, amount);
    }
}

// Floor boards seen from a little above: joints run towards a vanishing point high above the
// picture, board ends stagger from row to row.
void wooden_floor(RgbImage& image, int top, Rgb light, Rgb dark, uint32_t seed)
{
    for (int y = top; y < H; y++) {
        // depth runs from 0 at the top row to just under 1 at the bottom.
        float depth = float(y - top) / (H - top);
        for (int x = 0; x < W; x++) {
            // Maps screen x to a floor coordinate whose spread around the centre shrinks with
            // distance below top: 40 rows down the factor is 0.5, so x = 228 gives vx = 178. Lines
            // of constant vx therefore fan out downward from a point above the picture.
            float vx = 128 + (x - 128) * (40.0f / (40 + (y - top)));
            // Each board is 14 floor units wide.
            int board = static_cast<int>(std::floor(vx / 14.0f));
            // The board index shifts the grain along y, so neighbouring boards do not share the
            // same grain.
            float grain = fractal(vx * 0.6f, y * 0.08f + board * 7.0f, seed);
            Rgb c = rgb_mix(dark, light, 0.35f + grain * 0.5f + hash_noise(board, 0, seed) * 0.15f);
            // seam is the fractional position across the board; its first 7% is darkened as the
            // joint.
            float seam = vx / 14.0f - board;
            if (seam < 0.07f)
                c = scale(c, 0.62f);
            // Brightness goes from 0.78 at the far edge to about 1.08 near the bottom.
            c = scale(c, 0.78f + depth * 0.3f);
            rgb_at(image, x, y) = c;
        }
    }
    // Light from the room's windows lies on the floor round the fighters' line.
    for (int y = top; y < H; y++)
        for (int x = 0; x < W; x++) {
            // The warm light peaks at 0.12 on FLOOR_Y and fades linearly to zero 30 rows away.
            float d = std::fabs(y - FLOOR_Y) / 30.0f;
            if (d < 1)
                rgb_blend(image, x, y, rgb(255, 240, 200), (1 - d) * 0.12f);
        }
}

void shoji(RgbImage& image, int x0, int y0, int x1, int y1, Rgb paper, Rgb frame)
{
    // The frame fills the whole box and the paper is inset 2 pixels, leaving a 2-pixel border.
    rect(image, x0, y0, x1, y1, frame);
    rect(image, x0 + 2, y0 + 2, x1 - 2, y1 - 2, paper);
    // Lattice bars fall on every 9th column and 12th row of the paper area; with x0 = 10 the
    // columns are 20, 29, 38 and so on.
    for (int x = x0 + 2; x < x1 - 2; x++)
        for (int y = y0 + 2; y < y1 - 2; y++)
            if ((x - x0 - 2) % 9 == 8 || (y - y0 - 2) % 12 == 11)
                rgb_at(image, x, y) = rgb_mix(frame, paper, 0.3f);
    // The paper glows brighter in its middle.
    for (int y = y0 + 2; y < y1 - 2; y++)
        for (int x = x0 + 2; x < x1 - 2; x++)
            rgb_blend(image, x, y, rgb(255, 250, 230), 0.15f * (1 - std::fabs(y - (y0 + y1) / 2.0f) / ((y1 - y0) / 2.0f)));
}

// A brush stroke: a thick line whose width swells and tapers.
void brush(RgbImage& image, float x0, float y0, float x1, float y1, float width, Rgb ink)
{
    // Two steps per pixel of length, plus one, so the discs overlap into a solid stroke.
    int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0) * 2) + 1;
    for (int i = 0; i <= steps; i++) {
        float t = float(i) / steps;
        // The width swells from 0.55× at the ends to 1.15× in the middle, so a width-3 stroke runs
        // from radius 0.825 to about 1.7.
        float w = width * (0.55f + 0.6f * std::sin(t * 3.14159f));
        disc(image, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, w / 2, ink, 0.9f);
    }
}

RgbImage dojo()
{
    RgbImage image = rgb_image(W, H, rgb(0, 0, 0));
    // Wall of warm plaster between dark posts.
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < W; x++) {
            // The plaster fills rows 0–127; the beam, posts, scroll and floor are painted over it
            // afterwards.
            float n = fractal(x * 0.09f, y * 0.09f, 11);
            rgb_at(image, x, y) = rgb_mix(rgb(176, 142, 100), rgb(214, 182, 136), n);
        }
    // The heavy beam under the ceiling carries the scores: dark and quiet.
    for (int y = 0; y < 50; y++)
        for (int x = 0; x < W; x++) {
            float n = fractal(x * 0.02f, y * 0.4f, 12);
            rgb_at(image, x, y) = rgb_mix(rgb(48, 30, 22), rgb(70, 46, 32), n);
        }
    rect(image, 0, 49, W, 52, rgb(30, 18, 14));
    rect(image, 0, 52, W, 54, rgb(110, 76, 50));
    // Posts and paper screens.
    for (int px : {0, 60, 190, 248})
        rect(image, px, 54, px + 8, 128, rgb(84, 56, 38));
    // A one-pixel highlight on the left side of each post.
    for (int px : {0, 60, 190, 248})
        rect(image, px + 1, 54, px + 2, 128, rgb(120, 84, 58));
    shoji(image, 10, 62, 58, 124, rgb(236, 228, 206), rgb(92, 62, 42));
    shoji(image, 198, 62, 246, 124, rgb(236, 228, 206), rgb(92, 62, 42));
    // The hanging scroll: a red sun and brush strokes on pale silk.
    rect(image, 108, 56, 148, 120, rgb(60, 40, 30));
    rect(image, 110, 60, 146, 116, rgb(232, 222, 196));
    disc(image, 128, 74, 8, rgb(190, 30, 30));
    brush(image, 120, 88, 136, 88, 3, rgb(30, 22, 20));
    brush(image, 128, 86, 128, 110, 3, rgb(30, 22, 20));
    brush(image, 120, 98, 136, 104, 2.5f, rgb(30, 22, 20));
    rect(image, 106, 56, 150, 58, rgb(110, 80, 50));
    rect(image, 106, 116, 150, 119, rgb(110, 80, 50));
    // Skirting board, then the floor.
    rect(image, 0, 124, W, 128, rgb(70, 46, 32));
    // The floor overwrites every row from 128 down, including the black fill left by rgb_image.
    wooden_floor(image, 128, rgb(222, 168, 104), rgb(150, 98, 58), 13);
    return image;
}

RgbImage garden()
{
    RgbImage image = rgb_image(W, H, rgb(0, 0, 0));
    // Deep blue above (the scores stay readable), pale near the horizon.
    vertical_gradient(image, 0, 112, rgb(28, 58, 128), rgb(168, 204, 232));
    for (int y = 8; y < 70; y++)
        for (int x = 0; x < W; x++) {
            float n = fractal(x * 0.03f + y * 0.01f, y * 0.09f, 21);
            // Clouds appear only where the noise passes 0.62; the weight grows with the excess and
            // is cut to 45% above row 48.
            if (n > 0.62f)
                rgb_blend(image, x, y, rgb(240, 246, 255), (n - 0.62f) * 2.2f * (y > 48 ? 1.0f : 0.45f));
        }
    // The mountain and its snow.
    polygon(image, {{40, 112}, {112, 62}, {128, 58}, {144, 62}, {224, 112}}, rgb(88, 108, 150));
    // The same peak points as the mountain with a zigzag lower edge, so the snow caps the summit.
    polygon(image, {{100, 71}, {112, 62}, {128, 58}, {144, 62}, {156, 71}, {146, 76}, {138, 70}, {130, 77},
                    {122, 70}, {112, 76}},
            rgb(240, 244, 252));
    // Far trees, a row of round crowns.
    for (int x = -6; x < W + 6; x += 9) {
        // Each crown has a hashed height of 8 to 18 and a radius of 6 to 9; x runs 6 pixels past
        // both edges so the row has no gaps at the sides.
        float h = 8 + hash_noise(x, 1, 22) * 10;
        disc(image, x, 112 - h / 2, 6 + hash_noise(x, 2, 22) * 3, rgb(46, 86, 56));
    }
    // This band covers the bottoms of the crowns.
    rect(image, 0, 110, W, 120, rgb(52, 96, 60));
    // Sandy courtyard with raked lines.
    for (int y = 120; y < H; y++)
        for (int x = 0; x < W; x++) {
            float n = fractal(x * 0.15f, y * 0.3f, 23);
            Rgb c = rgb_mix(rgb(186, 170, 140), rgb(222, 208, 176), n);
            // Every 7th row from 120 is darkened by 10% to form the raked lines.
            if (((y - 120) % 7) == 0)
                c = scale(c, 0.9f);
            // Brightness rises 0.004 per row below 120, starting at 0.82.
            c = scale(c, 0.82f + (y - 120) * 0.004f);
            rgb_at(image, x, y) = c;
        }
    rect(image, 0, 120, W, 122, rgb(120, 112, 96));
    // A cherry tree at the edge, its blossoms below the score line.
    brush(image, 20, 150, 26, 70, 8, rgb(70, 44, 36));
    brush(image, 24, 96, 52, 70, 4, rgb(70, 44, 36));
    brush(image, 22, 84, 2, 62, 4, rgb(70, 44, 36));
    for (int i = 0; i < 70; i++) {
        // 70 blossoms placed by hash in x 2..66 and y 52..92; the second argument selects a
        // separate stream for position, size and colour.
        float bx = 2 + hash_noise(i, 3, 24) * 64, by = 52 + hash_noise(i, 4, 24) * 40;
        disc(image, bx, by, 3 + hash_noise(i, 5, 24) * 4,
             rgb_mix(rgb(236, 150, 180), rgb(252, 214, 226), hash_noise(i, 6, 24)), 0.85f);
    }
    // A stone lantern on the right.
    rect(image, 228, 120, 240, 150, rgb(130, 130, 124));
    polygon(image, {{220, 104}, {234, 94}, {248, 104}}, rgb(110, 110, 106));
    rect(image, 224, 104, 244, 112, rgb(150, 150, 142));
    rect(image, 230, 106, 238, 111, rgb(255, 220, 140));
    rect(image, 222, 146, 246, 150, rgb(110, 110, 104));
    return image;
}

RgbImage evening()
{
    RgbImage image = rgb_image(W, H, rgb(0, 0, 0));
    vertical_gradient(image, 0, 60, rgb(34, 18, 56), rgb(122, 46, 84));
    // The two gradients share the colour at row 60, so no seam shows.
    vertical_gradient(image, 60, 116, rgb(122, 46, 84), rgb(246, 140, 60));
    // The glow goes down before the sun disc, so the disc stays solid on top of it.
    glow(image, 176, 104, 90, rgb(255, 180, 90), 0.5f);
    disc(image, 176, 100, 18, rgb(255, 214, 120));
    // Thin clouds across the sun.
    for (int y = 50; y < 106; y++)
        for (int x = 0; x < W; x++) {
            float n = fractal(x * 0.02f, y * 0.25f, 31);
            if (n > 0.58f)
                rgb_blend(image, x, y, rgb(90, 30, 60), (n - 0.58f) * 2.5f);
        }
    // Water with the sun's road on it.
    for (int y = 116; y < 130; y++)
        for (int x = 0; x < W; x++) {
            Rgb c = rgb_mix(rgb(120, 50, 70), rgb(60, 26, 50), (y - 116) / 14.0f);
            // The reflection's half-width starts at 14 on row 116 and grows 2 per row; road is its
            // strength at this x.
            float road = 1 - std::fabs(x - 176) / (14.0f + (y - 116) * 2);
            // x / 3 makes the glints 3 pixels wide, and only pixels with hash above 0.4 glint.
            if (road > 0 && hash_noise(x / 3, y, 32) > 0.4f)
                c = rgb_mix(c, rgb(255, 200, 110), road);
            rgb_at(image, x, y) = c;
        }
    // Far shore hills.
    polygon(image, {{0, 116}, {0, 104}, {30, 98}, {70, 108}, {110, 100}, {150, 112}, {256, 106}, {256, 116}},
            rgb(58, 24, 52));
    // A gate of a shrine by the water, in silhouette.
    Rgb gate = rgb(52, 14, 24);
    rect(image, 50, 66, 56, 140, gate);
    rect(image, 104, 66, 110, 140, gate);
    polygon(image, {{36, 60}, {124, 60}, {130, 54}, {30, 54}}, gate);
    rect(image, 42, 72, 118, 76, gate);
    rect(image, 77, 60, 83, 72, gate);
    // The ground, dark stone lit red along its edge.
    for (int y = 130; y < H; y++)
        for (int x = 0; x < W; x++) {
            float n = fractal(x * 0.12f, y * 0.2f, 33);
            Rgb c = rgb_mix(rgb(44, 22, 36), rgb(76, 40, 50), n);
            // The red edge light is 1 on row 130, reaches 0 forty rows down, and is squared and
            // halved before mixing.
            float edge = 1 - (y - 130) / 40.0f;
            if (edge > 0)
                c = rgb_mix(c, rgb(170, 80, 60), edge * edge * 0.5f);
            rgb_at(image, x, y) = c;
        }
    rect(image, 0, 130, W, 131, rgb(200, 110, 70));
    return image;
}

// The name, drawn from the letter source: outline, a gold ramp from top to bottom, a shadow.
void title_letters(RgbImage& image, const std::string& path, int top)
{
    // '#' comments have already been removed by source_read_raw; the loop below turns the rest
    // into a list of letters, each a list of rows.
    std::vector<std::string> raw = source_read_raw(path);
    std::vector<std::vector<std::string>> letters;
    for (size_t n = 0; n < raw.size(); n++) {
        std::string line = raw[n];
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        if (line.empty())
            continue;
        // A line starting "= " opens a new letter; what follows it is not read.
        if (line.rfind("= ", 0) == 0) {
            letters.push_back({});
            continue;
        }
        SourceLine where{path, static_cast<int>(n + 1), {line}};
        // A row before any "= " line, or one containing anything other than '.' and 'X', stops the
        // build through source_fail.
        if (letters.empty() || line.find_first_not_of(".X") != std::string::npos)
            source_fail(where, "a letter row is made of '.' and 'X' after a \"= L\" line");
        letters.back().push_back(line);
    }
    // Each 'X' becomes a 4 by 4 block, and letters are 4 pixels apart.
    constexpr int CELL = 4, GAP = 4;
    int total = 0;
    // Each letter's width comes from its first row: three letters 5 cells wide give 3·(20+4)−4 =
    // 68 pixels, so x0 = 94.
    for (auto& l : letters)
        total += static_cast<int>(l[0].size()) * CELL + GAP;
    total -= GAP;
    int x0 = (W - total) / 2;
    // The letter height is taken from the first letter.
    int rows = static_cast<int>(letters[0].size());
    std::vector<uint8_t> mask(W * H, 0);
    int pen = x0;
    for (auto& letter : letters) {
        for (int r = 0; r < static_cast<int>(letter.size()); r++)
            for (int c = 0; c < static_cast<int>(letter[r].size()); c++)
                if (letter[r][c] == 'X')
                    for (int y = 0; y < CELL; y++)
                        for (int x = 0; x < CELL; x++)
                            mask[(top + r * CELL + y) * W + pen + c * CELL + x] = 1;
        pen += static_cast<int>(letter[0].size()) * CELL + GAP;
    }
    // inked returns false outside the screen, so the shadow and outline tests can reach past the
    // edges.
    auto inked = [&](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H && mask[y * W + x]; };
    // Tests a round neighbourhood: r·r + 1 admits the (±2, ±1) offsets at r = 2.
    auto near = [&](int x, int y, int r) {
        for (int dy = -r; dy <= r; dy++)
            for (int dx = -r; dx <= r; dx++)
                if (dx * dx + dy * dy <= r * r + 1 && inked(x + dx, y + dy))
                    return true;
        return false;
    };
    // A pixel is shadowed when the point 4 pixels up and left of it is near ink, so the shadow
    // falls 4 pixels down and right.
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (near(x - 4, y - 4, 2))
                rgb_blend(image, x, y, rgb(0, 0, 0), 0.6f);
    // The outline ring is painted opaque after the shadow, so it covers the shadow where they
    // meet.
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (near(x, y, 2) && !inked(x, y))
                rgb_at(image, x, y) = rgb(60, 14, 10);
    int height = rows * CELL;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (inked(x, y)) {
                // t runs from 0 at the top of the letters to 1 at the bottom: the upper half goes
                // pale to gold, the lower half orange to brown, with a step at the middle.
                float t = float(y - top) / height;
                Rgb c = t < 0.5f ? rgb_mix(rgb(255, 250, 200), rgb(255, 208, 70), t * 2)
                                 : rgb_mix(rgb(240, 150, 30), rgb(180, 70, 20), (t - 0.5f) * 2);
                // Pixels whose left or upper neighbour is not ink get the pale highlight, a bevel
                // on the top-left edges.
                if (!inked(x - 1, y) || !inked(x, y - 1))
                    c = rgb_mix(c, rgb(255, 255, 240), 0.5f);
                rgb_at(image, x, y) = c;
            }
}

void paste_fighter(RgbImage& image, const PoseDrawing& drawing, const Palette& palette, int ax, int ay, bool mirror)
{
    const IndexedImage& f = drawing.image;
    for (int y = 0; y < f.height; y++)
        for (int x = 0; x < f.width; x++) {
            uint8_t i = f.pixels[static_cast<size_t>(y) * f.width + x];
            // Index 0 is transparent.
            if (!i)
                continue;
            int dx = x - f.hot_x;
            // The hot spot lands on (ax, ay); with mirror set the offsets are reflected around ax.
            int sx = mirror ? ax - dx : ax + dx;
            // The palette holds three bytes per entry.
            const uint8_t* c = &palette[i * 3];
            // The belt of the title fighters is black: they are masters.
            if (i == 239)
                rgb_at(image, sx, ay + y - f.hot_y) = rgb(24, 20, 20);
            else
                rgb_at(image, sx, ay + y - f.hot_y) = rgb(c[0], c[1], c[2]);
        }
}

// Text as the game writes it: one colour, six pixels a character, hanging from y.
void preview_text(RgbImage& image, const std::vector<IndexedImage>& glyphs, int x, int y, const std::string& text)
{
    for (char c : text) {
        // Characters index glyphs by their low 7 bits; pixels are set without any blending.
        const IndexedImage& g = glyphs[static_cast<unsigned char>(c) & 127];
        for (int gy = 0; gy < g.height; gy++)
            for (int gx = 0; gx < g.width; gx++)
                if (g.pixels[static_cast<size_t>(gy) * g.width + gx])
                    rgb_at(image, x + gx, y + gy) = rgb(255, 235, 101);
        // The pen advances by the glyph width minus its hot_x.
        x += g.width - g.hot_x;
    }
}

RgbImage title(const std::string& source_dir)
{
    RgbImage image = rgb_image(W, H, rgb(0, 0, 0));
    vertical_gradient(image, 0, 150, rgb(20, 10, 30), rgb(120, 24, 28));
    glow(image, 128, 52, 120, rgb(255, 120, 60), 0.45f);
    // A slightly larger, darker disc under the main one leaves a 4-pixel rim.
    disc(image, 128, 50, 44, rgb(200, 40, 36));
    disc(image, 128, 50, 40, rgb(226, 58, 44));
    // Brush-like streaks across the sun.
    for (int i = 0; i < 3; i++)
        rect(image, 60, 76 + i * 5, 196, 77 + i * 5, rgb(20, 10, 30), 0.45f);
    // The letters hang from row 22.
    title_letters(image, source_dir + "/pictures/title_letters.txt", 22);
    // The floor the two fighters stand on; the menu sits on the calm band above it.
    for (int y = 150; y < H; y++)
        for (int x = 0; x < W; x++) {
            float n = fractal(x * 0.1f, y * 0.4f, 41);
            rgb_at(image, x, y) = rgb_mix(rgb(40, 20, 18), rgb(70, 36, 26), n);
        }
    rect(image, 0, 150, W, 151, rgb(150, 60, 40));
    PoseLibrary* poses = poses_load(source_dir + "/fighter/poses.txt");
    // Line number 0 for messages from pose_draw.
    SourceLine where{source_dir + "/pictures", 0, {}};
    paste_fighter(image, pose_draw(poses, "stance", where), fighter_palette(false), 34, 168, false);
    // The second fighter is mirrored and uses the other palette.
    paste_fighter(image, pose_draw(poses, "stance2", where), fighter_palette(true), 222, 168, true);
    return image;
}

IndexedImage icon(bool two)
{
    // Pack palette: 1 outline, 2 white, 3 red, 4 dark red, 5 gold.
    static const char* one_point[] = {
        "...111111...", "..12222221..", ".1222222221.", "122222222221", "122222222221", "133333333331",
        "133333333331", "134444444431", ".1344444431.", "..13333331..", "...111111...",
    };
    static const char* two_points[] = {
        "...111111...", "..15555551..", ".1533333351.", "153333333351", "153333333351", "153333333351",
        "153333333351", "154444444451", ".1544444451.", "..15555551..", "...111111...",
    };
    // Each digit is a pack palette index and '.' is 0, transparent; each row must hold 12
    // characters for the 12 by 11 loop.
    const char** rows = two ? two_points : one_point;
    IndexedImage out;
    out.width = 12;
    out.height = 11;
    for (int y = 0; y < out.height; y++)
        for (int x = 0; x < out.width; x++)
            out.pixels.push_back(static_cast<uint8_t>(rows[y][x] == '.' ? 0 : rows[y][x] - '0'));
    return out;
}

}  // namespace

std::vector<uint8_t> pictures_build(const std::string& source_dir, const std::string& preview_dir)
{
    PackSource pack;
    // Indices 1–5 match the digits in icon's rows.
    palette_set(pack.palette, 1, 30, 16, 16);
    palette_set(pack.palette, 2, 250, 250, 244);
    palette_set(pack.palette, 3, 226, 40, 36);
    palette_set(pack.palette, 4, 140, 20, 24);
    palette_set(pack.palette, 5, 255, 214, 80);

    // group 0 is the title, group 1 the rounds; the icons are added as group 2 after the loop.
    struct Picture {
        uint16_t group, index;
        RgbImage image;
        const char* name;
    };
    std::vector<Picture> pictures;
    pictures.push_back({0, 0, title(source_dir), "title"});
    pictures.push_back({1, 0, dojo(), "dojo"});
    pictures.push_back({1, 1, garden(), "garden"});
    pictures.push_back({1, 2, evening(), "evening"});
    for (Picture& p : pictures) {
        Palette palette{};
        // A fresh palette for each picture; the frame keeps it and marks it as its own.
        IndexedImage indexed = picture_quantise(p.image, palette, 0, 256, 10.0f);
        PackFrameSource frame = frame_from_image(p.group, p.index, indexed);
        frame.palette = palette;
        frame.own_palette = true;
        pack.frames.push_back(frame);
        if (!preview_dir.empty()) {
            preview_write(preview_dir + "/" + p.name + ".png", indexed, frame.palette, 2, {-1, 0, 0});
            // The round as it will look: both fighters on their marks.
            RgbImage scene = p.image;
            PoseLibrary* poses = poses_load(source_dir + "/fighter/poses.txt");
            SourceLine where{source_dir + "/pictures", 0, {}};
            paste_fighter(scene, pose_draw(poses, "stance", where), fighter_palette(false), 80, FLOOR_Y, false);
            paste_fighter(scene, pose_draw(poses, "stance", where), fighter_palette(true), 180, FLOOR_Y, true);
            std::vector<IndexedImage> glyphs = font_glyphs(source_dir);
            if (p.group == 0) {
                // The menu: the picture at half brightness under the four entries.
                scene = p.image;
                for (Rgb& c : scene.pixels)
                    c = scale(c, 0.5f);
                const char* entries[] = {"1. ONE PLAYER", "2. TWO PLAYERS", "3. OPTIONS", "4. EXIT"};
                for (int i = 0; i < 4; i++)
                    preview_text(scene, glyphs, 70, 100 + 15 * i, entries[i]);
            } else {
                preview_text(scene, glyphs, 10, 15, "  300");
                preview_text(scene, glyphs, 210, 15, " 1250");
                preview_text(scene, glyphs, 120, 15, "27");
                // Three two-point icons and one one-point icon on row 30, coloured through the
                // pack palette, the same colours the group 2 frames use.
                for (auto [x, two] : {std::pair{15, 1}, {35, 1}, {220, 1}, {240, 0}}) {
                    IndexedImage ic = icon(two != 0);
                    for (int iy = 0; iy < ic.height; iy++)
                        for (int ix = 0; ix < ic.width; ix++)
                            if (uint8_t v = ic.pixels[static_cast<size_t>(iy) * ic.width + ix])
                                rgb_at(scene, x + ix, 30 + iy) = rgb(pack.palette[v * 3], pack.palette[v * 3 + 1],
                                                                     pack.palette[v * 3 + 2]);
                }
            }
            Palette scene_palette{};
            IndexedImage scene_indexed = picture_quantise(scene, scene_palette, 0, 256, 10.0f);
            preview_write(preview_dir + "/scene_" + p.name + ".png", scene_indexed, scene_palette, 2, {-1, 0, 0});
        }
    }
    // Frames (2, 0) and (2, 1) are the one-point and two-point icons; unlike the pictures, they
    // carry no palette of their own.
    for (int two = 0; two < 2; two++) {
        IndexedImage image = icon(two != 0);
        pack.frames.push_back(frame_from_image(2, static_cast<uint16_t>(two), image));
        if (!preview_dir.empty())
            preview_write(preview_dir + "/icon" + std::to_string(two) + ".png", image, pack.palette, 6,
                          {0.2f, 0.3f, 0.5f});
    }
    return pack_write(pack);
}
