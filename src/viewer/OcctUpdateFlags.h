#ifndef VMX_VIEWER_OCCTUPDATEFLAGS_H
#define VMX_VIEWER_OCCTUPDATEFLAGS_H

//! Bit flags of a deferred per-object update in OcctContext; 0x01 and 0x10
//! carry no meaning.
enum OcctUpdateFlags
{
  OcctUpdateFlags_None = 0x00,
  OcctUpdateFlags_RecomputePrs = 0x02,       //!< recompute the presentation
  OcctUpdateFlags_UpdateHighlight = 0x04,    //!< redraw the selection highlight from the owners
  OcctUpdateFlags_RecomputeSelection = 0x08, //!< recompute the selection
  OcctUpdateFlags_Display = 0x20,            //!< display the object
  OcctUpdateFlags_GroupVisibility = 0x40     //!< re-evaluate which parts of a shape presentation are shown
};

inline OcctUpdateFlags operator|(OcctUpdateFlags theA, OcctUpdateFlags theB)
{
  return OcctUpdateFlags(int(theA) | int(theB));
}

#endif
