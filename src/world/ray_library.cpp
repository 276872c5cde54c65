// The light bake's rays through a ray-tracing library, loaded at run time
// (libembree3.so.3, Debian's libembree3-3) and its entry points resolved by
// name: the game and its dedicated server start and run without it, and the
// bake then uses its own tree (ray_bvh.cpp). This is the only file that
// includes the library's header.
#include "world/ray_bvh.h"
#include "world/ray_tracer.h"

#include "core/logger.h"

#include <embree3/rtcore.h>
#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <type_traits>

namespace {

constexpr const char* kLibrary = "libembree3.so.3";

struct TLibraryApi {
  decltype(&rtcNewDevice) NewDevice = nullptr;
  decltype(&rtcReleaseDevice) ReleaseDevice = nullptr;
  decltype(&rtcNewScene) NewScene = nullptr;
  decltype(&rtcSetSceneFlags) SetSceneFlags = nullptr;
  decltype(&rtcReleaseScene) ReleaseScene = nullptr;
  decltype(&rtcNewGeometry) NewGeometry = nullptr;
  decltype(&rtcSetNewGeometryBuffer) SetNewGeometryBuffer = nullptr;
  decltype(&rtcCommitGeometry) CommitGeometry = nullptr;
  decltype(&rtcAttachGeometry) AttachGeometry = nullptr;
  decltype(&rtcReleaseGeometry) ReleaseGeometry = nullptr;
  decltype(&rtcCommitScene) CommitScene = nullptr;
  decltype(&rtcIntersect1) Intersect1 = nullptr;
  decltype(&rtcOccluded1) Occluded1 = nullptr;
  std::string Why;  // empty once everything resolved
};

// Loaded once for the process and kept: the library's worker threads must
// not lose their code.
const TLibraryApi& Api() {
  static const TLibraryApi api = [] {
    TLibraryApi a;
    void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      a.Why = std::string(kLibrary) + " cannot be loaded (" + (why ? why : "unknown") + ")";
      return a;
    }
    std::string missing;
    auto resolve = [&](auto& entry, const char* name) {
      entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(handle, name));
      if (!entry) missing += (missing.empty() ? "" : ", ") + std::string(name);
    };
    resolve(a.NewDevice, "rtcNewDevice");
    resolve(a.ReleaseDevice, "rtcReleaseDevice");
    resolve(a.NewScene, "rtcNewScene");
    resolve(a.SetSceneFlags, "rtcSetSceneFlags");
    resolve(a.ReleaseScene, "rtcReleaseScene");
    resolve(a.NewGeometry, "rtcNewGeometry");
    resolve(a.SetNewGeometryBuffer, "rtcSetNewGeometryBuffer");
    resolve(a.CommitGeometry, "rtcCommitGeometry");
    resolve(a.AttachGeometry, "rtcAttachGeometry");
    resolve(a.ReleaseGeometry, "rtcReleaseGeometry");
    resolve(a.CommitScene, "rtcCommitScene");
    resolve(a.Intersect1, "rtcIntersect1");
    resolve(a.Occluded1, "rtcOccluded1");
    if (!missing.empty()) a.Why = std::string(kLibrary) + " lacks " + missing;
    return a;
  }();
  return api;
}

class TLibraryTracer final : public TRayTracer {
 public:
  TLibraryTracer(const TLibraryApi& api, const std::vector<TTriangle>& triangles) : api(api) {
    device = api.NewDevice("verbose=0");
    if (!device) return;
    scene = api.NewScene(device);
    // Robust: a ray through the shared edge of two triangles hits one of them,
    // so light never leaks through a seam of a closed room.
    api.SetSceneFlags(scene, RTC_SCENE_FLAG_ROBUST);
    RTCGeometry mesh = api.NewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* vertices = static_cast<float*>(api.SetNewGeometryBuffer(mesh, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                                  3 * sizeof(float), 3 * triangles.size()));
    auto* indices = static_cast<unsigned*>(api.SetNewGeometryBuffer(mesh, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                                    3 * sizeof(unsigned), triangles.size()));
    for (size_t i = 0; i < triangles.size(); ++i) {
      bool finite = true;
      for (const TVertex& v : triangles[i].Vertices)
        finite = finite && std::isfinite(v.Position.x) && std::isfinite(v.Position.y) && std::isfinite(v.Position.z);
      for (int k = 0; k < 3; ++k) {
        // A broken triangle becomes a point, which no ray meets.
        const TVec3 p = finite ? triangles[i].Vertices[k].Position : TVec3{};
        vertices[9 * i + 3 * k] = p.x;
        vertices[9 * i + 3 * k + 1] = p.y;
        vertices[9 * i + 3 * k + 2] = p.z;
        indices[3 * i + k] = static_cast<unsigned>(3 * i + k);
      }
    }
    api.CommitGeometry(mesh);
    api.AttachGeometry(scene, mesh);
    api.ReleaseGeometry(mesh);
    api.CommitScene(scene);
  }
  ~TLibraryTracer() override {
    if (scene) api.ReleaseScene(scene);
    if (device) api.ReleaseDevice(device);
  }
  TLibraryTracer(const TLibraryTracer&) = delete;
  TLibraryTracer& operator=(const TLibraryTracer&) = delete;

  bool Ready() const { return scene != nullptr; }

  bool Nearest(const TVec3& origin, const TVec3& direction, float limit, TRayHit& hit) const override {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit r{};
    r.ray = Ray(origin, direction, limit);
    r.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    api.Intersect1(scene, &context, &r);
    if (r.hit.geomID == RTC_INVALID_GEOMETRY_ID) return false;
    hit.Triangle = r.hit.primID;
    hit.Distance = r.ray.tfar;
    return true;
  }

  bool Blocked(const TVec3& origin, const TVec3& direction, float limit) const override {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRay r = Ray(origin, direction, limit);
    api.Occluded1(scene, &context, &r);
    return r.tfar < 0;
  }

 private:
  static RTCRay Ray(const TVec3& o, const TVec3& d, float limit) {
    RTCRay r{};
    r.org_x = o.x, r.org_y = o.y, r.org_z = o.z;
    r.dir_x = d.x, r.dir_y = d.y, r.dir_z = d.z;
    // (0, limit] as the own tree: a surface the ray starts on does not block it.
    r.tnear = 1e-5f;
    r.tfar = limit;
    r.mask = 0xFFFFFFFFu;
    return r;
  }

  const TLibraryApi& api;
  RTCDevice device = nullptr;
  RTCScene scene = nullptr;
};

}  // namespace

std::unique_ptr<TRayTracer> MakeLibraryTracer(const std::vector<TTriangle>& triangles, std::string& why) {
  const TLibraryApi& api = Api();
  if (!api.Why.empty()) {
    why = api.Why;
    return nullptr;
  }
  auto tracer = std::make_unique<TLibraryTracer>(api, triangles);
  if (!tracer->Ready()) {
    why = std::string(kLibrary) + " found no device";
    return nullptr;
  }
  return tracer;
}

std::unique_ptr<TRayTracer> MakeRayTracer(const std::vector<TTriangle>& triangles, TRayTracerKind kind) {
  if (kind == TRayTracerKind::Best) {
    std::string why;
    if (auto tracer = MakeLibraryTracer(triangles, why)) return tracer;
    static std::atomic<bool> told{false};
    if (!told.exchange(true) && Logger)
      Logger->LogInfo("The light bake casts its rays through its own tree, 3 to 5 times slower: " + why, "ULight");
  }
  return std::make_unique<TRayBvh>(triangles);
}
