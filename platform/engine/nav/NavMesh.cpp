// The navigation mesh on Recast (voxel build into tile-cache layers) and Detour (tiles, queries).
// Obstacles are cut by the tile cache, which rebuilds only the tiles they touch.
#include "platform/engine/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/nav/NavMeshObstacle.h"
#include "platform/engine/nav/internal/NavWorld.h"
#include "platform/engine/system/ContentLimits.h"
#include "platform/engine/system/Debug.h"

namespace engine {

namespace detail::nav {

namespace {

// Sizes the fixed buffers of CalculatePath and Raycast. A route through more polygons is cut
// short, which CalculatePath notices because the last polygon is then not the target's.
constexpr int kMaxPathPolys = 512;
// Counts against the tile budget in MakeEntry: with at most 16384 tile slots, 8 layers leave room
// for 2048 tiles on the ground. Raising it shrinks the largest scene that can be built.
constexpr int kMaxLayersPerTile = 8;

// Layers are stored as they are: they live in memory only, so compression would buy little.
struct PlainCompressor : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        // Refuses before copying, since the copy would otherwise run past the buffer the caller
        // supplied.
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Layers carry area + 1 (0 is no area); polygons get the area back and its bit as their flags.
struct MeshProcess : dtTileCacheMeshProcess {
    const std::vector<NavMeshLinkData>* links = nullptr;
    // Parallel arrays with one entry per link, except verts, which has six floats for each. Detour
    // is handed raw pointers into them at every tile build, so they have to stay filled for as
    // long as the cache may rebuild tiles.
    std::vector<float> verts, rads;
    std::vector<unsigned char> dirs, areas;
    std::vector<unsigned short> flags;
    std::vector<unsigned int> ids;

    // Refills the arrays from scratch. It must run before the first tile is built, because
    // process() reads them during each tile build.
    void SetLinks(const std::vector<NavMeshLinkData>& l, float radius) {
        verts.clear(), rads.clear(), dirs.clear(), areas.clear(), flags.clear(), ids.clear();
        for (size_t i = 0; i < l.size(); ++i) {
            const auto& k = l[i];
            verts.insert(verts.end(), {k.startPosition.x, k.startPosition.y, k.startPosition.z,
                                       k.endPosition.x, k.endPosition.y, k.endPosition.z});
            rads.push_back(radius);
            dirs.push_back(k.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
            // Clamped first because the area is used as a shift below: a link with area -3 becomes
            // area 0 and gets flag 1, and one with area 2 gets flag 4.
            int area = std::clamp(k.area, 0, NavMesh::MaxAreas - 1);
            areas.push_back(static_cast<unsigned char>(area));
            flags.push_back(static_cast<unsigned short>(1u << area));
            ids.push_back(static_cast<unsigned int>(i));
        }
    }

    // Called by the tile cache for each tile it builds, including those rebuilt around an
    // obstacle, so areas, flags and links come back after every cut.
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            // A stored 3 turns into area 2 with flags 4. Detour's own walkable mark counts as area
            // 0, and the max keeps a stored 0 from becoming -1 and then a negative shift.
            int area = polyAreas[i] == DT_TILECACHE_WALKABLE_AREA ? 0 : std::max(0, polyAreas[i] - 1);
            polyAreas[i] = static_cast<unsigned char>(area);
            polyFlags[i] = static_cast<unsigned short>(1u << area);
        }
        // Every tile is offered the whole list; Detour stores a link with the tile its start lies
        // in.
        params->offMeshConCount = static_cast<int>(rads.size());
        if (rads.empty()) return;
        params->offMeshConVerts = verts.data();
        params->offMeshConRad = rads.data();
        params->offMeshConDir = dirs.data();
        params->offMeshConAreas = areas.data();
        params->offMeshConFlags = flags.data();
        params->offMeshConUserID = ids.data();
    }
};

// Folds bytes into a running hash, so calls can be chained through h. The order of the bytes
// matters, and a length of 0 returns h unchanged.
uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Fingerprint by which Build decides whether a cached entry still fits. Any setting or input that
// shapes the mesh has to be folded in, or a change to it would bring back the old mesh. Floats are
// hashed by their bytes, so 0.0 and -0.0 differ, which costs no more than a rebuild.
uint64_t HashInputs(const NavMeshBuildSettings& s, const std::vector<NavMeshBuildSource>& sources,
                    const std::vector<NavMeshLinkData>& links) {
    uint64_t h = 1469598103934665603ull;
    float fs[] = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight};
    int is[] = {s.tileSize, s.maxObstacles};
    h = Fnv(h, fs, sizeof fs);
    h = Fnv(h, is, sizeof is);
    for (auto& src : sources) {
        h = Fnv(h, src.vertices.data(), src.vertices.size() * sizeof(Vector3));
        h = Fnv(h, src.triangles.data(), src.triangles.size() * sizeof(int));
        h = Fnv(h, &src.area, sizeof src.area);
    }
    for (auto& l : links) {
        h = Fnv(h, &l.startPosition, sizeof(Vector3));
        h = Fnv(h, &l.endPosition, sizeof(Vector3));
        // Copied into an int array, which has no padding; hashing the link as a whole could mix in
        // bytes with no defined value.
        int rest[] = {l.bidirectional ? 1 : 0, l.area};
        h = Fnv(h, rest, sizeof rest);
    }
    return h;
}

struct Tile {
    std::vector<unsigned char> data;  // one tile-cache layer
};

// The walkable source triangles by tile: the mesh's polygons carry no detail heights, so
// heights and normals of answers come from the surface they were built from.
struct Surface {
    std::vector<float> verts;
    std::vector<int> tris;
    // Row by row, as z * cols + x. A triangle is listed in each cell its bounding rectangle
    // touches, so a lookup needs to read one cell only. The numbers count triangles, so they are
    // multiplied by 3 to index tris.
    std::vector<std::vector<int>> cells;  // triangle numbers per tile
    float orig[3] = {};
    float cellWidth = 1;
    // With no columns or rows Snap refuses every point, which is the state before the first build.
    int cols = 0, rows = 0;
};

// All that Instantiate needs to create a live mesh without voxelising again. It is plain data with
// no pointer into a live mesh, so it outlasts NavMesh::Clear and can be instantiated repeatedly.
struct CacheEntry {
    uint64_t hash = 0;
    Surface surface;
    dtTileCacheParams tcParams{};
    dtNavMeshParams meshParams{};
    std::vector<NavMeshLinkData> links;
    std::vector<Tile> tiles;
};

// Recast and Detour objects must go back through their own free functions, as they were not made
// with new. The pointer's type picks the overload, so one deleter serves every unique_ptr here.
struct Freer {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    void operator()(dtTileCache* p) const { dtFreeTileCache(p); }
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

// Passes on errors only; Recast's warnings and progress messages are dropped.
struct LogContext : rcContext {
    LogContext() : rcContext(true) {}
    void doLog(const rcLogCategory category, const char* msg, const int) override {
        if (category == RC_LOG_ERROR) Debug::LogError(std::string("Navigation mesh build: ") + msg);
    }
};

// Rounds up to a power of two: 5 gives 8, 8 stays 8, and anything up to 1 gives 1.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}
// Exact for the powers of two that NextPow2 returns (64 gives 6); other values round up.
int Log2(int v) {
    int r = 0;
    while ((1 << r) < v) ++r;
    return r;
}

}  // namespace

// The single live navigation world. The tile cache keeps raw pointers to alloc, compressor and
// process, so this object must neither move nor go away while a cache exists.
struct NavState {
    NavMeshBuildSettings settings;
    std::unique_ptr<dtNavMesh, Freer> mesh;
    std::unique_ptr<dtTileCache, Freer> cache;
    std::unique_ptr<dtNavMeshQuery, Freer> query;
    dtTileCacheAlloc alloc;
    PlainCompressor compressor;
    MeshProcess process;
    std::vector<NavMeshLinkData> links;
    Surface surface;
    Vector3 extents;  // how far off the surface a path end may lie
    // Tells obstacles whether their cut belongs to the present mesh. A successful Build raises it
    // twice, once through Clear, so it is at least 2 whenever a usable mesh exists and the 0 given
    // to a newly registered obstacle never matches.
    uint64_t version = 0;
    // Not owned. An obstacle has to unregister before it is destroyed, since Sync dereferences
    // each pointer here.
    std::vector<NavMeshObstacle*> obstacles;
    bool lastFromCache = false;
    // One entry per key, replaced when the inputs under that key change. Clear leaves the map
    // alone; only a runtime reset empties it.
    std::unordered_map<std::string, CacheEntry> cacheByKey;
    std::array<std::string, NavMesh::MaxAreas> areaNames;

    void ResetNames() {
        areaNames = {};
        areaNames[0] = "Walkable";
        areaNames[1] = "Not Walkable";
        areaNames[2] = "Jump";
    }
};

NavState& State() {
    // Created on first use and never deleted, so no destructor runs at exit. The reset hook is
    // installed along with it, hence exactly once, and its calls to State() run after this
    // initialisation has finished.
    static NavState* s = [] {
        auto* st = new NavState();
        st->ResetNames();
        Runtime::OnReset([] {
            NavMesh::Clear();
            State().cacheByKey.clear();
            State().ResetNames();
        });
        return st;
    }();
    return *s;
}

namespace {

// Voxelises the triangles over one tile into heightfield layers for the tile cache.
bool BuildTileLayers(const CacheEntry& e, const std::vector<float>& verts, const std::vector<int>& tris,
                     const std::vector<unsigned char>& triAreas, const NavMeshBuildSettings& s, int tx,
                     int ty, std::vector<Tile>& out) {
    LogContext ctx;
    const dtTileCacheParams& tp = e.tcParams;
    rcConfig cfg{};
    // Cell sizes come from the entry and not from s, where 0 stands for a default that MakeEntry
    // has already worked out.
    cfg.cs = tp.cs;
    cfg.ch = tp.ch;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Rounding goes to the strict side: height and radius up, climb down. With cells 0.25 wide and
    // high, a height of 1.8 needs 8 cells, a climb of 0.6 allows 2 and a radius of 0.6 takes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.tileSize = s.tileSize;
    // The border lets erosion and the filters see the geometry beyond the tile; without it every
    // tile edge would look like the end of the floor. A radius of 3 cells gives a border of 6, so
    // a 48 cell tile is voxelised at 60 x 60.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    float tw = cfg.tileSize * cfg.cs;
    // The box is the tile plus its border on each side. With origin 0, 48 cells of 0.25 and a
    // border of 6, tile 1 spans 12 to 24 and its box 10.5 to 25.5.
    cfg.bmin[0] = tp.orig[0] + tx * tw - cfg.borderSize * cfg.cs;
    cfg.bmin[1] = tp.orig[1];
    cfg.bmin[2] = tp.orig[2] + ty * tw - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = tp.orig[0] + (tx + 1) * tw + cfg.borderSize * cfg.cs;
    cfg.bmax[1] = e.meshParams.orig[1];  // the top of the world, stashed there by Build
    cfg.bmax[2] = tp.orig[2] + (ty + 1) * tw + cfg.borderSize * cfg.cs;

    std::unique_ptr<rcHeightfield, Freer> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    // Triangles whose footprint touches the tile (with its border).
    std::vector<int> local;
    std::vector<unsigned char> localAreas;
    for (size_t t = 0; t < tris.size() / 3; ++t) {
        // Indexed without a check, because MakeEntry has already refused any triangle that names a
        // vertex outside its source.
        const float* a = &verts[static_cast<size_t>(tris[t * 3]) * 3];
        const float* b = &verts[static_cast<size_t>(tris[t * 3 + 1]) * 3];
        const float* c = &verts[static_cast<size_t>(tris[t * 3 + 2]) * 3];
        // Compares bounding rectangles in x and z only. This can keep a triangle that misses the
        // tile, which rasterising then clips away, but never drops one that touches it.
        if (std::max({a[0], b[0], c[0]}) < cfg.bmin[0] || std::min({a[0], b[0], c[0]}) > cfg.bmax[0] ||
            std::max({a[2], b[2], c[2]}) < cfg.bmin[2] || std::min({a[2], b[2], c[2]}) > cfg.bmax[2])
            continue;
        local.insert(local.end(), {tris[t * 3], tris[t * 3 + 1], tris[t * 3 + 2]});
        localAreas.push_back(triAreas[t]);
    }
    // A tile without geometry is a success with no layers; false would make MakeEntry abandon the
    // whole build.
    if (local.empty()) return true;
    int nt = static_cast<int>(localAreas.size()), nv = static_cast<int>(verts.size() / 3);
    // Slope decides walkability; the source's area then names the walkable ones.
    std::vector<unsigned char> walk(static_cast<size_t>(nt), 0);
    // Recast only marks triangles shallow enough to walk on and leaves the rest as they were, so
    // walk has to start at 0. The full vertex array is passed because local keeps the global
    // vertex numbers.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, local.data(), nt, walk.data());
    for (int i = 0; i < nt; ++i)
        walk[static_cast<size_t>(i)] = walk[static_cast<size_t>(i)] ? localAreas[static_cast<size_t>(i)] : 0;
    // Here the climb is the merge limit: where the tops of two overlapping spans lie within it,
    // the larger area value wins.
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, local.data(), walk.data(), nt, *hf, cfg.walkableClimb))
        return false;
    // The order matters. This filter can turn a blocked span walkable when it sits within a climb
    // of a walkable one, such as a kerb; the two after it only take walkability away, so they must
    // have the last word.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    std::unique_ptr<rcCompactHeightfield, Freer> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return false;
    // Pulls the walkable area back by the agent's radius, so that a path for the agent's centre
    // keeps its body clear of walls. AddCut grows obstacles by the same radius.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    std::unique_ptr<rcHeightfieldLayerSet, Freer> lset(rcAllocHeightfieldLayerSet());
    // Splits floors lying above one another into flat layers, each holding one height per cell,
    // which is the form the tile cache stores. The border is left out of them.
    if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset))
        return false;
    // Layers past the limit are dropped, because maxTiles in MakeEntry reserves just that many
    // slots per tile.
    for (int i = 0; i < std::min(lset->nlayers, kMaxLayersPerTile); ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        // The header stores sizes in one byte, which the tile size limit of 240 in MakeEntry
        // respects.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        PlainCompressor comp;
        if (dtStatusFailed(
                dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas, layer.cons, &data, &size)))
            return false;
        // Copied into a vector so the entry owns ordinary memory and can be copied and kept;
        // Detour's own block is released right after.
        out.push_back({std::vector<unsigned char>(data, data + size)});
        dtFree(data);
    }
    return true;
}

// Checks the sources and joins them into one triangle list, chooses the grid, voxelises tile by
// tile and finally indexes the walkable surface for Snap. It touches no live state. After a false
// return the entry may be half filled and must be thrown away, as Build does.
bool MakeEntry(const NavMeshBuildSettings& s, const std::vector<NavMeshBuildSource>& sources,
               const std::vector<NavMeshLinkData>& links, CacheEntry& e) {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (size_t si = 0; si < sources.size(); ++si) {
        const auto& src = sources[si];
        // Indices count within their own source, so they are shifted by the vertices already
        // collected: after a source with 4 vertices, index 0 of the next becomes 4.
        int base = static_cast<int>(verts.size() / 3), n = static_cast<int>(src.vertices.size());
        if (src.triangles.size() % 3 != 0 ||
            std::any_of(src.triangles.begin(), src.triangles.end(), [n](int i) { return i < 0 || i >= n; })) {
            Debug::LogAlways(LogType::Error, "Navigation mesh build: source " + std::to_string(si) +
                                                 " needs whole triangles whose indices name its vertices");
            return false;
        }
        if (src.area < 0 || src.area >= NavMesh::MaxAreas) {
            Debug::LogAlways(LogType::Error, "Navigation mesh build: source " + std::to_string(si) +
                                                 " has area " + std::to_string(src.area) + ", outside 0.." +
                                                 std::to_string(NavMesh::MaxAreas - 1));
            return false;
        }
        for (const Vector3& v : src.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
        for (int i : src.triangles) tris.push_back(base + i);
        // Stored one higher so that 0 can mean no area: area 2 is kept as 3. Triangles of the not
        // walkable area get 0 and are still rasterised, so they cover and block what lies below
        // them.
        unsigned char a = src.area == NavMesh::NotWalkableArea ? 0 : static_cast<unsigned char>(src.area + 1);
        areas.insert(areas.end(), src.triangles.size() / 3, a);
    }
    // Must precede the bounds, which need at least one vertex; a triangle that passed the index
    // check guarantees one.
    if (tris.empty()) {
        Debug::LogAlways(LogType::Error, "Navigation mesh build: no geometry");
        return false;
    }
    // Written as !(x > 0) so that NaN is refused too; a test for x <= 0 would let it through.
    if (!(s.agentRadius > 0) || !(s.agentHeight > 0) || s.agentClimb < 0 || s.tileSize < 16 ||
        s.tileSize > 240) {
        Debug::LogAlways(
            LogType::Error,
            "Navigation mesh build: agent radius and height must be positive and the tile size 16..240");
        return false;
    }
    float bmin[3], bmax[3];
    rcCalcBounds(verts.data(), static_cast<int>(verts.size() / 3), bmin, bmax);
    // Sizes left at 0 follow the agent: a radius of 0.6 gives cells 0.2 wide and 0.1 high.
    float cs = s.cellSize > 0 ? s.cellSize : s.agentRadius / 3;
    float ch = s.cellHeight > 0 ? s.cellHeight : cs / 2;
    // The voxel grid's cells set the build's time and memory, whatever the file's size: counted
    // before Recast sizes anything (wide bounds would overflow its integer grid).
    const double cells =
        (static_cast<double>(bmax[0]) - bmin[0]) / cs * ((static_cast<double>(bmax[2]) - bmin[2]) / cs);
    // Negated so that NaN fails as well, which is what infinite vertex coordinates can produce
    // here.
    if (!(cells <= static_cast<double>(content::kMaxNavigationCells))) {
        char area[96];
        std::snprintf(area, sizeof area, "%.0f x %.0f m", static_cast<double>(bmax[0]) - bmin[0],
                      static_cast<double>(bmax[2]) - bmin[2]);
        Debug::LogAlways(LogType::Error, "Navigation mesh build: the geometry spans " + std::string(area) +
                                             ", more than " + std::to_string(content::kMaxNavigationCells) +
                                             " cells of " + std::to_string(cs) +
                                             " m; make the cell size larger or the walkable area smaller");
        return false;
    }
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cs, &gw, &gh);
    // Rounds up so a partly filled last tile is included: 100 cells at 48 per tile need (100 + 47)
    // / 48 = 3 tiles.
    int tw = (gw + s.tileSize - 1) / s.tileSize, th = (gh + s.tileSize - 1) / s.tileSize;
    // Tile and polygon numbers share 22 bits of a Detour reference. For 3 x 2 tiles there are 48
    // slots, rounded up to 64, which take 6 bits and leave 16 for the polygons of each tile. The
    // cap of 14 keeps at least 8 bits for polygons.
    int tileBits = std::min(Log2(NextPow2(tw * th * kMaxLayersPerTile)), 14);
    if (tw * th * kMaxLayersPerTile > (1 << 14)) {
        Debug::LogAlways(LogType::Error, "Navigation mesh build: the scene is too large for its tile size");
        return false;
    }
    e.tcParams = {};
    dtVcopy(e.tcParams.orig, bmin);
    e.tcParams.cs = cs;
    e.tcParams.ch = ch;
    e.tcParams.width = s.tileSize;
    e.tcParams.height = s.tileSize;
    // The tile cache takes these three in world units, unlike the Recast config, which counts
    // cells.
    e.tcParams.walkableHeight = s.agentHeight;
    e.tcParams.walkableRadius = s.agentRadius;
    e.tcParams.walkableClimb = s.agentClimb;
    e.tcParams.maxSimplificationError = 1.3f;
    e.tcParams.maxTiles = tw * th * kMaxLayersPerTile;
    e.tcParams.maxObstacles = std::max(1, s.maxObstacles);
    e.meshParams = {};
    e.meshParams.orig[1] = bmax[1];  // borrowed by BuildTileLayers; set properly below
    e.links = links;
    e.tiles.clear();
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            if (!BuildTileLayers(e, verts, tris, areas, s, x, y, e.tiles)) return false;
    Surface& sf = e.surface;
    sf = {};
    dtVcopy(sf.orig, bmin);
    sf.cellWidth = s.tileSize * cs;
    sf.cols = tw;
    sf.rows = th;
    sf.cells.resize(static_cast<size_t>(tw * th));
    sf.verts = verts;
    int nt = static_cast<int>(areas.size());
    std::vector<unsigned char> walk(static_cast<size_t>(nt), 0);
    // The slope test is repeated over the full triangle list, as BuildTileLayers keeps its marks
    // to itself. Using the same angle makes this surface agree with the voxelised one.
    rcContext quiet(false);
    rcMarkWalkableTriangles(&quiet, s.agentSlope, verts.data(), static_cast<int>(verts.size() / 3),
                            tris.data(), nt, walk.data());
    for (int t = 0; t < nt; ++t) {
        // Steep and not walkable triangles stay out, so Snap cannot place a point on them.
        if (!walk[static_cast<size_t>(t)] || !areas[static_cast<size_t>(t)]) continue;
        // Numbered by position in sf.tris, not in tris, because skipped triangles leave no gap.
        int id = static_cast<int>(sf.tris.size() / 3);
        const int* tri = &tris[static_cast<size_t>(t) * 3];
        sf.tris.insert(sf.tris.end(), tri, tri + 3);
        float mn[2] = {1e30f, 1e30f}, mx[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 2; ++a) {
                float v = verts[static_cast<size_t>(tri[k]) * 3 + (a ? 2 : 0)];
                mn[a] = std::min(mn[a], v), mx[a] = std::max(mx[a], v);
            }
        // A triangle on the far bound would fall one cell outside: with 3 cells of width 12, x =
        // 36 gives 3 and is clamped to 2.
        int x0 = std::clamp(static_cast<int>((mn[0] - bmin[0]) / sf.cellWidth), 0, tw - 1);
        int x1 = std::clamp(static_cast<int>((mx[0] - bmin[0]) / sf.cellWidth), 0, tw - 1);
        int z0 = std::clamp(static_cast<int>((mn[1] - bmin[2]) / sf.cellWidth), 0, th - 1);
        int z1 = std::clamp(static_cast<int>((mx[1] - bmin[2]) / sf.cellWidth), 0, th - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) sf.cells[static_cast<size_t>(z * tw + x)].push_back(id);
    }
    // Puts the true origin where the top of the world was kept. It must come after the tile loop,
    // which reads that height as the upper bound of its voxel box.
    dtVcopy(e.meshParams.orig, bmin);
    e.meshParams.tileWidth = s.tileSize * cs;
    e.meshParams.tileHeight = s.tileSize * cs;
    e.meshParams.maxTiles = 1 << tileBits;
    e.meshParams.maxPolys = 1 << (22 - tileBits);
    return true;
}

}  // namespace

// Turns an entry into live Detour objects. st.settings has to be set beforehand, since the link
// radius is read from it, and the links must be in place before any tile is built. On false the
// state is half made, and Build clears it.
bool Instantiate(NavState& st, const CacheEntry& e) {
    st.mesh.reset(dtAllocNavMesh());
    st.cache.reset(dtAllocTileCache());
    st.query.reset(dtAllocNavMeshQuery());
    if (!st.mesh || !st.cache || !st.query) return false;
    if (dtStatusFailed(st.mesh->init(&e.meshParams))) return false;
    st.links = e.links;
    st.surface = e.surface;
    st.process.SetLinks(st.links, st.settings.agentRadius);
    if (dtStatusFailed(st.cache->init(&e.tcParams, &st.alloc, &st.compressor, &st.process))) return false;
    for (const Tile& t : e.tiles) {
        // The cache takes ownership of its own copy.
        auto* data = static_cast<unsigned char*>(dtAlloc(t.data.size(), DT_ALLOC_PERM));
        std::memcpy(data, t.data.data(), t.data.size());
        if (dtStatusFailed(st.cache->addTile(data, static_cast<int>(t.data.size()),
                                             DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            // The cache takes over the buffer only when addTile succeeds, so a refused one is
            // freed here.
            dtFree(data);
            return false;
        }
    }
    // The count covers every slot, used or not; free ones are recognised by their missing header.
    for (int i = 0; i < st.cache->getTileCount(); ++i) {
        const dtCompressedTile* tile = st.cache->getTile(i);
        if (tile && tile->header) st.cache->buildNavMeshTile(st.cache->getTileRef(tile), st.mesh.get());
    }
    // 4096 is the number of nodes one search may open. A path search that uses them up ends with
    // the best partial route it has.
    if (dtStatusFailed(st.query->init(st.mesh.get(), 4096))) return false;
    return true;
}

// Applies every queued cut and removal now, so the next query sees them.
void Flush(NavState& st) {
    bool done = false;
    // One update rebuilds at most one tile and reports through done whether work remains, hence
    // the loop. The bound keeps a queue that never empties from hanging the caller.
    for (int i = 0; i < 4096 && !done; ++i) st.cache->update(0, st.mesh.get(), &done);
}

struct ObstacleAccess {
    static void Register(NavMeshObstacle* o);
    static void Unregister(NavMeshObstacle* o);
    static bool AddCut(NavState& st, NavMeshObstacle* o, const Matrix4x4& m);
    static void Sync();
};

void RegisterObstacle(NavMeshObstacle* o) {
    ObstacleAccess::Register(o);
}
void UnregisterObstacle(NavMeshObstacle* o) {
    ObstacleAccess::Unregister(o);
}
void SyncObstacles() {
    ObstacleAccess::Sync();
}

// Only enters the obstacle in the list; the cut itself is made by the next Sync. A second call for
// the same obstacle changes nothing.
void ObstacleAccess::Register(NavMeshObstacle* o) {
    NavState& st = State();
    if (o->registered_) return;
    o->registered_ = true;
    o->meshVersion_ = 0;  // forces a fresh cut
    st.obstacles.push_back(o);
}

void ObstacleAccess::Unregister(NavMeshObstacle* o) {
    NavState& st = State();
    if (!o->registered_) return;
    o->registered_ = false;
    // A reference means something only to the cache that issued it. After a rebuild the same
    // number could name another obstacle's cut, so the versions must agree before it is removed.
    if (o->ref_ && o->meshVersion_ == st.version && st.cache) {
        st.cache->removeObstacle(o->ref_);
        Flush(st);  // applied now: later queries must not see the cut
    }
    o->ref_ = 0;
    std::erase(st.obstacles, o);
}

// Queues one cut and stores its reference; the caller has to Flush before the cut shows in the
// mesh. It expects a live cache and an obstacle whose earlier cut is already gone, since ref_ is
// overwritten.
bool ObstacleAccess::AddCut(NavState& st, NavMeshObstacle* o, const Matrix4x4& m) {
    Transform* t = o->transform();
    Vector3 scale = t->lossyScale();
    Vector3 c = m.MultiplyPoint3x4(o->center);
    dtObstacleRef ref = 0;
    dtStatus s;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Cuts keep agents a radius away, as the mesh's own edges do.
        float grow = st.settings.agentRadius;
        if (o->shape == NavMeshObstacleShape::Box) {
            // Half extents, with fabs for mirrored scales. A box of size 2 at scale 1 with a
            // radius of 0.5 reaches 1.5 from its centre in x and z; its height does not grow.
            Vector3 h = Vector3::Scale(o->size, scale) * 0.5f;
            h = {std::fabs(h.x) + grow, std::fabs(h.y), std::fabs(h.z) + grow};
            Vector3 fwd = t->rotation() * Vector3::forward;
            // The tile cache turns boxes about the y axis only, so just the heading is kept and
            // any tilt is dropped. A forward of (1, 0, 0) gives a quarter turn.
            float yaw = std::atan2(fwd.x, fwd.z);
            s = st.cache->addBoxObstacle(&c.x, &h.x, yaw, &ref);
        } else {
            // The cut is a true circle, so the larger horizontal scale is used and a stretched
            // obstacle is covered whole.
            float r = std::fabs(o->radius) * std::max(std::fabs(scale.x), std::fabs(scale.z)) + grow;
            float h = std::fabs(o->height * scale.y);
            // Detour places a cylinder by the centre of its base, half a height below the
            // obstacle's centre.
            Vector3 bottom = c - Vector3(0, h * 0.5f, 0);
            s = st.cache->addObstacle(&bottom.x, r, h, &ref);
        }
        // Only a full request queue is worth a retry. Running out of obstacle slots gives a
        // different status, so the loop ends and the warning below is logged.
        if (!dtStatusDetail(s, DT_BUFFER_TOO_SMALL)) break;
        Flush(st);  // the request queue is full: apply what is queued, then retry
    }
    if (dtStatusFailed(s)) {
        Debug::LogWarning("NavMeshObstacle on '" + o->gameObject()->name() +
                          "' could not be cut (too many obstacles)");
        return false;
    }
    o->ref_ = ref;
    return true;
}

// Brings the cuts in line with the registered obstacles, and Ready runs it before each query. An
// obstacle that has not changed costs a comparison, and all changes share one Flush, so a tile
// touched by several is not rebuilt for each in turn.
void ObstacleAccess::Sync() {
    NavState& st = State();
    if (!st.cache || st.obstacles.empty()) return;
    bool changed = false;
    for (NavMeshObstacle* o : st.obstacles) {
        if (o->meshVersion_ != st.version) {  // new obstacle, or the cut of an earlier mesh
            o->meshVersion_ = st.version;
            // Dropped without a removal, because the cache that issued it no longer exists.
            o->ref_ = 0;
            o->placed_.carving = false;  // nothing cut yet
        }
        const Matrix4x4& m = o->transform()->localToWorldMatrix();
        NavMeshObstacle::Placed now = o->Fields();
        // The matrices are compared byte for byte, so even the slightest movement renews the cut.
        bool same = now == o->placed_ && std::memcmp(&m, &o->placedAt_, sizeof m) == 0;
        // Comparing ref_ with carving also catches an obstacle whose cut failed earlier: it is
        // unchanged but has no reference, so it is tried again at the next query.
        if (same && (o->ref_ != 0) == now.carving) continue;
        // A cut cannot be moved, so the old one is removed and a new one added.
        if (o->ref_) {
            st.cache->removeObstacle(o->ref_);
            o->ref_ = 0;
            changed = true;
        }
        if (now.carving && AddCut(st, o, m)) changed = true;
        o->placed_ = now;
        o->placedAt_ = m;
    }
    if (changed) Flush(st);
}

}  // namespace detail::nav

using detail::nav::NavState;
using detail::nav::State;

namespace {

// Bit n of the mask admits area n, matching the flags MeshProcess gives the polygons: a mask of 5
// admits areas 0 and 2. Detour's flags are 16 bits wide, so higher bits are cut off, and -1 admits
// every area.
dtQueryFilter Filter(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

// Ready for a query: the mesh exists and every obstacle's cut is in.
bool Ready() {
    NavState& st = State();
    // The query object stands for the whole mesh: a failed Build clears it, and Clear releases it
    // together with the rest.
    if (!st.query) return false;
    detail::nav::SyncObstacles();
    return true;
}

// Looks for the detail triangle under the point and returns its normal. Link polygons give up, and
// a point outside every triangle gets the normal of the first. SamplePosition uses the result as a
// fallback for when Snap finds no surface.
Vector3 PolyNormal(const dtNavMesh& mesh, dtPolyRef ref, const Vector3& at) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly)) || poly->getType() != DT_POLYTYPE_GROUND)
        return Vector3::up;
    const dtPolyDetail& pd = tile->detailMeshes[poly - tile->polys];
    Vector3 best = Vector3::up;
    for (int j = 0; j < pd.triCount; ++j) {
        const unsigned char* t = &tile->detailTris[(pd.triBase + j) * 4];
        Vector3 v[3];
        for (int k = 0; k < 3; ++k) {
            // Detail indices below vertCount name the polygon's own corners and later ones the
            // extra vertices: with 5 corners, index 7 is extra vertex 2, counted from 0.
            const float* p = t[k] < poly->vertCount
                                 ? &tile->verts[poly->verts[t[k]] * 3]
                                 : &tile->detailVerts[(pd.vertBase + (t[k] - poly->vertCount)) * 3];
            v[k] = {p[0], p[1], p[2]};
        }
        Vector3 n = Vector3::Cross(v[1] - v[0], v[2] - v[0]).normalized();
        // Flipped to point up, so the winding of the triangle does not matter.
        if (n.y < 0) n = -n;
        float h;
        if (dtClosestHeightPointTriangle(&at.x, &v[0].x, &v[1].x, &v[2].x, h)) return n;
        if (j == 0) best = n;
    }
    return best;
}

// Moves a point found on a polygon onto the built surface under it; the normal is that
// surface's. False when no surface lies there. Of the surfaces within a step of where the polygon
// put it, the highest is the one stood on: one lower down is covered (a floor under a low slab,
// which a polygon spanning both may sit nearer to), since levels one can stand on lie at least an
// agent's height apart.
bool Snap(Vector3& p, Vector3* normal) {
    const detail::nav::Surface& sf = State().surface;
    // floor and not a plain cast: -0.2 must become -1 and be refused, where a cast would give 0
    // and accept a point outside the grid.
    int cx = static_cast<int>(std::floor((p.x - sf.orig[0]) / sf.cellWidth));
    int cz = static_cast<int>(std::floor((p.z - sf.orig[2]) / sf.cellWidth));
    if (cx < 0 || cz < 0 || cx >= sf.cols || cz >= sf.rows) return false;
    float tolerance = std::max(State().settings.agentClimb, 0.5f);
    float bestY = p.y;
    const float* best = nullptr;
    for (int id : sf.cells[static_cast<size_t>(cz * sf.cols + cx)]) {
        const float* a = &sf.verts[static_cast<size_t>(sf.tris[id * 3]) * 3];
        const float* b = &sf.verts[static_cast<size_t>(sf.tris[id * 3 + 1]) * 3];
        const float* c = &sf.verts[static_cast<size_t>(sf.tris[id * 3 + 2]) * 3];
        float h;
        if (!dtClosestHeightPointTriangle(&p.x, a, b, c, h)) continue;
        // Heights are measured against the original p.y, which stays fixed during the loop, so the
        // window does not drift upward. With p.y at 1.0 and a tolerance of 0.5, surfaces at 0.8
        // and 1.3 yield 1.3, and one at 1.7 is ignored.
        if (std::fabs(h - p.y) > tolerance || (best && h <= bestY)) continue;
        bestY = h, best = a;
        if (normal) {
            Vector3 va{a[0], a[1], a[2]}, vb{b[0], b[1], b[2]}, vc{c[0], c[1], c[2]};
            Vector3 n = Vector3::Cross(vb - va, vc - va).normalized();
            *normal = n.y < 0 ? -n : n;
        }
    }
    // Neither p nor the normal has been written at this point, so callers can ignore a false and
    // keep the polygon's values.
    if (!best) return false;
    p.y = bestY;
    return true;
}

// Finds the closest admitted polygon within a box reaching ext to each side of p. A reference of 0
// means there is none, and nearest must not be used then.
bool Nearest(const Vector3& p, const Vector3& ext, const dtQueryFilter& f, dtPolyRef& ref, Vector3& nearest) {
    ref = 0;
    State().query->findNearestPoly(&p.x, &ext.x, &f, &ref, &nearest.x);
    return ref != 0;
}

}  // namespace

bool NavMesh::Build(const NavMeshBuildSettings& settings, const std::vector<NavMeshBuildSource>& sources,
                    const std::vector<NavMeshLinkData>& links, std::string_view cacheKey) {
    NavState& st = State();
    // Runs first, so a build that fails leaves no mesh at all instead of the previous one.
    Clear();
    st.settings = settings;
    uint64_t hash = detail::nav::HashInputs(settings, sources, links);
    detail::nav::CacheEntry fresh;
    const detail::nav::CacheEntry* entry = nullptr;
    if (!cacheKey.empty()) {
        auto it = st.cacheByKey.find(std::string(cacheKey));
        // Both key and hash have to match; the same key with changed inputs is built anew and
        // replaces the old entry.
        if (it != st.cacheByKey.end() && it->second.hash == hash) entry = &it->second;
    }
    bool fromCache = entry != nullptr;
    if (!entry) {
        if (!detail::nav::MakeEntry(settings, sources, links, fresh)) return false;
        fresh.hash = hash;
        // With a key, the entry is moved into the map and used from there, so fresh must not be
        // read afterwards. Without one it lives only until Build returns, which suffices because
        // Instantiate copies what it needs.
        if (!cacheKey.empty())
            entry = &(st.cacheByKey[std::string(cacheKey)] = std::move(fresh));
        else
            entry = &fresh;
    }
    if (!detail::nav::Instantiate(st, *entry)) {
        Debug::LogError("Navigation mesh build: Detour refused the mesh");
        Clear();
        return false;
    }
    // Polygon heights are only as fine as the voxels, so the vertical reach is at least two cells.
    // A height of 2, a climb of 0.4 and cells 0.1 high give a reach of 1, half the agent's height.
    float climb = std::max(settings.agentClimb, entry->tcParams.ch * 2);
    st.extents = {settings.agentRadius, std::max(settings.agentHeight * 0.5f, climb), settings.agentRadius};
    ++st.version;
    st.lastFromCache = fromCache;
    return true;
}

void NavMesh::Clear() {
    NavState& st = State();
    // The query points into the mesh and is released before it. Obstacles, settings and cached
    // entries stay, so a later Build picks the registered obstacles up again.
    st.query.reset();
    st.cache.reset();
    st.mesh.reset();
    st.links.clear();
    ++st.version;  // obstacles' cuts belonged to the old mesh
}

bool NavMesh::isBuilt() {
    return State().query != nullptr;
}
bool NavMesh::lastBuildFromCache() {
    return State().lastFromCache;
}
const NavMeshBuildSettings& NavMesh::settings() {
    return State().settings;
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
    // Reset before anything can fail, so an early return leaves an empty, invalid path and not the
    // corners of a previous call.
    path.corners.clear();
    path.status = NavMeshPathStatus::PathInvalid;
    if (!Ready()) return false;
    NavState& st = State();
    dtQueryFilter f = Filter(areaMask);
    dtPolyRef startRef, endRef;
    Vector3 start, end;
    if (!Nearest(source, st.extents, f, startRef, start) || !Nearest(target, st.extents, f, endRef, end))
        return false;
    // Static to keep large arrays off the stack, which means two calls must not overlap, for
    // example on different threads.
    static dtPolyRef polys[detail::nav::kMaxPathPolys];
    int n = 0;
    dtStatus s =
        st.query->findPath(startRef, endRef, &start.x, &end.x, &f, polys, &n, detail::nav::kMaxPathPolys);
    if (dtStatusFailed(s) || n == 0) return false;
    bool partial = dtStatusDetail(s, DT_PARTIAL_RESULT) || polys[n - 1] != endRef;
    // The target is out of reach, so the path ends at the point of the last reached polygon that
    // is closest to it; a corner outside the corridor could not be walked to.
    if (partial) st.query->closestPointOnPoly(polys[n - 1], &target.x, &end.x, nullptr);
    static float straight[detail::nav::kMaxPathPolys * 3];
    static unsigned char flags[detail::nav::kMaxPathPolys];
    static dtPolyRef refs[detail::nav::kMaxPathPolys];
    int m = 0;
    st.query->findStraightPath(&start.x, &end.x, polys, n, straight, flags, refs, &m,
                               detail::nav::kMaxPathPolys);
    // The search runs over polygon edges, so its corridor can bend where a straight walk is open
    // (typically at tile corners): drop corners that a walk along the surface can skip.
    auto at = [&](int i) { return Vector3{straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]}; };
    int anchor = 0;
    path.corners.push_back(at(0));
    // anchor is the last corner kept. Corner i goes when a walk from the anchor to corner i + 1 is
    // clear: for A, B, C with an open line from A to C, only A and C remain. The final corner is
    // always kept, which also keeps i + 1 in range.
    for (int i = 1; i < m; ++i) {
        // Corners at either end of a link are kept, because a walk along the surface cannot cross
        // one. The ray also needs a polygon to start from, hence the test of refs[anchor].
        bool keep = i == m - 1 || (flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) ||
                    (flags[anchor] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) || !refs[anchor];
        if (!keep) {
            Vector3 a = at(anchor), b = at(i + 1);
            float t = 0;
            Vector3 normal;
            int hitCount = 0;
            st.query->raycast(refs[anchor], &a.x, &b.x, &f, &t, &normal.x, nullptr, &hitCount, 0);
            keep = t < 1 || (flags[i + 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION);
        }
        if (keep) {
            path.corners.push_back(at(i));
            anchor = i;
        }
    }
    // A corner with no surface under it keeps the polygon's height.
    for (Vector3& c : path.corners) Snap(c, nullptr);
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return m > 0;
}

bool NavMesh::SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    // The negated comparison turns away NaN as well as negative distances.
    if (!(maxDistance >= 0) || !Ready()) return false;
    NavState& st = State();
    dtQueryFilter f = Filter(areaMask);
    // Capped so that an infinite distance still gives a finite search box.
    float r = std::min(maxDistance, 1e4f);
    dtPolyRef ref;
    Vector3 nearest;
    if (!Nearest(point, {r, r, r}, f, ref, nearest)) return false;
    float d = (nearest - point).magnitude();
    // The search covers a box, whose corners lie farther off than its sides: with a distance of 1,
    // a point at offset (1, 1, 1) is found but is 1.73 away.
    if (d > maxDistance) return false;
    const dtMeshTile* tile;
    const dtPoly* poly;
    st.mesh->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    hit.normal = PolyNormal(*st.mesh, ref, nearest);
    // Replaces the polygon's normal where a surface is found. The distance is measured again
    // afterwards, since the change of height can carry the point out of reach.
    Snap(nearest, &hit.normal);
    d = (nearest - point).magnitude();
    if (d > maxDistance) return false;
    hit.position = nearest;
    hit.distance = d;
    hit.mask = 1 << poly->getArea();
    hit.hit = true;
    return true;
}

// Returns true when the walk is blocked and false when it reaches the target, whose position is
// then reported. A false with hit.distance 0 can also mean that no mesh is built.
bool NavMesh::Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit{};
    if (!Ready()) return false;
    NavState& st = State();
    dtQueryFilter f = Filter(areaMask);
    dtPolyRef ref;
    Vector3 start;
    if (!Nearest(source, st.extents, f, ref, start)) {
        hit.position = source;  // off the mesh: blocked where it stands
        hit.hit = true;
        return true;
    }
    float t = 0;
    Vector3 normal;
    static dtPolyRef polys[detail::nav::kMaxPathPolys];
    int n = 0;
    st.query->raycast(ref, &start.x, &target.x, &f, &t, &normal.x, polys, &n, detail::nav::kMaxPathPolys);
    if (t >= 1) {  // reached the target (Detour answers FLT_MAX)
        hit.position = target;
        hit.distance = (target - start).magnitude();
        return false;
    }
    // t is the fraction covered: from x = 0 to x = 10 with t = 0.4 the walk stops at x = 4. The
    // height interpolated this way ignores the ground, so it is replaced by that of the last
    // polygon crossed and then by the surface's.
    hit.position = start + (target - start) * t;
    if (n > 0) {
        float h;
        if (dtStatusSucceed(st.query->getPolyHeight(polys[n - 1], &hit.position.x, &h))) hit.position.y = h;
    }
    Snap(hit.position, nullptr);
    hit.normal = normal;
    hit.distance = (hit.position - start).magnitude();
    hit.hit = true;
    return true;
}

bool NavMesh::FindClosestEdge(const Vector3& source, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit{};
    if (!Ready()) return false;
    NavState& st = State();
    dtQueryFilter f = Filter(areaMask);
    dtPolyRef ref;
    Vector3 start;
    if (!Nearest(source, st.extents, f, ref, start)) return false;
    float d = 0;
    Vector3 pos, normal;
    // The search for an edge ends 1000 units out, and with nothing nearer that limit is the
    // distance reported.
    if (dtStatusFailed(st.query->findDistanceToWall(ref, &start.x, 1000.f, &f, &d, &pos.x, &normal.x)))
        return false;
    Snap(pos, nullptr);
    hit.position = pos;
    hit.normal = normal;
    // Detour's horizontal distance, unaffected by the height Snap gives the position.
    hit.distance = d;
    hit.hit = true;
    return true;
}

// Unnamed areas hold an empty string, so an empty name is refused instead of matching the first of
// them. If two areas share a name the lower number wins, and -1 means no match.
int NavMesh::GetAreaFromName(std::string_view name) {
    auto& names = State().areaNames;
    for (int i = 0; i < MaxAreas; ++i)
        if (!name.empty() && names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

// An area out of range is ignored silently, and an empty name makes the area unnamed again. A
// runtime reset restores the built-in names.
void NavMesh::SetAreaName(int area, std::string name) {
    if (area >= 0 && area < MaxAreas) State().areaNames[static_cast<size_t>(area)] = std::move(name);
}

}  // namespace engine
