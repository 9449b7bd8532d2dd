#pragma once

#include "VekMath3DExport.h"
#include "vek/math3d/GlobalObjectPool.h"
#include "vek/math3d/Handle.h"
#include "vek/math3d/ObjectPoolDeleter.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Declared, not included: the matrix header stays cheap for its many includers, and only the library's
// own sources (and callers of the mutable accessors) need Eigen/Geometry.
namespace Eigen {
template <typename Scalar, int Dim, int Mode, int Options> class Transform;
} // namespace Eigen

namespace vek {

template <typename T, std::size_t SlotCount, std::size_t Alignment> class ObjectPoolBlock;
template <typename T, std::size_t SlotCount, std::size_t Alignment> class ObjectPool;

// The pooled storage of Matrix<T>: Eigen's projective 3-D transform of T, 16 values in column-major order.
template <typename T> struct MatrixPoolTypes
{
    static constexpr int EigenProjective = 0x20;
    static constexpr int EigenAutoAlign = 0;

    using Object = Eigen::Transform<T, 3, EigenProjective, EigenAutoAlign>;
    using Block = ObjectPoolBlock<Object, 32, 16>;
    using Pool = ObjectPool<Object, 32, 16>;
    using Count = std::atomic<std::uint64_t>;
    using Deleter = ObjectPoolDeleter<Object, Pool, Block>;
    using ObjectHandle = Handle<Object, Count, Deleter>;
};

VEKMATH3D_EXPORT void ReleaseToPool(MatrixPoolTypes<float>::Pool* ip_pool, MatrixPoolTypes<float>::Object* ip_object,
                                    MatrixPoolTypes<float>::Block* ip_block);
VEKMATH3D_EXPORT void ReleaseToPool(MatrixPoolTypes<double>::Pool* ip_pool, MatrixPoolTypes<double>::Object* ip_object,
                                    MatrixPoolTypes<double>::Block* ip_block);

template <>
VEKMATH3D_EXPORT const Lazy<MatrixPoolTypes<float>::Pool*> GlobalObjectPool<MatrixPoolTypes<float>::Pool>::m_pool;
template <>
VEKMATH3D_EXPORT const Lazy<MatrixPoolTypes<double>::Pool*> GlobalObjectPool<MatrixPoolTypes<double>::Pool>::m_pool;

} // namespace vek
