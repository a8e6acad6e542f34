// The game's scenes by build index, with the controller that runs each. A scene whose file does
// not exist yet fails to load, saying so.

#include "frame/scene_index.h"
#include "platform/core/scene_file.h"

namespace derrick {
namespace {

using S = SceneIndex;

const SceneRegistration scenes[] = {
    {buildIndex(S::mainMenu), "menus/main/scene.json", "MainMenu"},
    {buildIndex(S::select), "menus/select/scene.json", "Sel"},
    {buildIndex(S::holes), "levels/land/holes/scene.json", "s1"},
    {buildIndex(S::site), "levels/land/site/scene.json", "s2"},
    {buildIndex(S::parts), "levels/land/parts/scene.json", "s3"},
    {buildIndex(S::pump), "levels/land/pump/scene.json", "s4"},
    {buildIndex(S::well), "levels/land/well/scene.json", "s5"},
    {buildIndex(S::traffic), "levels/shared/traffic/scene.json", "s6"},
    {buildIndex(S::valves), "levels/shared/valves/scene.json", "s7"},
    {buildIndex(S::tanker), "levels/shared/tanker/scene.json", "s8"},
    {buildIndex(S::delivery), "levels/shared/delivery/scene.json", "s9"},
    {buildIndex(S::voyage), "levels/sea/voyage/scene.json", "s10"},
    {buildIndex(S::survey), "levels/sea/survey/scene.json", "s11"},
    {buildIndex(S::drillship), "levels/sea/drillship/scene.json", "s12"},
    {buildIndex(S::repair), "levels/sea/repair/scene.json", "s13"},
    {buildIndex(S::tank), "levels/sea/tank/scene.json", "s14"},
    {buildIndex(S::final), "menus/final/scene.json", "s15_final"},
    {buildIndex(S::pager), "menus/pager/scene.json", "Scene2"},
};

}  // namespace
}  // namespace derrick
