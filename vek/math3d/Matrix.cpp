/*
 * Builds, combines and inverts 4x4 transforms whose values sit in pooled, shared storage.
 * Factories and products make a matrix and its inverse side by side, so asking for the inverse
 * later only hands over a handle. An empty inverse handle marks a matrix without one: products and
 * transposes pass that state on, and the calls that need the inverse throw. Shortcuts for the
 * identity compare object addresses with one lazily made object, not values. Writes go through two
 * mutable accessors, which first copy storage that other handles still hold.
 */
#include "vek/math3d/Matrix.h"

#include "vek/math3d/Lazy.h"
#include "vek/math3d/ObjectPool.h"

#include <Eigen/Geometry>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace vek {

// The pool types spell Eigen's mode and options as plain constants to avoid including Eigen. These
// checks stop the build if the spelled type is not the real projective transform.
static_assert(std::is_same<MatrixPoolTypes<float>::Object, Eigen::Projective3f>::value, "float matrix storage");
static_assert(std::is_same<MatrixPoolTypes<double>::Object, Eigen::Projective3d>::value, "double matrix storage");

namespace {

MatrixPoolTypes<float>::Pool* create_pool_matrix_float()
{
    return new MatrixPoolTypes<float>::Pool;
}
MatrixPoolTypes<double>::Pool* create_pool_matrix_double()
{
    return new MatrixPoolTypes<double>::Pool;
}

template <typename T> using Handle4 = typename MatrixPoolTypes<T>::ObjectHandle;

// The slot still holds the values of its last user, so the caller must write all 16 values before
// the handle is passed on.
template <typename T> Handle4<T> CreateObject()
{
    return GlobalObjectPool<typename MatrixPoolTypes<T>::Pool>::m_pool.GetValue()->CreateObject();
}

// An Eigen expression passed here is evaluated into a temporary before a slot is taken, so it may
// read the storage of existing matrices.
template <typename T> Handle4<T> CreateObject(const Eigen::Matrix<T, 4, 4>& i_values)
{
    Handle4<T> handle = CreateObject<T>();
    handle->matrix() = i_values;
    return handle;
}

template <typename T> Handle4<T> CreateIdentity()
{
    return CreateObject<T>(Eigen::Matrix<T, 4, 4>::Identity());
}

template <typename T> Handle4<T> CreateDiagonal(T i_x, T i_y, T i_z)
{
    return CreateObject<T>(Eigen::Matrix<T, 4, 1>(i_x, i_y, i_z, T(1)).asDiagonal());
}

// The 2x2 minors of the top two rows (s) and of the bottom two rows (c), from which both the determinant
// and the adjugate are formed.
template <typename T> struct Minors
{
    // Both groups run through the column pairs (0,1), (0,2), (0,3), (1,2), (1,3), (2,3) in that
    // order. The signs and pairings in the determinant and the inverse depend on it.
    explicit Minors(const Eigen::Matrix<T, 4, 4>& a)
        : s0(a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1)), s1(a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2)),
          s2(a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3)), s3(a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2)),
          s4(a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3)), s5(a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3)),
          c0(a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1)), c1(a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2)),
          c2(a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3)), c3(a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2)),
          c4(a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3)), c5(a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3))
    {
    }

    // Laplace expansion: each minor of the top rows times the minor of the bottom rows over the
    // other two columns. For diag(2, 3, 4, 1) only s0 = 6 and c5 = 4 are nonzero, giving 24.
    T Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }

    T s0, s1, s2, s3, s4, s5;
    T c0, c1, c2, c3, c4, c5;
};

// The adjugate divided by the determinant, with one division. Nothing is tested: a singular matrix gives
// infinite or NaN values.
template <typename T> Eigen::Matrix<T, 4, 4> GeneralInverse(const Eigen::Matrix<T, 4, 4>& a)
{
    const Minors<T> m(a);
    const T scale = T(1) / m.Determinant();
    Eigen::Matrix<T, 4, 4> b;
    // Each element is a signed 3x3 cofactor of the transposed position, built from one row of the
    // source and three ready minors. For diag(2, 3, 4, 1) this one is 3 * 4 / 24 = 0.5.
    b(0, 0) = (a(1, 1) * m.c5 - a(1, 2) * m.c4 + a(1, 3) * m.c3) * scale;
    b(0, 1) = (-a(0, 1) * m.c5 + a(0, 2) * m.c4 - a(0, 3) * m.c3) * scale;
    b(0, 2) = (a(3, 1) * m.s5 - a(3, 2) * m.s4 + a(3, 3) * m.s3) * scale;
    b(0, 3) = (-a(2, 1) * m.s5 + a(2, 2) * m.s4 - a(2, 3) * m.s3) * scale;
    b(1, 0) = (-a(1, 0) * m.c5 + a(1, 2) * m.c2 - a(1, 3) * m.c1) * scale;
    b(1, 1) = (a(0, 0) * m.c5 - a(0, 2) * m.c2 + a(0, 3) * m.c1) * scale;
    b(1, 2) = (-a(3, 0) * m.s5 + a(3, 2) * m.s2 - a(3, 3) * m.s1) * scale;
    b(1, 3) = (a(2, 0) * m.s5 - a(2, 2) * m.s2 + a(2, 3) * m.s1) * scale;
    b(2, 0) = (a(1, 0) * m.c4 - a(1, 1) * m.c2 + a(1, 3) * m.c0) * scale;
    b(2, 1) = (-a(0, 0) * m.c4 + a(0, 1) * m.c2 - a(0, 3) * m.c0) * scale;
    b(2, 2) = (a(3, 0) * m.s4 - a(3, 1) * m.s2 + a(3, 3) * m.s0) * scale;
    b(2, 3) = (-a(2, 0) * m.s4 + a(2, 1) * m.s2 - a(2, 3) * m.s0) * scale;
    b(3, 0) = (-a(1, 0) * m.c3 + a(1, 1) * m.c1 - a(1, 2) * m.c0) * scale;
    b(3, 1) = (a(0, 0) * m.c3 - a(0, 1) * m.c1 + a(0, 2) * m.c0) * scale;
    b(3, 2) = (-a(3, 0) * m.s3 + a(3, 1) * m.s1 - a(3, 2) * m.s0) * scale;
    b(3, 3) = (a(2, 0) * m.s3 - a(2, 1) * m.s1 + a(2, 2) * m.s0) * scale;
    return b;
}

// Rows 0 to 2 from columns 0 to 2 of the source, row 3 (0, 0, 0, 1).
template <typename T> Eigen::Matrix<T, 4, 4> AffineTranspose(const Eigen::Matrix<T, 4, 4>& i_source)
{
    Eigen::Matrix<T, 4, 4> result;
    // The source's translation column is never read, so it is dropped. The result is the true
    // transpose only for a source without translation and with last row (0, 0, 0, 1).
    result.template topRows<3>() = i_source.template leftCols<3>().transpose();
    result.row(3) << T(0), T(0), T(0), T(1);
    return result;
}

// R(axis, angle) with the sine passed in, so that the inverse can use sin(-angle) with the same c and t.
template <typename T> Eigen::Matrix<T, 4, 4> RotationMatrix(const Vector<T, 3>& i_axis, T c, T s)
{
    const T x = i_axis[0];
    const T y = i_axis[1];
    const T z = i_axis[2];
    const T t = T(1) - c;
    Eigen::Matrix<T, 4, 4> rotation;
    // Rodrigues' formula, written row by row. For the axis (0, 0, 1) with c = 0 and s = 1 the
    // first two rows are (0, -1, 0, 0) and (1, 0, 0, 0), so x turns into y.
    rotation << x * x * t + c, x * y * t - z * s, x * z * t + y * s, T(0), //
        x * y * t + z * s, y * y * t + c, y * z * t - x * s, T(0),         //
        x * z * t - y * s, y * z * t + x * s, z * z * t + c, T(0),         //
        T(0), T(0), T(0), T(1);
    return rotation;
}

template <typename T> Handle4<T> Converted(const Handle4<typename Matrix<T>::OtherScalar>& i_source)
{
    // An empty handle stays empty, so a matrix without an inverse is still without one after
    // conversion. Matrix and inverse are cast separately; the inverse is not computed again from
    // the rounded values.
    if (i_source.IsEmpty()) {
        return Handle4<T>();
    }
    return CreateObject<T>(i_source->matrix().template cast<T>());
}

// Copies the values into a new object that only the returned handle holds. Assigning the result
// over the old handle drops that handle's reference and leaves the other holders untouched.
template <typename T> Handle4<T> Unshared(const Handle4<T>& i_handle)
{
    return CreateObject<T>(i_handle->matrix());
}

[[noreturn]] void ThrowNoInverse()
{
    throw std::domain_error("attempt to get inverse of non-invertible matrix");
}

} // namespace

// Static initialisation only stores the function. The pool itself is made by the first
// CreateObject call.
template <>
const Lazy<MatrixPoolTypes<float>::Pool*>
    GlobalObjectPool<MatrixPoolTypes<float>::Pool>::m_pool(create_pool_matrix_float);
template <>
const Lazy<MatrixPoolTypes<double>::Pool*>
    GlobalObjectPool<MatrixPoolTypes<double>::Pool>::m_pool(create_pool_matrix_double);

// Building the identity reads the pool's Lazy while this one's mutex is held, which works because
// they are two separate objects. The handle kept here is a lasting extra reference, so a matrix
// using the identity sees a count above 1 and the mutable accessors copy it instead of changing it
// for everyone.
template <typename T> const Lazy<typename Matrix<T>::ObjectHandle> Matrix<T>::mgh_identity(&CreateIdentity<T>);

// The identity is its own inverse, so both fields refer to the same object.
template <typename T> Matrix<T>::Matrix() : m_matrix(mgh_identity.GetValue()), m_inverse(m_matrix) {}

template <typename T> Matrix<T>::Matrix(const T* ip_values)
{
    // Reads the caller's 16 values in place, without an alignment requirement. They are copied
    // below, so the array need not outlive the call.
    const Eigen::Map<const Eigen::Matrix<T, 4, 4>> values(ip_values);
    m_matrix = CreateObject<T>(values);
    m_inverse = CreateObject<T>(GeneralInverse<T>(values));
}

template <typename T>
Matrix<T>::Matrix(const Point<T, 3>& i_origin, const Vector<T, 3>& i_x, const Vector<T, 3>& i_y,
                  const Vector<T, 3>& i_z)
{
    Eigen::Matrix<T, 4, 4> values;
    // The stream fills row by row, so each axis lands in a column. The axes need not be
    // orthonormal, since the general inverse is used, but linearly dependent ones are not
    // rejected.
    values << i_x[0], i_y[0], i_z[0], i_origin[0], //
        i_x[1], i_y[1], i_z[1], i_origin[1],       //
        i_x[2], i_y[2], i_z[2], i_origin[2],       //
        T(0), T(0), T(0), T(1);
    m_matrix = CreateObject<T>(values);
    m_inverse = CreateObject<T>(GeneralInverse<T>(values));
}

// Nothing checks that the second object really is the inverse of the first. The caller guarantees
// it, and later products and transposes build on it.
template <typename T>
Matrix<T>::Matrix(ObjectHandle i_matrix, ObjectHandle i_inverse)
    : m_matrix(std::move(i_matrix)), m_inverse(std::move(i_inverse))
{
}

template <typename T>
Matrix<T>::Matrix(const Matrix<OtherScalar>& i_other)
    : m_matrix(Converted<T>(i_other.GetMatrix())), m_inverse(Converted<T>(i_other.GetMatrixInverse()))
{
}

template <typename T> Matrix<T>& Matrix<T>::operator=(const Matrix<OtherScalar>& i_other)
{
    // Converts into a temporary first and then moves its handles in, so the old storage is
    // released only after the new values exist.
    return *this = Matrix(i_other);
}

template <typename T> Matrix<T> Matrix<T>::Scale(T i_x, T i_y, T i_z)
{
    const T inverseX = T(1) / i_x;
    const T inverseY = T(1) / i_y;
    const T inverseZ = T(1) / i_z;
    ObjectHandle inverse;
    // A factor of 0, or one so small that its reciprocal overflows, leaves the inverse empty.
    // Scale(2, 4, 8) gets the inverse diagonal 0.5, 0.25, 0.125, while Scale(2, 4, 0) gets none
    // and GetInverse on it throws.
    if (std::isfinite(inverseX) && std::isfinite(inverseY) && std::isfinite(inverseZ)) {
        inverse = CreateDiagonal<T>(inverseX, inverseY, inverseZ);
    }
    return Matrix(CreateDiagonal<T>(i_x, i_y, i_z), std::move(inverse));
}

template <typename T> Matrix<T> Matrix<T>::Scale(T i_factor)
{
    const T inverseFactor = T(1) / i_factor;
    ObjectHandle inverse;
    if (std::isfinite(inverseFactor)) {
        inverse = CreateDiagonal<T>(inverseFactor, inverseFactor, inverseFactor);
    }
    return Matrix(CreateDiagonal<T>(i_factor, i_factor, i_factor), std::move(inverse));
}

template <typename T> Matrix<T> Matrix<T>::Rotate(const Vector<T, 3>& i_axis, T i_angle)
{
    // Returning the shared identity lets later products skip their arithmetic. The test is exact,
    // so a tiny angle still gets its own matrix.
    if (i_angle == T(0)) {
        return Matrix();
    }
    // The angle is in radians. Cosine is even, so one value serves both directions, and the
    // inverse is the rotation by the negated angle. The two are inverse to each other only if the
    // axis has length 1.
    const T c = std::cos(i_angle);
    return Matrix(CreateObject<T>(RotationMatrix<T>(i_axis, c, std::sin(i_angle))),
                  CreateObject<T>(RotationMatrix<T>(i_axis, c, std::sin(-i_angle))));
}

template <typename T> Matrix<T> Matrix<T>::Translate(T i_x, T i_y, T i_z)
{
    Eigen::Matrix<T, 4, 4> values = Eigen::Matrix<T, 4, 4>::Identity();
    values.template block<3, 1>(0, 3) << i_x, i_y, i_z;
    ObjectHandle matrix = CreateObject<T>(values);
    // The first object already has its own copy, so the buffer can be reused for the opposite
    // offset. A zero offset also gets new objects and is not a known identity.
    values.template block<3, 1>(0, 3) << -i_x, -i_y, -i_z;
    return Matrix(std::move(matrix), CreateObject<T>(values));
}

template <typename T> Matrix<T> Matrix<T>::Translate(const Vector<T, 3>& i_offset)
{
    return Translate(i_offset[0], i_offset[1], i_offset[2]);
}

template <typename T> Matrix<T> Matrix<T>::Normalize(T i_width, T i_height, T i_depth)
{
    if (i_width <= T(0)) {
        throw std::invalid_argument("i_width must be strictly positive");
    }
    if (i_height <= T(0)) {
        throw std::invalid_argument("i_height must be strictly positive");
    }
    if (i_depth <= T(0)) {
        throw std::invalid_argument("i_depth must be strictly positive");
    }
    // A width of 4 gives the factor 0.5, so a box centred at the origin ends up between -1 and 1.
    // The position of the box is not considered.
    return Scale(T(2) / i_width, T(2) / i_height, T(2) / i_depth);
}

template <typename T> bool Matrix<T>::IsKnownIdentity() const
{
    // Compares addresses only. A matrix that holds identity values in another object gives false,
    // so false means "not known" and callers must then do the full calculation.
    return m_matrix.Get() != nullptr && m_matrix.Get() == mgh_identity.GetValue().Get();
}

template <typename T> Matrix<T> Matrix<T>::GetInverse() const
{
    if (!HasInverse()) {
        ThrowNoInverse();
    }
    // Swaps the two handles without any arithmetic, so inverting twice leads back to the original
    // objects.
    return Matrix(m_inverse, m_matrix);
}

template <typename T> Matrix<T> Matrix<T>::GetTranspose() const
{
    if (IsKnownIdentity()) {
        return *this;
    }
    ObjectHandle inverse;
    if (HasInverse()) {
        // The inverse of a transpose is the transpose of the inverse. Translation is dropped from
        // both, so for affine matrices the pair still matches.
        inverse = CreateObject<T>(AffineTranspose<T>(m_inverse->matrix()));
    }
    return Matrix(CreateObject<T>(AffineTranspose<T>(m_matrix->matrix())), std::move(inverse));
}

template <typename T> Matrix<T> Matrix<T>::GetNormalTransform() const
{
    if (IsKnownIdentity()) {
        return *this;
    }
    if (!HasInverse()) {
        throw std::domain_error("GetNormalTransform assumes an invertible matrix");
    }
    // The roles are crossed: the transposed inverse becomes the matrix and the transposed matrix
    // its inverse. Scale(2, 1, 1) gives the diagonal 0.5, 1, 1, which keeps normals perpendicular
    // to the stretched surface.
    return Matrix(CreateObject<T>(AffineTranspose<T>(m_inverse->matrix())),
                  CreateObject<T>(AffineTranspose<T>(m_matrix->matrix())));
}

template <typename T> T Matrix<T>::GetDeterminant() const
{
    if (IsKnownIdentity()) {
        return T(1);
    }
    return Minors<T>(m_matrix->matrix()).Determinant();
}

template <typename T> T Matrix<T>::operator()(int i_row, int i_column) const
{
    if (i_row < 0 || i_row > 3 || i_column < 0 || i_column > 3) {
        throw std::invalid_argument("matrix element index out of bounds");
    }
    return m_matrix->matrix()(i_row, i_column);
}

template <typename T> const T* Matrix<T>::GetAsPtr() const
{
    return m_matrix->data();
}

template <typename T> bool Matrix<T>::operator==(const Matrix& i_other) const
{
    // Equal addresses settle it without reading values. Otherwise the bytes decide, so NaN values
    // with the same bits count as equal.
    return m_matrix.Get() == i_other.m_matrix.Get() || std::memcmp(GetAsPtr(), i_other.GetAsPtr(), 16 * sizeof(T)) == 0;
}

template <typename T> typename Matrix<T>::Object* Matrix<T>::GetMutableInternal()
{
    // A count of 1 means that no other handle can see the write. After a copy, pointers taken
    // earlier from GetAsPtr do not follow this matrix to its new storage. Copying the matrix later
    // shares the storage again, so the returned pointer should not be kept for writing across such
    // a copy.
    if (m_matrix.IsEmpty() || m_matrix.GetReferenceCount()->load() != 1) {
        m_matrix = Unshared<T>(m_matrix);
    }
    return m_matrix.Get();
}

template <typename T> typename Matrix<T>::Object* Matrix<T>::GetMutableInverseInternal()
{
    // This test comes first because an empty handle has no reference count to read.
    if (!HasInverse()) {
        ThrowNoInverse();
    }
    if (m_inverse.GetReferenceCount()->load() != 1) {
        m_inverse = Unshared<T>(m_inverse);
    }
    return m_inverse.Get();
}

template <typename T> Matrix<T> Matrix<T>::operator*(const Matrix& i_other) const
{
    if (IsKnownIdentity()) {
        return i_other;
    }
    if (i_other.IsKnownIdentity()) {
        return *this;
    }
    ObjectHandle inverse;
    if (HasInverse() && i_other.HasInverse()) {
        // The order is reversed because (A * B)^-1 = B^-1 * A^-1. If either side lacks an inverse,
        // the product has none, even though its values are still computed.
        inverse = CreateObject<T>(i_other.m_inverse->matrix() * m_inverse->matrix());
    }
    return Matrix(CreateObject<T>(m_matrix->matrix() * i_other.m_matrix->matrix()), std::move(inverse));
}

template <typename T> Matrix<T>& Matrix<T>::operator*=(const Matrix& i_other)
{
    // The product is finished in a temporary before anything is assigned, so multiplying a matrix
    // by itself this way works.
    return *this = *this * i_other;
}

template <typename T> Vector<T, 3> Matrix<T>::operator*(const Vector<T, 3>& i_vector) const
{
    if (IsKnownIdentity()) {
        return i_vector;
    }
    const Eigen::Matrix<T, 4, 4>& m = m_matrix->matrix();
    return Vector<T, 3>(m(0, 0) * i_vector[0] + m(0, 1) * i_vector[1] + m(0, 2) * i_vector[2],
                        m(1, 0) * i_vector[0] + m(1, 1) * i_vector[1] + m(1, 2) * i_vector[2],
                        m(2, 0) * i_vector[0] + m(2, 1) * i_vector[1] + m(2, 2) * i_vector[2]);
}

template <typename T> Point<T, 3> Matrix<T>::operator*(const Point<T, 3>& i_point) const
{
    if (IsKnownIdentity()) {
        return i_point;
    }
    const Eigen::Matrix<T, 4, 4>& m = m_matrix->matrix();
    return Point<T, 3>(m(0, 0) * i_point[0] + m(0, 1) * i_point[1] + m(0, 2) * i_point[2] + m(0, 3),
                       m(1, 0) * i_point[0] + m(1, 1) * i_point[1] + m(1, 2) * i_point[2] + m(1, 3),
                       m(2, 0) * i_point[0] + m(2, 1) * i_point[1] + m(2, 2) * i_point[2] + m(2, 3));
}

template <typename T> Plane<T> Matrix<T>::operator*(const Plane<T>& i_plane) const
{
    if (IsKnownIdentity()) {
        return i_plane;
    }
    if (!HasInverse()) {
        ThrowNoInverse();
    }
    const Eigen::Matrix<T, 4, 1> plane(i_plane.GetA(), i_plane.GetB(), i_plane.GetC(), -i_plane.GetD());
    // Uses the full transpose and not AffineTranspose, because the translation of the inverse has
    // to reach the plane's fourth component. The mapped values are not rescaled here.
    const Eigen::Matrix<T, 4, 1> mapped = m_inverse->matrix().transpose() * plane;
    return Plane<T>(mapped[0], mapped[1], mapped[2], mapped[3]);
}

// These must follow the member definitions above: the header declares both instances extern, so
// includers link against the code generated here.
template class Matrix<float>;
template class Matrix<double>;

// Being a non-template, this overload wins over the template in the pool header, and it can be
// called where the pool and block types are only declared.
void ReleaseToPool(MatrixPoolTypes<float>::Pool* ip_pool, MatrixPoolTypes<float>::Object* ip_object,
                   MatrixPoolTypes<float>::Block* ip_block)
{
    ip_pool->Release(ip_object, ip_block);
}

void ReleaseToPool(MatrixPoolTypes<double>::Pool* ip_pool, MatrixPoolTypes<double>::Object* ip_object,
                   MatrixPoolTypes<double>::Block* ip_block)
{
    ip_pool->Release(ip_object, ip_block);
}

} // namespace vek
