#pragma once

#include "VekMath3DExport.h"
#include "vek/math3d/MatrixPoolTypes.h"
#include "vek/math3d/Plane.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

#include <type_traits>

namespace vek {

// The 4x4 transform of the system, acting on column vectors: in A * B, B acts first. A value type whose
// 16 values live in pooled, reference-counted objects that copies share (copy on write), carrying its
// inverse along as the operations that make it define it; it is never recomputed on demand.
// Threads: distinct Matrix objects may be used on any threads, also when they share storage; one Matrix
// object must not be assigned to or written through a mutable accessor while another thread uses it.
template <typename T> class VEKMATH3D_EXPORT Matrix
{
    static_assert(std::is_same<T, float>::value || std::is_same<T, double>::value, "Matrix<float> or Matrix<double>");

public:
    using PoolTypes = MatrixPoolTypes<T>;
    using Object = typename PoolTypes::Object;
    using ObjectHandle = typename PoolTypes::ObjectHandle;
    using OtherScalar = std::conditional_t<std::is_same<T, float>::value, double, float>;

    // The identity; shares the one identity object of the process.
    Matrix();
    // 16 values in column-major order: element (r, c) is value 4c + r. The inverse is computed without a
    // test, so a singular matrix gets an inverse of infinite or NaN values.
    explicit Matrix(const T* ip_values);
    // The affine matrix with the axes as columns 0 to 2 and the origin as translation.
    Matrix(const Point<T, 3>& i_origin, const Vector<T, 3>& i_x, const Vector<T, 3>& i_y, const Vector<T, 3>& i_z);
    // Shares the given objects; the inverse handle may be empty.
    Matrix(ObjectHandle i_matrix, ObjectHandle i_inverse);
    // Converts value by value into new objects; the result is never a known identity.
    Matrix(const Matrix<OtherScalar>& i_other);
    Matrix& operator=(const Matrix<OtherScalar>& i_other);

    Matrix(const Matrix&) = default;
    Matrix(Matrix&&) noexcept = default;
    Matrix& operator=(const Matrix&) = default;
    Matrix& operator=(Matrix&&) noexcept = default;
    ~Matrix() = default;

    static Matrix Scale(T i_x, T i_y, T i_z);
    static Matrix Scale(T i_factor);
    // Right-handed rotation about the axis as passed (not normalised); an angle of exactly 0 gives the
    // shared identity.
    static Matrix Rotate(const Vector<T, 3>& i_axis, T i_angle);
    static Matrix Translate(T i_x, T i_y, T i_z);
    static Matrix Translate(const Vector<T, 3>& i_offset);
    // The scale that maps a box of the given extent to extent 2 in each direction.
    static Matrix Normalize(T i_width, T i_height, T i_depth);

    bool IsKnownIdentity() const;
    bool HasInverse() const { return !m_inverse.IsEmpty(); }
    bool IsAffine() const { return true; }

    Matrix GetInverse() const;
    // Rows 0 to 2 are columns 0 to 2 of this matrix, row 3 is (0, 0, 0, 1).
    Matrix GetTranspose() const;
    // The inverse transpose of the 3x3 part, for surface normals.
    Matrix GetNormalTransform() const;
    T GetDeterminant() const;

    // The value at (row, column), each 0 to 3.
    T operator()(int i_row, int i_column) const;
    // The 16 values of the matrix (not of its inverse), column-major; valid while the matrix is neither
    // changed nor destroyed.
    const T* GetAsPtr() const;

    const ObjectHandle& GetMatrix() const { return m_matrix; }
    const ObjectHandle& GetMatrixInverse() const { return m_inverse; }

    // The 16 stored values compared bit for bit (+0 and -0 differ); the inverses are not compared.
    bool operator==(const Matrix& i_other) const;
    bool operator!=(const Matrix& i_other) const { return !(*this == i_other); }

    // Writable storage after making it unshared. The other field is left alone: a caller that writes the
    // matrix keeps the inverse right itself or accepts a stale one.
    Object* GetMutableInternal();
    Object* GetMutableInverseInternal();

    Matrix operator*(const Matrix& i_other) const;
    Matrix& operator*=(const Matrix& i_other);
    // Without translation.
    Vector<T, 3> operator*(const Vector<T, 3>& i_vector) const;
    // With translation, without division by the fourth component.
    Point<T, 3> operator*(const Point<T, 3>& i_point) const;
    // The plane mapped by this matrix, through the inverse transpose.
    Plane<T> operator*(const Plane<T>& i_plane) const;

private:
    static const Lazy<ObjectHandle> mgh_identity;

    ObjectHandle m_matrix;
    ObjectHandle m_inverse;
};

extern template class Matrix<float>;
extern template class Matrix<double>;

} // namespace vek
