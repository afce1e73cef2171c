/*
 * Converts between the settings file's PlacementRecord and the platform's WINDOWPLACEMENT, field
 * by field, so that a saved window position can be stored and later applied again.
 */
#pragma once
// The settings file's placement record and the platform's one.

#include "window_state.h"

#include <windows.h>

namespace NemvoDeveloper {

inline PlacementRecord ToPlacementRecord(const WINDOWPLACEMENT& p)
{
    // Aggregate initialisation fills the record in member order, so this list must follow
    // PlacementRecord's declaration order.
    return PlacementRecord{p.length,          p.flags,          p.showCmd,
                           p.ptMinPosition.x, p.ptMinPosition.y, p.ptMaxPosition.x,
                           p.ptMaxPosition.y, p.rcNormalPosition.left, p.rcNormalPosition.top,
                           p.rcNormalPosition.right, p.rcNormalPosition.bottom};
}

inline WINDOWPLACEMENT ToWindowPlacement(const PlacementRecord& r)
{
    WINDOWPLACEMENT placement{};
    // The length is taken from sizeof, not from the record, because the platform expects it to
    // equal the structure's size.
    placement.length = sizeof(placement);
    placement.flags = r.flags;
    placement.showCmd = r.showCommand;
    placement.ptMinPosition = POINT{r.minimizedX, r.minimizedY};
    placement.ptMaxPosition = POINT{r.maximizedX, r.maximizedY};
    placement.rcNormalPosition = RECT{r.left, r.top, r.right, r.bottom};
    return placement;
}

}  // namespace NemvoDeveloper
