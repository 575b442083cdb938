#ifndef VMX_APP_CMDPRINTVIEWERSTATS_H
#define VMX_APP_CMDPRINTVIEWERSTATS_H

#include "app/CmdBase.h"

#include <TCollection_AsciiString.hxx>

#include <vector>

//! Writes one trace message about the last frame: its time, the numbers of
//! presentations, parts, triangulated faces and triangles, the medians of
//! the triangle counts per part and per presentation, and the process
//! memory. Runs on the render thread after the redraw; its caller holds the
//! controller mutex, so it takes no lock.
class CmdPrintViewerStats : public CmdBase
{
  DEFINE_STANDARD_RTTIEXT(CmdPrintViewerStats, CmdBase)
public:
  explicit CmdPrintViewerStats(Corvisto* theController);

  //! The scene part of the message, from the second line on (no time, no
  //! memory report); empty without controller or context.
  TCollection_AsciiString SceneText() const;

  //! Median of the counts: 0 for fewer than two; the truncated mean of the
  //! two middle values for an even number.
  static int Median(std::vector<int> theCounts);

protected:
  //! Always 0.
  CmdResult perform() override;
};

DEFINE_STANDARD_HANDLE(CmdPrintViewerStats, CmdBase)

#endif
