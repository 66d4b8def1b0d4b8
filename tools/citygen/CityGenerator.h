#pragma once
// The city kit's generator: from a seed, the static world of the night city as the template "City" (streets
// between blocks of buildings, ground, nav mesh, walk areas, route graph, traffic lanes, hook points, spawn points,
// the effect pool and the traffic system), and the scene "city_kit" that places it alone (the game's scene
// "scene_night" builds on the same template). The same seed always gives the same text, so the checked-in files
// can be compared with a fresh run.
//
// Layout (metres; x east, z north, ground top at y = 0): blocksPerSide x blocksPerSide blocks of blockSize with
// streets of streetWidth between and around them, on a grid of cellSize cells. A block is a ring of sidewalk one
// cell wide around a square of lots; each lot holds one building.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace tools::citygen
{

struct CityOptions
{
    uint32_t seed = 20261227;
    int blocksPerSide = 4;
    float blockSize = 40;
    float streetWidth = 15;
    float cellSize = 5;
    float laneOffset = 3.5f;                // lane centre from the street's centre line
    std::string buildingLayer = "Building"; // a layer named in project.json
    float minHeight = 8;
    float maxHeight = 60;
};

// The template file's JSON ({"objects": [City]}).
nlohmann::ordered_json GenerateCity(const CityOptions& options = {});
// The scene file's JSON: one instance of the "City" template.
nlohmann::ordered_json GenerateSceneNight();

// The text written to the data files: objects and long arrays one entry a line, short ones inline; ends in '\n'.
std::string WriteDataText(const nlohmann::ordered_json& data);

} // namespace tools::citygen
