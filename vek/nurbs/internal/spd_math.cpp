/*
 * Builds, copies and combines Cartesian and homogeneous points without keeping state. The plain
 * homogeneous operations treat w like another coordinate, while the two whose names end in B act
 * on the Cartesian points behind the records.
 */
#include "vek/nurbs/internal/spd_math.h"

Point3D MakeP(double x, double y, double z)
{
    return Point3D{x, y, z};
}

Point3D MakeOrigin()
{
    return Point3D{0.0, 0.0, 0.0};
}

Point3D PCOPY(Point3D p)
{
    return p;
}

Point3D AddP(Point3D a, Point3D b)
{
    return Point3D{a.x + b.x, a.y + b.y, a.z + b.z};
}

Point3D SubP(Point3D a, Point3D b)
{
    return Point3D{b.x - a.x, b.y - a.y, b.z - a.z};
}

Point3D PScale(Point3D p, double s)
{
    return Point3D{p.x * s, p.y * s, p.z * s};
}

INeedToBeForwardDeclaredPoint4D MakeP4D(Point3D p, double w)
{
    return INeedToBeForwardDeclaredPoint4D{p.x, p.y, p.z, w};
}

Point3D P4DtoP(INeedToBeForwardDeclaredPoint4D q)
{
    return Point3D{q.x, q.y, q.z};
}

INeedToBeForwardDeclaredPoint4D MakeZero()
{
    return INeedToBeForwardDeclaredPoint4D{0.0, 0.0, 0.0, 0.0};
}

INeedToBeForwardDeclaredPoint4D P4DCOPY(INeedToBeForwardDeclaredPoint4D q)
{
    return q;
}

INeedToBeForwardDeclaredPoint4D AddP4D(INeedToBeForwardDeclaredPoint4D a, INeedToBeForwardDeclaredPoint4D b)
{
    return INeedToBeForwardDeclaredPoint4D{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

// Both weights must be non-zero, since they are divided by. For x 2, w 2 and x 9, w 3 the points
// are 1 and 3; the result x 20, w 5 is the point 4.
INeedToBeForwardDeclaredPoint4D AddP4DB(INeedToBeForwardDeclaredPoint4D a, INeedToBeForwardDeclaredPoint4D b)
{
    const double w = a.w + b.w;
    return INeedToBeForwardDeclaredPoint4D{(a.x / a.w + b.x / b.w) * w, (a.y / a.w + b.y / b.w) * w,
                                           (a.z / a.w + b.z / b.w) * w, w};
}

INeedToBeForwardDeclaredPoint4D SubP4D(INeedToBeForwardDeclaredPoint4D a, INeedToBeForwardDeclaredPoint4D b)
{
    return INeedToBeForwardDeclaredPoint4D{b.x - a.x, b.y - a.y, b.z - a.z, b.w - a.w};
}

// For s ≠ 0 the Cartesian point stays the same, as w is scaled along with the coordinates.
INeedToBeForwardDeclaredPoint4D P4DScale(INeedToBeForwardDeclaredPoint4D q, double s)
{
    return INeedToBeForwardDeclaredPoint4D{q.x * s, q.y * s, q.z * s, q.w * s};
}

// For example x 6 with w 2 is the point 3; s = 2 gives x 24 with w 4, which is the point 6.
INeedToBeForwardDeclaredPoint4D P4DScaleB(INeedToBeForwardDeclaredPoint4D q, double s)
{
    const double s2 = s * s;
    return INeedToBeForwardDeclaredPoint4D{q.x * s2, q.y * s2, q.z * s2, q.w * s};
}
