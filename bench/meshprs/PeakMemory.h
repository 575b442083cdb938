#pragma once

#include <fstream>
#include <string>

// Peak resident set of this process, for "peak rise per call" figures:
// Reset() makes the high-water mark the current RSS, HighWaterKb() reads it.
namespace PeakMemory
{
  inline void Reset()
  {
    std::ofstream aClear("/proc/self/clear_refs");
    aClear << "5";
  }

  inline long HighWaterKb()
  {
    std::ifstream aStatus("/proc/self/status");
    std::string aLine;
    while (std::getline(aStatus, aLine))
    {
      if (aLine.rfind("VmHWM:", 0) == 0)
      {
        return std::stol(aLine.substr(6));
      }
    }
    return -1;
  }

  // Rise of the peak, in MiB, over one call of theFunc.
  template <class Func> double RiseMiB(Func&& theFunc)
  {
    Reset();
    const long aBefore = HighWaterKb();
    theFunc();
    return double(HighWaterKb() - aBefore) / 1024.0;
  }
}
