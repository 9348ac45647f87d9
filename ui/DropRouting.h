#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/ControlId.h"
#include "ui/FormValues.h"

// A control's place in the window's client area, in device-independent pixels.
struct ControlRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// The controls whose current geometry decides where a drop goes.
struct DropGeometry {
    ControlRect LoadFrom;
    ControlRect SaveTo;
    ControlRect TaskFile;
    ControlRect LoadFromFile;
};

// The edit that a drop at (x, y) in client coordinates fills: LoadFrom above the middle
// between LoadFrom and SaveTo, TaskFile below the middle between SaveTo and TaskFile, SaveTo
// between them; None at or right of LoadFromFile's left edge.
ControlId DropTarget(int32_t x, int32_t y, const DropGeometry& geometry);

// Writes the first of the dropped paths into the edit under (x, y); the two folder edits get
// the folder separator appended. Returns the edit that changed hands, or None.
ControlId RouteDrop(FormValues& values, int32_t x, int32_t y, const DropGeometry& geometry,
                    const std::vector<std::string>& paths);
