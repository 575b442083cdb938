// Launch to the model on screen: starts `vmxviewer FILE` and the peer
// (`f3d FILE`, Debian package f3d) on a private Xvfb each, grabs the screen
// from X every few milliseconds and times the first grab from which the
// screen stays at (or within a small tolerance of) the settled picture.
// Settled: the screen has not changed for a while and the program is idle.
//
//   launch_bench [--runs N] [--ours PROGRAM] [--peer PROGRAM|none]
//                [--settle SECONDS] [--timeout SECONDS] [--interval MS] [--dump FOLDER] [--warm] FILE...
//
// Runs are paired (ours and the peer back to back, their order alternating);
// printed per file: the medians, their ratio ours/peer, the median of the
// ratios of the pairs, and the peak resident size of each program. The default program is vmxviewer next to
// this executable. Needs Xvfb on PATH (Debian xvfb) and, for the peer, f3d.
//
// Every run starts in a fresh home, as on a first start ever: no shader or
// QML cache. With --warm each program keeps one home per file and has one
// unmeasured run first, as a user who has started it before.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
  typedef std::chrono::steady_clock Clock;

  double secondsSince(Clock::time_point theStart)
  {
    return std::chrono::duration<double>(Clock::now() - theStart).count();
  }

  struct Options
  {
    int Runs = 5;
    std::string Ours;
    std::string Peer = "f3d";
    double SettleSeconds = 2.0;
    double TimeoutSeconds = 180.0;
    int IntervalMs = 5;
    // Share of thumbnail cells that may differ from the settled picture: the
    // model is on screen while a thin progress line still runs out.
    double Tolerance = 0.01;
    // Folder for every picture of each run (PPM) and its times, to check the match by eye
    // and to see where the time went; the first and the settled one also by name.
    std::string DumpFolder;
    // Caches kept from an unmeasured first run (see the head of the file).
    bool IsWarm = false;
    std::vector<std::string> Files;
  };

  // Full path of a program name: as given when it holds a slash, else from PATH.
  std::string findProgram(const std::string& theName)
  {
    if (theName.find('/') != std::string::npos)
    {
      return ::access(theName.c_str(), X_OK) == 0 ? theName : std::string();
    }
    const char* aPath = std::getenv("PATH");
    std::stringstream aDirs(aPath != nullptr ? aPath : "/usr/bin:/bin");
    for (std::string aDir; std::getline(aDirs, aDir, ':');)
    {
      const std::string aFull = aDir + "/" + theName;
      if (!aDir.empty() && ::access(aFull.c_str(), X_OK) == 0)
      {
        return aFull;
      }
    }
    return std::string();
  }

  // Starts a child with extra environment entries; stdout and stderr go to theLog.
  pid_t spawn(const std::vector<std::string>& theArgs, const std::vector<std::string>& theEnv,
              const std::string& theLog, int theKeepFd = -1)
  {
    std::fflush(nullptr);
    const pid_t aPid = ::fork();
    if (aPid != 0)
    {
      return aPid;
    }
    // Own process group: stopping the run stops whatever the program started.
    ::setpgid(0, 0);
    for (const std::string& anEntry : theEnv)
    {
      ::putenv(const_cast<char*>(anEntry.c_str()));
    }
    const int aLog = ::open(theLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (aLog >= 0)
    {
      ::dup2(aLog, STDOUT_FILENO);
      ::dup2(aLog, STDERR_FILENO);
      ::close(aLog);
    }
    const int aNull = ::open("/dev/null", O_RDONLY);
    if (aNull >= 0)
    {
      ::dup2(aNull, STDIN_FILENO);
      ::close(aNull);
    }
    for (int aFd = 3; aFd < 256; ++aFd)
    {
      if (aFd != theKeepFd)
      {
        ::close(aFd);
      }
    }
    std::vector<char*> anArgv;
    for (const std::string& anArg : theArgs)
    {
      anArgv.push_back(const_cast<char*>(anArg.c_str()));
    }
    anArgv.push_back(nullptr);
    ::execv(anArgv[0], anArgv.data());
    ::_exit(127);
  }

  // Ends a child's process group (TERM, then KILL after a grace period) and
  // returns its peak resident size in MiB, or -1 when it could not be waited.
  double stop(pid_t thePid)
  {
    struct rusage aUsage = {};
    int aStatus = 0;
    pid_t aWaited = ::wait4(thePid, &aStatus, WNOHANG, &aUsage);
    if (aWaited == 0)
    {
      ::kill(-thePid, SIGTERM);
      const Clock::time_point aStart = Clock::now();
      while ((aWaited = ::wait4(thePid, &aStatus, WNOHANG, &aUsage)) == 0 && secondsSince(aStart) < 10.0)
      {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (aWaited == 0)
      {
        ::kill(-thePid, SIGKILL);
        aWaited = ::wait4(thePid, &aStatus, 0, &aUsage);
      }
    }
    // Helpers of the program left in its group go too.
    ::kill(-thePid, SIGKILL);
    return aWaited == thePid ? double(aUsage.ru_maxrss) / 1024.0 : -1.0;
  }

  // CPU seconds used so far by a live process (all its threads).
  double cpuSeconds(pid_t thePid)
  {
    std::ifstream aStat("/proc/" + std::to_string(thePid) + "/stat");
    std::string aLine;
    std::getline(aStat, aLine);
    // Fields after the command name, which is in parentheses and may hold spaces.
    const size_t aClose = aLine.rfind(')');
    if (aClose == std::string::npos)
    {
      return 0.0;
    }
    std::istringstream aFields(aLine.substr(aClose + 2));
    std::string aField;
    unsigned long long aUser = 0, aSystem = 0;
    for (int anIdx = 3; anIdx <= 15 && aFields >> aField; ++anIdx)
    {
      if (anIdx == 14)
      {
        aUser = std::stoull(aField);
      }
      else if (anIdx == 15)
      {
        aSystem = std::stoull(aField);
      }
    }
    return double(aUser + aSystem) / double(::sysconf(_SC_CLK_TCK));
  }

  // A private X server for one run.
  class PrivateXvfb
  {
  public:
    explicit PrivateXvfb(const std::string& theLog)
    {
      const std::string aXvfb = findProgram("Xvfb");
      int aPipe[2];
      if (aXvfb.empty() || ::pipe(aPipe) != 0)
      {
        return;
      }
      // -displayfd: the server picks a free display and writes its number.
      myPid = spawn(
        {aXvfb, "-displayfd", std::to_string(aPipe[1]), "-screen", "0", "1280x800x24", "-noreset", "-nolisten", "tcp"},
        {}, theLog, aPipe[1]);
      ::close(aPipe[1]);
      std::string aNumber;
      char aChar = 0;
      while (::read(aPipe[0], &aChar, 1) == 1 && aChar != '\n')
      {
        aNumber += aChar;
      }
      ::close(aPipe[0]);
      if (!aNumber.empty())
      {
        myName = ":" + aNumber;
      }
    }

    ~PrivateXvfb()
    {
      if (myPid > 0)
      {
        stop(myPid);
      }
    }

    const std::string& Name() const { return myName; }

  private:
    pid_t myPid = -1;
    std::string myName;
  };

  // Screen grabs reduced to thumbnails of 4 x 4 pixel cells (mean RGB), enough
  // to tell one picture from another at a small fraction of the memory.
  class ScreenGrabber
  {
  public:
    static constexpr int CELL = 4;

    explicit ScreenGrabber(const std::string& theDisplay)
    {
      // Opening can fail for a moment right after the server started.
      for (int anAttempt = 0; anAttempt < 200 && myDisplay == nullptr; ++anAttempt)
      {
        myDisplay = XOpenDisplay(theDisplay.c_str());
        if (myDisplay == nullptr)
        {
          std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
      }
      if (myDisplay == nullptr)
      {
        return;
      }
      const int aScreen = DefaultScreen(myDisplay);
      myRoot = RootWindow(myDisplay, aScreen);
      myWidth = DisplayWidth(myDisplay, aScreen);
      myHeight = DisplayHeight(myDisplay, aScreen);
      if (XShmQueryExtension(myDisplay))
      {
        myImage = XShmCreateImage(myDisplay, DefaultVisual(myDisplay, aScreen), DefaultDepth(myDisplay, aScreen),
                                  ZPixmap, nullptr, &myShm, myWidth, myHeight);
      }
      if (myImage != nullptr)
      {
        myShm.shmid = ::shmget(IPC_PRIVATE, size_t(myImage->bytes_per_line) * size_t(myHeight), IPC_CREAT | 0600);
        myShm.shmaddr = myImage->data = static_cast<char*>(::shmat(myShm.shmid, nullptr, 0));
        myShm.readOnly = False;
        myIsShm = myShm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(myDisplay, &myShm);
        XSync(myDisplay, False);
        // Freed once both sides are detached.
        ::shmctl(myShm.shmid, IPC_RMID, nullptr);
        if (!myIsShm)
        {
          myImage->data = nullptr;
          XDestroyImage(myImage);
          myImage = nullptr;
        }
      }
    }

    ~ScreenGrabber()
    {
      if (myImage != nullptr)
      {
        XShmDetach(myDisplay, &myShm);
        myImage->data = nullptr;
        XDestroyImage(myImage);
        ::shmdt(myShm.shmaddr);
      }
      if (myDisplay != nullptr)
      {
        XCloseDisplay(myDisplay);
      }
    }

    // Open, and the pixels are 32-bit words as the thumbnail expects.
    bool IsOpen() const
    {
      return myDisplay != nullptr && DefaultDepth(myDisplay, DefaultScreen(myDisplay)) == 24
             && (myImage == nullptr || myImage->bits_per_pixel == 32);
    }

    // The current screen as a thumbnail; false when the grab failed.
    bool Grab(std::vector<uint8_t>& theThumb)
    {
      XImage* anImage = nullptr;
      if (myIsShm)
      {
        if (!XShmGetImage(myDisplay, myRoot, myImage, 0, 0, AllPlanes))
        {
          return false;
        }
        anImage = myImage;
      }
      else
      {
        anImage = XGetImage(myDisplay, myRoot, 0, 0, unsigned(myWidth), unsigned(myHeight), AllPlanes, ZPixmap);
        if (anImage == nullptr)
        {
          return false;
        }
      }
      thumbnail(*anImage, theThumb);
      if (anImage != myImage)
      {
        XDestroyImage(anImage);
      }
      return true;
    }

    int ThumbWidth() const { return myWidth / CELL; }

  private:
    void thumbnail(const XImage& theImage, std::vector<uint8_t>& theThumb) const
    {
      const int aWidth = myWidth / CELL, aHeight = myHeight / CELL;
      theThumb.assign(size_t(aWidth) * size_t(aHeight) * 3, 0);
      std::vector<unsigned> aSums(size_t(aWidth) * 3);
      for (int aRow = 0; aRow < aHeight; ++aRow)
      {
        std::fill(aSums.begin(), aSums.end(), 0u);
        for (int aSub = 0; aSub < CELL; ++aSub)
        {
          // 24-bit TrueColor servers hand out 32-bit pixels, blue in the lowest byte.
          const uint8_t* aLine = reinterpret_cast<const uint8_t*>(theImage.data)
                                 + size_t(aRow * CELL + aSub) * size_t(theImage.bytes_per_line);
          for (int aCol = 0; aCol < aWidth * CELL; ++aCol)
          {
            unsigned* aSum = &aSums[size_t(aCol / CELL) * 3];
            aSum[0] += aLine[aCol * 4 + 2];
            aSum[1] += aLine[aCol * 4 + 1];
            aSum[2] += aLine[aCol * 4 + 0];
          }
        }
        uint8_t* anOut = &theThumb[size_t(aRow) * size_t(aWidth) * 3];
        for (size_t anIdx = 0; anIdx < aSums.size(); ++anIdx)
        {
          anOut[anIdx] = uint8_t(aSums[anIdx] / (CELL * CELL));
        }
      }
    }

  private:
    Display* myDisplay = nullptr;
    Window myRoot = 0;
    int myWidth = 0;
    int myHeight = 0;
    XImage* myImage = nullptr;
    XShmSegmentInfo myShm = {};
    bool myIsShm = false;
  };

  // Whether two thumbnails show the same picture: at most theTolerance of the
  // cells differ by more than a few levels in a channel.
  bool isNearlyEqual(const std::vector<uint8_t>& theA, const std::vector<uint8_t>& theB, double theTolerance)
  {
    if (theA.size() != theB.size())
    {
      return false;
    }
    const size_t aNbCells = theA.size() / 3;
    const size_t aMaxDiffering = size_t(theTolerance * double(aNbCells));
    size_t aNbDiffering = 0;
    for (size_t aCell = 0; aCell < aNbCells; ++aCell)
    {
      for (int aChannel = 0; aChannel < 3; ++aChannel)
      {
        if (std::abs(int(theA[aCell * 3 + aChannel]) - int(theB[aCell * 3 + aChannel])) > 8)
        {
          if (++aNbDiffering > aMaxDiffering)
          {
            return false;
          }
          break;
        }
      }
    }
    return true;
  }

  void writePpm(const std::string& thePath, const std::vector<uint8_t>& theThumb, int theWidth)
  {
    std::ofstream aFile(thePath, std::ios::binary);
    aFile << "P6\n" << theWidth << " " << theThumb.size() / 3 / size_t(theWidth) << "\n255\n";
    aFile.write(reinterpret_cast<const char*>(theThumb.data()), std::streamsize(theThumb.size()));
  }

  struct RunResult
  {
    bool Ok = false;
    double FirstFrame = 0.0; // seconds from start to the settled picture
    double PeakMiB = 0.0;
    int NbPictures = 0; // distinct pictures seen
    std::string Error;
  };

  std::string fileText(const std::string& thePath)
  {
    std::ifstream aFile(thePath);
    std::stringstream aText;
    aText << aFile.rdbuf();
    return aText.str();
  }

  std::string lastLines(const std::string& theText, int theNb)
  {
    size_t aPos = theText.size();
    for (int aLine = 0; aLine <= theNb; ++aLine)
    {
      // Fewer lines than asked (an empty text too): all of it.
      aPos = aPos > 0 ? theText.rfind('\n', aPos - 1) : std::string::npos;
      if (aPos == std::string::npos)
      {
        return theText;
      }
    }
    return theText.substr(aPos + 1);
  }

  // A fresh home with the settings a first start of our program expects
  // (file types associated already, so no question is asked).
  std::string makeHome()
  {
    char aTemplate[] = "/tmp/launch_bench.XXXXXX";
    const char* aRoot = ::mkdtemp(aTemplate);
    if (aRoot == nullptr)
    {
      return std::string();
    }
    const std::filesystem::path aHome(aRoot);
    for (const char* aSub : {"config/Velmora", "data", "cache", "runtime", "tmp"})
    {
      std::filesystem::create_directories(aHome / aSub);
    }
    std::filesystem::permissions(aHome / "runtime", std::filesystem::perms::owner_all);
    for (const char* aName : {"vmxviewer.ini", "VmxViewer.ini"})
    {
      std::ofstream(aHome / "config/Velmora" / aName) << "[General]\ntoAssociateFileTypes=true\n";
    }
    return aHome.string();
  }

  // Removes a home made by makeHome() when it goes.
  struct HomeRemover
  {
    std::string Path;
    ~HomeRemover()
    {
      if (!Path.empty())
      {
        std::error_code anError;
        std::filesystem::remove_all(Path, anError);
      }
    }
  };

  // One run in theKeptHome, or in a fresh home when it is empty.
  RunResult runOnce(const std::string& theProgram, const std::string& theFile, const Options& theOptions,
                    const std::string& theKeptHome = std::string())
  {
    RunResult aResult;
    const std::string aHome = theKeptHome.empty() ? makeHome() : theKeptHome;
    if (aHome.empty())
    {
      aResult.Error = "no temporary folder";
      return aResult;
    }
    const HomeRemover aRemover{theKeptHome.empty() ? aHome : std::string()};

    PrivateXvfb aServer(aHome + "/xvfb.log");
    if (aServer.Name().empty())
    {
      aResult.Error = "Xvfb did not start";
      return aResult;
    }
    ScreenGrabber aGrabber(aServer.Name());
    if (!aGrabber.IsOpen())
    {
      aResult.Error = "cannot open display " + aServer.Name();
      return aResult;
    }

    // Distinct pictures in order, each with the start of the first grab that saw it.
    struct Picture
    {
      double Time;
      std::vector<uint8_t> Thumb;
    };
    std::vector<Picture> aPictures;
    std::vector<uint8_t> aThumb;
    if (!aGrabber.Grab(aThumb))
    {
      aResult.Error = "cannot grab the screen";
      return aResult;
    }
    aPictures.push_back({0.0, aThumb});

    const std::string aLog = aHome + "/program.log";
    const Clock::time_point aStart = Clock::now();
    const pid_t aPid = spawn({theProgram, theFile},
                             {"DISPLAY=" + aServer.Name(), "HOME=" + aHome, "XDG_CONFIG_HOME=" + aHome + "/config",
                              "XDG_DATA_HOME=" + aHome + "/data", "XDG_CACHE_HOME=" + aHome + "/cache",
                              "XDG_RUNTIME_DIR=" + aHome + "/runtime", "TMPDIR=" + aHome + "/tmp"},
                             aLog);
    if (aPid < 0)
    {
      aResult.Error = "cannot start " + theProgram;
      return aResult;
    }

    // CPU time at the last change of picture: the program is idle when it
    // used little since.
    double aChangeCpu = 0.0;
    bool isSettled = false;
    bool hasExited = false;
    while (secondsSince(aStart) < theOptions.TimeoutSeconds)
    {
      const double aGrabTime = secondsSince(aStart);
      if (!aGrabber.Grab(aThumb))
      {
        aResult.Error = "grab failed";
        break;
      }
      if (aThumb != aPictures.back().Thumb)
      {
        aPictures.push_back({aGrabTime, aThumb});
        aChangeCpu = cpuSeconds(aPid);
      }
      else if (aPictures.size() > 1 && aGrabTime - aPictures.back().Time >= theOptions.SettleSeconds)
      {
        const double aBusy = (cpuSeconds(aPid) - aChangeCpu) / (aGrabTime - aPictures.back().Time);
        if (aBusy < 0.25)
        {
          isSettled = true;
          break;
        }
      }
      // Peeked, not reaped: stop() collects the status and the peak memory.
      siginfo_t anInfo = {};
      if (::waitid(P_PID, id_t(aPid), &anInfo, WEXITED | WNOHANG | WNOWAIT) == 0 && anInfo.si_pid == aPid)
      {
        hasExited = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(theOptions.IntervalMs));
    }

    aResult.PeakMiB = stop(aPid);
    const std::string aText = fileText(aLog);
    if (!isSettled)
    {
      if (aResult.Error.empty())
      {
        aResult.Error =
          hasExited ? "the program ended before its picture settled" : "the picture did not settle in time";
      }
      aResult.Error += "; its last output:\n" + lastLines(aText, 8);
      return aResult;
    }

    // The first picture from which every later one is (nearly) the settled one.
    const std::vector<uint8_t>& aSettled = aPictures.back().Thumb;
    size_t aFirst = aPictures.size() - 1;
    while (aFirst > 1 && isNearlyEqual(aPictures[aFirst - 1].Thumb, aSettled, theOptions.Tolerance))
    {
      --aFirst;
    }
    if (isNearlyEqual(aPictures.front().Thumb, aSettled, theOptions.Tolerance))
    {
      aResult.Error = "the program never changed the screen";
      return aResult;
    }
    if (!theOptions.DumpFolder.empty())
    {
      static int THE_RUN = 0;
      const std::string aBase = theOptions.DumpFolder + "/run" + std::to_string(++THE_RUN) + "_"
                                + std::filesystem::path(theProgram).filename().string();
      writePpm(aBase + "_first.ppm", aPictures[aFirst].Thumb, aGrabber.ThumbWidth());
      if (aFirst > 0)
      {
        writePpm(aBase + "_before.ppm", aPictures[aFirst - 1].Thumb, aGrabber.ThumbWidth());
      }
      writePpm(aBase + "_settled.ppm", aSettled, aGrabber.ThumbWidth());
      std::fprintf(stderr, "  %s: pictures at", aBase.c_str());
      for (size_t anIdx = 0; anIdx < aPictures.size(); ++anIdx)
      {
        std::fprintf(stderr, " %.3f%s", aPictures[anIdx].Time, anIdx == aFirst ? "*" : "");
        writePpm(aBase + "_" + std::to_string(anIdx) + ".ppm", aPictures[anIdx].Thumb, aGrabber.ThumbWidth());
      }
      std::fprintf(stderr, "\n");
    }
    aResult.Ok = true;
    aResult.FirstFrame = aPictures[aFirst].Time;
    aResult.NbPictures = int(aPictures.size());
    return aResult;
  }

  double median(std::vector<double> theValues)
  {
    if (theValues.empty())
    {
      return 0.0;
    }
    std::sort(theValues.begin(), theValues.end());
    const size_t aMid = theValues.size() / 2;
    return theValues.size() % 2 == 1 ? theValues[aMid] : 0.5 * (theValues[aMid - 1] + theValues[aMid]);
  }

  std::optional<Options> parse(int theArgc, char** theArgv)
  {
    Options anOptions;
    char aSelf[4096] = {};
    const ssize_t aLen = ::readlink("/proc/self/exe", aSelf, sizeof(aSelf) - 1);
    if (aLen > 0)
    {
      anOptions.Ours = (std::filesystem::path(std::string(aSelf, size_t(aLen))).parent_path() / "vmxviewer").string();
    }
    for (int anArg = 1; anArg < theArgc; ++anArg)
    {
      const std::string aName = theArgv[anArg];
      const bool hasValue = anArg + 1 < theArgc;
      if (aName == "--runs" && hasValue)
      {
        anOptions.Runs = std::max(1, std::atoi(theArgv[++anArg]));
      }
      else if (aName == "--ours" && hasValue)
      {
        anOptions.Ours = theArgv[++anArg];
      }
      else if (aName == "--peer" && hasValue)
      {
        anOptions.Peer = theArgv[++anArg];
      }
      else if (aName == "--settle" && hasValue)
      {
        anOptions.SettleSeconds = std::max(0.2, std::atof(theArgv[++anArg]));
      }
      else if (aName == "--timeout" && hasValue)
      {
        anOptions.TimeoutSeconds = std::max(1.0, std::atof(theArgv[++anArg]));
      }
      else if (aName == "--interval" && hasValue)
      {
        anOptions.IntervalMs = std::max(0, std::atoi(theArgv[++anArg]));
      }
      else if (aName == "--dump" && hasValue)
      {
        anOptions.DumpFolder = theArgv[++anArg];
      }
      else if (aName == "--warm")
      {
        anOptions.IsWarm = true;
      }
      else if (aName.rfind("--", 0) == 0)
      {
        return std::nullopt;
      }
      else
      {
        anOptions.Files.push_back(std::filesystem::absolute(aName).string());
      }
    }
    if (anOptions.Files.empty())
    {
      return std::nullopt;
    }
    return anOptions;
  }
}

int main(int theArgc, char** theArgv)
{
  const std::optional<Options> anOptions = parse(theArgc, theArgv);
  if (!anOptions)
  {
    std::fprintf(stderr, "usage: launch_bench [--runs N] [--ours PROGRAM] [--peer PROGRAM|none] [--settle SECONDS]\n"
                         "                    [--timeout SECONDS] [--interval MS] [--dump FOLDER] [--warm] FILE...\n");
    return 2;
  }
  const std::string anOurs = findProgram(anOptions->Ours);
  if (anOurs.empty())
  {
    std::fprintf(stderr, "launch_bench: %s not found\n", anOptions->Ours.c_str());
    return 2;
  }
  std::string aPeer;
  if (anOptions->Peer != "none")
  {
    aPeer = findProgram(anOptions->Peer);
    if (aPeer.empty())
    {
      std::fprintf(stderr, "launch_bench: peer %s not found (Debian: apt-get install f3d); timing ours only\n",
                   anOptions->Peer.c_str());
    }
  }

  bool isOk = true;
  std::printf("%-20s %8s %8s %7s %7s %9s %9s %7s\n", "file", "ours s", "peer s", "ratio", "pairs", "ours MiB",
              "peer MiB", "ratio");
  for (const std::string& aFile : anOptions->Files)
  {
    std::vector<double> anOursTimes, aPeerTimes, anOursPeaks, aPeerPeaks;
    // Ratio of each pair whose two runs both succeeded: steadier than the
    // ratio of medians when the machine's load changes during the runs.
    std::vector<double> aPairRatios;
    // Warm runs: one home per program for this file, filled by a first run.
    const HomeRemover aWarmHomes[2] = {{anOptions->IsWarm ? makeHome() : std::string()},
                                       {anOptions->IsWarm && !aPeer.empty() ? makeHome() : std::string()}};
    for (int aSide = 0; aSide < 2 && anOptions->IsWarm; ++aSide)
    {
      const std::string& aProgram = aSide == 0 ? anOurs : aPeer;
      if (aProgram.empty())
      {
        continue;
      }
      const RunResult aResult = runOnce(aProgram, aFile, *anOptions, aWarmHomes[aSide].Path);
      if (!aResult.Ok)
      {
        std::fprintf(stderr, "  %s warm-up run failed: %s\n", aSide == 0 ? "ours" : "peer", aResult.Error.c_str());
        isOk = false;
      }
    }
    for (int aRun = 0; aRun < anOptions->Runs; ++aRun)
    {
      // Alternating order keeps a drift of the machine out of the ratio.
      const bool isPeerFirst = !aPeer.empty() && aRun % 2 == 1;
      double aPair[2] = {0.0, 0.0};
      for (int aSide = 0; aSide < 2; ++aSide)
      {
        const bool isPeer = (aSide == 0) == isPeerFirst;
        if (isPeer && aPeer.empty())
        {
          continue;
        }
        const RunResult aResult = runOnce(isPeer ? aPeer : anOurs, aFile, *anOptions, aWarmHomes[isPeer ? 1 : 0].Path);
        const char* aWho = isPeer ? "peer" : "ours";
        if (!aResult.Ok)
        {
          std::fprintf(stderr, "  %s run %d failed: %s\n", aWho, aRun + 1, aResult.Error.c_str());
          isOk = false;
          continue;
        }
        std::fprintf(stderr, "  %s run %d: %.3f s, %.0f MiB, %d pictures\n", aWho, aRun + 1, aResult.FirstFrame,
                     aResult.PeakMiB, aResult.NbPictures);
        (isPeer ? aPeerTimes : anOursTimes).push_back(aResult.FirstFrame);
        (isPeer ? aPeerPeaks : anOursPeaks).push_back(aResult.PeakMiB);
        aPair[isPeer ? 1 : 0] = aResult.FirstFrame;
      }
      if (aPair[0] > 0.0 && aPair[1] > 0.0)
      {
        aPairRatios.push_back(aPair[0] / aPair[1]);
      }
    }
    const double anOursTime = median(anOursTimes), aPeerTime = median(aPeerTimes);
    const double anOursPeak = median(anOursPeaks), aPeerPeak = median(aPeerPeaks);
    const std::string aName = std::filesystem::path(aFile).filename().string();
    if (aPeerTimes.empty() || anOursTimes.empty())
    {
      std::printf("%-20s %8.3f %8s %7s %7s %9.0f %9s %7s\n", aName.c_str(), anOursTime, "-", "-", "-", anOursPeak, "-",
                  "-");
    }
    else
    {
      std::printf("%-20s %8.3f %8.3f %7.2f %7.2f %9.0f %9.0f %7.2f\n", aName.c_str(), anOursTime, aPeerTime,
                  anOursTime / aPeerTime, median(aPairRatios), anOursPeak, aPeerPeak, anOursPeak / aPeerPeak);
    }
    std::fflush(stdout);
  }
  return isOk ? 0 : 1;
}
