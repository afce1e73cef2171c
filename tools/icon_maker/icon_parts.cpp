/*
 * Draws icon parts on an RkRaster::Canvas from shapes laid out in design units from 0 to 16,
 * filling them in turn so that later fills cover earlier ones. Callers draw a base picture first
 * and a badge second, because each badge begins with CutOut, which erases a margin one outline
 * wide around its shape from what is already there. Outlined pairs a palette colour with its
 * darker ink, drawn as a border of width kInk inside the shape. The file-local builders return
 * shapes without drawing them, so a badge can cut out and fill the same shape.
 */
#include "icon_parts.h"

#include <cmath>
#include <functional>

namespace IconParts {

using RkRaster::Arc;
using RkRaster::Border;
using RkRaster::Box;
using RkRaster::Circle;
using RkRaster::Grow;
using RkRaster::Point;
using RkRaster::Polygon;
using RkRaster::Rgb;
using RkRaster::Segment;
using RkRaster::Shape;

namespace {

// The palette: each colour with the darker shade its outline takes.
constexpr std::uint32_t kPaper = 0xFFFFFF;
// kPaperFold, kTextGrey, kSky, kOrange and kStraw have no ink of their own; the fold and the straw
// are outlined with kPaperInk and kWoodInk.
constexpr std::uint32_t kPaperFold = 0xD9DEE6;
constexpr std::uint32_t kPaperInk = 0x4B5563;
constexpr std::uint32_t kTextGrey = 0x9AA3AF;
constexpr std::uint32_t kFolder = 0xF6C343;
constexpr std::uint32_t kFolderBack = 0xE0A41E;
constexpr std::uint32_t kFolderInk = 0x8F6410;
constexpr std::uint32_t kBlue = 0x3B7DD8;
constexpr std::uint32_t kBlueInk = 0x1D4580;
constexpr std::uint32_t kSky = 0xBFE0FF;
constexpr std::uint32_t kGreen = 0x2FA84F;
constexpr std::uint32_t kGreenInk = 0x1B6B30;
constexpr std::uint32_t kRed = 0xE0443C;
constexpr std::uint32_t kRedInk = 0x962020;
constexpr std::uint32_t kOrange = 0xF28C28;
constexpr std::uint32_t kSteel = 0x9AA7B8;
constexpr std::uint32_t kSteelInk = 0x3E4856;
constexpr std::uint32_t kWood = 0xB7773A;
constexpr std::uint32_t kWoodInk = 0x6E4420;
constexpr std::uint32_t kStraw = 0xF2C14E;
constexpr std::uint32_t kStar = 0xFFD23F;
constexpr std::uint32_t kStarInk = 0xC07A00;

// Filled, then outlined just inside its edge.
void Outlined(Canvas& canvas, const Shape& shape, std::uint32_t fill, std::uint32_t ink)
{
    // The border goes on after the fill; in the other order the fill would cover the outline.
    canvas.Fill(shape, Rgb(fill));
    canvas.Fill(Border(shape, kInk), Rgb(ink));
}

// Clears a gap around the badge so it stands apart from what is under it.
void CutOut(Canvas& canvas, const Shape& badge)
{
    // Growing by kInk makes the gap as wide as an outline. It must come before the badge is
    // filled, or it would erase the badge.
    canvas.Erase(Grow(badge, kInk));
}

Shape PageShape()
{
    // The cut from (10, 0) to (14, 4) is the corner that Page covers with the fold triangle.
    return Polygon({{2, 0}, {10, 0}, {14, 4}, {14, 16}, {2, 16}});
}

Shape FolderBackShape()
{
    // The tab rises to y 2 between x 1 and 6, and the back to y 3 further right. The fronts drawn
    // over it start lower, so the tab and the top edge stay visible.
    return Polygon({{1, 2}, {6, 2}, {7, 3}, {15, 3}, {15, 14}, {1, 14}});
}

// A five-pointed star.
Shape Star(Point centre, float outer, float inner)
{
    // Ten points: even ones at the outer radius, odd ones at the inner. Each starts straight above
    // the centre and is rotated by 36 degrees times its index, so tips and notches alternate.
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        const Point tip{centre.x, centre.y - (i % 2 == 0 ? outer : inner)};
        points.push_back(RkRaster::Rotate(tip, centre, 36.0f * static_cast<float>(i)));
    }
    return Polygon(points);
}

// A cog wheel with a hole.
Shape Gear(Point centre, float radius, int teeth)
{
    // The teeth start at 0.6 of the radius, inside the body at 0.72, so each union joins them to
    // it. For the badge's 8 teeth at radius 4.5, the angles are 0, 45 … 315, and a tooth is 1.98
    // wide at its base and about 1.58 at its tip.
    Shape gear = Circle(centre, radius * 0.72f);
    for (int i = 0; i < teeth; ++i) {
        const float angle = 360.0f / static_cast<float>(teeth) * static_cast<float>(i);
        const float half = radius * 0.22f;
        std::vector<Point> tooth = {{centre.x - half, centre.y - radius * 0.6f},
                                    {centre.x + half, centre.y - radius * 0.6f},
                                    {centre.x + half * 0.8f, centre.y - radius},
                                    {centre.x - half * 0.8f, centre.y - radius}};
        for (Point& p : tooth) {
            p = RkRaster::Rotate(p, centre, angle);
        }
        gear = RkRaster::Union(gear, Polygon(tooth));
    }
    // The hole is cut last so that no tooth can fill it again.
    return RkRaster::Subtract(gear, Circle(centre, radius * 0.3f));
}

// A hammer across the whole icon, head to the upper right, its shapes
// passed through the placement.
struct HammerShapes {
    Shape handle;
    Shape head;
};

// Both parts are laid out upright, rotated -45 degrees about (8, 8) and then passed through place.
// Keeping them apart lets the badge cut out their union yet outline each part.
HammerShapes MakeHammer(const std::function<Shape(Shape)>& place)
{
    const Point centre{8, 8};
    return {place(RkRaster::Rotated(Box(6.5f, 6, 9.5f, 17.5f, 1), centre, -45)),
            place(RkRaster::Rotated(Polygon({{2, 2.5f}, {14, 1.5f}, {14, 6.5f}, {2, 5.5f}}), centre, -45))};
}

void DrawHammer(Canvas& canvas, const HammerShapes& hammer)
{
    // The head is drawn second and covers the handle where they overlap.
    Outlined(canvas, hammer.handle, kWood, kWoodInk);
    Outlined(canvas, hammer.head, kSteel, kSteelInk);
}

}  // namespace

void Page(Canvas& canvas)
{
    Outlined(canvas, PageShape(), kPaper, kPaperInk);
    // The fold goes over the page so its outline lies on top.
    Outlined(canvas, Polygon({{10, 0}, {10, 4}, {14, 4}}), kPaperFold, kPaperInk);
}

void TextLines(Canvas& canvas, int count)
{
    for (int i = 0; i < count; ++i) {
        // Line i has its top at 6 + 2i, is one unit high and starts at x 4; even lines end at 12,
        // odd ones at 10. With count 3 the lines cover y 6-7, 8-9 and 10-11 and end at 12, 10, 12.
        const float top = 6.0f + 2.0f * static_cast<float>(i);
        canvas.Fill(Box(4, top, i % 2 == 0 ? 12.0f : 10.0f, top + 1), Rgb(kTextGrey));
    }
}

void LetterC(Canvas& canvas, Point centre, float radius, std::uint32_t color)
{
    canvas.Fill(Arc(centre, radius, 2, 45, 270), Rgb(color));
}

void LetterH(Canvas& canvas, std::uint32_t color)
{
    // Uprights at x 4-6 and 10-12 run from y 6 to 14, with a bar between them at y 9-11, joined so
    // that one fill draws the letter.
    canvas.Fill(RkRaster::Union(RkRaster::Union(Box(4, 6, 6, 14), Box(10, 6, 12, 14)), Box(6, 9, 10, 11)), Rgb(color));
}

void SmallPlus(Canvas& canvas, Point centre, float size, std::uint32_t color)
{
    // Two bars, one unit thick and size long, cross at the centre. Size 3 at (11.5, 8.5) spans x
    // 10 to 13 and y 7 to 10.
    const float half = size / 2;
    canvas.Fill(RkRaster::Union(Box(centre.x - half, centre.y - 0.5f, centre.x + half, centre.y + 0.5f),
                                Box(centre.x - 0.5f, centre.y - half, centre.x + 0.5f, centre.y + half)),
                Rgb(color));
}

void Picture(Canvas& canvas)
{
    const Shape frame = Box(4, 7, 12, 14);
    canvas.Fill(frame, Rgb(kSky));
    // Intersecting with the frame trims the hills to the picture; the sun and then the border
    // follow, each over what came before.
    canvas.Fill(RkRaster::Intersect(frame, Polygon({{4, 14}, {7, 9}, {9, 12}, {10, 11}, {12, 14}})), Rgb(kGreen));
    canvas.Fill(Circle({10, 9.5f}, 1.2f), Rgb(kOrange));
    canvas.Fill(Border(frame, kInk), Rgb(kBlueInk));
}

void Folder(Canvas& canvas)
{
    Outlined(canvas, FolderBackShape(), kFolderBack, kFolderInk);
    Outlined(canvas, Box(1, 5, 15, 14), kFolder, kFolderInk);
}

void OpenFolder(Canvas& canvas)
{
    Outlined(canvas, FolderBackShape(), kFolderBack, kFolderInk);
    // The open front is slanted, its top edge from x 4 to 16 and its bottom from 1 to 14, so it
    // leans right over the back.
    Outlined(canvas, Polygon({{4, 7}, {16, 7}, {13, 14}, {1, 14}}), kFolder, kFolderInk);
}

void Cube(Canvas& canvas, std::uint32_t top, std::uint32_t left, std::uint32_t right)
{
    const Point a{8, 1};
    const Point b{14, 4};
    const Point c{14, 12};
    const Point d{8, 15};
    const Point e{2, 12};
    const Point f{2, 4};
    // The hexagon a..f surrounds o, and the three faces meet at o, told apart only by colour. Only
    // the hexagon gets an outline, always in kBlueInk whatever the face colours.
    const Point o{8, 7};
    canvas.Fill(Polygon({a, b, o, f}), Rgb(top));
    canvas.Fill(Polygon({f, o, d, e}), Rgb(left));
    canvas.Fill(Polygon({o, b, c, d}), Rgb(right));
    canvas.Fill(Border(Polygon({a, b, c, d, e, f}), kInk), Rgb(kBlueInk));
}

void AppWindow(Canvas& canvas)
{
    const Shape window = Box(1, 2, 15, 14, 1);
    canvas.Fill(window, Rgb(kPaper));
    // Intersecting the top band with the window keeps the title bar inside the window's own shape.
    canvas.Fill(RkRaster::Intersect(window, Box(1, 2, 15, 6)), Rgb(kBlue));
    canvas.Fill(Border(window, kInk), Rgb(kBlueInk));
}

void Clock(Canvas& canvas)
{
    const Shape face = Circle({8, 8}, 7.5f);
    Outlined(canvas, face, kPaper, kBlueInk);
    canvas.Fill(Segment({8, 8}, {8, 3.5f}, 1.5f), Rgb(kPaperInk));
    canvas.Fill(Segment({8, 8}, {11.5f, 9.5f}, 1.5f), Rgb(kPaperInk));
}

void FloppyDisk(Canvas& canvas)
{
    Outlined(canvas, Polygon({{1, 1}, {13, 1}, {15, 3}, {15, 15}, {1, 15}}), kBlue, kBlueInk);
    Outlined(canvas, Box(4, 1, 12, 6), 0xD5DBE3, kBlueInk);
    canvas.Fill(Box(9, 2, 11, 5), Rgb(kBlueInk));
    Outlined(canvas, Box(3, 9, 13, 15), kPaper, kBlueInk);
}

void Hammer(Canvas& canvas)
{
    // The identity placement keeps the hammer at full size.
    DrawHammer(canvas, MakeHammer([](Shape shape) { return shape; }));
}

void Broom(Canvas& canvas)
{
    Outlined(canvas, Segment({14.5f, 1.5f}, {7.5f, 8.5f}, 2.5f), kWood, kWoodInk);
    Outlined(canvas, Polygon({{5, 6}, {10, 11}, {6.5f, 16}, {0, 9.5f}}), kStraw, kWoodInk);
    canvas.Fill(Segment({3.2f, 11.2f}, {5.8f, 13.8f}, 1), Rgb(kWoodInk));
}

void PlayTriangle(Canvas& canvas)
{
    Outlined(canvas, Polygon({{3, 1}, {15, 8}, {3, 15}}), kGreen, kGreenInk);
}

void VerticalArrow(Canvas& canvas, bool up)
{
    std::vector<Point> arrow = {{8, 1}, {15, 8}, {11, 8}, {11, 15}, {5, 15}, {5, 8}, {1, 8}};
    if (!up) {
        for (Point& p : arrow) {
            // Mirroring about y 8 turns the arrow over: the tip (8, 1) becomes (8, 15).
            p.y = 16 - p.y;
        }
    }
    Outlined(canvas, Polygon(arrow), kBlue, kBlueInk);
}

void Cross(Canvas& canvas)
{
    // Both strokes are joined first so the outline runs around the whole cross, not through the
    // crossing.
    const Shape cross = RkRaster::Union(Segment({3, 3}, {13, 13}, 4), Segment({13, 3}, {3, 13}, 4));
    Outlined(canvas, cross, kRed, kRedInk);
}

void CircularArrow(Canvas& canvas)
{
    const Point centre{8, 8};
    const float radius = 5.5f;
    const float start = 60;
    // The head sits where the turn begins and points clockwise, along the
    // circle away from the rest of the arc.
    const Point end = RkRaster::Rotate({centre.x + radius, centre.y}, centre, start);
    // end lies one radius from centre, so outward has length one; ahead is outward turned a
    // quarter, the tangent there.
    const Point outward = {(end.x - centre.x) / radius, (end.y - centre.y) / radius};
    const Point ahead = {-outward.y, outward.x};
    // The head's back corners lie 4 units outside and inside the circle and its tip 4.5 units
    // ahead, so it is wider than the arc of width 3.
    const Shape head = Polygon({{end.x + outward.x * 4, end.y + outward.y * 4},
                                {end.x + ahead.x * 4.5f, end.y + ahead.y * 4.5f},
                                {end.x - outward.x * 4, end.y - outward.y * 4}});
    // The arc starts one degree before the head so the two overlap and their union has no gap.
    Outlined(canvas, RkRaster::Union(Arc(centre, radius, 3, start - 1, 271), head), kGreen, kGreenInk);
}

void CodeLogo(Canvas& canvas)
{
    Outlined(canvas, Box(0, 0, 16, 16, 3), kBlue, kBlueInk);
    canvas.Fill(RkRaster::Polyline({{6, 4.5f}, {2.5f, 8}, {6, 11.5f}}, 1.8f), Rgb(kPaper));
    canvas.Fill(RkRaster::Polyline({{10, 4.5f}, {13.5f, 8}, {10, 11.5f}}, 1.8f), Rgb(kPaper));
    canvas.Fill(Segment({9.2f, 3.5f}, {6.8f, 12.5f}, 1.6f), Rgb(kOrange));
}

void PlusBadge(Canvas& canvas)
{
    // The circle spans 8 to 16 both ways; the plus has bars 5 long and 2 wide.
    const Shape badge = Circle({12, 12}, 4);
    CutOut(canvas, badge);
    canvas.Fill(badge, Rgb(kGreen));
    canvas.Fill(RkRaster::Union(Box(9.5f, 11, 14.5f, 13), Box(11, 9.5f, 13, 14.5f)), Rgb(kPaper));
}

void StarBadge(Canvas& canvas)
{
    const Shape star = Star({12, 4}, 4, 1.8f);
    CutOut(canvas, star);
    canvas.Fill(star, Rgb(kStar));
    // The star gets a 0.7 border, thinner than kInk, drawn directly instead of through Outlined.
    canvas.Fill(Border(star, 0.7f), Rgb(kStarInk));
}

void GearBadge(Canvas& canvas)
{
    const Shape gear = Gear({11.5f, 11.5f}, 4.5f, 8);
    CutOut(canvas, gear);
    Outlined(canvas, gear, kSteel, kSteelInk);
}

void PencilBadge(Canvas& canvas)
{
    // The cut-out follows a longer stroke than the body, from (9, 15), so the gap also surrounds
    // the tip drawn below.
    const Shape body = Segment({9, 15}, {15, 9}, 3);
    CutOut(canvas, body);
    Outlined(canvas, Segment({10, 14}, {15, 9}, 3), kOrange, kWoodInk);
    canvas.Fill(Polygon({{8, 16}, {8.2f, 12.5f}, {11.5f, 15.8f}}), Rgb(0xF3D9A4));
    canvas.Fill(Polygon({{8, 16}, {8.1f, 14.5f}, {9.5f, 15.9f}}), Rgb(kPaperInk));
}

void HammerBadge(Canvas& canvas)
{
    // Each part goes through RkRaster::Placed with (6, 6) and 0.625 before both the cut-out and
    // the drawing, so the gap matches what is drawn.
    const HammerShapes hammer =
        MakeHammer([](Shape shape) { return RkRaster::Placed(std::move(shape), {6, 6}, 0.625f); });
    CutOut(canvas, RkRaster::Union(hammer.handle, hammer.head));
    DrawHammer(canvas, hammer);
}

void PlayBadge(Canvas& canvas)
{
    const Shape badge = Polygon({{8, 7}, {16, 12}, {8, 17}});
    CutOut(canvas, badge);
    Outlined(canvas, badge, kGreen, kGreenInk);
}

void StopBadge(Canvas& canvas)
{
    const Shape badge = Box(8, 8, 16, 16, 1.5f);
    CutOut(canvas, badge);
    Outlined(canvas, badge, kRed, kRedInk);
    // The paper square at 10-14 sits inside the 8-16 stop square and has no outline.
    canvas.Fill(Box(10, 10, 14, 14), Rgb(kPaper));
}

}  // namespace IconParts
