#ifndef VMX_IMPORT_IMPORTOPTIONIDS_H
#define VMX_IMPORT_IMPORTOPTIONIDS_H

//! Names of the readers' static parameters (Interface_Static). They are also
//! the ids of the import page's rows and the keys their values are stored
//! under in the settings file, so a spelling here is a stored format: never
//! change one. Declared here, below the option catalogues, as the readers
//! declare and read these parameters themselves.
namespace ImportOptionIds
{
  inline constexpr char XstepGuiUnit[] = "xstep.gui.unit";
  inline constexpr char XstepCascadeUnit[] = "xstep.cascade.unit";
  inline constexpr char ReadStepProductMode[] = "read.step.product.mode";
  inline constexpr char ReadStepProductContext[] = "read.step.product.context";
  inline constexpr char ReadStepShapeRepr[] = "read.step.shape.repr";
  inline constexpr char ReadStepAssemblyLevel[] = "read.step.assembly.level";
  inline constexpr char ReadStepShapeRelationship[] = "read.step.shape.relationship";
  inline constexpr char ReadStepShapeAspect[] = "read.step.shape.aspect";
  inline constexpr char ReadIgesBsplineContinuity[] = "read.iges.bspline.continuity";
  inline constexpr char ReadSurfacecurveMode[] = "read.surfacecurve.mode";
  inline constexpr char ReadIgesOnlyvisible[] = "read.iges.onlyvisible";
  inline constexpr char ReadJtUnit[] = "read.jt.unit";
  inline constexpr char ReadJtLod0[] = "read.jt.lod0";
  inline constexpr char ReadJtPrim2brep[] = "read.jt.prim2brep";
  inline constexpr char ReadJtPrimdedupl[] = "read.jt.primdedupl";
  inline constexpr char ReadJtSmoothangle2[] = "read.jt.smoothangle2";
  inline constexpr char ReadPlyUnit[] = "read.ply.unit";
  inline constexpr char ReadStlSmoothangle2[] = "read.stl.smoothangle2";
  inline constexpr char ReadStlUnit[] = "read.stl.unit";
  inline constexpr char ReadObjUnit[] = "read.obj.unit";
  inline constexpr char ReadObjCs0[] = "read.obj.cs0";
}

#endif
