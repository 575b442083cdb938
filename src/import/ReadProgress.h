#ifndef VMX_IMPORT_READPROGRESS_H
#define VMX_IMPORT_READPROGRESS_H

#include <Message_ProgressScope.hxx>

#include <chrono>
#include <cstdint>

//! Progress of a reader through its data: how many bytes it got through (an
//! offset into its file, or bytes of arrays filled), in whole MiB, reported
//! to the progress indicator, and the user break polled, both at most once
//! per poll interval so that a reader can call Poll() for every line or item
//! without taking the indicator's lock each time.
class ReadProgress
{
public:
  //! A scope named theName over the file's MiB (at least one step) on theRange.
  //! A poll interval of 0 or less polls at every call.
  ReadProgress(const Message_ProgressRange& theRange, const char* theName, int64_t theFileSize, double thePollSeconds);

  //! Called as the reader goes, with the file offset reached: false when the
  //! user asked to stop.
  bool Poll(int64_t thePosition) { return !isDue() || update(thePosition); }

  //! Same for a reader whose offset costs a call to get: theTell() gives it
  //! and is called only when the indicator is updated.
  template <class TellFunc> bool PollLazily(TellFunc theTell) { return !isDue() || update(theTell()); }

  //! The whole file is read: the scope advances to its end.
  void Finish();

private:
  //! True once per poll interval, the clock being read once per
  //! THE_CALLS_PER_CLOCK_CHECK calls.
  bool isDue() { return --myCallsToClockCheck <= 0 && isIntervalOver(); }

  bool isIntervalOver();

  //! Polls the user break (false on it) and advances the scope to thePosition.
  bool update(int64_t thePosition);

private:
  //! The clock is looked at once per this many calls.
  static constexpr int THE_CALLS_PER_CLOCK_CHECK = 64;

  Message_ProgressScope myScope;
  int64_t myNbMiB;
  int64_t myNbMiBDone = 0;
  double myPollSeconds;
  std::chrono::steady_clock::time_point myPollStart;
  int myCallsToClockCheck = 0;
};

#endif
