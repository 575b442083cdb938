#include "mesh/MeshData_Property.h"
#include "mesh/MeshData_ScalarProperty.h"
#include "mesh/MeshData_Vec3Property.h"

#include <NCollection_BaseAllocator.hxx>

#include <cmath>

IMPLEMENT_STANDARD_RTTIEXT(MeshData_Property, Standard_Transient)
IMPLEMENT_STANDARD_RTTIEXT(MeshData_ScalarProperty, MeshData_Property)
IMPLEMENT_STANDARD_RTTIEXT(MeshData_Vec3Property, MeshData_ScalarProperty)

MeshData_Property::MeshData_Property(const TCollection_AsciiString& theName, int theKind)
: Name(theName),
  Kind(theKind)
{
}

MeshData_ScalarProperty::MeshData_ScalarProperty(const TCollection_AsciiString& theName, int theKind)
: MeshData_Property(theName, theKind),
  Values(256, NCollection_BaseAllocator::CommonBaseAllocator())
{
}

void MeshData_ScalarProperty::AddValue(double theValue)
{
  Values.Append(static_cast<float>(theValue));
  if (std::isnan(theValue))
  {
    return;
  }
  if (theValue < Min)
  {
    Min = theValue;
  }
  if (theValue > Max)
  {
    Max = theValue;
  }
}

MeshData_Vec3Property::MeshData_Vec3Property(const TCollection_AsciiString& theName, int theKind)
: MeshData_ScalarProperty(theName, theKind)
{
}
