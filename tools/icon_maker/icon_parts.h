#pragma once
// The parts the program's icons are made of, in one style: flat colours,
// a dark outline one pixel wide at 16 pixels (two at 32), shapes on whole
// design units so that edges land on pixel boundaries. Badges sit in the
// lower-right (or upper-right) quarter on a transparent cut-out.

#include "rk_raster.h"

namespace IconParts {

using RkRaster::Canvas;

// The outline width: one pixel at 16 pixels, scaled with the icon.
constexpr float kInk = 1.0f;

// A sheet of paper with its upper-right corner folded.
void Page(Canvas& canvas);
// Grey lines of text on the page.
void TextLines(Canvas& canvas, int count);
// A letter-like mark on the page, as in the source-file icons.
void LetterC(Canvas& canvas, RkRaster::Point centre, float radius, std::uint32_t color);
void LetterH(Canvas& canvas, std::uint32_t color);
void SmallPlus(Canvas& canvas, RkRaster::Point centre, float size, std::uint32_t color);
// A small landscape picture on the page (resources).
void Picture(Canvas& canvas);

void Folder(Canvas& canvas);
void OpenFolder(Canvas& canvas);

// The project: a cube seen from above, in the colours given.
void Cube(Canvas& canvas, std::uint32_t top, std::uint32_t left, std::uint32_t right);

// A window of a program with its title bar.
void AppWindow(Canvas& canvas);

void Clock(Canvas& canvas);
void FloppyDisk(Canvas& canvas);
void Hammer(Canvas& canvas);
void Broom(Canvas& canvas);
void PlayTriangle(Canvas& canvas);
void VerticalArrow(Canvas& canvas, bool up);
void Cross(Canvas& canvas);
void CircularArrow(Canvas& canvas);
void CodeLogo(Canvas& canvas);

// Badges in the lower-right quarter (the star in the upper-right).
void PlusBadge(Canvas& canvas);
void StarBadge(Canvas& canvas);
void GearBadge(Canvas& canvas);
void PencilBadge(Canvas& canvas);
void HammerBadge(Canvas& canvas);
void StopBadge(Canvas& canvas);
void PlayBadge(Canvas& canvas);

}  // namespace IconParts
