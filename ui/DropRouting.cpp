#include "ui/DropRouting.h"

#include "ui/LocalFiles.h"

ControlId DropTarget(int32_t x, int32_t y, const DropGeometry& g) {
    if (x >= g.LoadFromFile.Left) return ControlId::None;
    // Integer division truncates toward zero, as the boundaries are defined.
    const int32_t upper = (g.LoadFrom.Height + g.LoadFrom.Top + g.SaveTo.Top) / 2;
    const int32_t lower = (g.SaveTo.Top + g.TaskFile.Top + g.TaskFile.Height) / 2;
    if (y < upper) return ControlId::LoadFrom;
    if (y > lower) return ControlId::TaskFile;
    return ControlId::SaveTo;
}

ControlId RouteDrop(FormValues& values, int32_t x, int32_t y, const DropGeometry& geometry,
                    const std::vector<std::string>& paths) {
    if (paths.empty()) return ControlId::None;
    const ControlId target = DropTarget(x, y, geometry);
    if (target == ControlId::None) return ControlId::None;
    // Appended without looking: a file dropped on a folder edit is taken as a folder.
    const std::string& path = paths.front();
    values.SetText(target, target == ControlId::TaskFile ? path : path + kFolderSeparator);
    return target;
}
