#include "product/MallocStart.h"

#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

namespace
{
  const char* const THE_TUNABLES = "GLIBC_TUNABLES";
  const char* const THE_MARK = "VMX_TUNABLES_BEFORE";
  const char* const THE_HUGE_PAGES = "glibc.malloc.hugetlb";

  //! Whether the colon-separated list names theKey, whatever its value.
  bool hasTunable(const std::string& theList, const std::string& theKey)
  {
    size_t aStart = 0;
    while (aStart <= theList.size())
    {
      const size_t anEnd = std::min(theList.find(':', aStart), theList.size());
      const std::string anItem = theList.substr(aStart, anEnd - aStart);
      if (anItem.substr(0, anItem.find('=')) == theKey)
      {
        return true;
      }
      aStart = anEnd + 1;
    }
    return false;
  }

  //! LD_PRELOAD as the process was started with: a preloaded tool may have
  //! taken it out of the environment since (a memory profiler does, so that
  //! the programs it starts are not profiled).
  std::string startPreload()
  {
    if (const char* aPreload = std::getenv("LD_PRELOAD"))
    {
      return aPreload;
    }
    std::ifstream anEnviron("/proc/self/environ", std::ios::binary);
    const std::string aKey = "LD_PRELOAD=";
    std::string anEntry;
    while (std::getline(anEnviron, anEntry, '\0'))
    {
      if (anEntry.compare(0, aKey.size(), aKey) == 0)
      {
        return anEntry.substr(aKey.size());
      }
    }
    return std::string();
  }

  //! Puts GLIBC_TUNABLES back as the mark says and drops the mark.
  void putBack(const std::string& theMark)
  {
    if (const std::optional<std::string> aBefore = MallocStart::TunablesFromMark(theMark))
    {
      setenv(THE_TUNABLES, aBefore->c_str(), 1);
    }
    else
    {
      unsetenv(THE_TUNABLES);
    }
    unsetenv(THE_MARK);
  }
}

std::optional<std::string> MallocStart::RestartTunables(const std::string& theThpMode, const char* theTunables,
                                                        const char* thePreload)
{
  if (theThpMode.find("[madvise]") == std::string::npos || (thePreload != nullptr && thePreload[0] != '\0'))
  {
    return std::nullopt;
  }
  const std::string aSetting = std::string(THE_HUGE_PAGES) + "=1";
  if (theTunables == nullptr || theTunables[0] == '\0')
  {
    return aSetting;
  }
  if (hasTunable(theTunables, THE_HUGE_PAGES))
  {
    return std::nullopt;
  }
  return std::string(theTunables) + ":" + aSetting;
}

std::string MallocStart::MarkFor(const char* theTunables)
{
  // "=" keeps an empty value apart from an unset one.
  return theTunables != nullptr ? std::string("=") + theTunables : std::string("-");
}

std::optional<std::string> MallocStart::TunablesFromMark(const std::string& theMark)
{
  if (!theMark.empty() && theMark[0] == '=')
  {
    return theMark.substr(1);
  }
  return std::nullopt;
}

void MallocStart::Apply(char** theArgv)
{
  if (const char* aMark = std::getenv(THE_MARK))
  {
    // The restarted program (or one started by it with our environment):
    // never restart again.
    putBack(aMark);
    return;
  }

  std::ifstream aModeFile("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string aMode;
  std::getline(aModeFile, aMode);
  const char* aTunables = std::getenv(THE_TUNABLES);
  const std::optional<std::string> aNew = RestartTunables(aMode, aTunables, startPreload().c_str());
  if (!aNew)
  {
    return;
  }
  // Made before setenv, which may free the string getenv gave.
  const std::string aMark = MarkFor(aTunables);
  setenv(THE_MARK, aMark.c_str(), 1);
  setenv(THE_TUNABLES, aNew->c_str(), 1);
  execv("/proc/self/exe", theArgv);

  // Not restarted: go on as it is.
  putBack(aMark);
}

bool MallocStart::LimitsArenas(const char* theTunables)
{
  // arena_test only counts while arena_max is unset: whoever set either one
  // chose how the arenas grow.
  return theTunables == nullptr
         || (!hasTunable(theTunables, "glibc.malloc.arena_max") && !hasTunable(theTunables, "glibc.malloc.arena_test"));
}

void MallocStart::LimitArenas()
{
  if (LimitsArenas(std::getenv(THE_TUNABLES)))
  {
    (void)mallopt(M_ARENA_MAX, THE_ARENAS);
  }
}
