/*
 * Builds the city as one JSON tree from the options, and turns such JSON into indented text.
 * GenerateCity derives the cell grid and the street network once and hands them to builders that
 * return the nodes to hang under the root. The grid counts in cells while block corners and
 * intersections are worked out in metres, so both must describe the same layout. Only the
 * buildings draw random numbers. References between nodes are path strings starting at "City/", so
 * renaming or moving a node means changing those paths too.
 */
#include "tools/citygen/CityGenerator.h"

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace tools::citygen
{

using json = nlohmann::ordered_json;

namespace
{

// Draws from the standard Mersenne Twister with our own mapping, so every library gives the same city.
class Draw
{
public:
    explicit Draw(uint32_t seed) : gen_(seed) {}
    // Both ends are included: Int(2, 4) takes the engine's output modulo 3 and adds 2. hi must not
    // be below lo, since hi = lo - 1 would divide by zero. Each call uses up one engine output, so
    // the order of calls is part of the result.
    int Int(int lo, int hi) { return lo + static_cast<int>(gen_() % static_cast<uint32_t>(hi - lo + 1)); }

private:
    // The standard fixes this engine's output for a given seed but leaves the distributions'
    // algorithms to the library, hence the modulo in Int.
    std::mt19937 gen_;
};

struct V3
{
    float x = 0, y = 0, z = 0;
};

V3 operator+(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}

// Rounded to centimetres so the text stays short and exact.
double Cm(float v)
{
    // Widened to double first, so the result is the double nearest to the two-decimal value and
    // prints short: 7.3333f becomes 7.33.
    return std::round(static_cast<double>(v) * 100.0) / 100.0;
}
json Vec(V3 v)
{
    return {{"x", Cm(v.x)}, {"y", Cm(v.y)}, {"z", Cm(v.z)}};
}

json Node(const std::string& name, V3 position)
{
    json o = {{"name", name}};
    // A node at exactly the origin gets no "transform" at all, which keeps pure grouping nodes
    // down to a name and children.
    if (position.x != 0 || position.y != 0 || position.z != 0) o["transform"] = {{"position", Vec(position)}};
    return o;
}

json Component(const std::string& type, json fields = json::object())
{
    json c = {{"type", type}};
    if (!fields.empty()) c["fields"] = std::move(fields);
    return c;
}

json Ref(const std::string& path, const std::string& component)
{
    return {{"ref", path}, {"component", component}};
}

void AddChild(json& parent, json child)
{
    // The first call creates "children": operator[] adds a null and push_back turns it into an
    // array. Nodes without children therefore lack the key.
    parent["children"].push_back(std::move(child));
}

// The grid: cells of cellSize across the whole city; a cell is street, sidewalk or lot.
enum class Cell
{
    Street,
    Sidewalk,
    Lot
};

// Cell indices run from 0 at the west and south edges. With the default options a street is 3
// cells, a block 8 and the pitch 11, so 4 blocks and the closing street make 47 cells a side.
struct Grid
{
    int cells = 0; // per side
    int streetCells = 0;
    int blockCells = 0;
    int pitchCells = 0; // street + block
    float cellSize = 0;

    // Offset of cell i inside its street-block period, and whether it is in a street band.
    bool InStreet(int i) const { return i % pitchCells < streetCells; }
    Cell At(int i, int j) const
    {
        // A cell is street if either axis falls in a street band, so the bands cross at
        // intersections. Past this line both remainders are at least streetCells, and bi and bj
        // lie in 0 to blockCells - 1. By default At(4, 0) is street, At(4, 3) has bj = 0 and is
        // sidewalk, and At(4, 4) is lot.
        if (InStreet(i) || InStreet(j)) return Cell::Street;
        const int bi = i % pitchCells - streetCells, bj = j % pitchCells - streetCells;
        const bool ring = bi == 0 || bj == 0 || bi == blockCells - 1 || bj == blockCells - 1;
        return ring ? Cell::Sidewalk : Cell::Lot;
    }
};

struct Lot
{
    float x0, z0, x1, z1;
};

// Splits a block's square of lots into 2, 3 or 4 lots.
std::vector<Lot> SplitLots(float x0, float z0, float size, int count, bool alongX)
{
    // The square is first halved across x when alongX is set, otherwise across z; a half that is
    // split again is cut along the other axis. A 30 m square with count 3 gives one lot of 15 by
    // 30 and two of 15 by 15.
    const float h = size / 2;
    std::vector<Lot> halves = alongX
                                  ? std::vector<Lot>{{x0, z0, x0 + h, z0 + size}, {x0 + h, z0, x0 + size, z0 + size}}
                                  : std::vector<Lot>{{x0, z0, x0 + size, z0 + h}, {x0, z0 + h, x0 + size, z0 + size}};
    std::vector<Lot> lots;
    for (size_t k = 0; k < halves.size(); ++k)
    {
        const Lot& half = halves[k];
        // Three lots come from cutting only the second half, four from cutting both. With any
        // other count the two halves stay whole.
        const bool split = count == 4 || (count == 3 && k == 1);
        if (!split)
        {
            lots.push_back(half);
            continue;
        }
        if (alongX)
        {
            const float mid = (half.z0 + half.z1) / 2;
            lots.push_back({half.x0, half.z0, half.x1, mid});
            lots.push_back({half.x0, mid, half.x1, half.z1});
        }
        else
        {
            const float mid = (half.x0 + half.x1) / 2;
            lots.push_back({half.x0, half.z0, mid, half.z1});
            lots.push_back({mid, half.z0, half.x1, half.z1});
        }
    }
    return lots;
}

// Calls visit(x0, z0) with the south-west corner of every block, west to east, then south to north within.
template <class F> void ForEachBlock(const CityOptions& o, F&& visit)
{
    // The extra streetWidth in the corner is the street along the west and south edges. By default
    // the first corner is (15, 15), the next (15, 70). Callers number their nodes in this order
    // and Buildings also draws in it, so changing it changes the generated city.
    const float pitch = o.blockSize + o.streetWidth;
    for (int bx = 0; bx < o.blocksPerSide; ++bx)
        for (int bz = 0; bz < o.blocksPerSide; ++bz)
            visit(o.streetWidth + static_cast<float>(bx) * pitch, o.streetWidth + static_cast<float>(bz) * pitch);
}

json Ground(const Grid& grid)
{
    // Five tiles a side, two metres thick, tops at y = 0.
    constexpr int kTiles = 5;
    const float side = static_cast<float>(grid.cells) * grid.cellSize;
    const float tile = side / kTiles;
    json ground = Node("Ground", {});
    for (int i = 0; i < kTiles; ++i)
        for (int j = 0; j < kTiles; ++j)
        {
            // The centre lies at y = -1 and the box is 2 high, which puts its top at 0. The
            // default city is 235 m a side, so a tile is 47 m.
            json t = Node("Ground_" + std::to_string(i) + "_" + std::to_string(j),
                          {(static_cast<float>(i) + 0.5f) * tile, -1, (static_cast<float>(j) + 0.5f) * tile});
            t["components"] = json::array({Component("BoxCollider", {{"size", Vec({tile, 2, tile})}})});
            AddChild(ground, std::move(t));
        }
    return ground;
}

json Buildings(const CityOptions& o, const Grid& grid, Draw& draw)
{
    constexpr float kInset = 1; // metres between a lot's edge and its walls
    constexpr float kHookInset = 0.5f;
    json buildings = Node("Buildings", {});
    // The sidewalk ring takes one cell from each side of the block, hence the 2: 8 - 2 = 6 cells
    // of 5 m leave a 30 m square.
    const float lotSquare = static_cast<float>(grid.blockCells - 2) * grid.cellSize;
    int index = 0;
    ForEachBlock(
        o,
        [&](float blockX, float blockZ)
        {
            const float x0 = blockX + grid.cellSize, z0 = blockZ + grid.cellSize;
            // Per block the draws are the lot count, the direction and then one height per lot. An
            // added, removed or reordered draw shifts the values of all later buildings for the
            // same seed.
            const int count = draw.Int(2, 4);
            const bool alongX = draw.Int(0, 1) == 1;
            for (const Lot& lot : SplitLots(x0, z0, lotSquare, count, alongX))
            {
                // The inset comes off both sides, so a 15 m wide lot carries a 13 m wide building
                // and neighbours stand 2 m apart.
                const float w = lot.x1 - lot.x0 - 2 * kInset, d = lot.z1 - lot.z0 - 2 * kInset;
                // The limits are cut to whole metres before the draw, and both can occur;
                // minHeight must not exceed maxHeight.
                const float h =
                    static_cast<float>(draw.Int(static_cast<int>(o.minHeight), static_cast<int>(o.maxHeight)));
                // The node sits on the ground at the lot's centre, so the collider's centre is
                // raised by h / 2 and the hook points, being children, use offsets from that
                // centre. For a 13 m width HookPoint_E is at x = 6.5 - 0.5 = 6.
                json b = Node("Building_" + std::to_string(index++), {(lot.x0 + lot.x1) / 2, 0, (lot.z0 + lot.z1) / 2});
                b["layer"] = o.buildingLayer;
                b["components"] =
                    json::array({Component("BoxCollider", {{"center", Vec({0, h / 2, 0})}, {"size", Vec({w, h, d})}})});
                // Hook points in the middle of each roof edge, just inside it.
                const std::array<std::pair<std::string, V3>, 4> edges = {{
                    {"HookPoint_E", {w / 2 - kHookInset, h, 0}},
                    {"HookPoint_W", {-w / 2 + kHookInset, h, 0}},
                    {"HookPoint_N", {0, h, d / 2 - kHookInset}},
                    {"HookPoint_S", {0, h, -d / 2 + kHookInset}},
                }};
                for (const auto& [name, at] : edges)
                    AddChild(b, Node(name, at));
                AddChild(buildings, std::move(b));
            }
        });
    return buildings;
}

json NavMesh(const Grid& grid)
{
    // One quad per street or sidewalk cell; corners shared, so neighbouring cells are joined.
    std::map<std::pair<int, int>, int> vertexIndex;
    json vertices = json::array();
    json polygons = json::array();
    const auto vertex = [&](int i, int j)
    {
        // The size is read before the insertion, so a new corner gets the index its position will
        // have in vertices. The two must grow together, or the polygons would point at wrong
        // corners.
        const auto [it, made] = vertexIndex.try_emplace({i, j}, static_cast<int>(vertexIndex.size()));
        if (made)
            vertices.push_back(Vec({static_cast<float>(i) * grid.cellSize, 0, static_cast<float>(j) * grid.cellSize}));
        return it->second;
    };
    // Corners go south-west, north-west, north-east, south-east, which is clockwise seen from
    // above. A braced list is evaluated left to right, so new vertices are also numbered in that
    // order. Lot cells are left out and become holes in the mesh.
    for (int i = 0; i < grid.cells; ++i)
        for (int j = 0; j < grid.cells; ++j)
            if (grid.At(i, j) != Cell::Lot)
                polygons.push_back({vertex(i, j), vertex(i, j + 1), vertex(i + 1, j + 1), vertex(i + 1, j)});
    json nav = Node("NavMesh", {});
    nav["components"] =
        json::array({Component("NavMeshSurface", {{"data", {{"vertices", vertices}, {"polygons", polygons}}}})});
    return nav;
}

json WalkAreas(const CityOptions& o, const Grid& grid)
{
    // Each side of each block's sidewalk: a walk area of its extent (x by z metres), also the node's scale.
    json areas = Node("WalkAreas", {});
    const float c = grid.cellSize;
    int index = 0;
    ForEachBlock(o,
                 [&](float x0, float z0)
                 {
                     // Each strip runs the full length of its side, so two strips overlap in every
                     // corner cell. By default they are 40 by 5 m, the south and north ones first,
                     // then west and east.
                     const float s = o.blockSize;
                     const std::array<std::pair<V3, V3>, 4> sides = {{
                         {{x0 + s / 2, 0, z0 + c / 2}, {s, 1, c}},
                         {{x0 + s / 2, 0, z0 + s - c / 2}, {s, 1, c}},
                         {{x0 + c / 2, 0, z0 + s / 2}, {c, 1, s}},
                         {{x0 + s - c / 2, 0, z0 + s / 2}, {c, 1, s}},
                     }};
                     for (const auto& [centre, extent] : sides)
                     {
                         json a = Node("WalkArea_" + std::to_string(index++), centre);
                         // Node has already written the position under "transform", since the
                         // centre is never at the origin; this adds the scale beside it.
                         a["transform"]["scale"] = Vec(extent);
                         a["components"] = json::array({Component("TpWalkArea", {{"size", Vec(extent)}})});
                         AddChild(areas, std::move(a));
                     }
                 });
    return areas;
}

// Street centre lines: intersections on a lattice and the streets between neighbours.
struct StreetNet
{
    int n = 0; // intersections per side
    std::vector<V3> points;
    std::vector<std::vector<int>> neighbours;
    // Matches the order in which Streets fills points, i outside and j inside; the two must change
    // together.
    int At(int i, int j) const { return i * n + j; }
};

StreetNet Streets(const CityOptions& o)
{
    StreetNet net;
    net.n = o.blocksPerSide + 1;
    const float pitch = o.blockSize + o.streetWidth;
    // Intersections lie on the centre lines, half a street in from the edge: by default 7.5, 62.5,
    // 117.5 and so on, 5 a side.
    for (int i = 0; i < net.n; ++i)
        for (int j = 0; j < net.n; ++j)
            net.points.push_back({o.streetWidth / 2 + static_cast<float>(i) * pitch, 0,
                                  o.streetWidth / 2 + static_cast<float>(j) * pitch});
    net.neighbours.resize(net.points.size());
    for (int i = 0; i < net.n; ++i)
        for (int j = 0; j < net.n; ++j)
        {
            // Every street is listed at both of its ends. Users that want it once keep only the
            // pairs with a < b, while Traffic takes both as its two directions.
            auto& list = net.neighbours[static_cast<size_t>(net.At(i, j))];
            if (i > 0) list.push_back(net.At(i - 1, j));
            if (j > 0) list.push_back(net.At(i, j - 1));
            if (i + 1 < net.n) list.push_back(net.At(i + 1, j));
            if (j + 1 < net.n) list.push_back(net.At(i, j + 1));
        }
    return net;
}

json RouteGraph(const StreetNet& net)
{
    // Intersections first, then one node in the middle of every street; neighbours both ways.
    std::vector<V3> points = net.points;
    std::vector<std::vector<int>> links(points.size());
    // Points and links grow in step, so mid indexes both. A street's ends link to its middle and
    // not to each other. By default 25 intersections and 40 streets give 65 points, the middles
    // starting at RoutePoint_25.
    for (size_t a = 0; a < net.points.size(); ++a)
        for (const int b : net.neighbours[a])
            if (static_cast<int>(a) < b)
            {
                const int mid = static_cast<int>(points.size());
                points.push_back((net.points[a] + net.points[static_cast<size_t>(b)]) * 0.5f);
                links.push_back({static_cast<int>(a), b});
                links[a].push_back(mid);
                links[static_cast<size_t>(b)].push_back(mid);
            }
    json graph = Node("RouteGraph", {});
    for (size_t k = 0; k < points.size(); ++k)
    {
        // References are by name, so a node may point to one that is added later in the loop.
        json refs = json::array();
        for (const int other : links[k])
            refs.push_back(Ref("City/RouteGraph/RoutePoint_" + std::to_string(other), "Waypoint"));
        json p = Node("RoutePoint_" + std::to_string(k), points[k]);
        p["components"] = json::array({Component("Waypoint", {{"points", refs}})});
        AddChild(graph, std::move(p));
    }
    return graph;
}

json Traffic(const CityOptions& o, const StreetNet& net, float citySide)
{
    // One lane a direction on every street, right-hand traffic: an entry and an exit waypoint each. A lane's exit
    // leads to the entries of every street leaving its end intersection, except the way back.
    struct Lane
    {
        int from, to;
    };
    // Each neighbour entry makes one lane, so a street gets two, running opposite ways. A lane's
    // index here is the number in its waypoint names.
    std::vector<Lane> lanes;
    for (size_t a = 0; a < net.points.size(); ++a)
        for (const int b : net.neighbours[a])
            lanes.push_back({static_cast<int>(a), b});
    const auto waypointName = [](size_t lane, bool exit)
    { return "Lane_" + std::to_string(lane) + (exit ? "_Exit" : "_Entry"); };
    // Measured from the intersection's centre: half of the default street plus 3.5 gives 11 m.
    // Twice this must stay below the distance between intersections, or a lane's exit would come
    // before its entry.
    const float clear = o.streetWidth / 2 + 3.5f; // a car at a waypoint stands clear of the junction
    json lanesNode = Node("Lanes", {});
    for (size_t k = 0; k < lanes.size(); ++k)
    {
        const V3 a = net.points[static_cast<size_t>(lanes[k].from)];
        const V3 b = net.points[static_cast<size_t>(lanes[k].to)];
        const V3 ab = b - a;
        const float length = std::sqrt(ab.x * ab.x + ab.z * ab.z);
        const V3 dir = ab * (1 / length);
        // The direction turned a quarter clockwise seen from above: heading north (0, 0, 1) gives
        // east (1, 0, 0). A default lane north from (7.5, 7.5) has its entry at x = 11, z = 18.5
        // and its exit at x = 11, z = 51.5.
        const V3 right = {dir.z, 0, -dir.x};
        json nextOfExit = json::array();
        // A corner intersection has two streets, so after dropping the way back one lane remains;
        // an inner one leaves three. With at least one block per side no exit is a dead end.
        for (size_t m = 0; m < lanes.size(); ++m)
            if (lanes[m].from == lanes[k].to && lanes[m].to != lanes[k].from)
                nextOfExit.push_back(Ref("City/Traffic/Lanes/" + waypointName(m, false), "Waypoint"));
        json entry = Node(waypointName(k, false), a + dir * clear + right * o.laneOffset);
        entry["components"] = json::array(
            {Component("Waypoint", {{"points", {Ref("City/Traffic/Lanes/" + waypointName(k, true), "Waypoint")}}})});
        json exit = Node(waypointName(k, true), b - dir * clear + right * o.laneOffset);
        exit["components"] = json::array({Component("Waypoint", {{"points", nextOfExit}, {"stopLine", true}})});
        AddChild(lanesNode, std::move(entry));
        AddChild(lanesNode, std::move(exit));
    }
    json traffic = Node("Traffic", {});
    traffic["components"] =
        json::array({Component("TrafficSystem", {
                                                    {"target", Ref("City/Traffic/TrafficTarget", "Transform")},
                                                    {"lanes", Ref("City/Traffic/Lanes", "Transform")},
                                                    {"carTemplates", {{{"template", "Traffic/Car"}}}},
                                                    {"radius", 120},
                                                    {"maxCars", 10},
                                                })});
    AddChild(traffic, Node("TrafficTarget", {citySide / 2, 0, citySide / 2}));
    AddChild(traffic, std::move(lanesNode));
    return traffic;
}

json SpawnPoints(const CityOptions& o, const Grid& grid, const StreetNet& net)
{
    json citizens = Node("CitizenSpawns", {});
    json enemies = Node("EnemySpawns", {});
    // Half a cell, unlike the c in WalkAreas, so that each citizen stands in the middle of a
    // corner cell: 2.5 m in from both block edges by default.
    const float c = grid.cellSize / 2;
    int index = 0;
    // Citizens at the sidewalk corners of every block.
    ForEachBlock(o,
                 [&](float x0, float z0)
                 {
                     const float s = o.blockSize;
                     for (const V3 p : {V3{x0 + c, 0, z0 + c}, V3{x0 + s - c, 0, z0 + c}, V3{x0 + c, 0, z0 + s - c},
                                        V3{x0 + s - c, 0, z0 + s - c}})
                         AddChild(citizens, Node("CitizenSpawn_" + std::to_string(index++), p));
                 });
    // Enemies in the middle of every street.
    index = 0;
    // Same pairs in the same order as in RouteGraph, so each enemy spawn coincides with a street's
    // middle route point.
    for (size_t a = 0; a < net.points.size(); ++a)
        for (const int b : net.neighbours[a])
            if (static_cast<int>(a) < b)
                AddChild(enemies, Node("EnemySpawn_" + std::to_string(index++),
                                       (net.points[a] + net.points[static_cast<size_t>(b)]) * 0.5f));
    // Two separate nodes in an array, because both hang directly under the city and not under a
    // common parent.
    json both = json::array();
    both.push_back(std::move(citizens));
    both.push_back(std::move(enemies));
    return both;
}

json Pools()
{
    // The effect pool every gameplay part spawns from.
    json items = json::array();
    // The list fixes the order of the items in the output; each name is completed to a template
    // path under "Effects/".
    for (const auto& [name, preload] : std::vector<std::pair<std::string, int>>{
             {"YellowBuff", 2}, {"FloorHit0", 4}, {"Skill2Effect", 2}, {"IronMissile", 10}, {"YellowRocketImpact", 10}})
        items.push_back({{"prefab", {{"template", "Effects/" + name}}}, {"preloadAmount", preload}});
    json pools = Node("Pools", {});
    json citizen = Node("Citizen", {});
    citizen["components"] = json::array({Component("SpawnPool", {{"poolName", "Citizen"}, {"items", items}})});
    AddChild(pools, std::move(citizen));
    return pools;
}

void WriteValue(const json& v, int indent, std::string& out)
{
    constexpr size_t kInlineWidth = 100;
    const std::string compact = v.dump();
    // The width counts the value alone, not its indent or key. Scalars can't be broken up and stay
    // on one line at any length; empty objects and arrays are short enough to end here too.
    if (compact.size() <= kInlineWidth || !v.is_structured())
    {
        out += compact;
        return;
    }
    const std::string pad(static_cast<size_t>(indent + 2), ' ');
    const bool object = v.is_object();
    out += object ? "{\n" : "[\n";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it)
    {
        if (!first) out += ",\n";
        first = false;
        out += pad;
        // Dumping the key as JSON adds its quotes and escapes.
        if (object) out += json(it.key()).dump() + ": ";
        WriteValue(*it, indent + 2, out);
    }
    out += "\n" + std::string(static_cast<size_t>(indent), ' ') + (object ? "}" : "]");
}

} // namespace

json GenerateCity(const CityOptions& o)
{
    Draw draw(o.seed);
    Grid grid;
    grid.cellSize = o.cellSize;
    // Street and block sizes should be whole multiples of cellSize. A 12 m street on 5 m cells
    // would round to 2 cells, 10 m, while ForEachBlock and Streets still place things by 12 m.
    grid.streetCells = static_cast<int>(std::lround(o.streetWidth / o.cellSize));
    grid.blockCells = static_cast<int>(std::lround(o.blockSize / o.cellSize));
    grid.pitchCells = grid.streetCells + grid.blockCells;
    // The last term is the street that closes the far edges; each block brings only the street
    // before it.
    grid.cells = o.blocksPerSide * grid.pitchCells + grid.streetCells;
    const float citySide = static_cast<float>(grid.cells) * o.cellSize;
    const StreetNet net = Streets(o);

    json city = Node("City", {});
    AddChild(city, Ground(grid));
    AddChild(city, Buildings(o, grid, draw));
    AddChild(city, NavMesh(grid));
    AddChild(city, WalkAreas(o, grid));
    AddChild(city, RouteGraph(net));
    AddChild(city, Traffic(o, net, citySide));
    for (json& spawns : SpawnPoints(o, grid, net))
        AddChild(city, std::move(spawns));
    AddChild(city, Pools());
    // ordered_json keeps keys in insertion order, so the order of the calls above is also the
    // order in the file.
    return {{"objects", {city}}};
}

json GenerateSceneNight()
{
    // The scene names the template without copying its contents, so changes to the city leave the
    // scene's text as it is.
    json instance = {{"instance", "City"}};
    return {{"objects", {instance}}};
}

std::string WriteDataText(const json& data)
{
    std::string out;
    WriteValue(data, 0, out);
    out += "\n";
    return out;
}

} // namespace tools::citygen
