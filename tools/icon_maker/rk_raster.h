#pragma once
// A small rasteriser for icons. Shapes are signed distance functions in
// design units (an icon is 16 units square, y grows downwards): negative
// inside, positive outside, zero on the edge. A canvas samples each pixel
// on an 8 x 8 grid, so every edge is anti-aliased, and composites colours
// with premultiplied alpha.

#include <cstdint>
#include <functional>
#include <vector>

namespace RkRaster {

struct Point {
    float x;
    float y;
};

// Straight (not premultiplied) colour, each part from 0 to 1.
struct Color {
    float r;
    float g;
    float b;
    float a;
};

// 0xRRGGBB with the given opacity.
Color Rgb(std::uint32_t rgb, float alpha = 1.0f);

using Shape = std::function<float(Point)>;

// Axis-aligned box from (left, top) to (right, bottom) with rounded corners.
Shape Box(float left, float top, float right, float bottom, float radius = 0.0f);
Shape Circle(Point centre, float radius);
// Filled by the non-zero winding rule.
Shape Polygon(std::vector<Point> points);
// A straight stroke with round ends.
Shape Segment(Point from, Point to, float width);
// Strokes along the points with round joins and ends.
Shape Polyline(const std::vector<Point>& points, float width);
// A stroke along a circle from the start angle through the sweep (degrees,
// counter-clockwise as seen on screen, 0 pointing right), with flat ends.
Shape Arc(Point centre, float radius, float width, float startDegrees, float sweepDegrees);

Shape Union(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
// The shape grown outwards by the distance (shrunk for a negative one).
Shape Grow(Shape shape, float distance);
// The band of the given width just inside the shape's edge: the outline
// that stays within the filled area, so it lands on whole pixels when the
// shape does.
Shape Border(Shape shape, float width);

// The shape turned about the centre (degrees, counter-clockwise on screen).
Shape Rotated(Shape shape, Point centre, float degrees);
// The shape scaled about the origin (0, 0) and then moved by the offset.
Shape Placed(Shape shape, Point offset, float scale);

// A point rotated about the centre (degrees, counter-clockwise on screen).
Point Rotate(Point point, Point centre, float degrees);

class Canvas {
public:
    // A square canvas of the given pixels, showing 16 design units.
    explicit Canvas(int pixels);

    int Pixels() const { return pixels_; }
    // One pixel in design units: the finest line that stays sharp.
    float Pixel() const { return 16.0f / static_cast<float>(pixels_); }

    void Fill(const Shape& shape, Color color);
    // Makes the covered area transparent again (cut-outs under badges).
    void Erase(const Shape& shape);

    // Straight-alpha RGBA bytes, rows from the top.
    std::vector<std::uint8_t> ToRgba() const;

private:
    // Covered fraction of each pixel, from 0 to 1.
    std::vector<float> Coverage(const Shape& shape) const;

    int pixels_;
    // Premultiplied.
    std::vector<Color> colors_;
};

}  // namespace RkRaster
