#pragma once

#include "VekMath3DExport.h"
#include "vek/math3d/GlobalObjectPool.h"
#include "vek/math3d/Handle.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/ObjectPoolDeleter.h"
#include "vek/math3d/Vector.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Eigen {
template <typename Scalar, int Options> class Quaternion;
} // namespace Eigen

namespace vek {

// The pooled storage of Quaternionf: Eigen's quaternion of float, coefficients x, y, z, w.
struct QuaternionPoolTypes
{
    using Object = Eigen::Quaternion<float, 0>;
    using Block = ObjectPoolBlock<Object, 32, 16>;
    using Pool = ObjectPool<Object, 32, 16>;
    using Count = std::atomic<std::uint64_t>;
    using Deleter = ObjectPoolDeleter<Object, Pool, Block>;
    using ObjectHandle = Handle<Object, Count, Deleter>;
};

VEKMATH3D_EXPORT void ReleaseToPool(QuaternionPoolTypes::Pool* ip_pool, QuaternionPoolTypes::Object* ip_object,
                                    QuaternionPoolTypes::Block* ip_block);

template <> VEKMATH3D_EXPORT const Lazy<QuaternionPoolTypes::Pool*> GlobalObjectPool<QuaternionPoolTypes::Pool>::m_pool;

// A rotation in single precision with value semantics over pooled storage. A record is written once by the
// operation that takes it and never changed, so copies share it. Nothing normalises: operations meant for
// rotations assume unit quaternions and compute with the coefficients as they are.
// Threads: quaternions may be created, copied and dropped on any thread; shared records are read-only.
class VEKMATH3D_EXPORT Quaternionf
{
public:
    using Object = QuaternionPoolTypes::Object;
    using ObjectHandle = QuaternionPoolTypes::ObjectHandle;

    // The identity; shares the one identity record of the process.
    Quaternionf();
    // The rotation part of the matrix: scaling, shear and a reflection are removed, translation ignored.
    explicit Quaternionf(const Matrix<float>& i_matrix);
    // The rotation by i_angle radians about the axis as passed (only a unit axis gives a unit quaternion).
    Quaternionf(const Vector<float, 3>& i_axis, float i_angle);
    explicit Quaternionf(ObjectHandle i_record);

    // Other acts first, then this.
    Quaternionf operator*(const Quaternionf& i_other) const;
    Matrix<float> GetAsMatrix() const;
    // Whether this shares the identity record: a test of storage, not of value.
    bool IsKnownIdentity() const;
    // x, y, z, w.
    std::array<float, 4> GetCoefficients() const;
    Vector<float, 3> Transform(const Vector<float, 3>& i_vector) const;
    Vector<float, 3> InverseTransform(const Vector<float, 3>& i_vector) const;
    // Relative comparison of the coefficients; q and -q (one rotation) are equal only at tolerance 2.
    bool IsApproximately(const Quaternionf& i_other, float i_tolerance) const;
    // From this (t = 0) to i_other (t = 1) the shorter way; t is not clamped, the result not normalised.
    Quaternionf Slerp(float i_t, const Quaternionf& i_other) const;

    const ObjectHandle& GetRecord() const { return m_record; }

private:
    static const Lazy<ObjectHandle> mgh_identity;

    ObjectHandle m_record;
};

} // namespace vek
