/*
 * Builds shapes as signed distance closures and rasterises them onto a square canvas. Box, Circle,
 * Polygon, Segment, Polyline and Arc return lambdas that capture their parameters. Union,
 * Intersect, Subtract, Grow, Border, Rotated and Placed wrap other shapes, so a drawing is a tree
 * of closures evaluated once per sample point. Canvas::Fill and Canvas::Erase first ask Coverage
 * for every pixel's covered fraction, then blend into the premultiplied colors_. Calls composite
 * in order, so later fills land over earlier ones, and ToRgba converts the result to
 * straight-alpha bytes.
 */
#include "rk_raster.h"

#include <algorithm>
#include <cmath>

namespace RkRaster {

namespace {

// 8 x 8 gives 64 samples per edge pixel, so coverage moves in steps of 1/64.
constexpr int kSamplesPerSide = 8;
constexpr float kPi = 3.14159265358979f;
// More than half a pixel's diagonal, in pixels.
constexpr float kWholePixelDistance = 0.75f;

float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

// Projects p onto the line through a and b and clamps to the segment, so points past an end
// measure to that end; a zero-length segment measures to a. Example: a=(0,0), b=(2,0), p=(3,1)
// gives t=1.5, clamped to 1, so the distance is sqrt(2).
float DistanceToSegment(Point p, Point a, Point b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    float t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return Length(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// How often the polygon winds around the point.
int WindingNumber(const std::vector<Point>& points, Point p)
{
    int winding = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point a = points[i];
        const Point b = points[(i + 1) % points.size()];
        const float side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        // The half-open test (a.y <= p.y < b.y) counts an edge that passes through a vertex at p's
        // height only once; side is the cross product that tells on which side of the edge p lies.
        if (a.y <= p.y && b.y > p.y && side > 0) {
            ++winding;
        } else if (a.y > p.y && b.y <= p.y && side < 0) {
            --winding;
        }
    }
    return winding;
}

// The screen direction of an angle: counter-clockwise, y downwards.
Point Direction(float degrees)
{
    const float radians = degrees * kPi / 180.0f;
    // Because y grows downwards, the sine is negated: 90 degrees gives (0, -1), pointing up on
    // screen.
    return {std::cos(radians), -std::sin(radians)};
}

}  // namespace

// Example: 0xFF8000 gives r=1, g=128/255 (about 0.502) and b=0.
Color Rgb(std::uint32_t rgb, float alpha)
{
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

Shape Box(float left, float top, float right, float bottom, float radius)
{
    const Point centre{(left + right) / 2, (top + bottom) / 2};
    // The half sizes shrink by the radius, and the radius is subtracted again at the end, so the
    // corners round while the sides stay where they were given.
    const float halfWidth = (right - left) / 2 - radius;
    const float halfHeight = (bottom - top) / 2 - radius;
    return [=](Point p) {
        const float dx = std::abs(p.x - centre.x) - halfWidth;
        const float dy = std::abs(p.y - centre.y) - halfHeight;
        // Example: a box from 0 to 4 with radius 0 and p=(5,2) gives dx=1 and dy=-2, so the
        // distance is 1+0=1; inside, only the max(dx, dy) term is nonzero.
        return Length(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - radius;
    };
}

Shape Circle(Point centre, float radius)
{
    return [=](Point p) { return Length(p.x - centre.x, p.y - centre.y) - radius; };
}

Shape Polygon(std::vector<Point> points)
{
    return [points = std::move(points)](Point p) {
        float distance = INFINITY;
        for (size_t i = 0; i < points.size(); ++i) {
            // The modulo adds the closing edge from the last point back to the first.
            distance = std::min(distance, DistanceToSegment(p, points[i], points[(i + 1) % points.size()]));
        }
        return WindingNumber(points, p) != 0 ? -distance : distance;
    };
}

Shape Segment(Point from, Point to, float width)
{
    return [=](Point p) { return DistanceToSegment(p, from, to) - width / 2; };
}

Shape Polyline(const std::vector<Point>& points, float width)
{
    // Needs at least two points; round-ended segments overlapping at shared points give the round
    // joins.
    Shape shape = Segment(points[0], points[1], width);
    for (size_t i = 2; i < points.size(); ++i) {
        shape = Union(shape, Segment(points[i - 1], points[i], width));
    }
    return shape;
}

Shape Arc(Point centre, float radius, float width, float startDegrees, float sweepDegrees)
{
    const Point start = Direction(startDegrees);
    const Point end = Direction(startDegrees + sweepDegrees);
    const float inner = radius - width / 2;
    const float outer = radius + width / 2;
    // Each flat end is the radial segment from the inner to the outer radius at one end angle.
    const auto cap = [=](Point direction, Point p) {
        return DistanceToSegment(p, {centre.x + direction.x * inner, centre.y + direction.y * inner},
                                 {centre.x + direction.x * outer, centre.y + direction.y * outer});
    };
    return [=](Point p) {
        const float dx = p.x - centre.x;
        const float dy = p.y - centre.y;
        // Negating dy matches Direction's screen angles; subtracting the start measures the angle
        // from the arc's start.
        float degrees = std::atan2(-dy, dx) * 180.0f / kPi - startDegrees;
        // The double fmod maps negative angles into [0, 360). Example: start 350 and a point at 10
        // degrees give -340, then 20.
        degrees = std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f);
        const float toCaps = std::min(cap(start, p), cap(end, p));
        if (degrees <= sweepDegrees) {
            // Inside, the flat ends may be nearer than the curved edges.
            return std::max(std::abs(Length(dx, dy) - radius) - width / 2, -toCaps);
        }
        return toCaps;
    };
}

Shape Union(Shape a, Shape b)
{
    return [=](Point p) { return std::min(a(p), b(p)); };
}

Shape Intersect(Shape a, Shape b)
{
    return [=](Point p) { return std::max(a(p), b(p)); };
}

Shape Subtract(Shape a, Shape b)
{
    // Inside a and outside b.
    return [=](Point p) { return std::max(a(p), -b(p)); };
}

Shape Grow(Shape shape, float distance)
{
    return [=](Point p) { return shape(p) - distance; };
}

Shape Border(Shape shape, float width)
{
    return [=](Point p) {
        const float distance = shape(p);
        // Negative only where -width < distance < 0. Example with width 1: distance -0.5 stays
        // -0.5, while distance -2 gives 1 and lies outside.
        return std::max(distance, -distance - width);
    };
}

Shape Rotated(Shape shape, Point centre, float degrees)
{
    // The sample point turns by the opposite angle, so the shape appears turned by +degrees.
    return [=](Point p) { return shape(Rotate(p, centre, -degrees)); };
}

Shape Placed(Shape shape, Point offset, float scale)
{
    // Dividing maps the point back into the shape's own units, and multiplying the distance
    // returns it in canvas units. Example: scale 2 and offset (1,1) send (5,3) to (2,1).
    return [=](Point p) { return shape({(p.x - offset.x) / scale, (p.y - offset.y) / scale}) * scale; };
}

Point Rotate(Point point, Point centre, float degrees)
{
    const Point direction = Direction(degrees);
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    return {centre.x + dx * direction.x - dy * direction.y, centre.y + dx * direction.y + dy * direction.x};
}

// All zero is transparent in premultiplied form.
Canvas::Canvas(int pixels) : pixels_(pixels), colors_(static_cast<size_t>(pixels * pixels), Color{0, 0, 0, 0}) {}

std::vector<float> Canvas::Coverage(const Shape& shape) const
{
    std::vector<float> coverage(colors_.size());
    const float step = Pixel() / kSamplesPerSide;
    for (int y = 0; y < pixels_; ++y) {
        for (int x = 0; x < pixels_; ++x) {
            // A shape's distance never exceeds the true one, so a pixel
            // whose centre lies farther from the edge than its corners do
            // is wholly inside or outside.
            const float centre = shape({(static_cast<float>(x) + 0.5f) * Pixel(), (static_cast<float>(y) + 0.5f) * Pixel()});
            // A pixel's corners lie about 0.707 pixels from its centre, so beyond 0.75 the whole
            // pixel is on one side.
            if (std::abs(centre) > kWholePixelDistance * Pixel()) {
                coverage[static_cast<size_t>(y * pixels_ + x)] = centre < 0 ? 1.0f : 0.0f;
                continue;
            }
            int inside = 0;
            for (int sy = 0; sy < kSamplesPerSide; ++sy) {
                for (int sx = 0; sx < kSamplesPerSide; ++sx) {
                    // Centres of the 8 x 8 sub-cells. Example: with 16 pixels, step is 0.125 and
                    // the first sample is at 0.0625.
                    const Point sample{(static_cast<float>(x * kSamplesPerSide + sx) + 0.5f) * step,
                                       (static_cast<float>(y * kSamplesPerSide + sy) + 0.5f) * step};
                    // A sample exactly on the edge counts as inside.
                    inside += shape(sample) <= 0 ? 1 : 0;
                }
            }
            coverage[static_cast<size_t>(y * pixels_ + x)] =
                static_cast<float>(inside) / (kSamplesPerSide * kSamplesPerSide);
        }
    }
    return coverage;
}

void Canvas::Fill(const Shape& shape, Color color)
{
    const std::vector<float> coverage = Coverage(shape);
    for (size_t i = 0; i < colors_.size(); ++i) {
        const float alpha = color.a * coverage[i];
        Color& pixel = colors_[i];
        // Source-over in premultiplied form: the straight colour is scaled by alpha, and what was
        // there keeps 1 - alpha.
        pixel = {color.r * alpha + pixel.r * (1 - alpha), color.g * alpha + pixel.g * (1 - alpha),
                 color.b * alpha + pixel.b * (1 - alpha), alpha + pixel.a * (1 - alpha)};
    }
}

void Canvas::Erase(const Shape& shape)
{
    const std::vector<float> coverage = Coverage(shape);
    for (size_t i = 0; i < colors_.size(); ++i) {
        const float keep = 1 - coverage[i];
        Color& pixel = colors_[i];
        // Scaling every premultiplied part by the same factor fades a pixel without changing its
        // hue.
        pixel = {pixel.r * keep, pixel.g * keep, pixel.b * keep, pixel.a * keep};
    }
}

std::vector<std::uint8_t> Canvas::ToRgba() const
{
    const auto toByte = [](float value) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    std::vector<std::uint8_t> rgba;
    rgba.reserve(colors_.size() * 4);
    for (const Color& pixel : colors_) {
        const float alpha = pixel.a;
        // A fully transparent pixel yields all-zero bytes. Example: premultiplied r 0.25 with
        // alpha 0.25 gives r 255 and alpha lround(63.75) = 64.
        const float unpremultiply = alpha > 0 ? 1 / alpha : 0;
        rgba.push_back(toByte(pixel.r * unpremultiply));
        rgba.push_back(toByte(pixel.g * unpremultiply));
        rgba.push_back(toByte(pixel.b * unpremultiply));
        rgba.push_back(toByte(alpha));
    }
    return rgba;
}

}  // namespace RkRaster
