#ifndef VMX_DOCUMENT_CADLIGHTSCONFIG_H
#define VMX_DOCUMENT_CADLIGHTSCONFIG_H

#include <Graphic3d_CLight.hxx>
#include <Graphic3d_LightSet.hxx>
#include <Standard_Transient.hxx>
#include <TCollection_AsciiString.hxx>

//! One set of light sources switched on as a whole: read from a CAD file
//! into the document, or built by the viewer as one of its defaults.
class CadLightsConfig : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(CadLightsConfig, Standard_Transient)
public:
  //! Empty name, empty light set.
  CadLightsConfig() = default;

  const TCollection_AsciiString& Name() const { return myName; }
  void SetName(const TCollection_AsciiString& theName) { myName = theName; }

  //! The lights, in the order they are switched on.
  const Graphic3d_LightSet& LightSet() const { return myLightSet; }
  //! The lights for adding with Graphic3d_LightSet::Add.
  Graphic3d_LightSet& ChangeLightSet() { return myLightSet; }

  //! A set with no light counts as empty.
  bool IsEmpty() const { return myLightSet.IsEmpty(); }

  //! Multi-line description of one light ("Ambient Light\n Color: ..."),
  //! without a final line feed. Never throws: a directional or spot light
  //! whose direction was never set prints its stored (zero) components.
  static TCollection_AsciiString LightToString(const Graphic3d_CLight& theLight);

private:
  TCollection_AsciiString myName;
  Graphic3d_LightSet myLightSet; // a transient held by value: never handed out in a handle
};

#endif
