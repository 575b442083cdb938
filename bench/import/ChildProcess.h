#pragma once

// Runs one read per child process, so that each read's peak memory is its own
// and a crash in one read does not end the whole measurement.

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <string>
#include <type_traits>
#include <vector>

namespace BenchChild
{
  //! Runs theBody() in a forked child and hands back the value it returned
  //! (a plain struct). False when the child failed; thePeakMiB, when given,
  //! receives the child's peak resident size.
  template <class T, class Body> bool RunForked(Body&& theBody, T& theResult, double* thePeakMiB = nullptr)
  {
    static_assert(std::is_trivially_copyable<T>::value, "the result crosses a pipe as bytes");
    int aPipe[2];
    if (::pipe(aPipe) != 0)
    {
      return false;
    }
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t aPid = ::fork();
    if (aPid == 0)
    {
      ::close(aPipe[0]);
      const T aChild = theBody();
      const ssize_t aNb = ::write(aPipe[1], &aChild, sizeof(aChild));
      ::_exit(aNb == ssize_t(sizeof(aChild)) ? 0 : 1);
    }
    ::close(aPipe[1]);
    T aChild{};
    const bool isRead = aPid > 0 && ::read(aPipe[0], &aChild, sizeof(aChild)) == ssize_t(sizeof(aChild));
    ::close(aPipe[0]);
    int aStatus = 0;
    struct rusage aUsage = {};
    if (aPid <= 0 || ::wait4(aPid, &aStatus, 0, &aUsage) != aPid || !isRead || !WIFEXITED(aStatus)
        || WEXITSTATUS(aStatus) != 0)
    {
      return false;
    }
    theResult = aChild;
    if (thePeakMiB != nullptr)
    {
      *thePeakMiB = double(aUsage.ru_maxrss) / 1024.0; // kilobytes on Linux
    }
    return true;
  }

  //! Runs this executable again with theArgs and collects its standard output.
  //! False when it could not start or did not exit with 0; theOutput holds
  //! whatever it printed either way, theStatus (when given) the wait status,
  //! -1 when the process could not be started.
  inline bool RunSelf(const char* theSelf, const std::vector<std::string>& theArgs, std::string& theOutput,
                      int* theStatus = nullptr)
  {
    theOutput.clear();
    int aPipe[2];
    if (::pipe(aPipe) != 0)
    {
      if (theStatus != nullptr)
      {
        *theStatus = -1;
      }
      return false;
    }
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t aPid = ::fork();
    if (aPid == 0)
    {
      ::dup2(aPipe[1], STDOUT_FILENO);
      ::close(aPipe[0]);
      ::close(aPipe[1]);
      std::vector<const char*> anArgs = {theSelf};
      for (const std::string& anArg : theArgs)
      {
        anArgs.push_back(anArg.c_str());
      }
      anArgs.push_back(nullptr);
      ::execv(theSelf, const_cast<char* const*>(anArgs.data()));
      ::_exit(127);
    }
    ::close(aPipe[1]);
    char aBuf[4096];
    for (ssize_t aNb = 0; (aNb = ::read(aPipe[0], aBuf, sizeof(aBuf))) > 0;)
    {
      theOutput.append(aBuf, size_t(aNb));
    }
    ::close(aPipe[0]);
    int aStatus = -1;
    const bool isWaited = aPid > 0 && ::waitpid(aPid, &aStatus, 0) == aPid;
    if (theStatus != nullptr)
    {
      *theStatus = isWaited ? aStatus : -1;
    }
    return isWaited && WIFEXITED(aStatus) && WEXITSTATUS(aStatus) == 0;
  }

  //! Best of theRepeat runs of theRun(): the smallest value of each listed
  //! field (time, memory); the first failed run is returned as it is.
  template <class T, class Run> T BestOf(int theRepeat, Run theRun, std::initializer_list<double T::*> theFields)
  {
    T aBest = theRun();
    for (int aRun = 1; aRun < theRepeat && aBest.Ok; ++aRun)
    {
      const T aNext = theRun();
      if (!aNext.Ok)
      {
        return aNext;
      }
      for (double T::*aField : theFields)
      {
        aBest.*aField = std::min(aBest.*aField, aNext.*aField);
      }
    }
    return aBest;
  }

  //! A new private folder under the system's temporary folder, named after
  //! theName; empty (after a message) when it cannot be made.
  inline std::string MakeTempDir(const std::string& theName)
  {
    std::string aDir = (std::filesystem::temp_directory_path() / (theName + "_XXXXXX")).string();
    if (::mkdtemp(aDir.data()) == nullptr)
    {
      std::cerr << "cannot create a temporary folder\n";
      return std::string();
    }
    return aDir;
  }

  //! The options of the generated-file benchmarks: "--quick" (small files)
  //! and "--repeat N" (best of N). False, after printing the usage, for
  //! anything else.
  inline bool ParseQuickRepeat(int theArgc, char** theArgv, bool& theIsQuick, int& theRepeat)
  {
    for (int anArg = 1; anArg < theArgc; ++anArg)
    {
      const std::string aText = theArgv[anArg];
      if (aText == "--quick")
      {
        theIsQuick = true;
      }
      else if (aText == "--repeat" && anArg + 1 < theArgc)
      {
        theRepeat = std::max(1, std::atoi(theArgv[++anArg]));
      }
      else
      {
        std::cerr << "usage: " << theArgv[0] << " [--quick] [--repeat N]\n";
        return false;
      }
    }
    return true;
  }

  //! The options of the benchmarks that measure the files they are given:
  //! "theOption N" (a count of at least 1) sets theCount, every other argument
  //! is a file.
  inline void ParseCountAndFiles(int theArgc, char** theArgv, const char* theOption, int& theCount,
                                 std::vector<std::string>& theFiles)
  {
    for (int anArg = 1; anArg < theArgc; ++anArg)
    {
      if (std::string(theArgv[anArg]) == theOption && anArg + 1 < theArgc)
      {
        theCount = std::max(1, std::atoi(theArgv[++anArg]));
      }
      else
      {
        theFiles.emplace_back(theArgv[anArg]);
      }
    }
  }

  //! The median of theValues: the mean of the middle two for an even count.
  inline double Median(std::vector<double> theValues)
  {
    std::sort(theValues.begin(), theValues.end());
    const size_t aMiddle = theValues.size() / 2;
    return theValues.size() % 2 == 1 ? theValues[aMiddle] : (theValues[aMiddle - 1] + theValues[aMiddle]) / 2.0;
  }
} // namespace BenchChild
