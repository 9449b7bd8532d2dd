#pragma once

// The point records of the NURBS routines and the arithmetic on them. Records are passed by value.

struct Point3D
{
    double x;
    double y;
    double z;
};

// A surface parameter pair.
struct Point2D
{
    double u;
    double v;
};

// A homogeneous control point: a Cartesian point P with weight w is held as (w·P, w).
struct INeedToBeForwardDeclaredPoint4D
{
    double x;
    double y;
    double z;
    double w;
};

Point3D MakeP(double x, double y, double z);
Point3D MakeOrigin();
Point3D PCOPY(Point3D p);
Point3D AddP(Point3D a, Point3D b);
// b − a: the second operand minus the first.
Point3D SubP(Point3D a, Point3D b);
Point3D PScale(Point3D p, double s);

// The coordinates are taken as they are, not multiplied by w.
INeedToBeForwardDeclaredPoint4D MakeP4D(Point3D p, double w);
// w is dropped, not divided out.
Point3D P4DtoP(INeedToBeForwardDeclaredPoint4D q);
INeedToBeForwardDeclaredPoint4D MakeZero();
INeedToBeForwardDeclaredPoint4D P4DCOPY(INeedToBeForwardDeclaredPoint4D q);
INeedToBeForwardDeclaredPoint4D AddP4D(INeedToBeForwardDeclaredPoint4D a, INeedToBeForwardDeclaredPoint4D b);
// The sum of the Cartesian points, weighted by the summed weight.
INeedToBeForwardDeclaredPoint4D AddP4DB(INeedToBeForwardDeclaredPoint4D a, INeedToBeForwardDeclaredPoint4D b);
// b − a in all four components.
INeedToBeForwardDeclaredPoint4D SubP4D(INeedToBeForwardDeclaredPoint4D a, INeedToBeForwardDeclaredPoint4D b);
INeedToBeForwardDeclaredPoint4D P4DScale(INeedToBeForwardDeclaredPoint4D q, double s);
// The Cartesian point scaled by s and the weight by s: xyz by s², w by s.
INeedToBeForwardDeclaredPoint4D P4DScaleB(INeedToBeForwardDeclaredPoint4D q, double s);
