/*
 * Carries out the rotation arithmetic with Eigen and keeps each result in a pooled record.
 * Operations that yield a new quaternion pass their value to CreateRecord, which takes an object
 * from the global pool and fills it before anyone else holds the handle. ReleaseToPool is the way
 * back, reached through the handle's deleter.
 */
#include "vek/math3d/Quaternionf.h"

#include "vek/math3d/Lazy.h"
#include "vek/math3d/ObjectPool.h"

#include <Eigen/Geometry>

#include <cmath>

namespace vek {

static_assert(std::is_same<QuaternionPoolTypes::Object, Eigen::Quaternionf>::value, "quaternion storage");
// Four floats fill a 16-byte slot exactly, which keeps consecutive slots of the block aligned.
static_assert(sizeof(Eigen::Quaternionf) == 16, "a quaternion record is 16 bytes");

namespace {

QuaternionPoolTypes::Pool* create_pool_quaternion_float()
{
    return new QuaternionPoolTypes::Pool;
}

QuaternionPoolTypes::ObjectHandle CreateRecord(const Eigen::Quaternionf& i_value)
{
    QuaternionPoolTypes::ObjectHandle record =
        GlobalObjectPool<QuaternionPoolTypes::Pool>::m_pool.GetValue()->CreateObject();
    *record = i_value;
    return record;
}

QuaternionPoolTypes::ObjectHandle QuaternionfCreateIdentity()
{
    return CreateRecord(Eigen::Quaternionf::Identity());
}

} // namespace

template <>
const Lazy<QuaternionPoolTypes::Pool*>
    GlobalObjectPool<QuaternionPoolTypes::Pool>::m_pool(create_pool_quaternion_float);

// QuaternionfCreateIdentity draws its record from m_pool, so this definition stays below that one:
// objects in one source file are initialised in order of definition and destroyed in reverse.
const Lazy<Quaternionf::ObjectHandle> Quaternionf::mgh_identity(&QuaternionfCreateIdentity);

void ReleaseToPool(QuaternionPoolTypes::Pool* ip_pool, QuaternionPoolTypes::Object* ip_object,
                   QuaternionPoolTypes::Block* ip_block)
{
    ip_pool->Release(ip_object, ip_block);
}

Quaternionf::Quaternionf() : m_record(mgh_identity.GetValue()) {}

Quaternionf::Quaternionf(const Matrix<float>& i_matrix)
{
    Eigen::Matrix3f rotation;
    // Eigen splits the linear part by singular value decomposition; the null pointer skips the
    // scaling output, and its cast gives the template a type to deduce.
    i_matrix.GetMatrix()->computeRotationScaling(&rotation, static_cast<Eigen::Matrix3f*>(nullptr));
    m_record = CreateRecord(Eigen::Quaternionf(rotation));
}

Quaternionf::Quaternionf(const Vector<float, 3>& i_axis, float i_angle)
{
    // Quaternions carry half the angle: a quarter turn about (0, 0, 1) gives w and z of about
    // 0.7071. Eigen's constructor takes w first, unlike the order GetCoefficients returns.
    const float sine = std::sin(i_angle / 2);
    m_record =
        CreateRecord(Eigen::Quaternionf(std::cos(i_angle / 2), i_axis[0] * sine, i_axis[1] * sine, i_axis[2] * sine));
}

Quaternionf::Quaternionf(ObjectHandle i_record) : m_record(std::move(i_record)) {}

Quaternionf Quaternionf::operator*(const Quaternionf& i_other) const
{
    return Quaternionf(CreateRecord(*m_record * *i_other.m_record));
}

Matrix<float> Quaternionf::GetAsMatrix() const
{
    // Only the shared record takes this shortcut; a computed quaternion that happens to equal the
    // identity goes through the conversion.
    if (IsKnownIdentity()) {
        return Matrix<float>();
    }
    Eigen::Matrix4f values = Eigen::Matrix4f::Identity();
    values.topLeftCorner<3, 3>() = m_record->toRotationMatrix();
    return Matrix<float>(values.data());
}

bool Quaternionf::IsKnownIdentity() const
{
    return m_record.Get() != nullptr && m_record.Get() == mgh_identity.GetValue().Get();
}

std::array<float, 4> Quaternionf::GetCoefficients() const
{
    return {m_record->x(), m_record->y(), m_record->z(), m_record->w()};
}

Vector<float, 3> Quaternionf::Transform(const Vector<float, 3>& i_vector) const
{
    const Eigen::Vector3f rotated = m_record->_transformVector(Eigen::Vector3f(i_vector[0], i_vector[1], i_vector[2]));
    return Vector<float, 3>(rotated[0], rotated[1], rotated[2]);
}

Vector<float, 3> Quaternionf::InverseTransform(const Vector<float, 3>& i_vector) const
{
    // Inverts the matrix rather than conjugating the quaternion; for a unit quaternion both
    // describe the same rotation.
    return GetAsMatrix().GetInverse() * i_vector;
}

bool Quaternionf::IsApproximately(const Quaternionf& i_other, float i_tolerance) const
{
    return m_record->coeffs().isApprox(i_other.m_record->coeffs(), i_tolerance);
}

Quaternionf Quaternionf::Slerp(float i_t, const Quaternionf& i_other) const
{
    // Halfway (i_t = 0.5) from the identity to a quarter turn about z lies an eighth turn about z.
    return Quaternionf(CreateRecord(m_record->slerp(i_t, *i_other.m_record)));
}

} // namespace vek
