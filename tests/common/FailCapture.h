#ifndef VMX_TESTS_COMMON_FAILCAPTURE_H
#define VMX_TESTS_COMMON_FAILCAPTURE_H

// For programs that link the mesh presentation library: the Fail messages
// sent while it lives, and no simulated allocation failure left pending.

#include "common/RecordingPrinter.h"
#include "meshprs/MeshPrsArrays.h"

namespace TestKit
{
  class FailCapture
  {
  public:
    FailCapture() = default;
    ~FailCapture() { MeshPrsArrays::FailNextAllocations(0); }
    std::vector<std::string> Messages() const { return myPrinter->Texts(Message_Fail); }

  private:
    ScopedPrinter myPrinter;
  };
}

#endif
