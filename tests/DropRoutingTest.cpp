/*
 * Checks where a file dropped on the window ends up: DropTarget picks an edit from the point and
 * the current geometry, and RouteDrop writes the first dropped path into that edit. The zones are
 * horizontal bands left of LoadFromFile, divided halfway between the edits, so the tests probe the
 * pixels on both sides of each boundary. The table of points uses the designed geometry; a
 * separate test moves the controls to show that nothing is fixed.
 */
#include "ui/DropRouting.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The window's geometry as designed: LoadFrom top 48 height 20, SaveTo top 104, TaskFile top
// 152 height 20, LoadFromFile left 320; the boundaries fall at y 86 and 138.
constexpr DropGeometry kDesigned{
    .LoadFrom = {32, 48, 249, 20},
    .SaveTo = {32, 104, 249, 20},
    .TaskFile = {32, 152, 249, 20},
    .LoadFromFile = {320, 56, 89, 20},
};

// A point in window coordinates and the edit expected to take the drop; None where it is ignored.
struct ZoneCase {
    int32_t x, y;
    ControlId target;
};

const char* TargetName(ControlId id) {
    switch (id) {
    case ControlId::LoadFrom:
        return "LoadFrom";
    case ControlId::SaveTo:
        return "SaveTo";
    case ControlId::TaskFile:
        return "TaskFile";
    default:
        return "nothing";
    }
}

// Printed in test names and failures as the point and its zone.
void PrintTo(const ZoneCase& c, std::ostream* out) {
    *out << "x" << c.x << "_y" << (c.y < 0 ? "minus" : "") << (c.y < 0 ? -c.y : c.y) << "_" << TargetName(c.target);
}

// Googletest accepts only letters, digits and underscores in these names, which is why the printer
// writes a negative y as "minus": the point 0, -5 becomes x0_yminus5_LoadFrom.
std::string ZoneName(const testing::TestParamInfo<ZoneCase>& info) { return testing::PrintToString(info.param); }

class DropZoneTest : public testing::TestWithParam<ZoneCase> {};

TEST_P(DropZoneTest, PointFallsInItsZone) {
    const ZoneCase& c = GetParam();
    EXPECT_EQ(DropTarget(c.x, c.y, kDesigned), c.target) << "x " << c.x << ", y " << c.y;
}

// Both boundary pixels belong to the middle band: y 86 is already SaveTo and y 138 still is. On
// the right, x 319 is the last column that takes a drop.
INSTANTIATE_TEST_SUITE_P(
    DesignedGeometry, DropZoneTest,
    testing::Values(ZoneCase{319, 10, ControlId::LoadFrom}, ZoneCase{320, 10, ControlId::None},
                    ZoneCase{600, 150, ControlId::None},  // over the manual fields of the wide window
                    ZoneCase{0, -5, ControlId::LoadFrom},  // above the client area
                    ZoneCase{100, 48, ControlId::LoadFrom}, ZoneCase{100, 67, ControlId::LoadFrom},
                    ZoneCase{100, 85, ControlId::LoadFrom}, ZoneCase{100, 86, ControlId::SaveTo},
                    ZoneCase{100, 104, ControlId::SaveTo}, ZoneCase{100, 123, ControlId::SaveTo},
                    ZoneCase{100, 138, ControlId::SaveTo}, ZoneCase{100, 139, ControlId::TaskFile},
                    ZoneCase{100, 171, ControlId::TaskFile}, ZoneCase{299, 290, ControlId::TaskFile}),
    ZoneName);

// Both sums are made odd here to tell truncation from rounding: with 87 as the upper boundary y 86
// would fall to LoadFrom, with 139 as the lower one y 139 would fall to SaveTo.
TEST(DropRouting, BoundariesFollowTheCurrentGeometryWithTruncatingDivision) {
    DropGeometry moved = kDesigned;
    moved.LoadFrom.Top = 49;     // upper (20 + 49 + 104) / 2 = 86.5, truncated to 86
    moved.TaskFile.Height = 21;  // lower (104 + 152 + 21) / 2 = 138.5, truncated to 138
    moved.LoadFromFile.Left = 200;
    EXPECT_EQ(DropTarget(100, 85, moved), ControlId::LoadFrom);
    EXPECT_EQ(DropTarget(100, 86, moved), ControlId::SaveTo);
    EXPECT_EQ(DropTarget(100, 138, moved), ControlId::SaveTo);
    EXPECT_EQ(DropTarget(100, 139, moved), ControlId::TaskFile);
    EXPECT_EQ(DropTarget(200, 60, moved), ControlId::None);

    // SaveTo's top is part of both sums, so moving this one edit by 6 shifts each boundary by 3.
    moved.SaveTo.Top = 110;  // upper (20 + 49 + 110) / 2 = 89, lower (110 + 152 + 21) / 2 = 141
    EXPECT_EQ(DropTarget(100, 88, moved), ControlId::LoadFrom);
    EXPECT_EQ(DropTarget(100, 89, moved), ControlId::SaveTo);
    EXPECT_EQ(DropTarget(100, 141, moved), ControlId::SaveTo);
    EXPECT_EQ(DropTarget(100, 142, moved), ControlId::TaskFile);
}

// One drop on the designed window: the paths it carries, the edit that should take it and the text
// that edit should then hold.
struct RouteCase {
    const char* name;
    int32_t x, y;
    std::vector<std::string> paths;
    ControlId target;
    std::string text;
};

TEST(DropRouting, FirstPathGoesIntoTheEditWithTheSeparatorForFolders) {
    const std::string longPath = "/" + std::string(400, 'd') + "/music.bin";
    // The two folder edits get a separator added to whatever was dropped, even a file or the root,
    // which becomes "//". TaskFile takes the path unchanged. Of several items only the first
    // counts.
    const RouteCase cases[] = {
        {"folder on input folder", 10, 50, {"/music/in"}, ControlId::LoadFrom, "/music/in/"},
        {"file on output folder", 10, 110, {"/music/in/track.bin"}, ControlId::SaveTo, "/music/in/track.bin/"},
        {"root on input folder", 10, 50, {"/"}, ControlId::LoadFrom, "//"},
        {"folder on task file", 10, 160, {"/music/in"}, ControlId::TaskFile, "/music/in"},
        {"several items", 10, 160, {"/tasks/a.txt", "/tasks/b.txt"}, ControlId::TaskFile, "/tasks/a.txt"},
        {"long path kept whole", 10, 160, {longPath}, ControlId::TaskFile, longPath},
        {"Japanese path", 10, 110, {"/音楽/出力"}, ControlId::SaveTo, "/音楽/出力/"},
    };
    for (const RouteCase& c : cases) {
        // Fresh values for each row start with empty edits, so the inner loop can prove that only
        // the target was written.
        FormValues values;
        EXPECT_EQ(RouteDrop(values, c.x, c.y, kDesigned, c.paths), c.target) << c.name;
        EXPECT_EQ(values.Text(c.target), c.text) << c.name;
        for (ControlId other : {ControlId::LoadFrom, ControlId::SaveTo, ControlId::TaskFile}) {
            if (other != c.target) {
                EXPECT_EQ(values.Text(other), "") << c.name;
            }
        }
    }
}

TEST(DropRouting, IgnoredDropChangesNothing) {
    FormValues values;
    // Set before the observer is installed, so that this change is not recorded.
    values.SetText(ControlId::LoadFrom, "/kept/");
    std::vector<ControlId> changed;
    values.SetObserver([&](ControlId id) { changed.push_back(id); });
    EXPECT_EQ(RouteDrop(values, 320, 50, kDesigned, {"/music/in"}), ControlId::None);
    EXPECT_EQ(RouteDrop(values, 10, 50, kDesigned, {}), ControlId::None);
    // The separator makes "/kept" into "/kept/", which the edit already holds: the drop is
    // accepted and its target returned, yet the observer stays silent.
    EXPECT_EQ(RouteDrop(values, 10, 50, kDesigned, {"/kept"}), ControlId::LoadFrom);  // same text: no change
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(values.Text(ControlId::LoadFrom), "/kept/");
}

}  // namespace
