#pragma once
// A mesh: vertex streams, triangle lists per sub-mesh (one per material of a renderer), optional
// skinning data (up to four bone weights a vertex, bind poses). Plain CPU data; the render device
// uploads it on first use and again after any change (every setter bumps version()).
//
// Winding: the scene is left-handed, so a triangle's front is the side from which its vertices run
// clockwise; RecalculateNormals gives normals pointing out of that side.
// Bad data never crashes a draw: indices past the vertex count are dropped at upload (logged once),
// missing normals are computed, missing uv / colours default to zero / white.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace dx {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half size
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    static Bounds FromMinMax(Vector3 mn, Vector3 mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
    void Encapsulate(Vector3 p);
    void Encapsulate(const Bounds& b);
    // Axis-aligned box around this box transformed by `m`.
    Bounds Transformed(const Matrix4x4& m) const;
    bool operator==(const Bounds&) const = default;
};

struct BoneWeight {
    std::array<int, 4> bone{0, 0, 0, 0};
    std::array<float, 4> weight{1, 0, 0, 0};
};

// Where a resource lives on the render device (see RenderDevice::Resolve).
struct GpuSlot {
    std::uint64_t device = 0;  // serial of the device holding the copy, 0 = none
    std::uint32_t handle = 0;
    std::uint64_t version = 0;  // version uploaded
};

class Mesh {
  public:
    explicit Mesh(std::string name = "Mesh") : name(std::move(name)) {}
    ~Mesh();
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh&) = delete;
    static std::shared_ptr<Mesh> Create(std::string name = "Mesh") {
        return std::make_shared<Mesh>(std::move(name));
    }

    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetUV(std::vector<Vector2> uv);
    void SetColors(std::vector<Color> c);
    void SetBoneWeights(std::vector<BoneWeight> w);
    void SetBindposes(std::vector<Matrix4x4> b);

    int subMeshCount() const { return int(submeshes_.size()); }
    void SetSubMeshCount(int n);
    // Three indices a triangle; a sub-mesh past the count grows the list.
    void SetTriangles(std::vector<std::uint32_t> tris, int submesh = 0);
    const std::vector<std::uint32_t>& triangles(int submesh = 0) const;
    int vertexCount() const { return int(vertices_.size()); }
    int triangleCount() const;  // over all sub-meshes
    bool isSkinned() const { return !boneWeights_.empty() && !bindposes_.empty(); }

    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    void Clear();

    std::uint64_t version() const { return version_; }
    GpuSlot& gpu() const { return gpu_; }

    // Ready-made shapes, all centred on the origin, fronts facing outwards (quads: facing -z, the
    // viewer of a default camera).
    static std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);
    static std::shared_ptr<Mesh> Cube(float size = 1);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> Plane(float size = 10, int cells = 1);  // in XZ, facing up

  private:
    void Touch() { ++version_; }
    std::vector<Vector3> vertices_, normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindposes_;
    std::vector<std::vector<std::uint32_t>> submeshes_{1};
    Bounds bounds_;
    std::uint64_t version_ = 1;
    mutable GpuSlot gpu_;
};

}  // namespace dx
