// The game's scenes by build index, with the controller that runs each. Land route
// 1 -> 2 .. 6 -> 7, sea route 1 -> 11 .. 15 -> 7, both 7 -> 10 -> 16. The picture pager stands
// outside the routes at 17. A scene whose file does not exist yet fails to load, saying so.

#include "platform/core/scene_file.h"

namespace derrick {
namespace {

const SceneRegistration scenes[] = {
    {0, "menus/main/scene.json", "MainMenu"},
    {1, "menus/select/scene.json", "Sel"},
    {2, "levels/land/holes/scene.json", "s1"},
    {3, "levels/land/site/scene.json", "s2"},
    {4, "levels/land/parts/scene.json", "s3"},
    {5, "levels/land/pump/scene.json", "s4"},
    {6, "levels/land/well/scene.json", "s5"},
    {7, "levels/shared/traffic/scene.json", "s6"},
    {8, "levels/shared/valves/scene.json", "s7"},
    {9, "levels/shared/tanker/scene.json", "s8"},
    {10, "levels/shared/delivery/scene.json", "s9"},
    {11, "levels/sea/voyage/scene.json", "s10"},
    {12, "levels/sea/survey/scene.json", "s11"},
    {13, "levels/sea/drillship/scene.json", "s12"},
    {14, "levels/sea/repair/scene.json", "s13"},
    {15, "levels/sea/tank/scene.json", "s14"},
    {16, "menus/final/scene.json", "s15_final"},
    {17, "menus/pager/scene.json", "Scene2"},
};

}  // namespace
}  // namespace derrick
